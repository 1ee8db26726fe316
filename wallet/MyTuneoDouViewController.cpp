/*
 * Builds the bean page as a scroll view holding a pink balance block and, directly under it, the
 * explanation text sized to fit. It then sends a single summary request that needs only the
 * session token. A successful object reply fills the balance and expiry labels; expired sessions,
 * refusals and other data shapes leave the page unchanged. A tap on the block pushes the bean
 * records, and a transport failure ends the request and shows an alert.
 */
#include "wallet/MyTuneoDouViewController.h"

#include "core/NSStringToString.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_view.h"
#include "wallet/TuneoDouRecordVC.h"

#include <algorithm>

using namespace platform;

namespace {

// The balance block.
constexpr double kBlockY = 64;
// The block runs from y 64 to y 217 (64 + 153), which is where the explanation starts.
constexpr double kBlockHeight = 153;
constexpr Color kBlockColour = Color::rgb255(230, 23, 126);
constexpr double kBlockFontSize = 15;
constexpr double kValueFontSize = 33;
// The right-aligned labels are made 13 points narrower than the screen, so their text ends 13
// points from the right edge.
constexpr double kRightMargin = 13;

// The explanation under it.
constexpr double kTextFontSize = 15;
constexpr double kTextSideInsets = 15;
constexpr double kTextTopInset = 10;
constexpr double kTextExtraHeight = 20;
constexpr const char* kTextColour = "6d6d6d";

std::shared_ptr<Label> blockLabel(const Rect& frame, double fontSize, TextAlignment alignment, const std::string& text)
{
    auto label = std::make_shared<Label>(frame);
    label->setBackgroundColor(Color::clear());
    label->setTextColor(theme::textOnAccent);
    label->setFont(Font::systemFont(fontSize));
    label->setTextAlignment(alignment);
    label->setText(text);
    return label;
}

// The same style is used both to measure and to draw the explanation, so the measured height
// matches the drawn text.
ParagraphStyle explanationStyle()
{
    ParagraphStyle style;
    style.paragraphSpacingBefore = 1;
    style.lineSpacing = 1;
    return style;
}

}

const std::string& MyTuneoDouViewController::explanationText()
{
    // A function-local static, built once on first use and shared by every page.
    static const std::string text = "Tuneo豆说明:\n"
                                     "1.购买“Tuneo音乐商城”内支持赠送Tuneo豆的商品，支付成功后，立即获赠Tuneo豆；\n"
                                     "2.Tuneo豆可用于购买Pockabell内任何商品，抵扣部分商品金额，100Tuneo豆可抵扣1元；\n"
                                     "3.购买“Tuneo音乐商城”商品，支付方式若包含Tuneo豆，则不再获赠Tuneo豆；\n"
                                     "4.用Tuneo豆支付的所有订单，如发生退货、退款，Tuneo豆不予退还；\n"
                                     "5.购买“Tuneo音乐商城”商品，不支持退款，若商品确有问题，请联系商家更换或返修";
    return text;
}

void MyTuneoDouViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("我的Tuneo豆");
    createBody();
    // The request is sent only after createBody, so the labels it fills already exist when a reply
    // arrives.
    sendGetSumaryRequest();
}

