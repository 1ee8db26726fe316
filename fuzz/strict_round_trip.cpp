// The strict reader and the writer: whatever reads writes out (compact and indented) as text that reads
// back equal and writes out the same again.

#include "fuzz/fuzz_check.h"
#include "platform/foundation/value.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = platform::Value::parse(text);
    if (!value)
        return 0;
    for (int indent : { -1, 2 }) {
        std::string written = value->dump(indent);
        auto back = platform::Value::parse(written);
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(*back == *value);
        FUZZ_CHECK(back->dump(indent) == written);
    }
    return 0;
}
