/*
 * Keeps the on-screen keyboard's shown or hidden state and turns each change into a
 * will-notification posted at once plus a did-notification on a run-loop timer. Only one did-timer
 * is ever pending. A later show or hide invalidates it, so a reversal mid-slide ends with only the
 * newer did-notification. Frames are packed into notification values by rectValue and read back by
 * info().
 */
#include "platform/ui/keyboard.h"

#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"

namespace platform {

Keyboard& Keyboard::shared()
{
    // Never destroyed, for the same reason as the keyboard manager: text fields hide it as they go.
    static auto* keyboard = new Keyboard;
    return *keyboard;
}

Rect Keyboard::shownFrame()
{
    Rect screen = Screen::main().bounds();
    // A 320×568 screen gives the shown frame {0, 352, 320, 216}; the hidden frame starts at y 568,
    // just below the screen.
    return { 0, screen.height - height, screen.width, height };
}

Rect Keyboard::hiddenFrame()
{
    Rect screen = Screen::main().bounds();
    return { 0, screen.height, screen.width, height };
}

Rect Keyboard::frame() const
{
    return m_visible ? shownFrame() : hiddenFrame();
}

void Keyboard::show()
{
    // Shown already (editing moved to another input): the keyboard stays where it is.
    Rect begin = m_visible ? shownFrame() : hiddenFrame();
    m_visible = true;
    post(willShowNotification, begin, shownFrame());
    scheduleDid(didShowNotification, begin, shownFrame());
}

void Keyboard::hide()
{
    // Unlike show, a repeated hide posts nothing.
    if (!m_visible)
        return;
    m_visible = false;
    post(willHideNotification, shownFrame(), hiddenFrame());
    scheduleDid(didHideNotification, shownFrame(), hiddenFrame());
}

void Keyboard::scheduleDid(const char* name, const Rect& frameBegin, const Rect& frameEnd)
{
    // Example: hide within 0.25 s of show invalidates the did-show timer, so only did-hide
    // follows.
    if (m_pending)
        m_pending->invalidate();
    // The lambda captures this; that holds because the shared keyboard is never destroyed. The
    // name points at one of the static constant strings.
    m_pending = RunLoop::main().callAfter({}, animationDuration, [this, name, frameBegin, frameEnd] {
        // The timer reference is dropped before posting, so a show or hide run by an observer
        // schedules a fresh timer instead of invalidating this one.
        m_pending.reset();
        post(name, frameBegin, frameEnd);
    });
}

void Keyboard::post(std::string_view name, const Rect& frameBegin, const Rect& frameEnd, double duration, int curve)
{
    Value info = Value::object({
        { frameBeginKey, rectValue(frameBegin) },
        { frameEndKey, rectValue(frameEnd) },
        { durationKey, duration },
        { curveKey, curve },
    });
    NotificationCenter::defaultCenter().post(name, {}, std::move(info));
}

Keyboard::Info Keyboard::info(const Notification& notification)
{
    return info(notification.userInfo);
}

Keyboard::Info Keyboard::info(const Value& userInfo)
{
    Info result;
    result.frameBegin = rectFromValue(userInfo[frameBeginKey]);
    result.frameEnd = rectFromValue(userInfo[frameEndKey]);
    result.duration = userInfo[durationKey].asDouble();
    result.curve = static_cast<int>(userInfo[curveKey].asInteger());
    return result;
}

Value Keyboard::rectValue(const Rect& rect)
{
    // Rects travel as plain objects with x, y, width and height members so that observers can read
    // them through Value.
    return Value::object({ { "x", rect.x }, { "y", rect.y }, { "width", rect.width }, { "height", rect.height } });
}

Rect Keyboard::rectFromValue(const Value& value)
{
    return { value["x"].asDouble(), value["y"].asDouble(), value["width"].asDouble(), value["height"].asDouble() };
}

void Keyboard::resetForTests()
{
    if (m_pending)
        m_pending->invalidate();
    // Invalidating first keeps a did-notification scheduled before the reset from arriving after
    // it.
    m_pending.reset();
    m_visible = false;
}

}
