/*
 * Checks the platform crypto helpers against fixed reference values: MD5 and SHA-1 hex and raw
 * digests, AES-128-ECB with padding, Base64 with and without line breaks, percent-escaping, and
 * RSA-SHA1 signing. Each table row is checked both ways where that applies: encryption output is
 * also decoded and decrypted back, and Base64 output is decoded back. Signatures are checked
 * against a fixed string and also verified independently with OpenSSL's EVP interface and the
 * matching public key. Failure paths return empty optionals, and the tests check for that
 * emptiness.
 */
#include "platform/foundation/crypto.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cctype>
#include <memory>
#include <string>

using namespace platform;

// Expected values below were produced with the openssl command line tool, e.g.
//   printf '%s' TEXT | openssl md5
//   printf '%s' TEXT | openssl enc -aes-128-ecb -K 31323334353637383930313233343536 -nosalt | openssl base64 -A

namespace {

std::string upper(std::string text)
{
    // Each char goes through unsigned char because std::toupper is undefined for negative values
    // other than EOF.
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct DigestCase {
    const char* text;
    const char* md5;
    const char* sha1;
};

// Only lowercase hex is stored; upper derives the uppercase form, so one row serves all three
// digest functions. The empty text is included.
const DigestCase digestCases[] = {
    { "", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
    { "abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d" },
    { "你好世界", "65396ee4aad0b4f17aacd1c6112ee364", "dabaa5fe7c47fb21be902480a13013f16a1ab6eb" },
    { "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
        "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12" },
};

}

TEST(Crypto, DigestsMatchReferenceValues)
{
    for (const auto& c : digestCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(md5HexUpper(c.text), upper(c.md5));
        EXPECT_EQ(md5HexLower(c.text), c.md5);
        EXPECT_EQ(sha1HexLower(c.text), c.sha1);
    }
}

TEST(Crypto, TextDigestsStopAtTheFirstZeroByte)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero byte, so withZero is four bytes long.
    const auto withZero = "a\0bc"s;
    EXPECT_EQ(md5HexUpper(withZero), "0CC175B9C0F1B6A831C399E269772661"); // MD5 of "a"
    EXPECT_EQ(md5HexLower(withZero), "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(sha1HexLower(withZero), "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"); // SHA-1 of "a"
    // The raw digest covers every byte.
    EXPECT_NE(sha1(withZero), sha1("a"));
}

TEST(Crypto, RawSha1IsTheDigestBytes)
{
    auto raw = sha1("abc");
    // SHA-1 gives 20 bytes. In Base64 that is seven three-byte groups, the last one byte short, so
    // there are 28 characters ending in one '='.
    ASSERT_EQ(raw.size(), 20u);
    EXPECT_EQ(base64Encode(raw), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
}

namespace {

struct AesCase {
    const char* name;
    const char* plain;
    const char* key;
    const char* cipherBase64; // one line
};

// With padding, the cipher is one block more than the plain length divided by 16, rounded down: 0
// and 5 bytes give 16, 16 bytes give 32, and 48 and 50 bytes give 64. ECB encrypts blocks on their
// own, so the 48-byte cipher ends with the same block as the empty text's cipher. The 20-byte key,
// cut to its first 16 bytes, gives the same cipher as the short-text row.
const AesCase aesCases[] = {
    { "empty text", "", "1234567890123456", "BQGHoM3lqYcsurCRq3PlUw==" },
    { "short text", "hello", "1234567890123456", "67fHA+Z12z2jlwOLTBeCPA==" },
    { "Chinese text", "你好世界", "1234567890123456", "jRFl9P1dnMDqa2BWhqI/vw==" },
    { "one full block adds a padding block", "0123456789abcdef", "1234567890123456",
        "6OHXh2GUsK5DnV6DlD2ihAUBh6DN5amHLLqwkatz5VM=" },
    { "50 bytes", "13800138000登录20240101123045 订单商品订单", "1234567890123456",
        "sX+oCfoniE73xcVLBcccIUrRN4WhNrYiMc+uJwGrrSNB4oL9iSZHnj61yHgxDKYouFrhP4XCXZLwu0KXjoQ+Lg==" },
    { "48 bytes", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV", "1234567890123456",
        "/K1xW9c7XLBIj4QPO614iRoURJPdG2wURUkqC1+q4dfkKsESqLigRVCQoCpYYaoxBQGHoM3lqYcsurCRq3PlUw==" },
    { "short key is zero-filled", "hello", "abc", "d1QG4T2tivoi0Kiu3NEmZQ==" },
    { "long key uses its first 16 bytes", "hello", "12345678901234567890", "67fHA+Z12z2jlwOLTBeCPA==" },
};

}

TEST(Crypto, AesEncryptsAndDecryptsReferenceValues)
{
    for (const auto& c : aesCases) {
        SCOPED_TRACE(c.name);
        auto cipher = aes128EcbEncrypt(c.plain, c.key);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(base64Encode(*cipher), c.cipherBase64);

        // Decrypting the stored reference, not this run's output, checks decryption even when
        // encryption itself is wrong.
        auto decoded = base64Decode(c.cipherBase64);
        ASSERT_TRUE(decoded);
        auto plain = aes128EcbDecrypt(*decoded, c.key);
        ASSERT_TRUE(plain);
        EXPECT_EQ(*plain, c.plain);
    }
}

// The 64-byte cipher becomes 88 Base64 characters. The broken form puts CRLF after the 64th
// character and none at the end.
TEST(Crypto, AesCipherOfAtLeast48BytesIsBrokenInto64CharacterLines)
{
    auto cipher = aes128EcbEncrypt("13800138000登录20240101123045 订单商品订单", "1234567890123456");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(base64Encode(*cipher, true),
        "sX+oCfoniE73xcVLBcccIUrRN4WhNrYiMc+uJwGrrSNB4oL9iSZHnj61yHgxDKYo\r\n"
        "uFrhP4XCXZLwu0KXjoQ+Lg==");
}

TEST(Crypto, AesDecryptionFailureGivesNoValue)
{
    // The 16-byte cipher of "hello"; cutting it to 15 bytes leaves less than one whole block.
    auto cipher = *base64Decode("67fHA+Z12z2jlwOLTBeCPA==");
    EXPECT_FALSE(aes128EcbDecrypt(cipher.substr(0, 15), "1234567890123456")) << "not a whole block";
    EXPECT_FALSE(aes128EcbDecrypt("", "1234567890123456")) << "no padding block";
    // The empty text's cipher under another key decrypts to bytes without valid padding.
    EXPECT_FALSE(aes128EcbDecrypt(*base64Decode("BQGHoM3lqYcsurCRq3PlUw=="), "abc"));
}

namespace {

struct Base64Case {
    const char* name;
    std::string bytes;
    const char* oneLine;
    const char* broken;
};

// 48 bytes encode to exactly 64 characters, one full line, so nothing is broken. 96 bytes give 128
// characters with a single CRLF between them and none after. The mixed text is 84 UTF-8 bytes,
// giving 112 characters broken after 64.
const Base64Case base64Cases[] = {
    { "empty", "", "", "" },
    { "one byte", "a", "YQ==", "YQ==" },
    { "two bytes", "ab", "YWI=", "YWI=" },
    { "48 bytes are exactly one line", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV",
        "YWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXpBQkNERUZHSElKS0xNTk9QUVJTVFVW",
        "YWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXpBQkNERUZHSElKS0xNTk9QUVJTVFVW" },
    { "96 bytes are exactly two lines", std::string(96, 'x'),
        "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4"
        "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4",
        "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\r\n"
        "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4" },
    { "Chinese text over two lines", "The quick brown fox jumps over the lazy dog. 敏捷的棕色狐狸跳过了懒狗。",
        "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZy4g5pWP5o2355qE5qOV6Imy54uQ54u46Lez6L+H5LqG5oeS54uX44CC",
        "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZy4g5pWP\r\n"
        "5o2355qE5qOV6Imy54uQ54u46Lez6L+H5LqG5oeS54uX44CC" },
};

}

TEST(Crypto, Base64EncodesAndDecodesReferenceValues)
{
    for (const auto& c : base64Cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base64Encode(c.bytes), c.oneLine);
        EXPECT_EQ(base64Encode(c.bytes, true), c.broken);
        EXPECT_EQ(base64Decode(c.oneLine), c.bytes);
        // Decoding accepts both forms, so the CRLF in the broken text is skipped.
        EXPECT_EQ(base64Decode(c.broken), c.bytes);
    }
}

TEST(Crypto, Base64DecodeSkipsBlanksAndRejectsMalformedText)
{
    // Spaces, tabs, CR and LF are skipped anywhere, and decoded bytes may include zeros.
    EXPECT_EQ(base64Decode(" YW\r\nJj\tZA== \n"), "abcd");
    EXPECT_EQ(base64Decode("AAE="), std::string("\0\1", 2));

    // Rejected in turn: a length that is not a multiple of four, with or without '='; too much
    // padding; data after padding; padding inside a group; characters outside the standard
    // alphabet ('*' and the URL-safe '-'); and padding alone.
    for (const char* bad : { "YQ=", "YQ", "Y===", "YQ==YQ==", "YW=j", "YW*j", "YWJj-A==", "====" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(base64Decode(bad));
    }
}

TEST(Crypto, PercentEscapeKeepsOnlyUnreservedCharacters)
{
    EXPECT_EQ(percentEscapeUnreserved("abcXYZ019-._~"), "abcXYZ019-._~");
    EXPECT_EQ(percentEscapeUnreserved("a b&c=d+e/f?g"), "a%20b%26c%3Dd%2Be%2Ff%3Fg");
    // Each UTF-8 byte becomes a percent sign and two uppercase hex digits, so two three-byte
    // characters give six escapes.
    EXPECT_EQ(percentEscapeUnreserved("商品"), "%E5%95%86%E5%93%81");
    EXPECT_EQ(percentEscapeUnreserved("\"%\n"), "%22%25%0A");
}

namespace {

// TEST-ONLY RSA key pair (1024 bits), generated with `openssl genpkey` for these tests alone. It signs nothing
// real and is not a key of the app.
const char* testPrivateKeyPkcs8 =
    "MIICdtQYAJMNAlivabhW0e5PMHQTXMNBCjWqreSqWfQTPvARANoM9rDTnbVMVMTAxUDLBKKgZrF7wKwU7fQ69NsylySKQ44o2aYUkBZZZeGe"
    "Io+4b/pUMw2nCE7g+8l0sjEmKpvp89pslALuqHxOtT3z5ku++JDme7c3iElNTXN/zM2WeUEZXfDcp1qprpKSBPUZsxJ5iDl9HgFsHAEUstj4"
    "iDhJAgMBAAECgYAz4nAubLytRSNk+pc86V+wbyNije/RmQvWyiMNXwkjAS+OeM1ZODJMuxHSxosWDP3Kx2V6znZwfmu0KOrFwDuldNcWVjjS"
    "Ikm0Dcj4EJGEZ78f9Osuzb8E20XQd9JGE5/PInmayFrexvEKV7YZlnc7nb15IRFLBauuKefyHpAMAQJBAPMz+3wzTU2yRTpgRCKJFtbLLsQZ"
    "LIkaE+KVPPiOp4nKppkyvMlsGOk5Gc1Y9Q77Lzqz2t/csKPFv4ryJoWCZakCQQDRUIAvNStP8UUKMkaf79h9DbWrplVfHjnQXGqKy3G2mhUM"
    "C2L+fLjVAGGVDuhR2Nog7n7aa1ojzDpjZWADP6GhAkEAzhFbo08szwqgUehDkyepbHJYu9vAuqKX+sMNGGZ3Wu+U3fX5tImdSfASBsa7TehT"
    "il/esxQhr4Lc23R2Y2WrkQJBALLICITJ7DG/CVI5ORuYuBewIxD25Ip2/bibhyD/viPSndGI1Eg77X95cN/pOMPX7hAcxVr4QKi84s5NI2IC"
    "8qECQFwQ5wkc3ZWNS2ryLFRba6zmswRVbbcG2o56W5+tWhWbz7hP5DTu96I1+kw1z7xkRQOeVWaUmMrpktL9cM+sUC4=";
const char* testPublicKeyDer =
    "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQDG2epV035SyRjiFpRDUVSFpDJTvHzKDu6w++VI6K7jlx+NoPaCRMxlCw6E8iKPuG/6VDMN"
    "pwhO4PvJdLIxJiqb6fPabJQC7qh8TrU98+ZLvviQ5nu3N4hJTU1zf8zNlnlBGV3w3Kdaqa6SkgT1GbMSeYg5fR4BbBwBFLLY+Ig4SQIDAQAB";

const char* signedData =
    "partner=\"2088000000000000\"&seller_id=\"shop@example.com\"&out_trade_no=\"ABC123\"&subject=\"商品\"&total_fee=\"0.01\"";
// printf '%s' DATA | openssl dgst -sha1 -sign key.pem | openssl base64 -A
const char* expectedSignature =
    "Cu3KUAruQL+1YXbXINmXbTEQKaMXq1CKd/JD0DoQbpJzq+lcm1sUT9A3tZMjSAviyb5TfjlqWdOGWmj206Nqjzc7EqDTGIZCp+XYATpAhb8Q"
    "J/dFP0yyXy8XjrswUcqN0j4k5mCAUxhSuTSH1YtnSM2DIIHhFf+lTQPCk2pImpI=";

// d2i_PUBKEY moves the pointer it is given, so a separate cursor is passed instead of der.data().
// Both OpenSSL objects are freed by their unique_ptr deleters on every return. Only a result of
// exactly 1 counts as verified; a signature that is not valid Base64 is reported as not verified.
bool verifyWithTestPublicKey(const std::string& data, const std::string& signatureBase64)
{
    auto der = *base64Decode(testPublicKeyDer);
    auto signature = base64Decode(signatureBase64);
    if (!signature)
        return false;
    auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der.size())), EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
               reinterpret_cast<const unsigned char*>(data.data()), data.size())
        == 1;
}

}

