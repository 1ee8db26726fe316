/*
 * Builds the pop-up shown after a successful exchange and passes its taps to a delegate it holds
 * only weakly. create constructs the view with a clear background and then runs initUI, which adds
 * all the content. initUI lays a half-transparent black button over a 1024-point square and
 * centres a 234-point white box on the view. The box holds the title, the picture, the close
 * picture with a larger clear tap area, and the confirm button. The close controls lead to
 * clickCancel and the confirm button to clickConfirm, and each of these does nothing once the
 * delegate is gone.
 */
#include "sales/ExchangeSuccessedView.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/tap.h"

using namespace platform;

namespace {

constexpr double kBoxSide = 234;
constexpr double kPictureSide = 142;
constexpr double kCloseSide = 16;
// The clear close area starts this far left of the close button's left edge.
constexpr double kCloseAreaLead = 30;
constexpr double kCloseAreaSide = 46;
// The confirm button's title keeps this far from each rounded end.
constexpr double kConfirmTitleInset = 8;

}

ExchangeSuccessedView::ExchangeSuccessedView(const Rect& frame, std::weak_ptr<ExchangeSuccessedViewDelegate> delegate_)
    : View(frame)
    , delegate(std::move(delegate_))
{
    setBackgroundColor(Color::clear());
}

std::shared_ptr<ExchangeSuccessedView> ExchangeSuccessedView::create(const Rect& frame,
    std::weak_ptr<ExchangeSuccessedViewDelegate> delegate)
{
    auto view = std::make_shared<ExchangeSuccessedView>(frame, std::move(delegate));
    view->initUI();
    return view;
}

void ExchangeSuccessedView::initUI()
{
    // The backdrop swallows taps outside the box.
    auto backdrop = std::make_shared<Button>(Rect { 0, 0, 1024, 1024 });
    backdrop->setBackgroundColor(Color::black());
    backdrop->setAlpha(0.5);
    addSubview(backdrop);

    // The box is centred in this view's own frame, so a 320 by 480 frame puts it at x 43 and y
    // 123.
    auto box = std::make_shared<View>(Rect { (frame().width - kBoxSide) / 2, (frame().height - kBoxSide) / 2, kBoxSide, kBoxSide });
    box->setBackgroundColor(Color::white());
    addSubview(box);

    auto title = std::make_shared<Label>(Rect { 0, 15, kBoxSide, 18 });
    title->setText("兑换成功！");
    title->setFont(Font::systemFont(17));
    title->setTextAlignment(TextAlignment::Center);
    title->setTextColor(theme::accent);
    box->addSubview(title);

    auto picture = std::make_shared<ImageView>(Rect { (kBoxSide - kPictureSide) / 2, 35, kPictureSide, kPictureSide });
    picture->setImage(Image::named("successedExchange.png"));
    box->addSubview(picture);

    // closeX = 234 - 25 - 16 = 193, so the close picture spans x 193 to 209 and y 8 to 24, near
    // the top right corner.
    const double closeX = kBoxSide - 25 - kCloseSide;
    auto close = std::make_shared<Button>(Rect { closeX, 8, kCloseSide, kCloseSide });
    close->setImage(Image::named("successedEixt.png"));
    onTap(*close, this, &ExchangeSuccessedView::clickCancel);
    box->addSubview(close);
    // The area spans x 163 to 209 and y 0 to 46, which covers the whole close picture, and it is
    // added after that picture. Both controls call clickCancel, so either one taking the tap gives
    // the same result.
    auto closeArea = std::make_shared<Button>(Rect { closeX - kCloseAreaLead, 0, kCloseAreaSide, kCloseAreaSide });
    closeArea->setBackgroundColor(Color::clear());
    onTap(*closeArea, this, &ExchangeSuccessedView::clickCancel);
    box->addSubview(closeArea);

    // The button sits at x (234 - 118) / 2 = 58 and y 35 + 142 + 13 = 190, just under the picture.
    // Its bottom edge at 216 stays inside the 234-point box.
    auto confirm = std::make_shared<Button>(Rect { (kBoxSide - 118) / 2, 35 + kPictureSide + 13, 118, 26 });
    confirm->setTitle("查看Kelva币余额");
    confirm->setTitleColor(Color::white());
    confirm->setFont(Font::systemFont(15));
    // The title is a little wider than the button at 15 points: it shrinks to fit, clear of the rounded ends.
    confirm->setContentEdgeInsets({ 0, kConfirmTitleInset, 0, kConfirmTitleInset });
    confirm->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    confirm->setBackgroundColor(theme::accent);
    confirm->setCornerRadius(13);
    onTap(*confirm, this, &ExchangeSuccessedView::clickConfirm);
    box->addSubview(confirm);
}

void ExchangeSuccessedView::clickConfirm()
{
    if (auto target = delegate.lock())
        target->ExchangeSuccessedConfirm();
}

void ExchangeSuccessedView::clickCancel()
{
    if (auto target = delegate.lock())
        target->ExchangeSuccessedCancel();
}
