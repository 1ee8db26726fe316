/*
 * Shows one order fetched by its number. viewDidLoad builds a grouped table and sends the order
 * request. netRequestFinished takes the reply, stores the order and its product list, rebuilds the
 * amounts footer and reloads the table. The table has three sections (status, consignee, products)
 * once an order object is stored, and none before, so nothing is drawn until a reply succeeds. Row
 * heights come from the same measuring helpers that the fill methods use to place their labels, so
 * the two must change together. Tapping a product row opens its preview page, and its review
 * button opens the review page.
 */
#include "orders/OrderDetailVC.h"

#include "checkout/CheckoutViews.h"
#include "core/InfoWebViewController.h"
#include "core/UIHelpers.h"
#include "core/UILabelKRB.h"
#include "orders/EstimateViewController.h"
#include "platform/foundation/readings.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/graphics.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/tap.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/text_view.h"

#include <cmath>

using namespace platform;

namespace {

// The status row holds four 25-point lines from y 10. A product row is 100 points, or 135 when it
// also has the divider and the review button.
constexpr double kStatusRowHeight = 120;
constexpr double kJudgedRowHeight = 135;
constexpr double kPlainRowHeight = 100;
constexpr double kTextFont = 14;
const Color kLabelGrey = Color::rgb255(135, 135, 135);
const Color kBandGrey = Color::rgb255(234, 234, 234);
const Color kAmountRed = Color::rgb255(220, 0, 28);

double screenWidth()
{
    return Screen::main().bounds().width;
}

// Width within which the address and the buyer's message are measured and shown.
double textWidth()
{
    // The address and message labels start at x 43.5 and keep 15 points clear on the right: 43.5 +
    // 15 = 58.5.
    return screenWidth() - 58.5;
}

double measuredHeight(const std::string& text)
{
    // Gives the height of text in the 14-point system font, wrapped to textWidth. The 10000 only
    // works as a height that no text reaches.
    return getSizeWithString(text, { textWidth(), 10000 }, Font::systemFont(kTextFont));
}

std::shared_ptr<Label> plainLabel(Rect frame, const std::string& text, const Color& color, double size = kTextFont,
    const Color& background = Color::white())
{
    auto label = checkout::makeLabel(frame, text, size, color);
    label->setBackgroundColor(background);
    return label;
}

// "优惠券支付：￥12.00元" with everything from "￥" on in red.
AttributedString amountText(const std::string& text)
{
    AttributedString attributed(text);
    // find gives a UTF-8 byte offset, but attribute ranges count UTF-16 units, so the prefix
    // before ￥ is measured. In "优惠券支付：￥12.00元" the prefix is 18 bytes but 6 units, so units 6 to
    // 12 turn red. Text without ￥ stays plain.
    std::size_t yuan = text.find("￥");
    if (yuan != std::string::npos) {
        std::size_t from = utf16Length(std::string_view(text).substr(0, yuan));
        attributed.addForegroundColor(kAmountRed, { from, attributed.length() - from });
    }
    return attributed;
}

// A transparent box outlined by a dashed line one device pixel wide.
class DashedBox : public View {
public:
    using View::View;
    void drawRect(Graphics& graphics, const Rect&) override
    {
        // One device pixel in points: on a scale-2 screen the line is 0.5 points wide. It is
        // stroked around the whole bounds with a {2, 2} dash pattern.
        double pixel = 1 / Screen::main().scale();
        graphics.strokeRect(bounds(), Color::black(), pixel, { 2, 2 });
    }
};

std::string noteOf(const Value& order)
{
    return stringOrEmpty(order["RefundOrderTitle"]);
}

double noteHeight(const std::string& note)
{
    // Measures the refund note in the 12-point font across the screen width less 10, with 1-point
    // line and paragraph spacing. makeFooter sizes the note band and text view from this height,
    // and footerHeight adds it to 165.
    ParagraphStyle style;
    style.paragraphSpacingBefore = 1;
    style.lineSpacing = 1;
    return TextMeasure::roundedHeight(note, Font::systemFont(12), screenWidth() - 10, style);
}

bool hasRefund(const Value& order)
{
    // Only an isCanDrawback equal to 1 adds the refunded amount and note to the footer. Any other
    // value leaves them out.
    return integerValue(stringOrEmpty(order["isCanDrawback"])) == 1;
}

bool canJudge(const Value& product)
{
    // Any nonzero isCanJudge gives the row its review button and the taller height. hasRefund, by
    // contrast, needs exactly 1.
    return integerValue(stringOrEmpty(product["isCanJudge"])) != 0;
}

}

