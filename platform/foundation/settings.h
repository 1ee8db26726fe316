#pragma once

// Settings read at start-up from one JSON settings file (an object of key -> text or number).
//
// File: the environment variable PB_SETTINGS when set, else <source folder>/config/settings.json.
// Every key can be overridden by the environment variable PB_<KEY in upper case> (api_base_url ->
// PB_API_BASE_URL), read when the key is looked up. Tests override keys with overrideForTests(), which wins
// over both.
//
// Secrets leave the environment: at start, before any thread or other process starts, main has the settings
// take the value of every secret key's variable and remove the variable from the process's environment
// (takeSecretsFromEnvironment, which needs no settings file), so that no process the app starts (the web engine's, the URL opener)
// inherits it; the settings answer with the value taken as they did with the variable. A key is secret when
// one of its words (the parts between "_") is "key", "secret", "password", "passwd" or "token": app_key,
// app_secret, aes_key, alipay_rsa_private_key, share_*_app_key, share_*_app_secret; keyring or
// api_base_url are not.
//
// Keys the app uses: api_base_url, web_base_url, activity_base_url (scheme + host[:port]), app_key,
// app_secret, aes_key, app_version, request_timeout (seconds), home (the app's home folder),
// push_tag_retry_pause (seconds), push_tag_retry_limit, time_zone_offset (optional, seconds east of UTC),
// request_deadline (seconds), max_reply_bytes, max_image_pixels, models_without_phone (model names
// separated by ","), url_opener (the program that opens http(s) addresses, platform/ui/application.h),
// and the outside apps' answers in the running app (stand_in_*, see
// platform/vendors/stand_in_answers.h).

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {

class Settings {
public:
    // The settings of this run; the file is read on first use.
    static Settings& current();

    // Text of a key; a number gives its shortest text ("30", "0.5"); "" when absent.
    std::string text(std::string_view key) const;
    // A number, or a text that is a decimal number; nullopt when absent or not a number.
    std::optional<double> number(std::string_view key) const;
    bool has(std::string_view key) const;
    // A whole number of at least 0 (a fraction is cut off, a negative number is 0); `fallback` when absent
    // or not a number.
    std::size_t count(std::string_view key, std::size_t fallback) const;

    std::string apiBaseUrl() const { return text("api_base_url"); }
    std::string webBaseUrl() const { return text("web_base_url"); }
    std::string activityBaseUrl() const { return text("activity_base_url"); }
    std::string appKey() const { return text("app_key"); }
    std::string appSecret() const { return text("app_secret"); }
    std::string aesKey() const { return text("aes_key"); }
    std::string appVersion() const { return text("app_version"); }
    double requestTimeout() const { return number("request_timeout").value_or(30); }
    double pushTagRetryPause() const { return number("push_tag_retry_pause").value_or(0); }
    int pushTagRetryLimit() const { return static_cast<int>(number("push_tag_retry_limit").value_or(0)); }
    // Seconds a request may take in all (60 when absent); zero or less: no limit.
    double requestDeadline() const { return number("request_deadline").value_or(60); }
    // Most bytes of a reply body once unpacked (32 MiB when absent); zero: no limit.
    std::size_t maxReplyBytes() const { return count("max_reply_bytes", 32u << 20); }
    // Most pixels (width × height) of a picture decoded from data (40 million when absent); zero: no limit.
    std::size_t maxImagePixels() const { return count("max_image_pixels", 40'000'000); }
    // The home folder: the setting "home" with a leading "~/" expanded; when empty, $XDG_DATA_HOME/pockabell
    // (an absolute XDG_DATA_HOME), else ~/.local/share/pockabell.
    std::string home() const;

    // Whether the key names a secret (see above).
    static bool isSecretKey(std::string_view key);
    // Takes the secret keys' PB_ variables out of the process's environment into the settings. It changes
    // the environment, which no other thread may read meanwhile: main calls it first, before anything can
    // start a thread (the settings' first reading may already write to the log, whose writer is a thread).
    static void takeSecretsFromEnvironment();

    // The path of the settings file that was read.
    std::string filePath() const;

    // Tests: override one key (wins over the environment and the file) / drop one override.
    static void overrideForTests(std::string key, Value value);
    static void clearOverrideForTests(std::string_view key);
    // Tests: drop every override and every value taken from the environment, and read the settings file
    // again.
    static void resetForTests();

private:
    Settings();
    void load();
    std::optional<Value> lookup(std::string_view key) const;

    mutable std::mutex m_lock;
    std::string m_path;
    Object m_file;
    std::map<std::string, Value, std::less<>> m_overrides;
};

}
