#pragma once

// The app-wide list of open panels of one kind (alerts, action sheets): panels shown on the overlay window
// over everything, in the order they were shown (the last one is in front). A listed panel is kept alive by
// the list until it is dismissed and its delegate has been told.
//
// Panel is a View with delegate() (a shared pointer to a delegate with clickedButtonAtIndex and
// didDismissWithButtonIndex) and a dismissWithClickedButtonIndex(int, bool).

#include "platform/ui/animation.h"
#include "platform/ui/overlay_window.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

template<typename Panel>
class OpenPanelList {
public:
    static const std::vector<std::shared_ptr<Panel>>& panels() { return list(); }

    static bool contains(const Panel& panel)
    {
        auto& open = list();
        return std::any_of(open.begin(), open.end(), [&panel](auto& p) { return p.get() == &panel; });
    }

    // Sizes the panel to the overlay, lets build lay it out, puts it on the overlay and lists it.
    static void open(Panel& panel, const std::function<void()>& build)
    {
        auto overlay = OverlayWindow::shared();
        panel.setFrame(overlay->bounds());
        build();
        overlay->addSubview(panel.shared_from_this());
        list().push_back(std::static_pointer_cast<Panel>(panel.shared_from_this()));
    }

    // A tapped button of a listed panel: the delegate's clickedButtonAtIndex, then onClicked (when set),
    // then the panel dismisses itself animated.
    static void tapped(Panel& panel, int index, std::function<void(Panel&, int)> onClicked = {})
    {
        auto self = panel.shared_from_this();
        if (!contains(panel))
            return;
        if (auto delegate = panel.delegate())
            delegate->clickedButtonAtIndex(panel, index);
        if (onClicked)
            onClicked(panel, index);
        panel.dismissWithClickedButtonIndex(index, true);
    }

    // Takes a listed panel off the screen and the list at once; its delegate's didDismissWithButtonIndex
    // follows `duration` later on the app clock (at once when not animated). Nothing when it is not listed.
    static void dismiss(Panel& panel, int index, bool animated, double duration)
    {
        auto self = std::static_pointer_cast<Panel>(panel.shared_from_this());
        auto& open = list();
        auto it = std::find(open.begin(), open.end(), self);
        if (it == open.end())
            return;
        open.erase(it);
        panel.removeFromSuperview();
        auto finished = [self, index](bool) {
            if (auto delegate = self->delegate())
                delegate->didDismissWithButtonIndex(*self, index);
        };
        if (animated)
            Animation::animate(duration, {}, finished);
        else
            finished(true);
    }

    // Tests: forgets every open panel without telling delegates.
    static void reset()
    {
        auto open = std::move(list());
        list().clear();
        for (auto& panel : open)
            panel->removeFromSuperview();
    }

private:
    static std::vector<std::shared_ptr<Panel>>& list()
    {
        static std::vector<std::shared_ptr<Panel>> open;
        return open;
    }
};

}
