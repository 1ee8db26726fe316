/*
 * Runs the currency account page. viewDidLoad builds the two-section table and requests the
 * balance. viewWillAppear asks again only once for each "refreshKelvaBi" flag. A successful reply
 * writes the balance into the shared UserSqlList store and into the header's price label.
 * headerCell reads the store, so a rebuilt header shows the last balance received. m_hud is shown
 * for each balance request and hidden on a reply, a failure or back. Back cancels the request,
 * then returns to the main container if it is in the stack, or else pops one level.
 */
#include "wallet/ZorbViewController.h"

#include "core/MyShop_1_ViewController.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "wallet/DetailZorbViewController.h"
#include "wallet/RechargeViewController.h"
#include "wallet/ZorbAccountViewController.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

#include <array>

using namespace platform;

namespace {

constexpr const char* kBalanceAction = "PayServer/ZorbPay/GetCurrentZorbBalance";
constexpr double kHeaderRowHeight = 69;
constexpr double kRowHeight = 44;

struct Row {
    const char* icon;
    const char* text;
};
constexpr std::array<Row, 3> kRows { {
    { "cash_zorb.png", "充值" },
    { "detail_zorb.png", "交易明细" },
    { "sever_zorb.png", "账户设置" },
} };

}

void ZorbViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("我的Kelva币");
    createBody();
    sendGetCurrentBalance();
}

void ZorbViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    auto& defaults = UserDefaults::standard();
    // A missing key reads as "", so nothing is sent. The flag is reset and synced before the
    // request, so one "1" triggers only one refresh.
    if (defaults.stringForKey("refreshKelvaBi").value_or("") == "1") {
        defaults.setString("refreshKelvaBi", "0");
        defaults.synchronize();
        sendGetCurrentBalance();
    }
}

void ZorbViewController::createBody()
{
    const double s = screenFactor();
    auto screen = Screen::main().bounds();
    // The table is inset 10·s from the left and 300·s wide. It runs from the top area to the
    // bottom of the screen.
    m_table = std::make_shared<TableView>(Rect { 10 * s, kTopAreaHeight, 300 * s, screen.height - kTopAreaHeight },
        TableViewStyle::Grouped);
    m_table->setBackgroundColor(Color::clear());
    m_table->setCornerRadius(5);
    m_table->setClipsToBounds(true);
    m_table->setSeparatorInset({ 0, 0, 0, 0 });
    m_table->setDataSource(weakSelf<ZorbViewController>());
    m_table->setDelegate(weakSelf<ZorbViewController>());
    view()->addSubview(m_table);
}

void ZorbViewController::sendGetCurrentBalance()
{
    clearRequest();
    // Showing the indicator only when it is down keeps a repeat request from showing it twice.
    if (!m_hud.isUp())
        m_hud.show();
    auto parameters = withSessionToken();
    startRequest(NetWebServiceRequest::requestActionURL(kBalanceAction, parameters), kBalanceTag);
}

void ZorbViewController::clearRequest()
{
    cancelRequest();
}

void ZorbViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // Holds a reference to the request for the rest of the call while requestEnded lets it go.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    m_hud.hide();
    auto reply = ServerReply::fromText(text);
    // On an expired session, a "GETSESSION" notification goes out and the balance stays as it was.
    // The indicator has already been hidden.
    if (reply.sessionExpired()) {
        NotificationCenter::defaultCenter().post("GETSESSION");
        return;
    }
    if (!reply.succeeded() || request.tag != kBalanceTag)
        return;
    // The balance is kept as the string the server sent. It is stored in the shared store so that
    // any later header shows it too.
    auto balance = stringOrEmpty(reply.data());
    UserSqlList::shareUserSqlList().m_zorbyue = balance;
    // m_priceLabel is null until the header row has been built. The stored value covers that case.
    if (m_priceLabel)
        m_priceLabel->setText(balance);
}

void ZorbViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // Holds a reference to the request for the rest of the call while requestEnded lets it go.
    auto keepAlive = request.shared_from_this();
    requestEnded(request);
    presentMessageAlert(kNetworkPoorTextAlt);
    m_hud.hide();
}

void ZorbViewController::clickBackBtnDown()
{
    // If this page is not on top, back does nothing, and the request and its indicator are left
    // running.
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    // A balance still loading is of no use once the page goes, nor is its indicator.
    clearRequest();
    if (m_hud.isUp())
        m_hud.hide();
    // Jumps over every page above the container, not just this one.
    if (auto container = nav->firstOfType<MyShop_1_ViewController>()) {
        nav->popToViewController(container, true);
        return;
    }
    nav->popViewControllerAnimated(true);
}

