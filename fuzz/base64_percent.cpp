// base64 and percent-escaping: encodings decode back to the same bytes, any text decodes without fault,
// and escaped text holds only the unreserved characters and escapes.

#include "fuzz/fuzz_check.h"
#include "platform/foundation/crypto.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The escaped output may contain only these characters (letters, digits and - . _ ~) besides
// percent escapes.
bool isUnreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// Accepts uppercase hex only, so an escape such as %2f fails the check below.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // With and without line breaks, encoding then decoding must return the input byte for byte.
    for (bool lineBreaks : { false, true }) {
        auto decoded = platform::base64Decode(platform::base64Encode(bytes, lineBreaks));
        FUZZ_CHECK(decoded.has_value());
        FUZZ_CHECK(*decoded == bytes);
    }
    // Input that happens to decode as base64 must survive a second encode and decode of its
    // decoded bytes.
    if (auto decoded = platform::base64Decode(bytes)) {
        auto again = platform::base64Decode(platform::base64Encode(*decoded));
        FUZZ_CHECK(again.has_value() && *again == *decoded);
    }

    std::string escaped = platform::percentEscapeUnreserved(bytes);
    std::string unescaped;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            FUZZ_CHECK(isUnreserved(escaped[i]));
            unescaped += escaped[i];
            continue;
        }
        // An escape needs two characters after the percent sign; a trailing "%" or "%4" fails
        // here.
        FUZZ_CHECK(i + 2 < escaped.size());
        int high = hexDigit(escaped[i + 1]);
        int low = hexDigit(escaped[i + 2]);
        FUZZ_CHECK(high >= 0 && low >= 0);
        char c = static_cast<char>(high * 16 + low);
        // An escape of an unreserved character, such as %41 (4 × 16 + 1 = 65, 'A'), counts as a
        // failure.
        FUZZ_CHECK(!isUnreserved(c));
        unescaped += c;
        i += 2;
    }
    // Decoding every escape must rebuild the input exactly.
    FUZZ_CHECK(unescaped == bytes);
    return 0;
}
