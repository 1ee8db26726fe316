#pragma once

// The app-wide keyboard helper: while an input edits (and the helper is enabled with its toolbar on), a
// 44-point bar with a Done button sits on the editing view's window just above the keyboard. Done ends
// the editing and then calls clickDoneAction() on the helper's one delegate (held weakly).
//
// The helper does not move the pages' views; pages that must keep a field in sight switch the helper off
// and follow the keyboard notifications themselves. Tests press Done through pressDone() or by tapping
// the bar's button.

#include "platform/ui/button.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>

namespace platform {

class TextInput;

class KeyboardManagerDelegate {
public:
    virtual ~KeyboardManagerDelegate() = default;
    virtual void clickDoneAction() = 0;
};

class KeyboardManager {
public:
    static constexpr double toolbarHeight = 44;

    static KeyboardManager& shared();

    // The global switch (on by default); off, no bar is shown.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // The Done bar over the keyboard (on by default).
    bool enableAutoToolbar() const { return m_toolbarEnabled; }
    void setEnableAutoToolbar(bool enabled);

    std::shared_ptr<KeyboardManagerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KeyboardManagerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The bar is shown: an input edits, the helper is enabled and the bar is on.
    bool isToolbarShown() const;
    // The bar (made on first use); it is on a window only while shown.
    std::shared_ptr<View> toolbar();
    std::shared_ptr<Button> doneButton();

    // Done: ends the editing, then calls the delegate. Does nothing and returns false while the bar is not
    // shown.
    bool pressDone();

    // Called by the text inputs as editing begins (also when it moves to another input) and ends.
    void editingDidBegin(TextInput& input);
    void editingDidEnd();

    // Tests: enabled, bar on, no delegate, bar taken off.
    void resetForTests();

private:
    KeyboardManager() = default;
    void placeToolbar();

    bool m_enabled { true };
    bool m_toolbarEnabled { true };
    std::weak_ptr<KeyboardManagerDelegate> m_delegate;
    std::weak_ptr<View> m_editingView;
    bool m_editing { false };
    std::shared_ptr<View> m_toolbar;
    std::shared_ptr<Button> m_doneButton;
};

}
