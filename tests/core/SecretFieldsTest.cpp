/*
 * Checks that the secret-field name test ignores case for every name except "data", which matches
 * only in lower case, and that installed masking hides those fields' values in JSON replies and in
 * URL fragments.
 */
#include "core/SecretFields.h"
#include "platform/foundation/system_log.h"

#include <gtest/gtest.h>

TEST(SecretFieldsTest, NamesMatchInAnyCaseExceptTheRefundData)
{
    EXPECT_TRUE(isSecretField("token"));
    EXPECT_TRUE(isSecretField("Token"));
    EXPECT_TRUE(isSecretField("PASSPORT"));
    EXPECT_TRUE(isSecretField("data"));
    EXPECT_FALSE(isSecretField("Data"));
    EXPECT_FALSE(isSecretField("tokens"));

    installSecretFieldMasking();
    // The upper-case "Data" key is not secret, so its object stays and only the nested Token and
    // passPort values become ***.
    EXPECT_EQ(platform::SystemLog::shared().mask(R"({"ResultCode":1000,"Data":{"Token":"t","passPort":"p"}})"),
        R"({"ResultCode":1000,"Data":{"Token":"***","passPort":"***"}})");
    EXPECT_EQ(platform::SystemLog::shared().mask("http://h.example/x#TOKEN=abc"), "http://h.example/x#TOKEN=***");
}
