/*
 * A view, not a controller, showing the total rebate block, the available rebate block and a
 * section for exchanging rebate for Kelva coins. The figures come from the UserSqlList singleton
 * when the view is built. onTap wires each button to a member action, and new pages go through the
 * parent controller's navigation controller. btnSureAction checks the entered amount against the
 * available rebate and sends a single exchange request. Its reply updates the stored balance and
 * the label, then lays a success overlay over the key window; the overlay's confirm opens the Zorb
 * page.
 */
#include "sales/xProfitView.h"

#include "core/MyShop_1_ViewController.h"
#include "core/ServerReply.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "core/WholeFen.h"
#include "sales/RuleViewController.h"
#include "sales/SummaryProfitViewController.h"
#include "wallet/ExchangeRecordVC.h"
#include "wallet/ZorbViewController.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/ui/image.h"
#include "platform/ui/image_drawing.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

using namespace platform;

namespace {

constexpr const char* kExchangeAction = "PayServer/ZorbPay/ExchangeRebateToZorb";
// Hex colour strings passed to colorFromHexString.
constexpr const char* kPink = "e11881";
constexpr const char* kGrey = "9b9b9b";
// Heights before scaling by screenFactor.
constexpr double kBlockHeight = 145;
constexpr double kExchangeHeight = 130;
constexpr double kTallScreen = 568;
// Screens shorter than 568 points scroll, with 90 extra points of content.
constexpr double kShortScreenExtra = 90;

std::shared_ptr<Label> makeLabel(const Rect& frame, const std::string& text, double size, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

// A radius of 17 is half the 34-point height that every caller uses, which gives a pill shape.
std::shared_ptr<Button> makeRoundButton(const Rect& frame, const std::string& title)
{
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title);
    button->setFont(Font::systemFont(12));
    button->setCornerRadius(17);
    return button;
}

// "明细" with the arrow right of the word, both in `color`; it only shows: the block's covering button takes
// the tap. The arrow picture is white, so it is drawn in the word's colour to read on the white block too.
std::shared_ptr<Button> makeDetailMark(const Color& color)
{
    // Placed at the block's right side; the frame is in the unscaled layout.
    auto mark = std::make_shared<Button>(Rect { 250, 30, 60, 13 });
    mark->setTitle("明细");
    mark->setTitleColor(color);
    mark->setFont(Font::systemFont(12));
    if (auto arrow = Image::named("profit_arrow.png"))
        mark->setImage(imageTinted(*arrow, color));
    // The 48-point left inset pushes the arrow toward the right end of the 60-point button.
    mark->setImageEdgeInsets({ 0, 48, 0, 0 });
    // The word moves left by the arrow's width, so the arrow ends up beside it instead of over its last character.
    mark->setTitleEdgeInsets({ 0, -16, 0, 0 });
    return mark;
}

}

template<typename Action>
void xProfitView::onTap(Button& button, Action action)
{
    // The buttons belong to this view, so their taps never outlive it.
    button.addTarget(ControlEvent::TouchUpInside, [this, action](Control& sender) { action(*this, sender); });
}

xProfitView::xProfitView(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::clear());
    // Built in the constructor, so the layout follows the frame given at construction.
    build();
}

xProfitView::~xProfitView()
{
    // Cancels any exchange still running, so its reply does not arrive after the view is gone.
    clearRequest();
}

void xProfitView::build()
{
    m_scroll = std::make_shared<ScrollView>(bounds());
    m_scroll->setBackgroundColor(Color::clear());
    const double height = bounds().height;
    if (Screen::main().bounds().height >= kTallScreen) {
        m_scroll->setContentSize({ bounds().width, height });
        m_scroll->setScrollEnabled(false);
    } else {
        m_scroll->setContentSize({ bounds().width, height + kShortScreenExtra });
        m_scroll->setScrollEnabled(true);
    }
    addSubview(m_scroll);
    // The order matters: the available block is placed at the total block's bottom, and the
    // exchange section at the available block's bottom.
    createTotalProfitUI();
    createRestProfitUI();
    createKelvaUI();
}

void xProfitView::createTotalProfitUI()
{
    const double s = screenFactor();
    const double width = bounds().width;
    m_totalBG = std::make_shared<View>(Rect { 0, 0, width, kBlockHeight * s });
    m_totalBG->setBackgroundColor(colorFromHexString(kPink));
    m_totalBG->addSubview(makeLabel({ 20, 30, 150, 15 }, "累计总返利（元）", 14, Color::white()));
    // The total is shown with two decimals.
    m_totalProfitLabel = makeLabel({ 20, 65, 320, 31 },
        platform::format("%0.2f", static_cast<double>(UserSqlList::shareUserSqlList().m_totalProfits)), 30, Color::white());
    m_totalProfitLabel->setAdjustsFontSizeToFitWidth(true);
    m_totalBG->addSubview(m_totalProfitLabel);
    m_totalBG->addSubview(makeDetailMark(Color::white()));
    // Added last, so it lies over the labels and the mark and takes the tap; its tag tells
    // btnMyProfit which block was tapped.
    auto cover = std::make_shared<Button>(Rect { 0, 0, 320, kBlockHeight });
    cover->setTag(kSummaryTag);
    onTap(*cover, [](xProfitView& page, Control& sender) { page.btnMyProfit(sender.tag()); });
    m_totalBG->addSubview(cover);
    scaleSubviewsForScreen(*m_totalBG);
    m_scroll->addSubview(m_totalBG);
}

