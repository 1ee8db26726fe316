#pragma once

// Digests, AES-128, base64, RSA signing and percent-escaping on OpenSSL's libcrypto.
// Byte strings travel as std::string; texts are UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// MD5 of the text's bytes up to the first zero byte, as 32 hexadecimal digits.
std::string md5HexUpper(std::string_view text);
std::string md5HexLower(std::string_view text);

// SHA-1 of the text's bytes up to the first zero byte, as 40 lower-case hexadecimal digits.
std::string sha1HexLower(std::string_view text);

// SHA-1 of all the bytes (zero bytes included), as the 20 raw digest bytes.
std::string sha1(std::string_view bytes);

// AES-128 in ECB mode with PKCS#7 padding. The key is the key text's bytes placed in a zeroed buffer of
// which the first 16 bytes are used: a shorter key text is filled up with zero bytes, a longer one cut.
// No value when the cipher fails (for decryption: wrong key, bad padding, length not a multiple of 16).
std::optional<std::string> aes128EcbEncrypt(std::string_view bytes, std::string_view keyText);
std::optional<std::string> aes128EcbDecrypt(std::string_view bytes, std::string_view keyText);

// Standard base64 with padding. With lineBreaks64 a CR LF follows every 64 characters except the last ones.
std::string base64Encode(std::string_view bytes, bool lineBreaks64 = false);

// Decodes padded standard base64; CR, LF, spaces and tabs anywhere are skipped. No value for any other
// character, misplaced padding or a length that is not a multiple of four.
std::optional<std::string> base64Decode(std::string_view text);

// RSASSA-PKCS1-v1_5 signature with SHA-1 over the data, with an RSA private key given as PKCS#8 DER in
// base64 (one line). Returns the signature as one-line base64; no value when the key does not load.
std::optional<std::string> rsaSha1SignBase64(std::string_view privateKeyPkcs8Base64, std::string_view data);

// Percent-escapes every byte except ASCII letters, digits and "-", ".", "_", "~" (upper-case hex digits).
std::string percentEscapeUnreserved(std::string_view text);

// Starts libcrypto (its configuration and providers, some milliseconds) and looks up the digest and the
// cipher the requests use, so that the first request does not wait for them. Any thread; a first use
// elsewhere meanwhile waits for the start under way rather than starting again.
void warmUpCrypto();

}
