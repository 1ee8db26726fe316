/*
 * Checks how Settings resolves each value, from lowest to highest priority: the shipped JSON file
 * in the source tree, a file named by PB_SETTINGS, environment variables named PB_ plus the
 * upper-case key, and overrides set by tests. It also checks where the app's home folder comes
 * from, how secret values are taken out of the environment while the settings keep answering with
 * them, and which key names count as secret. Settings::current is shared by the whole process, so
 * the fixture resets it before and after each test.
 */
#include "platform/foundation/files.h"
#include "platform/foundation/settings.h"
#include "support/scoped_environment.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

using platform::Settings;
using platform::Value;
using test_support::ScopedEnvironment;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps overrides and cached file contents from leaking between tests.
    void SetUp() override { Settings::resetForTests(); }
    void TearDown() override { Settings::resetForTests(); }
    static Settings& settings() { return Settings::current(); }
};

// True only when the text is not empty and every character passes. Each char goes through unsigned
// char, so the ctype test never gets a negative value.
bool allOf(const std::string& text, int (*test)(int))
{
    for (unsigned char c : text)
        if (!test(c))
            return false;
    return !text.empty();
}

TEST_F(SettingsTest, ShippedFileHasEveryKeyInItsForm)
{
    // PB_SOURCE_DIR comes from the build, so the default file is the one in the source tree.
    EXPECT_EQ(settings().filePath(), std::string(PB_SOURCE_DIR) + "/config/settings.json");
    EXPECT_TRUE(settings().apiBaseUrl().starts_with("http"));
    EXPECT_TRUE(settings().webBaseUrl().starts_with("http"));
    EXPECT_TRUE(settings().activityBaseUrl().ends_with(":8086"));
    // appKey must be 9 digits, appSecret 16 upper-case hexadecimal characters, and aesKey 16
    // digits.
    EXPECT_EQ(settings().appKey().size(), 9u);
    EXPECT_TRUE(allOf(settings().appKey(), isdigit));
    EXPECT_EQ(settings().appSecret().size(), 16u);
    EXPECT_TRUE(allOf(settings().appSecret(), [](int c) { return int(isdigit(c) || (c >= 'A' && c <= 'F')); }));
    EXPECT_EQ(settings().aesKey().size(), 16u);
    EXPECT_TRUE(allOf(settings().aesKey(), isdigit));
    EXPECT_EQ(settings().appVersion(), "2.1.0");
    EXPECT_EQ(settings().requestTimeout(), 30);
    EXPECT_TRUE(settings().has("push_tag_retry_pause"));
    EXPECT_TRUE(settings().has("push_tag_retry_limit"));
}

TEST_F(SettingsTest, EnvironmentOverridesTheFileAndTestOverridesWinOverBoth)
{
    ScopedEnvironment base("PB_API_BASE_URL", "https://api.other.example:8443");
    ScopedEnvironment timeout("PB_REQUEST_TIMEOUT", "12.5");
    EXPECT_EQ(settings().apiBaseUrl(), "https://api.other.example:8443");
    // An environment value is text, yet it is read as a number wherever one is asked for.
    EXPECT_EQ(settings().requestTimeout(), 12.5);
    EXPECT_EQ(settings().text("request_timeout"), "12.5");

    Settings::overrideForTests("api_base_url", "http://127.0.0.1:5000");
    // A number override is shown by text() as "2", with no decimal part.
    Settings::overrideForTests("request_timeout", 2);
    EXPECT_EQ(settings().apiBaseUrl(), "http://127.0.0.1:5000");
    EXPECT_EQ(settings().requestTimeout(), 2);
    EXPECT_EQ(settings().text("request_timeout"), "2");

    // Clearing the override brings back the environment value, not the file's.
    Settings::clearOverrideForTests("api_base_url");
    EXPECT_EQ(settings().apiBaseUrl(), "https://api.other.example:8443");
}