void OrderDetailVC::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("订单详情");
    view()->setBackgroundColor(Color::white());
    Rect screen = Screen::main().bounds();
    m_tableView = std::make_shared<TableView>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight },
        TableViewStyle::Grouped);
    // Shifts the table's content 35 points up.
    m_tableView->setContentInset({ -35, 0, 0, 0 });
    m_tableView->setBackgroundColor(Color::white());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // An empty footer stands until the order arrives. updateOrderDetail then replaces it with the
    // amounts footer.
    m_tableView->setTableFooterView(std::make_shared<View>(Rect { 0, 0, screen.width, 0 }));
    // shared_from_this needs the page to be owned by a shared_ptr already. The casts hand the
    // table the page's data source and delegate sides.
    m_tableView->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    m_tableView->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    view()->addSubview(m_tableView);

    // The reply hides this indicator, through hideHud, or netRequestFailed does. viewWillAppear
    // leaves it up while the request runs.
    postHudShow();
    // Without an orderModel the request still goes out, with an empty order number.
    Value fields = withSessionToken(Value::object({
        { "orderNo", orderModel ? stringOrEmpty(orderModel->orderNo) : std::string() },
    }));
    startRequest(NetWebServiceRequest::requestActionURL(kOrderAction, fields), kOrderTag);
}

void OrderDetailVC::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    // The indicator shown for the order stays up until its reply; coming back from another page hides
    // whatever that page left.
    if (!runningRequest())
        postHudHidden();
}

void OrderDetailVC::clickBackBtnDown()
{
    if (isDismiss) {
        dismissViewControllerAnimated(true);
        return;
    }
    xBaseViewController::clickBackBtnDown();
}

// ---- replies ----

void OrderDetailVC::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // endedReply ends the request and hides the indicator. On an expired session nothing more
    // happens here.
    auto reply = endedReply(request, text, { .hideHud = true });
    if (reply.sessionExpired())
        return;
    // A refusal shows the server's message, or the network text when it has none. A success whose
    // data is not an object shows the network text and leaves the page as it was.
    if (!reply.succeeded() || !reply.data().isObject()) {
        presentMessageAlert(reply.succeeded() ? kNetworkText : reply.messageOr(kNetworkText));
        return;
    }
    updateOrderDetail(reply.data());
}

void OrderDetailVC::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // Ends the request and hides the indicator before the alert, as the success path does through
    // endedReply.
    requestEnded(request);
    postHudHidden();
    presentMessageAlert(kNetworkText);
}

void OrderDetailVC::updateOrderDetail(const Value& order)
{
    // The whole order is kept. A missing or non-array productList leaves no products, and any
    // entry that is not an object becomes an empty object, so the fill methods can read keys from
    // every row.
    m_orderDic = order;
    m_products = Value::array();
    const Value& list = order["productList"];
    if (list.isArray())
        for (const Value& product : list.asArray())
            m_products.push_back(product.isObject() ? product : Value::object());
    // The footer is rebuilt before the reload so that its height matches the new order.
    m_tableView->setTableFooterView(makeFooter());
    m_tableView->reloadData();
}

// ---- table ----

int OrderDetailVC::numberOfSectionsInTableView(TableView&)
{
    // No sections before an order object is stored. The table therefore stays empty before the
    // reply and after a failed one.
    return m_orderDic.isObject() ? 3 : 0;
}

int OrderDetailVC::numberOfRowsInSection(TableView&, int section)
{
    // Sections 0 and 1 always have one row. Section 2 has one row per product, possibly none.
    return section == 2 ? static_cast<int>(m_products.size()) : 1;
}

double OrderDetailVC::consigneeRowHeight(const Value& order)
{
    const Value& customer = order["customer"];
    // The 70 points hold the receiver line, the message caption and the gaps around the two
    // measured texts. For example, a 17-point address and a 17-point message give 104.
    return measuredHeight(stringOrEmpty(customer["deliveryAddress"])) + measuredHeight(stringOrEmpty(customer["buyerRemark"])) + 70;
}

