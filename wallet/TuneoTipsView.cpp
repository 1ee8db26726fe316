/*
 * Shows the partner-beans pop-up: a half-black dim layer and a centred picture carrying close, go
 * and a "don't show again" box, all children of this view. Close removes the view, first storing
 * "0" under kTipsShowKey when the box is ticked. Go pushes the guide on the parent controller's
 * navigation controller, then closes the pop-up through the same path after kCloseDelay. The
 * destructor invalidates that delayed close if it is still pending.
 */
#include "wallet/TuneoTipsView.h"

#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tap.h"
#include "wallet/TuneoStrategyVC.h"

using namespace platform;

namespace {

// The dim layer reaches 100 points past the bottom of the frame; a 568-high frame gives a 668-high
// layer.
constexpr double kDimReachBelow = 100;
constexpr double kDimAlpha = 0.5;
constexpr Size kPictureSize { 256, 235 };
constexpr double kCloseSide = 50;
const Rect kGoFrame { 95, 140, 62, 62 };
const Rect kBoxFrame { 90, 178, 25, 25 };

std::shared_ptr<Button> imageButton(const Rect& frame, const char* image)
{
    auto button = std::make_shared<Button>(frame);
    button->setBackgroundColor(Color::clear());
    button->setImage(Image::named(image));
    return button;
}

}

TuneoTipsView::TuneoTipsView(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::clear());

    dimLayer = std::make_shared<View>(Rect { 0, 0, frame.width, frame.height + kDimReachBelow });
    dimLayer->setBackgroundColor(Color::black().withAlpha(kDimAlpha));
    addSubview(dimLayer);

    // On a 320 × 568 frame the picture's origin is (32, 166.5).
    pictureView = std::make_shared<ImageView>(Rect { (frame.width - kPictureSize.width) / 2,
        (frame.height - kPictureSize.height) / 2, kPictureSize.width, kPictureSize.height });
    pictureView->setImage(Image::named("tuneotankuang.png"));
    pictureView->setBackgroundColor(Color::clear());
    // Taps on the picture outside its buttons stop here instead of reaching the page below.
    pictureView->setUserInteractionEnabled(true);
    addSubview(pictureView);

    // The buttons live inside this view, so their actions never outlive it.
    closeButton = imageButton({ kPictureSize.width - kCloseSide, -10, kCloseSide, kCloseSide }, "tuneo_cha.png");
    onTap(*closeButton, this, &TuneoTipsView::exitBtnAction);
    pictureView->addSubview(closeButton);

    goButton = imageButton(kGoFrame, "tuneo_chakan.png");
    onTap(*goButton, this, &TuneoTipsView::goCategoryBtnAction);
    pictureView->addSubview(goButton);

    // An image button showing the empty box sits under m_noTipsBtn at the same frame. m_noTipsBtn
    // is added later, so it lies above it and takes the taps.
    pictureView->addSubview(imageButton(kBoxFrame, "tuneo_kuang.png"));

    m_noTipsBtn = imageButton(kBoxFrame, "tuneo_kuang.png");
    // The selected state shows the tick.
    m_noTipsBtn->setImage(Image::named("tuneo_gou.png"), ControlState::Selected);
    onTap(*m_noTipsBtn, this, &TuneoTipsView::noTipsAction);
    pictureView->addSubview(m_noTipsBtn);
}

TuneoTipsView::~TuneoTipsView()
{
    // Stops a delayed close that is still pending.
    if (m_closeTimer)
        m_closeTimer->invalidate();
}

void TuneoTipsView::noTipsAction()
{
    // This only toggles the box; nothing is stored until close.
    m_noTipsBtn->setSelected(!m_noTipsBtn->isSelected());
}

void TuneoTipsView::exitBtnAction()
{
    if (m_noTipsBtn->isSelected()) {
        auto& defaults = UserDefaults::standard();
        // The setting is written and synchronised at once. With the box unticked the key is left
        // unchanged.
        defaults.setString(kTipsShowKey, "0");
        defaults.synchronize();
    }
    removeFromSuperview();
}

void TuneoTipsView::goCategoryBtnAction()
{
    // The pop-up is already on its way out behind the guide; a second tap opens nothing more.
    if (m_closeTimer && m_closeTimer->isValid())
        return;
    // With the parent gone or not in a navigation stack nothing is pushed, but the delayed close
    // is still scheduled.
    if (auto parent = parentController.lock()) {
        if (auto nav = parent->navigationController())
            nav->pushViewController(std::make_shared<TuneoStrategyVC>(), true);
    }
    std::weak_ptr<View> weak = weak_from_this();
    // The superview check skips the close when the pop-up was already closed by hand, so the
    // setting is not written a second time.
    m_closeTimer = RunLoop::main().callAfter(weak, kCloseDelay, [weak] {
        // The cast holds because the weak pointer was taken from this TuneoTipsView.
        auto self = std::static_pointer_cast<TuneoTipsView>(weak.lock());
        if (self && self->superview())
            self->exitBtnAction();
    });
}
