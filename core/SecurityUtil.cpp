/*
 * Wraps the platform's AES-128 calls and adds the text handling: encryption returns base64,
 * decryption checks for UTF-8, and server texts are base64-decoded and then decrypted under the
 * key read from the settings.
 */
#include "core/SecurityUtil.h"

#include "platform/foundation/crypto.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/settings.h"

std::optional<std::string> AES128EncryptWithKey(std::string_view bytes, std::string_view keyText)
{
    return platform::aes128EcbEncrypt(bytes, keyText);
}

std::optional<std::string> AES128DecryptWithKey(std::string_view bytes, std::string_view keyText)
{
    return platform::aes128EcbDecrypt(bytes, keyText);
}

std::string SecurityUtil::encryptAESData(std::string_view text, std::string_view appKey)
{
    auto encrypted = AES128EncryptWithKey(text, appKey);
    // A failed encryption gives the empty text rather than an error, so callers check for empty.
    if (!encrypted)
        return {};
    return platform::base64Encode(*encrypted, true);
}

std::optional<std::string> SecurityUtil::decryptAESData(std::string_view bytes, std::string_view appKey)
{
    auto decrypted = AES128DecryptWithKey(bytes, appKey);
    // Bytes that decrypt but are not valid UTF-8 count as a failure too.
    if (!decrypted || !platform::isValidUtf8(*decrypted))
        return std::nullopt;
    return decrypted;
}

std::string SecurityUtil::appAESKey()
{
    return platform::Settings::current().text("aes_key");
}

std::optional<std::string> SecurityUtil::decryptServerText(std::string_view base64Text)
{
    auto cipher = platform::base64Decode(base64Text);
    if (!cipher)
        return std::nullopt;
    return decryptAESData(*cipher, appAESKey());
}