double OrderDetailVC::productRowHeight(const Value& product)
{
    return canJudge(product) ? kJudgedRowHeight : kPlainRowHeight;
}

double OrderDetailVC::footerHeight(const Value& order)
{
    // With a refund the footer is 165 points plus the note height, so a 30-point note gives 195.
    // Without one it is 100, enough for the four 25-point amount lines.
    return hasRefund(order) ? noteHeight(noteOf(order)) + 165 : 100;
}

double OrderDetailVC::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    switch (indexPath.section) {
    case 0:
        return kStatusRowHeight;
    case 1:
        return consigneeRowHeight(m_orderDic);
    default:
        // Rows past section 1 are products. Their row numbers come from numberOfRowsInSection, so
        // they stay below m_products.size().
        return productRowHeight(m_products[static_cast<size_t>(indexPath.row)]);
    }
}

std::shared_ptr<View> OrderDetailVC::viewForHeaderInSection(TableView&, int)
{
    // The header view's frame is 1 point high, but heightForHeaderInSection returns 0 for every
    // section.
    return std::make_shared<View>(Rect { 0, 0, screenWidth(), 1 });
}

std::shared_ptr<View> OrderDetailVC::viewForFooterInSection(TableView&, int)
{
    // A 10-point grey band under each section. Its height matches heightForFooterInSection.
    auto footer = std::make_shared<View>(Rect { 0, 0, screenWidth(), 10 });
    footer->setBackgroundColor(kBandGrey);
    return footer;
}

std::shared_ptr<TableViewCell> OrderDetailVC::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("cell");
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    // Every section uses the one identifier "cell", so a reused cell may carry another row's
    // views. They are all removed before the row is filled again.
    while (!content->subviews().empty())
        content->subviews().back()->removeFromSuperview();
    switch (indexPath.section) {
    case 0:
        fillStatusRow(*content);
        break;
    case 1:
        fillConsigneeRow(*content);
        break;
    default:
        fillProductRow(*content, static_cast<size_t>(indexPath.row));
        break;
    }
    return cell;
}

void OrderDetailVC::fillStatusRow(View& content) const
{
    double W = screenWidth();
    auto icon = std::make_shared<ImageView>(Rect { 15, 13, 18.5, 16.5 });
    icon->setImage(Image::named("orderDetail_status"));
    content.addSubview(icon);
    const std::pair<const char*, const char*> lines[] = {
        { "状态：", "orderStatusName" },
        { "订单编号：", "orderNo" },
        { "下单时间：", "orderedTime" },
        { "成交时间：", "paymentTime" },
    };
    double y = 10;
    for (const auto& [caption, key] : lines) {
        // A missing key shows the caption alone. Only the first line, the status at y 10, is grey.
        // y grows by 25 per line, so the four lines end at 110, inside the 120-point row.
        content.addSubview(plainLabel({ 44.5, y, W - 20, 25 }, caption + stringOrEmpty(m_orderDic[key]),
            y == 10 ? kLabelGrey : Color::black()));
        y += 25;
    }
}

void OrderDetailVC::fillConsigneeRow(View& content) const
{
    double W = screenWidth();
    const Value& customer = m_orderDic["customer"];
    std::string address = stringOrEmpty(customer["deliveryAddress"]);
    std::string remark = stringOrEmpty(customer["buyerRemark"]);
    // The same helper gives consigneeRowHeight, so the labels and the row height agree.
    double addressHeight = measuredHeight(address);
    double remarkHeight = measuredHeight(remark);

    auto addressIcon = std::make_shared<ImageView>(Rect { 15, 13, 18.5, 18.5 });
    addressIcon->setImage(Image::named("orderDetail_address"));
    content.addSubview(addressIcon);
    content.addSubview(plainLabel({ 43.5, 11, W - 20, 25 }, "收货人：" + stringOrEmpty(customer["consignee"]), kLabelGrey));
    auto addressLabel = plainLabel({ 43.5, 36, textWidth(), addressHeight }, address, Color::black());
    addressLabel->setNumberOfLines(0);
    content.addSubview(addressLabel);

    // The message block hangs from the address's bottom: its icon sits 13 points below it, its
    // caption 10 and its text 35.
    double bottom = 36 + addressHeight;
    auto messageIcon = std::make_shared<ImageView>(Rect { 15, bottom + 13, 18.5, 18.5 });
    messageIcon->setImage(Image::named("orderDetail_message"));
    content.addSubview(messageIcon);
    content.addSubview(plainLabel({ 43.5, bottom + 10, W - 20, 25 }, "买家留言", kLabelGrey));
    auto remarkLabel = plainLabel({ 43.5, bottom + 35, textWidth(), remarkHeight }, remark, Color::black(), kTextFont,
        Color::clear());
    remarkLabel->setNumberOfLines(0);
    content.addSubview(remarkLabel);
}

