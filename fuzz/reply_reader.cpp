// The reply reader: any bytes from the server read without fault, every reading of the result works,
// and what was read writes out as strict JSON that reads back equal.

#include "core/ServerReply.h"
#include "fuzz/fuzz_check.h"
#include "platform/foundation/readings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void readEverything(const platform::Value& value, int budget)
{
    if (budget <= 0)
        return;
    (void)platform::integerValue(value);
    (void)platform::doubleValue(value);
    (void)platform::boolValue(value);
    (void)platform::describe(value);
    (void)platform::stringOrEmpty(value);
    for (const auto& element : value.asArray())
        readEverything(element, budget - 1);
    for (const auto& [key, member] : value.asObject()) {
        FUZZ_CHECK(value.find(key) != nullptr);
        readEverything(member, budget - 1);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ServerReply reply = ServerReply::fromText(text);
    (void)reply.totalCount();
    (void)reply.message();
    (void)reply.data().size();
    readEverything(reply.root, 64);

    if (!reply.root.isNull()) {
        auto back = platform::Value::parse(reply.root.dump());
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(*back == reply.root);
    }
    return 0;
}
