#include "core/BackArrow.h"

#include "core/xBaseViewController.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_inspector.h"
#include "platform/ui/window.h"

#include <memory>
#include <vector>

namespace {

// The title bar's back arrow picture (see xBaseViewController::createTitle).
constexpr const char* kBackArrowPicture = "ws_back.png";

// The visible back arrow pictures inside `root`, depth first.
std::vector<std::shared_ptr<platform::ImageView>> visibleArrowsIn(const platform::View& root)
{
    std::vector<std::shared_ptr<platform::ImageView>> arrows;
    for (auto& view : platform::ViewInspector::allViews()) {
        auto arrow = std::dynamic_pointer_cast<platform::ImageView>(view);
        if (arrow && arrow->image() && arrow->image()->name() == kBackArrowPicture && arrow->isDescendantOf(&root)
            && platform::ViewInspector::isVisible(*arrow))
            arrows.push_back(arrow);
    }
    return arrows;
}

// Taps the back arrow of a part of the page laid over its title bar with an arrow of its own (a search bar),
// when a tap there reaches that part; false when there is none.
bool tapOverlayArrow(platform::View& pageView, const platform::View& bar)
{
    using platform::ViewInspector;
    for (auto& arrow : visibleArrowsIn(pageView)) {
        auto overlay = arrow->superview();
        if (!overlay || arrow->isDescendantOf(&bar))
            continue;
        auto window = pageView.window();
        auto hit = window ? window->hitTest(ViewInspector::tapPointFor(*arrow)) : nullptr;
        if (hit && (hit == overlay || hit->isDescendantOf(overlay.get())))
            return ViewInspector::tap(*arrow).hitView != nullptr;
    }
    return false;
}

}

bool goBackFromTopPage()
{
    using platform::ViewInspector;
    auto page = ViewInspector::topPage();
    if (!page || !page->isViewLoaded())
        return false;
    if (auto own = std::dynamic_pointer_cast<PageBackAction>(page)) {
        own->backAction();
        return true;
    }
    if (auto base = std::dynamic_pointer_cast<xBaseViewController>(page)) {
        auto bar = base->titleBar();
        if (!bar || visibleArrowsIn(*bar).empty())
            return false;
        if (tapOverlayArrow(*page->view(), *bar))
            return true;
        base->clickBackBtnDown();
        return true;
    }
    auto arrows = visibleArrowsIn(*page->view());
    return !arrows.empty() && ViewInspector::tap(*arrows.front()).hitView != nullptr;
}
