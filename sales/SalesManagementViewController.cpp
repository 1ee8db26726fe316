/*
 * Builds the sales statistics page and runs its request chain. addView lays out the fixed head,
 * three series rows and three empty graph containers inside one scroll view. Each accepted reply
 * in netRequestFinished fills the member series lists, draws a graph into its tagged container
 * through drawSeries and starts the next request. onSellInfo later reads those lists and their
 * has-data flags, and onBankView reads nameArr, so a tap before the matching reply opens an empty
 * series page or shows the no-data alert. Every deferred call and tap holds only a weak reference
 * to the page.
 */
#include "sales/SalesManagementViewController.h"

#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "sales/RankViewController.h"
#include "sales/SalesGraph.h"
#include "sales/SellInfoViewController.h"
#include "sales/SellerReply.h"

using namespace platform;

namespace {

// Fixed content height for the scroll view; the last graph container ends at 550 + 80 = 630,
// inside it.
constexpr double kContentHeight = 692;
// Height of the head image and of the transparent button laid over it.
constexpr double kHeadHeight = 149.5;
constexpr const char* kOrdersColour = "#de5765";
constexpr const char* kMoneyColour = "#ffc95c";
constexpr const char* kGuestColour = "#de5765";
// The account whose ranking is withheld (the demonstration account).
constexpr const char* kWithheldAccountSetting = "start_picture_skip_user";

// Labels made here have a clear background and are left-aligned unless told otherwise.
std::shared_ptr<Label> makeLabel(const Rect& frame, const std::string& text, double size, const Color& colour,
    TextAlignment alignment = TextAlignment::Left)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(Color::clear());
    return label;
}

// A list under the reply's Data, taken as empty when it is anything but a list.
const Array& listIn(const Value& data, std::string_view key)
{
    // Static, so the returned reference stays valid after the call; data that is not an object, a
    // missing key or a value that is not a list all give this empty list.
    static const Array none;
    const Value* list = data.isObject() ? data.find(key) : nullptr;
    return list && list->isArray() ? list->asArray() : none;
}

}

void SalesManagementViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("销售统计");
    addView();
    // The chain starts on the next turn of the loop; a page gone by then starts nothing.
    auto weak = weakSelf<SalesManagementViewController>();
    callAfter(0, [weak] {
        if (auto page = weak.lock())
            page->sendGetDailyOrdersRequest();
    });
}

void SalesManagementViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
}

void SalesManagementViewController::addView()
{
    Rect screen = Screen::main().bounds();
    double W = screen.width;
    double f = screenFactor();
    // The scroll view starts below the top area and fills the rest of the screen; its content
    // height is fixed, so it only scrolls when that frame is shorter than 692 points.
    m_myScroll = std::make_shared<ScrollView>(Rect { 0, kTopAreaHeight, W, screen.height - kTopAreaHeight });
    m_myScroll->setBackgroundColor(Color::clear());
    m_myScroll->setShowsVerticalScrollIndicator(false);
    m_myScroll->setContentSize({ W, kContentHeight });
    view()->addSubview(m_myScroll);

    auto head = std::make_shared<ImageView>(Rect { 0, 0, W, kHeadHeight });
    head->setImage(Image::named("wo_count_Rectangle.png"));
    m_myScroll->addSubview(head);
    auto top100 = std::make_shared<ImageView>(Rect { 35, 29, 128, 104 });
    top100->setImage(Image::named("wo_count_top100.png"));
    m_myScroll->addSubview(top100);
    // The 16 trailing spaces leave room inside this label for the rank label laid over it at x
    // 258.
    m_myScroll->addSubview(makeLabel({ 183, 35, 150, 19 }, "你已击败" + std::string(16, ' '), 18, Color::white()));
    // The rank text is read once, here; no reply handled on this page refreshes it.
    m_rankNmuberlabel = makeLabel({ 258, 35, 80, 19 }, UserSqlList::shareUserSqlList().m_myorderrate, 18,
        colorFromHexString("f8e71c"));
    m_rankNmuberlabel->setAdjustsFontSizeToFitWidth(true);
    m_myScroll->addSubview(m_rankNmuberlabel);
    m_myScroll->addSubview(makeLabel({ 183, 35 + 19 + 55, 123, 13 }, "点击查看前100位排名", 12, Color::white()));
    // Added after the head images and labels, so it lies above them and takes every tap on the
    // head.
    auto headButton = std::make_shared<Button>(Rect { 0, 0, W, kHeadHeight });
    headButton->setBackgroundColor(Color::clear());
    auto weak = weakSelf<SalesManagementViewController>();
    headButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto page = weak.lock())
            page->onBankView();
    });
    m_myScroll->addSubview(headButton);

    // Each y is the top of a row's icon; its graph container follows at 200, 375 or 550, and the
    // separator lines at 332 and 511 fall between these blocks.
    addSeriesRow(161, "wo_count_order.png", { 17, 14 }, "每日订单", "全部成交订单", kOrdersTag);
    addSeriesRow(340, "wo_count_money.png", { 16, 16 }, "每日成交金额", "全部成交金额", kMoneyTag);
    addSeriesRow(527, "wo_count_tatl.png", { 14, 14 }, "每日访客", "全部访问人数", kGuestTag);
    // The containers are added after the row buttons, so where a row button reaches down over its
    // container, the container is on top; drawSeries raises the turnover and visitor row buttons
    // back above it.
    for (auto [y, tag] : { std::pair { 200.0, kOrdersGraphTag }, { 375.0, kMoneyGraphTag }, { 550.0, kGuestGraphTag } }) {
        // Only the width scales with the screen factor; the height stays at 80.
        auto container = std::make_shared<View>(Rect { 8, y, 302 * f, 80 });
        container->setBackgroundColor(Color::clear());
        container->setTag(tag);
        m_myScroll->addSubview(container);
    }
    for (double y : { 332.0, 511.0 }) {
        auto line = std::make_shared<View>(Rect { 0, y, W, 0.5 });
        line->setBackgroundColor(Color::black());
        m_myScroll->addSubview(line);
    }
}

