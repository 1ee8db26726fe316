#pragma once

// The main screen, the device, the user's languages and the status bar. Tests set them to the phone they
// want to imitate; reset() brings back the defaults (320×568 at scale 2, system 7.0, "zh-Hans").

#include "platform/ui/geometry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Screen {
public:
    static Screen& main();

    Rect bounds() const { return { 0, 0, m_size.width, m_size.height }; }
    void setSize(Size size) { m_size = size; }
    // Pixels per point (2 by default).
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }

    void reset();

private:
    Size m_size { 320, 568 };
    double m_scale { 2 };
};

class Device {
public:
    static Device& current();

    // The system version as text ("7.0") and read as a number (7.0).
    const std::string& systemVersion() const { return m_systemVersion; }
    void setSystemVersion(std::string version) { m_systemVersion = std::move(version); }
    double systemVersionNumber() const;

    // The model's name ("iPhone", "iPod touch", "iPad").
    const std::string& model() const { return m_model; }
    void setModel(std::string model) { m_model = std::move(model); }

    // The user's languages, most preferred first ("zh-Hans" by default).
    const std::vector<std::string>& preferredLanguages() const { return m_languages; }
    void setPreferredLanguages(std::vector<std::string> languages) { m_languages = std::move(languages); }
    std::string firstPreferredLanguage() const { return m_languages.empty() ? std::string() : m_languages.front(); }

    // The app's short version ("2.1.0"): the settings' app_version unless a test set one.
    std::string appShortVersion() const;
    void setAppShortVersion(std::optional<std::string> version) { m_appShortVersion = std::move(version); }

    void reset();

private:
    std::string m_systemVersion { "7.0" };
    std::string m_model { "iPhone" };
    std::vector<std::string> m_languages { "zh-Hans" };
    std::optional<std::string> m_appShortVersion;
};

enum class StatusBarStyle {
    Default,
    LightContent,
};

// The status bar along the top of the screen: 20 points high, 40 during a call.
class StatusBar {
public:
    static StatusBar& shared();

    static constexpr const char* frameDidChangeNotification = "StatusBarFrameDidChangeNotification";

    bool isHidden() const { return m_hidden; }
    // The last change's animation flag is kept for tests.
    void setHidden(bool hidden, bool animated = false);
    bool lastChangeAnimated() const { return m_lastAnimated; }

    StatusBarStyle style() const { return m_style; }
    void setStyle(StatusBarStyle style) { m_style = style; }

    // The bar's frame, the screen's width and the bar's height; all zero while hidden.
    Rect frame() const;
    double height() const { return m_height; }
    // Changes the height (20 or 40). When it actually changes, the new frame goes to onFrameChange and is
    // posted as frameDidChangeNotification with the frame (a Rect) as the object.
    void setHeight(double height);

    // Called after every frame change with the new frame.
    std::function<void(Rect)> onFrameChange;

    void reset();

private:
    bool m_hidden { false };
    bool m_lastAnimated { false };
    StatusBarStyle m_style { StatusBarStyle::Default };
    double m_height { 20 };
};

// Resets the screen, device and status bar to their defaults.
void resetScreenAndDevice();

}