void OrderDetailVC::fillProductRow(View& content, size_t index)
{
    double W = screenWidth();
    const Value& product = m_products[index];
    auto picture = std::make_shared<ImageView>(Rect { 15, 10, 55, 55 });
    // The image is loaded by address through the shared cache, with icon.png as the placeholder.
    ImageCache::shared().setImage(picture, stringOrEmpty(product["productImage"]), Image::named("icon.png"));
    content.addSubview(picture);
    content.addSubview(plainLabel({ 80, 10, W - 95, 30 }, stringOrEmpty(product["productName"]), Color::black(), 15));

    auto holder = std::make_shared<View>(Rect { 80, 40, W - 95, 30 });
    holder->setBackgroundColor(Color::clear());
    double width = W - 95;
    // The lines are centred where the 10-point rows of the design put them, but high enough for the 12-point
    // text, so that no glyph is cut off.
    holder->addSubview(checkout::makeLabel({ 0, -3, width, 16 }, stringOrEmpty(product["specs"]), 12, Color::black()));
    // The price and quantity lines each take half of the holder's width, side by side at y 12.
    holder->addSubview(checkout::makeLabel({ 0, 12, width / 2, 16 }, "单价：" + stringOrEmpty(product["productPrice"]) + "元",
        12, Color::black()));
    holder->addSubview(checkout::makeLabel({ width / 2, 12, width / 2, 16 }, "数量：" + stringOrEmpty(product["quantity"]),
        12, Color::black()));
    content.addSubview(holder);

    bool judge = canJudge(product);
    if (judge) {
        content.addSubview(checkout::makeLine({ 15, 80, W - 30, 0.5 }, Color::lightGray()));
        auto review = std::make_shared<Button>(Rect { W - 99, 90.5, 80, 25 });
        review->setBackgroundColor(colorFromHexString("e51c23"));
        review->setTitle("评价");
        review->setTitleColor(Color::white());
        review->setFont(Font::boldSystemFont(13));
        review->setCornerRadius(12.5);
        // The tag holds the row index plus one, and the tap handler subtracts one, so
        // reviewProduct gets the product's index. The tag is set each time the cell is filled, so
        // a reused button always points at its current row.
        review->setTag(static_cast<int>(index) + 1);
        onTap(*review, this, [](OrderDetailVC& page, Control& control) {
            page.reviewProduct(static_cast<size_t>(control.tag() - 1));
        });
        content.addSubview(review);
    }
    // The 10-point band under the row is grey between products and white after the last one. It
    // sits at 125.5 under the button, or at 80.5 under the details.
    bool last = index + 1 == m_products.size();
    auto band = std::make_shared<View>(Rect { 0, judge ? 125.5 : 80.5, W, 10 });
    band->setBackgroundColor(last ? Color::white() : kBandGrey);
    content.addSubview(band);
}

void OrderDetailVC::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Only product rows react to a tap, and only when this page's navigation controller is on top.
    // The pushed page gets the product's previewUrl.
    if (indexPath.section != 2 || static_cast<size_t>(indexPath.row) >= m_products.size())
        return;
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    auto web = std::make_shared<InfoWebViewController>();
    web->bannerUrl = stringOrEmpty(m_products[static_cast<size_t>(indexPath.row)]["previewUrl"]);
    nav->pushViewController(web, true);
}

void OrderDetailVC::reviewProduct(size_t index)
{
    auto nav = navigationControllerIfOnTop();
    // A stale index or a page that is not on top pushes nothing.
    if (index >= m_products.size() || !nav)
        return;
    setHidesBottomBarWhenPushed(true);
    auto review = std::make_shared<EstimateViewController>();
    // The review page receives the whole product row as its dict.
    review->dict = m_products[index];
    nav->pushViewController(review, true);
}