void xProfitView::createRestProfitUI()
{
    const double s = screenFactor();
    const double width = bounds().width;
    m_restBG = std::make_shared<View>(Rect { 0, m_totalBG->frame().maxY(), width, kBlockHeight * s });
    m_restBG->setBackgroundColor(Color::white());
    m_restBG->addSubview(makeLabel({ 20, 30, 150, 15 }, "可用返利（元）", 14, colorFromHexString(kGrey)));
    m_restProfitLable = makeLabel({ 20, 65, 320, 31 },
        yuanText(fenOfText(UserSqlList::shareUserSqlList().m_myAvailableTotalRebate)), 30, colorFromHexString(kPink));
    m_restBG->addSubview(m_restProfitLable);
    m_restBG->addSubview(makeDetailMark(colorFromHexString(kGrey)));
    auto cover = std::make_shared<Button>(Rect { 0, 0, 320, kBlockHeight });
    cover->setTag(kAvailableTag);
    onTap(*cover, [](xProfitView& page, Control& sender) { page.btnMyProfit(sender.tag()); });
    m_restBG->addSubview(cover);
    scaleSubviewsForScreen(*m_restBG);
    m_scroll->addSubview(m_restBG);
}

void xProfitView::createKelvaUI()
{
    const double s = screenFactor();
    // Starts 30 points (scaled) below the available block and is inset 10 scaled points on each
    // side.
    m_KelvaBG = std::make_shared<View>(Rect { 10 * s, m_restBG->frame().maxY() + 30 * s, bounds().width - 20 * s, kExchangeHeight * s });
    m_KelvaBG->setBackgroundColor(Color::white());

    // A y of -24 puts the title just above the section's top edge, on its own white background.
    auto section = makeLabel({ 0, -24, 88, 24 }, "兑换Kelva币", 12, colorFromHexString(kGrey));
    section->setTextAlignment(TextAlignment::Center);
    section->setBackgroundColor(Color::white());
    m_KelvaBG->addSubview(section);

    auto person = std::make_shared<ImageView>(Rect { 10, 30, 30, 30 });
    person->setImage(Image::named("profit_person.png"));
    m_KelvaBG->addSubview(person);

    m_amountField = std::make_shared<TextField>(Rect { 60, 28, 118, 36 });
    m_amountField->setTag(kAmountFieldTag);
    m_amountField->setFont(Font::systemFont(12));
    m_amountField->setBackgroundColor(theme::stripeBackground);
    m_amountField->setBorderStyle(TextBorderStyle::None);
    m_amountField->setPlaceholder("请输入金额");
    m_KelvaBG->addSubview(m_amountField);

    auto sure = makeRoundButton({ 198, 29, 96, 34 }, "确认兑换");
    sure->setBackgroundColor(colorFromHexString(kPink));
    sure->setTitleColor(Color::white());
    onTap(*sure, [](xProfitView& page, Control&) { page.btnSureAction(); });
    m_KelvaBG->addSubview(sure);

    // The shared look of the two outlined buttons.
    auto outlined = [](const Rect& frame, const std::string& title) {
        auto button = makeRoundButton(frame, title);
        button->setBackgroundColor(Color::clear());
        button->setBorderWidth(1);
        button->setBorderColor(Color::lightGray());
        button->setTitleColor(Color::lightGray());
        return button;
    };
    auto rule = outlined({ 68, 79, 96, 34 }, "规则说明");
    onTap(*rule, [](xProfitView& page, Control&) { page.btnRuleAction(); });
    m_KelvaBG->addSubview(rule);
    auto record = outlined({ 198, 79, 96, 34 }, "查看记录");
    onTap(*record, [](xProfitView& page, Control&) { page.btnRecordAction(); });
    m_KelvaBG->addSubview(record);

    scaleSubviewsForScreen(*m_KelvaBG);
    m_scroll->addSubview(m_KelvaBG);
}

void xProfitView::push(const std::shared_ptr<ViewController>& page)
{
    // Without a parent controller or a navigation controller, nothing is pushed.
    auto parent = parentController();
    auto nav = parent ? parent->navigationController() : nullptr;
    if (nav)
        nav->pushViewController(page, true);
}

