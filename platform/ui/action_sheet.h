#pragma once

// A sheet of choices that rises from the bottom of the screen, shown on the overlay window over everything.
//
// Button indexes: the destructive button (when given) is index 0, the other buttons follow in order and the
// cancel button (when given) comes last. A tapped button is reported to the delegate and to
// onClickedButtonAtIndex (in that order); the sheet then leaves the screen and the list of open sheets at
// once, and didDismissWithButtonIndex follows when the slide ends (dismissDuration later on the app clock,
// at once when not animated). An open sheet is kept alive by the list of open sheets.

#include "platform/ui/button.h"
#include "platform/ui/view.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, int) { }
    virtual void didDismissWithButtonIndex(ActionSheet&, int) { }
};

class ActionSheet : public View {
public:
    static constexpr double dismissDuration = 0.25;

    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate = {},
        std::optional<std::string> cancelButtonTitle = {}, std::optional<std::string> destructiveButtonTitle = {},
        std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return m_title; }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { m_delegate = std::move(delegate); }
    // Called with the tapped button's index, after the delegate.
    std::function<void(ActionSheet&, int)> onClickedButtonAtIndex;

    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    // -1 when there is none.
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int firstOtherButtonIndex() const;

    // Shows the sheet over the screen that holds the view; nothing when it is already shown.
    void showInView(const std::shared_ptr<View>& view);
    bool isVisible() const;
    // The view it was shown in, while it lives.
    std::shared_ptr<View> shownInView() const { return m_shownIn.lock(); }
    void dismissWithClickedButtonIndex(int index, bool animated);

    std::shared_ptr<Button> buttonViewAtIndex(int index) const;

    static std::vector<std::shared_ptr<ActionSheet>> openSheets();
    // Tests: forgets every open sheet without telling delegates.
    static void resetForTests();

private:
    void build();
    void tapped(int index);

    std::string m_title;
    std::weak_ptr<ActionSheetDelegate> m_delegate;
    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex { -1 };
    int m_destructiveIndex { -1 };
    std::weak_ptr<View> m_shownIn;
    std::vector<std::shared_ptr<Button>> m_buttonViews;
};

}
