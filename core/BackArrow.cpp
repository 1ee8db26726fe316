#include "core/BackArrow.h"

#include "platform/ui/image_view.h"
#include "platform/ui/view_inspector.h"

#include <memory>

namespace {

// The title bar's back arrow picture (see xBaseViewController::createTitle).
constexpr const char* kBackArrowPicture = "ws_back.png";

}

bool tapBackArrowOfTopPage()
{
    using platform::ViewInspector;
    auto page = ViewInspector::topPage();
    if (!page || !page->isViewLoaded())
        return false;
    auto pageView = page->view();
    for (auto& view : ViewInspector::allViews()) {
        auto arrow = std::dynamic_pointer_cast<platform::ImageView>(view);
        if (arrow && arrow->image() && arrow->image()->name() == kBackArrowPicture
            && arrow->isDescendantOf(pageView.get()) && ViewInspector::isVisible(*arrow))
            return ViewInspector::tap(*arrow).hitView != nullptr;
    }
    return false;
}
