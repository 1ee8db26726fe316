#pragma once

// A modal alert: a title (may be empty), a message, up to a few buttons and an optional accessory view
// (a spinner, for instance), shown over everything on the overlay window until a button is tapped or the
// app dismisses it. It can be shown before any page exists.
//
// Button indexes: with a cancel button it is index 0 and the other buttons follow from 1; without one the
// other buttons count from 0. A tapped button tells the delegate clickedButtonAtIndex, then the alert
// dismisses itself: it leaves the screen and the list of open alerts at once, and the delegate's
// didDismissWithButtonIndex follows when the fade ends (dismissDuration later on the app clock, at once
// when not animated). A dismissal by the app (dismissWithClickedButtonIndex) does not call
// clickedButtonAtIndex. An alert that is shown is kept alive by the list of open alerts until it is
// dismissed and its delegate has been told.

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int) { }
    virtual void didDismissWithButtonIndex(AlertView&, int) { }
};

class AlertView : public View {
public:
    static constexpr double dismissDuration = 0.2;
    static constexpr double width = 270;

    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate = {},
        std::optional<std::string> cancelButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }

    std::shared_ptr<AlertViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Appends a button; returns its index.
    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    // -1 when there is none.
    int cancelButtonIndex() const { return m_cancelIndex; }
    int firstOtherButtonIndex() const;

    // Shown between the message and the buttons, centred.
    const std::shared_ptr<View>& accessoryView() const { return m_accessory; }
    void setAccessoryView(std::shared_ptr<View> view) { m_accessory = std::move(view); }

    // Shows the alert over everything (again after a dismissal); nothing when it is already shown.
    void show();
    bool isVisible() const;
    void dismissWithClickedButtonIndex(int index, bool animated);

    // The button views while the alert is shown (empty otherwise), by index.
    std::shared_ptr<Button> buttonViewAtIndex(int index) const;
    // The box that holds the texts and buttons.
    std::shared_ptr<View> contentBox() const { return m_box; }

    // The alerts on screen, in the order they were shown (the last one is in front).
    static std::vector<std::shared_ptr<AlertView>> openAlerts();
    // Tests: forgets every open alert without telling delegates.
    static void resetForTests();

private:
    void build();
    void tapped(int index);

    std::string m_title;
    std::string m_message;
    std::weak_ptr<AlertViewDelegate> m_delegate;
    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex { -1 };
    std::shared_ptr<View> m_accessory;
    std::shared_ptr<View> m_box;
    std::vector<std::shared_ptr<Button>> m_buttonViews;
};

}
