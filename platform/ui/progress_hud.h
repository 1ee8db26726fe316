#pragma once

// A progress indicator over a whole view: a dark rounded box in the middle with a spinner and an optional
// label. While shown it covers the view it was put on and takes every touch there; hidden, it takes none.
//
// It starts hidden: create it for a view (sized to that view), add it, and show it. Showing and hiding
// change the model at once (shown or hidden); the animated fade only delays removeFromSuperViewOnHide's
// removal and onHidden by animationDuration on the app clock.

#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class ProgressHUD : public View {
public:
    static constexpr double animationDuration = 0.3;

    explicit ProgressHUD(const Rect& frame);
    // A hidden indicator with the view's bounds (not added to it).
    static std::shared_ptr<ProgressHUD> forView(const View& view);
    // Creates one for the view, adds it on top of the view and shows it.
    static std::shared_ptr<ProgressHUD> showAddedTo(const std::shared_ptr<View>& view, bool animated);
    // Hides the topmost indicator among the view's direct subviews; false when there is none.
    static bool hideFor(const View& view, bool animated);

    void show(bool animated);
    void hide(bool animated);
    // Hides after `delay` seconds on the app clock (nothing if the indicator is gone by then).
    void hide(bool animated, double delay);
    bool isShowing() const { return m_showing; }

    const std::string& labelText() const { return m_label->text(); }
    void setLabelText(std::string text);

    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }
    // Called when the hiding has finished.
    std::function<void()> onHidden;

    std::shared_ptr<ActivityIndicatorView> spinner() const { return m_spinner; }
    void layoutSubviews() override;

private:
    bool m_showing { false };
    bool m_removeOnHide { false };
    std::shared_ptr<View> m_box;
    std::shared_ptr<ActivityIndicatorView> m_spinner;
    std::shared_ptr<Label> m_label;
};

}
