#include "core/BackArrow.h"

#include "core/xBaseViewController.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_inspector.h"

#include <memory>

namespace {

// The title bar's back arrow picture (see xBaseViewController::createTitle).
constexpr const char* kBackArrowPicture = "ws_back.png";

// The first visible back arrow picture inside `root`.
std::shared_ptr<platform::ImageView> visibleArrowIn(const platform::View& root)
{
    for (auto& view : platform::ViewInspector::allViews()) {
        auto arrow = std::dynamic_pointer_cast<platform::ImageView>(view);
        if (arrow && arrow->image() && arrow->image()->name() == kBackArrowPicture && arrow->isDescendantOf(&root)
            && platform::ViewInspector::isVisible(*arrow))
            return arrow;
    }
    return nullptr;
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
        if (!bar || !visibleArrowIn(*bar))
            return false;
        base->clickBackBtnDown();
        return true;
    }
    auto arrow = visibleArrowIn(*page->view());
    return arrow && ViewInspector::tap(*arrow).hitView != nullptr;
}
