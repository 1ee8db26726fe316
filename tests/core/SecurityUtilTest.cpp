#include "core/MyMD5.h"
#include "core/SecurityUtil.h"
#include "platform/foundation/crypto.h"

#include <gtest/gtest.h>

TEST(MyMD5Test, UpperCaseHexOfUtf8)
{
    EXPECT_EQ(MyMD5::md5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(MyMD5::md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // Only the bytes before a zero character count.
    EXPECT_EQ(MyMD5::md5(std::string("abc\0def", 7)), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(SecurityUtilTest, EncryptsToBase64ThatDecryptsBack)
{
    const std::string key = "1029384756102938";
    for (std::string text : { std::string("13800138000") + "20261213143005", std::string("时间"), std::string() }) {
        auto encoded = SecurityUtil::encryptAESData(text, key);
        ASSERT_FALSE(encoded.empty());
        auto bytes = platform::base64Decode(encoded);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(SecurityUtil::decryptAESData(*bytes, key), text);
    }
}

TEST(SecurityUtilTest, LongTextsBreakIntoLinesOf64)
{
    auto encoded = SecurityUtil::encryptAESData(std::string(48, 'x'), "1029384756102938");
    // 48 bytes pad to 64, which is 88 base64 characters: one full line, CR LF, and the rest.
    ASSERT_EQ(encoded.size(), 90u);
    EXPECT_EQ(encoded.substr(64, 2), "\r\n");
    EXPECT_EQ(encoded.find("\r\n", 66), std::string::npos);
}

TEST(SecurityUtilTest, FailuresGiveNoText)
{
    EXPECT_FALSE(SecurityUtil::decryptAESData("short", "1029384756102938").has_value());
    auto bytes = AES128EncryptWithKey("abc", "other-key");
    ASSERT_TRUE(bytes.has_value());
    // The wrong key almost always breaks the padding; when it does not, the text is not the original.
    auto wrong = SecurityUtil::decryptAESData(*bytes, "1029384756102938");
    EXPECT_NE(wrong.value_or(""), "abc");
}

TEST(SecurityUtilTest, ShortKeysAreZeroFilled)
{
    auto shortKey = AES128EncryptWithKey("payload", "abc");
    auto filledKey = AES128EncryptWithKey("payload", std::string("abc\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    ASSERT_TRUE(shortKey && filledKey);
    EXPECT_EQ(*shortKey, *filledKey);
}