// ---- amounts ----

std::shared_ptr<View> OrderDetailVC::makeFooter() const
{
    double W = screenWidth();
    bool refund = hasRefund(m_orderDic);
    std::string note = noteOf(m_orderDic);
    double N = noteHeight(note);
    auto footer = std::make_shared<View>(Rect { 0, 0, W, footerHeight(m_orderDic) });
    footer->setBackgroundColor(Color::white());

    // Each amount line is a right-aligned 14-point black label whose text from ￥ on is red. The
    // label is returned so that callers can restyle or extend it.
    auto amountLine = [&](Rect frame, const std::string& text, const Color& background) {
        auto label = checkout::makeLabel(frame, "", kTextFont, Color::black(), TextAlignment::Right);
        label->setBackgroundColor(background);
        label->setAttributedText(amountText(text));
        footer->addSubview(label);
        return label;
    };
    auto text = [this](const char* key) { return stringOrEmpty(m_orderDic[key]); };
    // A missing amount still shows its line, as "￥元".
    amountLine({ 10, 0, W - 30, 25 }, "优惠券支付：￥" + text("ordersOffers") + "元", Color::white());
    amountLine({ 10, 25, W - 30, 25 }, "Kelva币支付：￥" + text("card_purchase_amount") + "元", Color::white());
    amountLine({ 10, 50, W - 30, 25 }, "Tuneo豆支付：￥" + text("tuneoDou_amount") + "元", Color::clear());
    std::string paid = "实付款(含运费" + text("shippingRates") + "元)：￥" + text("RealAmount") + "元";
    auto paidLabel = amountLine({ 10, 75, W - 30, 25 }, paid, Color::clear());
    AttributedString paidText = amountText(paid);
    // The shipping part, from "(" through ")", is set in 12 points. The byte offsets are converted
    // to UTF-16 first. In "实付款(含运费8元)：￥100元", "(" is unit 3 and the prefix through ")" is 10
    // units, which gives the range {3, 7}. The red from amountText is kept because the text is
    // rebuilt from it.
    std::size_t open = paid.find('(');
    std::size_t close = paid.find(')');
    if (open != std::string::npos && close != std::string::npos) {
        std::size_t from = utf16Length(std::string_view(paid).substr(0, open));
        std::size_t to = utf16Length(std::string_view(paid).substr(0, close + 1));
        paidText.addFont(Font::systemFont(12), { from, to - from });
    }
    paidLabel->setAttributedText(paidText);

    // Without a refund the footer ends after the four amount lines, 100 points in all.
    if (!refund)
        return footer;
    std::string refunded = "实际退款金额：￥" + text("RefundAmount") + "元";
    auto refundLabel = amountLine({ 5, 105, W - 30, 25 }, refunded, Color::clear());
    // The box is the text's one-line width plus 12, aligned to the label's right edge. With W 375
    // the label is 345 wide; a 150-point text gives a box 162 wide at x 188.
    double boxWidth = TextMeasure::lineSize(refunded, Font::systemFont(kTextFont)).width + 12;
    auto box = std::make_shared<DashedBox>(Rect { refundLabel->bounds().width + 5 - boxWidth, 0, boxWidth, 25 });
    box->setBackgroundColor(Color::clear());
    refundLabel->addSubview(box);
    // An empty note leaves out the grey band, the reminder caption and the note.
    if (note.empty())
        return footer;
    auto band = std::make_shared<View>(Rect { 0, 135, W, N + 40 });
    band->setBackgroundColor(kBandGrey);
    footer->addSubview(band);
    footer->addSubview(checkout::makeLabel({ 0, 139, W, 13 }, "温馨提醒:", 12, Color::black(), TextAlignment::Center));
    // The note is a read-only text view. Its height, like the band's, comes from N.
    auto noteView = std::make_shared<TextView>(Rect { 0, 147, W, N + 20 });
    noteView->setEditable(false);
    noteView->setText(note);
    noteView->setTextColor(Color::black());
    noteView->setFont(Font::systemFont(12));
    noteView->setBackgroundColor(Color::clear());
    footer->addSubview(noteView);
    return footer;
}