void MyTuneoDouViewController::createBody()
{
    const auto screen = Screen::main().bounds();
    const double width = screen.width;
    // The block and the explanation keep their places on the page; where the explanation reaches past
    // the bottom of a short screen, the body scrolls (under the title bar) so that its end can be read.
    bodyView = std::make_shared<ScrollView>(Rect { 0, 0, width, screen.height });
    bodyView->setBackgroundColor(Color::clear());
    bodyView->setShowsHorizontalScrollIndicator(false);
    // Inserted at index 0, so the scroll view lies behind every subview the base controller has
    // already added, such as the title bar.
    view()->insertSubview(bodyView, 0);

    balanceBlock = std::make_shared<View>(Rect { 0, kBlockY, width, kBlockHeight });
    balanceBlock->setBackgroundColor(kBlockColour);
    // A weak reference, so the gesture does not keep the page alive.
    auto weak = weakSelf<MyTuneoDouViewController>();
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->onAction = [weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->tapAction();
    };
    balanceBlock->addGestureRecognizer(tap);

    balanceBlock->addSubview(blockLabel({ 20, 35, width, 16 }, kBlockFontSize, TextAlignment::Left, "可用Tuneo豆"));
    // Starts at "0", which stays when the summary is refused or never arrives.
    valueLabel = blockLabel({ 20, 78, width, 34 }, kValueFontSize, TextAlignment::Left, "0");
    balanceBlock->addSubview(valueLabel);
    balanceBlock->addSubview(blockLabel({ 0, 35, width - kRightMargin, 16 }, kBlockFontSize, TextAlignment::Right, "明细>"));
    dateLabel = blockLabel({ 0, 90, width - kRightMargin, 16 }, kBlockFontSize, TextAlignment::Right, "");
    balanceBlock->addSubview(dateLabel);
    bodyView->addSubview(balanceBlock);

    // This must run after the block is placed, because the explanation's y is the block's maxY.
    textDescription(*balanceBlock);
    // The content is at least one screen high; for example, a 568-point screen with the
    // explanation ending at 700 scrolls to 700, while an ending at 500 keeps 568.
    bodyView->setContentSize({ width, std::max(screen.height, descriptionView->frame().maxY()) });
}

void MyTuneoDouViewController::textDescription(const View& block)
{
    const double width = Screen::main().bounds().width;
    const auto font = Font::systemFont(kTextFontSize);
    const auto style = explanationStyle();
    const auto& text = explanationText();
    // Measured at the width the lines are actually broken at (inside the insets and the text view's own
    // padding), so that the last line of the explanation is not cut off.
    const double textWidth = width - 2 * kTextSideInsets - 2 * TextView::lineFragmentPadding;
    // The 20 extra points cover the 10-point top inset and leave room under the last line.
    const double height = getHeightOfFont(font, textWidth, style, text) + kTextExtraHeight;

    descriptionView = std::make_shared<TextView>(Rect { 0, block.frame().maxY(), width, height });
    descriptionView->setEditable(false);
    descriptionView->setSelectable(false);
    descriptionView->setBackgroundColor(Color::clear());
    descriptionView->setTextColor(colorFromHexString(kTextColour));
    descriptionView->setFont(font);
    descriptionView->setTextContainerInset({ kTextTopInset, kTextSideInsets, 0, kTextSideInsets });
    AttributedString attributed(text);
    // The paragraph style covers the whole text, from offset 0 to its length.
    attributed.addParagraphStyle(style, { 0, attributed.length() });
    descriptionView->setAttributedText(attributed);
    bodyView->addSubview(descriptionView);
}

double MyTuneoDouViewController::getHeightOfFont(const Font& font, double width, const ParagraphStyle& style,
    std::string_view text)
{
    // Forwards to the global helper with the text moved to the front of the argument list.
    return ::getHeightOfFont(text, font, width, style);
}

void MyTuneoDouViewController::tapAction()
{
    // Only from the top of the stack, so that a second tap during the push opens nothing more.
    if (auto nav = navigationControllerIfOnTop())
        nav->pushViewController(std::make_shared<TuneoDouRecordVC>(), true);
}

void MyTuneoDouViewController::sendGetSumaryRequest()
{
    auto parameters = withSessionToken();
    startRequest(NetWebServiceRequest::requestActionURL(kSumaryAction, parameters), kSumaryTag);
}

void MyTuneoDouViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    auto reply = endedReply(request, text);
    // When the session has expired, the method returns before any of the checks below.
    if (reply.sessionExpired())
        return;
    // Refusals and other shapes of Data leave the page as it is, without a word.
    if (!reply.succeeded() || request.tag != kSumaryTag || !reply.data().isObject())
        return;
    const auto& summary = reply.data();
    // The expiry date gets a "有效期至:" prefix; the total is shown as received.
    dateLabel->setText("有效期至:" + stringOrEmpty(summary["ExpiresAt"]));
    valueLabel->setText(stringOrEmpty(summary["Total"]));
}

void MyTuneoDouViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // A strong reference that keeps the request alive for the rest of this call, whatever
    // requestEnded releases.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    postHudHidden();
    presentMessageAlert(kNetworkPoorTextAlt);
}