TEST_F(SettingsTest, SettingsFileFromTheEnvironment)
{
    test_support::TempHome home;
    auto path = home.file("settings.json");
    ASSERT_TRUE(platform::files::atomicWrite(path, R"({"api_base_url": "http://a.example", "request_timeout": "x"})"));
    ScopedEnvironment file("PB_SETTINGS", path);
    // The reset makes Settings read the file named by PB_SETTINGS, which was only just set.
    Settings::resetForTests();
    EXPECT_EQ(settings().filePath(), path);
    EXPECT_EQ(settings().apiBaseUrl(), "http://a.example");
    // "x" is not a number, so number() gives nothing and requestTimeout uses its built-in 30.
    EXPECT_EQ(settings().number("request_timeout"), std::nullopt);
    EXPECT_EQ(settings().requestTimeout(), 30);   // unreadable: the built-in fallback
    // A key the file lacks reads as an empty string, and has() reports it absent.
    EXPECT_EQ(settings().appKey(), "");
    EXPECT_FALSE(settings().has("app_key"));
}

TEST_F(SettingsTest, MissingOrDamagedSettingsFileGivesEmptySettings)
{
    test_support::TempHome home;
    // The loop tries three inputs: no file, text that is not JSON, and JSON that is an array, not
    // an object. Each must leave apiBaseUrl empty.
    for (const char* content : { static_cast<const char*>(nullptr), "{ not json", "[1]" }) {
        auto path = home.file("settings.json");
        // The file is removed each round, so the missing-file case really has no file.
        platform::files::removeFile(path);
        if (content) {
            ASSERT_TRUE(platform::files::atomicWrite(path, content));
        }
        ScopedEnvironment file("PB_SETTINGS", path);
        Settings::resetForTests();
        EXPECT_EQ(settings().apiBaseUrl(), "") << (content ? content : "missing");
    }
}

TEST_F(SettingsTest, HomeFolder)
{
    ScopedEnvironment user("HOME", "/home/tester");
    // An empty home override lets the home be derived from the environment.
    Settings::overrideForTests("home", "");
    {
        ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
        EXPECT_EQ(settings().home(), "/home/tester/.local/share/pockabell");
    }
    {
        ScopedEnvironment data("XDG_DATA_HOME", "/data/tester");
        EXPECT_EQ(settings().home(), "/data/tester/pockabell");
    }
    {
        // Only an absolute XDG_DATA_HOME is used. Otherwise the home falls back to
        // HOME/.local/share.
        ScopedEnvironment data("XDG_DATA_HOME", "relative/data");   // not absolute: ignored
        EXPECT_EQ(settings().home(), "/home/tester/.local/share/pockabell");
    }
    // A leading "~" in the override is expanded with HOME.
    Settings::overrideForTests("home", "~/data");
    EXPECT_EQ(settings().home(), "/home/tester/data");
    Settings::clearOverrideForTests("home");
    // With the override cleared, PB_HOME gives the home, and files::home() agrees.
    ScopedEnvironment fromEnvironment("PB_HOME", "/srv/pockabell");
    EXPECT_EQ(settings().home(), "/srv/pockabell");
    EXPECT_EQ(platform::files::home(), "/srv/pockabell");
}

TEST_F(SettingsTest, SecretsLeaveTheEnvironmentAndTheSettingsStillAnswerWithThem)
{
    ScopedEnvironment secret("PB_APP_SECRET", "secret-from-the-environment");
    ScopedEnvironment privateKey("PB_ALIPAY_RSA_PRIVATE_KEY", "MIICdQIBADANBg");
    ScopedEnvironment shareKey("PB_SHARE_DOUBAN_APP_KEY", "douban-key");
    ScopedEnvironment host("PB_API_BASE_URL", "http://127.0.0.1:1");
    ScopedEnvironment keyring("PB_KEYRING", "off");
    ScopedEnvironment notASetting("PB_app_secret", "lower case: never read as a setting");

    // Only upper-case PB_ variables whose key is secret are removed from the environment. Their
    // values stay readable through the settings, while non-secret keys and the lower-case name are
    // left in place.
    Settings::takeSecretsFromEnvironment();
    for (const char* gone : { "PB_APP_SECRET", "PB_ALIPAY_RSA_PRIVATE_KEY", "PB_SHARE_DOUBAN_APP_KEY" })
        EXPECT_EQ(std::getenv(gone), nullptr) << gone;
    for (const char* kept : { "PB_API_BASE_URL", "PB_KEYRING", "PB_app_secret" })
        EXPECT_NE(std::getenv(kept), nullptr) << kept;
    EXPECT_EQ(settings().appSecret(), "secret-from-the-environment");
    EXPECT_EQ(settings().text("alipay_rsa_private_key"), "MIICdQIBADANBg");
    EXPECT_EQ(settings().text("share_douban_app_key"), "douban-key");
    EXPECT_EQ(settings().apiBaseUrl(), "http://127.0.0.1:1");
    // Overrides still win over what was taken.
    Settings::overrideForTests("app_secret", "override");
    EXPECT_EQ(settings().appSecret(), "override");
}

TEST_F(SettingsTest, AKeyIsSecretWhenOneOfItsWordsNamesASecret)
{
    struct Case {
        const char* key;
        bool secret;
    };
    // A key is secret when one of its underscore-separated words is a secret word, such as key,
    // secret, password, passwd or token. Words that only contain one, like keyring, monkey or
    // secretary, do not count, and the empty key is not secret.
    for (auto [key, secret] : std::initializer_list<Case> {
             { "app_key", true },
             { "app_secret", true },
             { "aes_key", true },
             { "alipay_rsa_private_key", true },
             { "alipay_rsa_public_key", true },
             { "share_sina_weibo_app_secret", true },
             { "login_password", true },
             { "proxy_passwd", true },
             { "push_token", true },
             { "key", true },
             { "keyring", false },
             { "monkey_bars", false },
             { "secretary_phone", false },
             { "api_base_url", false },
             { "url_opener", false },
             { "home", false },
             { "", false },
         }) {
        EXPECT_EQ(Settings::isSecretKey(key), secret) << key;
    }
}

}
