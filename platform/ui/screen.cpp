/*
 * Holds the process-wide screen, device and status bar as function-local statics handed out by
 * reference. Screen and Device reset by assigning a default-constructed value. The status bar
 * resets its fields one by one, which also drops onFrameChange. resetScreenAndDevice() resets all
 * three.
 */
#include "platform/ui/screen.h"

#include "platform/foundation/notification_center.h"
#include "platform/foundation/settings.h"

#include <cstdlib>
#include <memory>

namespace platform {

Screen& Screen::main()
{
    static Screen screen;
    return screen;
}

void Screen::reset()
{
    *this = Screen {};
}

Device& Device::current()
{
    static Device device;
    return device;
}

std::string Device::appShortVersion() const
{
    return m_appShortVersion ? *m_appShortVersion : Settings::current().appVersion();
}

double Device::systemVersionNumber() const
{
    // strtod reads only the leading number: "7.0.1" gives 7.0, and text that starts with no number
    // gives 0.
    return std::strtod(m_systemVersion.c_str(), nullptr);
}

void Device::reset()
{
    *this = Device {};
}

StatusBar& StatusBar::shared()
{
    static StatusBar bar;
    return bar;
}

void StatusBar::setHidden(bool hidden, bool animated)
{
    m_hidden = hidden;
    m_lastAnimated = animated;
}

Rect StatusBar::frame() const
{
    if (m_hidden)
        return {};
    return { 0, 0, Screen::main().bounds().width, m_height };
}

void StatusBar::setHeight(double height)
{
    // Equal heights return here, so neither the callback nor the notification fires.
    if (height == m_height)
        return;
    m_height = height;
    // The frame is taken after the height is stored, so while the bar is hidden both receivers get
    // an all-zero rect.
    Rect newFrame = frame();
    if (onFrameChange)
        onFrameChange(newFrame);
    NotificationCenter::defaultCenter().post(frameDidChangeNotification, std::make_shared<Rect>(newFrame));
}

void StatusBar::reset()
{
    m_hidden = false;
    m_lastAnimated = false;
    m_style = StatusBarStyle::Default;
    m_height = 20;
    onFrameChange = nullptr;
}

void resetScreenAndDevice()
{
    Screen::main().reset();
    Device::current().reset();
    StatusBar::shared().reset();
}

}
