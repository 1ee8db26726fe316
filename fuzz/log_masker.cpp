// The log masker with the app's secret fields on any text: no fault, the text grows by at most one
// mask per separator, and a text without separators stays as it is.

#include "core/SecretFields.h"
#include "fuzz/fuzz_check.h"
#include "platform/foundation/system_log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    installSecretFieldMasking();
    auto& log = platform::SystemLog::shared();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string masked = log.mask(text);
    std::size_t separators = 0;
    for (char c : text)
        separators += c == '=' || c == ':';
    FUZZ_CHECK(masked.size() <= text.size() + 5 * separators);
    if (separators == 0)
        FUZZ_CHECK(masked == text);
    return 0;
}