void SalesManagementViewController::addSeriesRow(double y, const char* icon, Size iconSize, const char* title,
    const char* caption, int tag)
{
    double W = Screen::main().bounds().width;
    double f = screenFactor();
    auto iconView = std::make_shared<ImageView>(Rect { 18, y, iconSize.width, iconSize.height });
    iconView->setImage(Image::named(icon));
    m_myScroll->addSubview(iconView);
    m_myScroll->addSubview(makeLabel({ 36, y, 84, 15 }, title, 14, colorFromHexString("#000000")));
    // Only the orders caption sits 4 points lower than its title.
    double captionY = tag == kOrdersTag ? y + 4 : y;
    // Spans from the left edge to 308*f and is right-aligned, so every caption ends at the same
    // right edge.
    m_myScroll->addSubview(makeLabel({ 0, captionY, 308 * f, 13 }, caption, 11, colorFromHexString("a2a2a2"), TextAlignment::Right));
    // Reaches from 10 points above the row to 50 below it, across the full width; for example, the
    // turnover row at 340 covers 330 to 390, which overlaps its container starting at 375.
    auto button = std::make_shared<Button>(Rect { 0, y - 10, W, 60 });
    button->setBackgroundColor(Color::clear());
    button->setTag(tag);
    auto weak = weakSelf<SalesManagementViewController>();
    button->addTarget(ControlEvent::TouchUpInside, [weak, tag](Control&) {
        if (auto page = weak.lock())
            page->onSellInfo(tag);
    });
    m_myScroll->addSubview(button);
}

// ---- requests ----

void SalesManagementViewController::sendGetDailyOrdersRequest()
{
    // Asks for the first page of up to 90 entries; both numbers are sent as strings.
    Value fields = withSessionToken(Value::object({
        { "pagesize", "90" },
        { "pageindex", "1" },
    }));
    startRequest(NetWebServiceRequest::requestActionURL(kDailyOrdersAction, fields), kDailyOrdersTag);
}

void SalesManagementViewController::sendGetDailyTVisitsRequest()
{
    // Only the session fields are sent with this request.
    Value fields = withSessionToken();
    startRequest(NetWebServiceRequest::requestActionURL(kDailyVisitsAction, fields), kDailyVisitsTag);
}

void SalesManagementViewController::sendGetSalesOrderRequest()
{
    // Yesterday is taken as exactly 86400 seconds before now, in the device time zone, with two
    // spaces between the date and the time; the text is kept in yesterday and sent as countdate.
    yesterday = DateFormat::format(RunLoop::main().now() - 86400, "yyyy-MM-dd  HH:mm:ss", TimeZone::device());
    Value fields = withSessionToken(Value::object({
        { "countdate", yesterday },
    }));
    startRequest(NetWebServiceRequest::requestActionURL(kSalesOrderAction, fields), kSalesOrderTag);
}

// ---- navigation ----

void SalesManagementViewController::onSellInfo(int tag)
{
    // Any tag other than orders or turnover counts as the visitor series.
    m_title = tag == kOrdersTag ? "全部成交订单" : tag == kMoneyTag ? "全部成交金额" : "全部访问人数";
    // Cleared first, so a series that has no data opens the page with empty lists rather than with
    // the previously shown series.
    dataKeyArr.clear();
    protData.clear();
    if (tag == kOrdersTag && isHasOrder) {
        dataKeyArr = orderKeyArr;
        protData = orderData;
    } else if (tag == kMoneyTag && isHasMoney) {
        dataKeyArr = moneyKeyArr;
        protData = moneyData;
    } else if (tag != kOrdersTag && tag != kMoneyTag && isHasGuest) {
        dataKeyArr = guestKeyArr;
        protData = guestData;
    }
    // When the page is not on top of a navigation stack, nothing is pushed, although the title and
    // the lists have already been updated.
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    auto series = std::make_shared<SellInfoViewController>();
    series->dataArr = protData;
    series->sellInfoTitle = m_title;
    series->datKeyArr = dataKeyArr;
    nav->pushViewController(series, true);
}