void xProfitView::btnMyProfit(int tag)
{
    // The total block opens the monthly timeline; the available block opens the exchange records
    // with type 3, while the record button uses type 2.
    if (tag == kSummaryTag) {
        push(std::make_shared<SummaryProfitViewController>());
    } else if (tag == kAvailableTag) {
        auto records = std::make_shared<ExchangeRecordVC>();
        records->setTypeDetail(3);
        push(records);
    }
}

void xProfitView::btnRuleAction()
{
    push(std::make_shared<RuleViewController>());
}

void xProfitView::btnRecordAction()
{
    auto records = std::make_shared<ExchangeRecordVC>();
    records->setTypeDetail(2);
    push(records);
}

void xProfitView::btnSureAction()
{
    // One exchange at a time: a second tap would repeat a transfer the server may already have made.
    if (m_runningRequest)
        return;
    m_amountField->resignFirstResponder();
    const std::string text = m_amountField->text();
    // Empty, unparsable, zero and negative amounts are all refused here.
    auto amount = fenOfPlainDecimal(text);
    if (!amount || *amount <= 0) {
        presentMessageAlert("请输入兑换金额！");
        return;
    }
    // Both sides are compared in fen. For example, entering 13 against an available 12.50 is
    // refused.
    if (*amount > fenOfText(UserSqlList::shareUserSqlList().m_myAvailableTotalRebate)) {
        presentMessageAlert("可用余额不足！");
        return;
    }
    // The typed text is sent as it is, not the parsed amount.
    sendExchangeRebateToZorbRequest(text);
}

void xProfitView::sendExchangeRebateToZorbRequest(const std::string& amountText)
{
    // Any earlier request is cancelled first.
    clearRequest();
    auto parameters = withSessionToken(Value::object({
        { "transMoney", amountText },
    }));
    auto request = NetWebServiceRequest::requestActionURL(kExchangeAction, parameters);
    request->setTag(kExchangeTag);
    // shared_from_this requires this view to be owned by a shared_ptr.
    request->setDelegate(std::dynamic_pointer_cast<xProfitView>(shared_from_this()));
    m_runningRequest = request;
    request->startAsynchronous();
}

void xProfitView::clearRequest()
{
    // The member is emptied before cancel, so it never points to a cancelled request.
    if (auto request = std::exchange(m_runningRequest, nullptr))
        request->cancel();
}

void xProfitView::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    auto keepAlive = request.shared_from_this();
    // Only the tracked request clears the member; a reply from an earlier, replaced request leaves
    // it alone.
    if (m_runningRequest.get() == &request)
        m_runningRequest.reset();
    auto reply = ServerReply::fromText(text);
    if (reply.sessionExpired()) {
        NotificationCenter::defaultCenter().post("GETSESSION");
        // An expired session also hides the progress indicator.
        NotificationCenter::defaultCenter().post("HUD_HIDDEN_NOTIFICATION");
        return;
    }
    // Replies to other tags are ignored after the session check.
    if (request.tag != kExchangeTag)
        return;
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkPoorTextAlt));
        return;
    }
    // Only a number is a new balance; anything else keeps the one shown.
    const auto& data = reply.data();
    const auto balance = stringOrEmpty(data);
    // A number, or a string that parses as a plain decimal, replaces both the stored balance and
    // the label.
    if (data.isNumber() || (data.isString() && fenOfPlainDecimal(balance))) {
        UserSqlList::shareUserSqlList().m_myAvailableTotalRebate = balance;
        m_restProfitLable->setText(yuanText(fenOfText(balance)));
    }
    auto parent = parentController();
    auto window = Window::keyWindow();
    if (!window)
        return;
    // The overlay covers the parent's view if it is loaded, otherwise the whole window; with no
    // key window, only the balance update above takes effect.
    Rect frame = parent && parent->isViewLoaded() ? parent->view()->bounds() : window->bounds();
    // An earlier overlay is taken down, so only one is shown.
    if (m_successedView)
        m_successedView->removeFromSuperview();
    // The overlay reports cancel and confirm back to this view.
    m_successedView = ExchangeSuccessedView::create(frame, std::dynamic_pointer_cast<xProfitView>(shared_from_this()));
    window->addSubview(m_successedView);
}

void xProfitView::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    auto keepAlive = request.shared_from_this();
    if (m_runningRequest.get() == &request)
        m_runningRequest.reset();
    presentMessageAlert(kNetworkPoorTextAlt);
}

void xProfitView::ExchangeSuccessedCancel()
{
    // Removes the overlay from the window; the member keeps it until the next success replaces it.
    if (m_successedView)
        m_successedView->removeFromSuperview();
}

void xProfitView::ExchangeSuccessedConfirm()
{
    // The overlay is closed before the Zorb page is pushed.
    ExchangeSuccessedCancel();
    push(std::make_shared<ZorbViewController>());
}
