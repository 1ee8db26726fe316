#pragma once

#include <optional>
#include <string>
#include <string_view>

// AES-128 in ECB mode with PKCS#7 padding over raw bytes. The key is the key text's UTF-8 bytes,
// zero-filled to 16 bytes (longer key texts are cut). No result when the cipher fails.
std::optional<std::string> AES128EncryptWithKey(std::string_view bytes, std::string_view keyText);
std::optional<std::string> AES128DecryptWithKey(std::string_view bytes, std::string_view keyText);

// The enciphered fields of the login, the registration and the phone-bill pages, and the server clock.
class SecurityUtil {
public:
    // UTF-8 bytes of `text`, encrypted, as base64 broken into 64-character lines (CR LF between lines).
    // Empty when encryption fails.
    static std::string encryptAESData(std::string_view text, std::string_view appKey);

    // Decrypts already base64-decoded bytes and reads them as UTF-8. No text when decryption fails
    // or the result is not valid UTF-8.
    static std::optional<std::string> decryptAESData(std::string_view bytes, std::string_view appKey);

    // The app's AES key text, from the settings.
    static std::string appAESKey();

    // A base64 text from the server, decoded and decrypted under the app's key (the server time, the
    // image code). No text when it is not base64 or does not decrypt.
    static std::optional<std::string> decryptServerText(std::string_view base64Text);
};