void SalesManagementViewController::onBankView()
{
    // An empty setting withholds the ranking from nobody; otherwise the name stored under USER
    // must match it exactly.
    std::string withheld = Settings::current().text(kWithheldAccountSetting);
    auto user = UserDefaults::standard().stringForKey("USER");
    if (!withheld.empty() && user && *user == withheld) {
        presentMessageAlert(kNoDataText);
        return;
    }
    // nameArr stays the empty array it starts as until the ranking reply arrives, so an early tap
    // and a reply without countOrderList both get this alert.
    if (nameArr.size() == 0) {
        presentMessageAlert(kNoDataText);
        return;
    }
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    auto rank = std::make_shared<RankViewController>();
    rank->rankArr = nameArr;
    nav->pushViewController(rank, true);
}

// ---- replies ----

void SalesManagementViewController::drawSeries(int containerTag, int seriesTag, const std::vector<Value>& values,
    const std::vector<Value>& keys, const char* colour)
{
    auto container = m_myScroll->viewWithTag(containerTag);
    auto graph = addSalesGraph(*container, values, keys, colorFromHexString(colour));
    // Sized to the whole chart width and the graph's scroll height, and placed inside the graph's
    // scroll view, so it scrolls with the chart and a tap anywhere on the graph opens the series.
    auto button = std::make_shared<Button>(Rect { 0, 0, graph.chart->frame().width, graph.scroll->frame().height });
    button->setBackgroundColor(Color::clear());
    button->setTag(seriesTag);
    auto weak = weakSelf<SalesManagementViewController>();
    button->addTarget(ControlEvent::TouchUpInside, [weak, seriesTag](Control&) {
        if (auto page = weak.lock())
            page->onSellInfo(seriesTag);
    });
    graph.scroll->addSubview(button);
    if (seriesTag != kOrdersTag) {
        // The row button stays over the graph's scroll area it overlaps.
        for (auto& subview : m_myScroll->subviews())
            if (subview->tag() == seriesTag && dynamic_cast<Button*>(subview.get())) {
                m_myScroll->bringSubviewToFront(subview.get());
                break;
            }
    }
}

void SalesManagementViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // Runs before parsing, so it happens for every reply, whether or not the reply is accepted.
    requestEnded(request);
    ServerReply reply = ServerReply::fromText(text);
    // A refusal or an expired session stops the chain here.
    if (!acceptSellerReply(reply))
        return;
    switch (request.tag) {
    case kDailyOrdersTag: {
        // A missing orderList still draws both graphs, empty, and clears both flags.
        const auto& list = listIn(reply.data(), "orderList");
        orderKeyArr.clear();
        orderData.clear();
        moneyKeyArr.clear();
        moneyData.clear();
        for (const auto& entry : list) {
            // The day goes into both key lists, so orders and turnover share one date axis; each
            // entry adds one key and one value, which keeps every key list as long as its value
            // list.
            orderKeyArr.push_back(entry["day"]);
            moneyKeyArr.push_back(entry["day"]);
            orderData.push_back(entry["orders"]);
            moneyData.push_back(entry["amount"]);
        }
        isHasOrder = isHasMoney = !list.empty();
        drawSeries(kOrdersGraphTag, kOrdersTag, orderData, orderKeyArr, kOrdersColour);
        drawSeries(kMoneyGraphTag, kMoneyTag, moneyData, moneyKeyArr, kMoneyColour);
        // The visits request waits one turn of the loop and is skipped if the page has been
        // released by then.
        auto weak = weakSelf<SalesManagementViewController>();
        callAfter(0, [weak] {
            if (auto page = weak.lock())
                page->sendGetDailyTVisitsRequest();
        });
        break;
    }
    case kDailyVisitsTag: {
        const auto& list = listIn(reply.data(), "dayvisits");
        guestKeyArr.clear();
        guestData.clear();
        for (const auto& entry : list) {
            guestKeyArr.push_back(entry["clickdate"]);
            guestData.push_back(entry["clicks"]);
        }
        isHasGuest = !list.empty();
        drawSeries(kGuestGraphTag, kGuestTag, guestData, guestKeyArr, kGuestColour);
        // Sent directly, without waiting a turn as the previous step does.
        sendGetSalesOrderRequest();
        break;
    }
    case kSalesOrderTag:
        // Replaces any earlier ranking; a missing or non-list countOrderList leaves an empty
        // array.
        nameArr = Value(listIn(reply.data(), "countOrderList"));
        break;
    // Replies carrying any other tag are ignored.
    default:
        break;
    }
}

void SalesManagementViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // A failure ends the chain, because the next request is sent only from netRequestFinished;
    // graphs already drawn stay on screen.
    requestEnded(request);
    postHudHidden();
    presentMessageAlert(kNetworkPoorText);
}
