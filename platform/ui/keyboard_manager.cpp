/*
 * Shows a Done bar over the keyboard while an input edits. Text inputs call editingDidBegin and
 * editingDidEnd, and every state change runs placeToolbar. placeToolbar either removes the bar or
 * re-frames it and adds it to a host window. Done resigns the first responder and then calls the
 * delegate. The bar and its button are made once and reused until resetForTests.
 */
#include "platform/ui/keyboard_manager.h"

#include "platform/ui/keyboard.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

std::string doneTitle()
{
    // The title follows the device's first preferred language: simplified Chinese gets the Chinese
    // label, every other language gets "Done".
    return Device::current().firstPreferredLanguage() == "zh-Hans" ? "完成" : "Done";
}

}

KeyboardManager& KeyboardManager::shared()
{
    // Never destroyed: a text field still editing when the program ends tells the manager from its own
    // destructor, which may run after other statics are gone.
    static auto* manager = new KeyboardManager;
    return *manager;
}

void KeyboardManager::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Every switch change re-places the bar at once, so turning the helper off while editing
    // removes the bar right away.
    placeToolbar();
}

void KeyboardManager::setEnableAutoToolbar(bool enabled)
{
    m_toolbarEnabled = enabled;
    placeToolbar();
}

bool KeyboardManager::isToolbarShown() const
{
    return m_enabled && m_toolbarEnabled && m_editing;
}

std::shared_ptr<View> KeyboardManager::toolbar()
{
    if (!m_toolbar) {
        m_toolbar = std::make_shared<View>();
        m_toolbar->setBackgroundColor(Color::rgb255(210, 213, 219));
        m_doneButton = std::make_shared<Button>(ButtonType::System);
        m_doneButton->setTitle(doneTitle());
        m_doneButton->setFont(Font::boldSystemFont(17));
        // The action calls through shared() rather than capturing anything, so it never holds a
        // dangling manager.
        m_doneButton->addTarget(ControlEvent::TouchUpInside, [](Control&) { KeyboardManager::shared().pressDone(); });
        m_toolbar->addSubview(m_doneButton);
    }
    return m_toolbar;
}

std::shared_ptr<Button> KeyboardManager::doneButton()
{
    toolbar();
    return m_doneButton;
}

void KeyboardManager::placeToolbar()
{
    if (!isToolbarShown()) {
        if (m_toolbar)
            m_toolbar->removeFromSuperview();
        return;
    }
    auto bar = toolbar();
    std::shared_ptr<View> host;
    // The host is the editing view's window; if that view is gone or has no window, the key window
    // is used instead.
    if (auto view = m_editingView.lock())
        host = view->window();
    if (!host)
        host = Window::keyWindow();
    if (!host) {
        bar->removeFromSuperview();
        return;
    }
    Rect keyboard = Keyboard::shownFrame();
    // The frame is built in screen coordinates, then converted into the host's. On a 568-high
    // screen the keyboard top is 352, so the bar spans y 308 to 352 and Done sits in its rightmost
    // 60 points.
    Rect frame { keyboard.x, keyboard.y - toolbarHeight, keyboard.width, toolbarHeight };
    bar->setFrame(host->convertRectFrom(frame, nullptr));
    m_doneButton->setFrame({ frame.width - 60, 0, 60, toolbarHeight });
    host->addSubview(bar);
}

bool KeyboardManager::pressDone()
{
    if (!isToolbarShown())
        return false;
    // The editing ends before the delegate runs, so the delegate sees no first responder.
    if (auto* input = TextInput::firstResponder())
        input->resignFirstResponder();
    if (auto target = m_delegate.lock())
        target->clickDoneAction();
    return true;
}

void KeyboardManager::editingDidBegin(TextInput& input)
{
    m_editing = true;
    // A weak reference, so the bar never keeps an editing view alive.
    m_editingView = input.inputView().weak_from_this();
    placeToolbar();
}

void KeyboardManager::editingDidEnd()
{
    m_editing = false;
    m_editingView.reset();
    placeToolbar();
}

void KeyboardManager::resetForTests()
{
    m_enabled = true;
    m_toolbarEnabled = true;
    m_delegate.reset();
    m_editing = false;
    m_editingView.reset();
    if (m_toolbar)
        m_toolbar->removeFromSuperview();
    m_toolbar.reset();
    m_doneButton.reset();
}

}
