/*
 * Wraps libcrypto's one-shot calls as string-in, string-out helpers: digests in raw or hexadecimal
 * form, AES-128-ECB both ways, base64 both ways, RSA-SHA1 signing and percent-escaping. Failures
 * come back as an empty string from the digests and as no value from the cipher, the decoder and
 * the signer. The signer chains base64Decode for its key and base64Encode for its result. Owned
 * OpenSSL objects sit in unique_ptrs with small deleter structs, so the early returns free them.
 */
#include "platform/foundation/crypto.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace platform {

namespace {

std::string_view upToZero(std::string_view text)
{
    // Digests made through digestHex stop at the first zero byte, so "ab\0cd" is hashed as "ab";
    // sha1 skips this cut and hashes every byte.
    auto zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

std::string hex(const unsigned char* bytes, size_t length, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        // Each byte gives two digits, high nibble first: 0x3C becomes "3c" or "3C".
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

std::string digest(const EVP_MD* md, std::string_view bytes)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest returns an empty string, which digestHex turns into an empty hex text rather
    // than an error.
    if (!EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr))
        return {};
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string digestHex(const EVP_MD* md, std::string_view text, bool upper)
{
    auto raw = digest(md, upToZero(text));
    return hex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), upper);
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::optional<std::string> aes128Ecb(std::string_view bytes, std::string_view keyText, bool encrypt)
{
    std::array<unsigned char, 16> key {};
    std::memcpy(key.data(), keyText.data(), std::min(keyText.size(), key.size()));

    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || !EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0))
        return std::nullopt;

    // One block more than the input, because PKCS#7 encryption always adds padding: 5 bytes become
    // 16, and 16 bytes become 32. Decryption writes less than it reads.
    std::string out(bytes.size() + 16, '\0');
    int written = 0;
    int last = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    if (!EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(bytes.data()),
            static_cast<int>(bytes.size())))
        return std::nullopt;
    // On encryption this writes the padding block; on decryption it checks and strips the padding,
    // and a wrong key or bad padding fails here.
    if (!EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last))
        return std::nullopt;
    out.resize(static_cast<size_t>(written + last));
    return out;
}

bool isBlank(char c)
{
    return c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

}

void warmUpCrypto()
{
    // Both results are dropped; the calls only make the digest and cipher lookups happen now.
    md5HexUpper("");
    aes128EcbEncrypt("", "");
}

std::string md5HexUpper(std::string_view text)
{
    return digestHex(EVP_md5(), text, true);
}

std::string md5HexLower(std::string_view text)
{
    return digestHex(EVP_md5(), text, false);
}

std::string sha1HexLower(std::string_view text)
{
    return digestHex(EVP_sha1(), text, false);
}

std::string sha1(std::string_view bytes)
{
    return digest(EVP_sha1(), bytes);
}

std::optional<std::string> aes128EcbEncrypt(std::string_view bytes, std::string_view keyText)
{
    return aes128Ecb(bytes, keyText, true);
}

std::optional<std::string> aes128EcbDecrypt(std::string_view bytes, std::string_view keyText)
{
    return aes128Ecb(bytes, keyText, false);
}

std::string base64Encode(std::string_view bytes, bool lineBreaks64)
{
    if (bytes.empty())
        return {};
    // EVP_EncodeBlock writes four characters for each started group of three bytes plus a
    // terminating zero, hence the +1: 5 bytes need 4*2+1 = 9 places, and it returns 8.
    std::string plain(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(plain.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    plain.resize(static_cast<size_t>(length));
    if (!lineBreaks64)
        return plain;

    std::string out;
    out.reserve(plain.size() + plain.size() / 64 * 2);
    // With 100 characters the output is 64 characters, CR LF, then the last 36; no break follows
    // the text.
    for (size_t i = 0; i < plain.size(); i += 64) {
        if (i > 0)
            out += "\r\n";
        out.append(plain, i, 64);
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (!isBlank(c))
            clean += c;
    }
    if (clean.size() % 4 != 0)
        return std::nullopt;
    // "QQ==" passes with padding 2; "Q=Q=" fails at its first "=", which is not in the last two
    // places, and "QQ=A" fails at "A" because padding was already seen.
    size_t padding = 0;
    for (size_t i = 0; i < clean.size(); ++i) {
        char c = clean[i];
        if (c == '=') {
            // Padding only in the last two places of the last group, and nothing but padding after it.
            if (i + 2 < clean.size())
                return std::nullopt;
            ++padding;
        } else if (!isBase64Char(c) || padding > 0) {
            return std::nullopt;
        }
    }
    if (clean.empty())
        return std::string();

    // Three bytes per group of four: "QQ==" gets 3 places, EVP_DecodeBlock reports 3, and taking
    // off the 2 padding characters leaves one byte.
    std::string out(clean.size() / 4 * 3, '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
        reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (length < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(static_cast<size_t>(length) - padding);
    return out;
}

std::optional<std::string> rsaSha1SignBase64(std::string_view privateKeyPkcs8Base64, std::string_view data)
{
    auto der = base64Decode(privateKeyPkcs8Base64);
    if (!der || der->empty())
        return std::nullopt;

    // d2i_AutoPrivateKey moves the pointer it is given, so a separate cursor is passed and der
    // keeps owning its bytes.
    auto* cursor = reinterpret_cast<const unsigned char*>(der->data());
    std::unique_ptr<EVP_PKEY, PkeyFree> key(d2i_AutoPrivateKey(nullptr, &cursor, static_cast<long>(der->size())));
    // A key that parses but is not RSA also gives no value.
    if (!key || !EVP_PKEY_is_a(key.get(), "RSA"))
        return std::nullopt;

    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return std::nullopt;
    size_t length = 0;
    auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // The first call with a null buffer only reports the largest signature size; the second writes
    // the signature and may lower length, hence the resize.
    if (EVP_DigestSign(ctx.get(), nullptr, &length, bytes, data.size()) != 1)
        return std::nullopt;
    std::string signature(length, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, bytes, data.size()) != 1)
        return std::nullopt;
    signature.resize(length);
    return base64Encode(signature, false);
}

std::string percentEscapeUnreserved(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Taken as unsigned so that bytes from 0x80 up index the digit table with 8 to F instead
        // of a negative value: "a b/é" becomes "a%20b%2F%C3%A9".
        auto byte = static_cast<unsigned char>(c);
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0x0F];
        }
    }
    return out;
}

}