// RSA signing with OpenSSL's default PKCS#1 v1.5 padding is deterministic, so the output can be
// compared with the fixed string from the command-line tool. Appending one byte to the data must
// make verification fail.
TEST(Crypto, RsaSha1SignatureMatchesOpensslAndVerifies)
{
    auto signature = rsaSha1SignBase64(testPrivateKeyPkcs8, signedData);
    ASSERT_TRUE(signature);
    EXPECT_EQ(*signature, expectedSignature);
    EXPECT_TRUE(verifyWithTestPublicKey(signedData, *signature));
    EXPECT_FALSE(verifyWithTestPublicKey(std::string(signedData) + "x", *signature));
}

TEST(Crypto, RsaSignatureWithAnUnusableKeyGivesNoValue)
{
    // Each call passes an unusable key: an empty one, text that is not Base64, valid Base64 that
    // is not a key, and a public key, which has nothing to sign with.
    EXPECT_FALSE(rsaSha1SignBase64("", "data"));
    EXPECT_FALSE(rsaSha1SignBase64("not base64!", "data"));
    EXPECT_FALSE(rsaSha1SignBase64("AAECAwQF", "data")) << "base64 but not a key";
    EXPECT_FALSE(rsaSha1SignBase64(testPublicKeyDer, "data")) << "a public key cannot sign";
}
