/*
 * Hands request-signing digests to the platform's upper-case hexadecimal MD5.
 */
#include "core/MyMD5.h"

#include "platform/foundation/crypto.h"

std::string MyMD5::md5(std::string_view text)
{
    return platform::md5HexUpper(text);
}
