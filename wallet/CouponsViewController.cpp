#include "wallet/CouponsViewController.h"

#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using namespace platform;

void CouponsViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("选择优惠券");
    Rect screen = Screen::main().bounds();
    m_tableView = std::make_shared<TableView>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    m_tableView->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    view()->addSubview(m_tableView);

    Value params = Value::object({
        { "token", stringOrEmpty(UserSqlList::shareUserSqlList().m_token) },
        { "products", m_strProductsId },
    });
    startRequest(NetWebServiceRequest::requestActionURL(kCouponsAction, params), kCouponsTag);
}

int CouponsViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(m_coupons.size());
}

std::shared_ptr<TableViewCell> CouponsViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    const Value& coupon = m_coupons[static_cast<std::size_t>(indexPath.row)];
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "CouponCell");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Color::clear());
    double width = table.bounds().width;
    auto card = std::make_shared<View>(Rect { 10, 8, width - 20, 56 });
    card->setBackgroundColor(Color::white());
    card->setCornerRadius(4);
    auto amount = std::make_shared<Label>(Rect { 0, 0, 90, 56 });
    amount->setText("¥" + stringOrEmpty(coupon["amount"]));
    amount->setFont(Font::boldSystemFont(20));
    amount->setTextColor(Color::white());
    amount->setBackgroundColor(colorFromHexString("f02896"));
    amount->setTextAlignment(TextAlignment::Center);
    card->addSubview(amount);
    auto title = std::make_shared<Label>(Rect { 102, 8, width - 134, 20 });
    title->setText(stringOrEmpty(coupon["couponTitle"]));
    title->setFont(Font::systemFont(15));
    card->addSubview(title);
    auto code = std::make_shared<Label>(Rect { 102, 30, width - 134, 16 });
    code->setText("券号:" + stringOrEmpty(coupon["couponCode"]));
    code->setFont(Font::systemFont(12));
    code->setTextColor(colorFromHexString("999999"));
    card->addSubview(code);
    cell->contentView()->addSubview(card);
    return cell;
}

void CouponsViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Value& coupon = m_coupons[static_cast<std::size_t>(indexPath.row)];
    if (auto listener = delegate.lock())
        listener->selectedCoupons(stringOrEmpty(coupon["couponCode"]), stringOrEmpty(coupon["couponTitle"]),
            stringOrEmpty(coupon["amount"]));
    if (auto nav = navigationControllerIfOnTop())
        nav->popViewControllerAnimated(true);
}

void CouponsViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    requestEnded(request);
    postHudHidden();
    ServerReply reply = ServerReply::fromText(text);
    if (reply.sessionExpired()) {
        sessionExpired();
        return;
    }
    if (!reply.succeeded()) {
        presentMessageAlert(reply.message().empty() ? kNetworkPoorText : reply.message());
        return;
    }
    if (reply.data().isArray()) {
        m_coupons = reply.data();
        m_tableView->reloadData();
    }
}

void CouponsViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestEnded(request);
    postHudHidden();
    presentMessageAlert(kNetworkPoorText);
}