int ZorbViewController::numberOfRowsInSection(TableView&, int section)
{
    // Section 0 holds the single header row; section 1 holds one row per kRows entry.
    return section == 0 ? 1 : static_cast<int>(kRows.size());
}

double ZorbViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Heights are scaled by screenFactor(): 69·s for the header and 44·s for each other row.
    return (indexPath.section == 0 ? kHeaderRowHeight : kRowHeight) * screenFactor();
}

std::shared_ptr<TableViewCell> ZorbViewController::headerCell()
{
    // A fresh header is built on every call, with no reuse. Each build replaces m_priceLabel, so
    // balance updates reach only the latest header.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "header");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    const double s = screenFactor();
    auto& store = UserSqlList::shareUserSqlList();

    auto logo = std::make_shared<ImageView>(Rect { 12, 7, 55, 55 });
    // The radius is taken from the side multiplied by screenFactor(), not from the unscaled 55.
    logo->setCornerRadius(55 * s / 2);
    logo->setClipsToBounds(true);
    ImageCache::shared().setImage(logo, stringOrEmpty(store.m_storeLogo), Image::named("icon.png"));
    content->addSubview(logo);

    auto name = std::make_shared<Label>(Rect { logo->frame().maxX() + 12, 13, 150, 15 });
    name->setFont(Font::systemFont(14));
    name->setTextColor(theme::bodyText);
    auto shopName = stringOrEmpty(store.m_storeName);
    // An empty shop name falls back to the "USER" login name, and to "" when that key is missing.
    name->setText(shopName.empty() ? UserDefaults::standard().stringForKey("USER").value_or("") : shopName);
    content->addSubview(name);

    // The strip is placed from the name's unscaled frame: 1 left of it and 13 below its bottom.
    auto strip = std::make_shared<ImageView>(Rect { name->frame().x - 1, name->frame().maxY() + 13, 151, 20 });
    strip->setImage(Image::named("price_bg_small.png"));
    auto caption = std::make_shared<Label>(Rect { 0, 0, 42, 20 });
    caption->setText("余额");
    caption->setTextColor(Color::white());
    caption->setFont(Font::systemFont(12));
    caption->setTextAlignment(TextAlignment::Center);
    strip->addSubview(caption);
    m_priceLabel = std::make_shared<Label>(Rect { 42, 0, 109, 20 });
    m_priceLabel->setTextColor(theme::accent);
    m_priceLabel->setFont(Font::systemFont(12));
    m_priceLabel->setTextAlignment(TextAlignment::Center);
    m_priceLabel->setText(store.m_zorbyue);
    strip->addSubview(m_priceLabel);
    // The strip's own labels are scaled first. The strip is then scaled with the rest of the
    // content.
    scaleSubviewsForScreen(*strip);
    content->addSubview(strip);
    scaleSubviewsForScreen(*content);
    return cell;
}

std::shared_ptr<TableViewCell> ZorbViewController::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return headerCell();
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    // The modulo keeps at() in range for any row. Row 4 would show kRows[1].
    const auto& row = kRows.at(static_cast<std::size_t>(indexPath.row) % kRows.size());
    auto content = cell->contentView();
    auto icon = std::make_shared<ImageView>(Rect { 15, 10, 24, 24 });
    icon->setImage(Image::named(row.icon));
    content->addSubview(icon);
    auto label = std::make_shared<Label>(Rect { icon->frame().maxX() + 13, 0, 200, 44 });
    label->setText(row.text);
    content->addSubview(label);
    scaleSubviewsForScreen(*content);
    return cell;
}

void ZorbViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Taps on the header section are ignored.
    if (indexPath.section != 1)
        return;
    auto nav = navigationController();
    if (!nav)
        return;
    switch (indexPath.row) {
    case 0:
        nav->pushViewController(std::make_shared<RechargeViewController>(), true);
        break;
    case 1: {
        auto records = std::make_shared<DetailZorbViewController>();
        // Type 1 selects the kind of records list. It must be set before the page loads.
        records->setTypeDetail(1);
        nav->pushViewController(records, true);
        break;
    }
    case 2: {
        auto settings = std::make_shared<ZorbAccountViewController>();
        // The settings page gets a weak reference to this page and passes it on to the password
        // change.
        settings->zorb = weakSelf<ZorbViewController>();
        nav->pushViewController(settings, true);
        break;
    }
    default:
        break;
    }
}
