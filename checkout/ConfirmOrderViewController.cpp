/*
 * The confirm-order page. Its table has an address row (section 0), a payment caption with four
 * channels (section 1), a coupon, coin and bean row (section 2) and the goods (section 3, whose
 * footer holds the message entry), with an invoice block as the table footer and a total bar with
 * the commit button underneath. The address state is shared with the choice page through the
 * UserSqlList singleton and the cached default address. Money is handled in hundredths of a yuan
 * through money::fenFromText. Loading starts a request chain of address book, coin balance and
 * then bean summary. Committing serialises the order as JSON and hands the reply to the
 * PayDispatcher.
 */
#include "checkout/ConfirmOrderViewController.h"

#include "checkout/CheckoutViews.h"
#include "checkout/ChoseAddrViewController.h"
#include "checkout/ConfirmOrderCells.h"
#include "core/Money.h"
#include "checkout/NewOrEditShippingAddrVC.h"
#include "checkout/PayDispatcher.h"
#include "checkout/PayFailedViewController.h"
#include "core/PhoneCall.h"
#include "core/PreviewViewController.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "core/XLPlaceHoldTextView.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

#include <algorithm>
#include <map>

using namespace platform;
using checkout::makeLabel;

namespace {

// The server actions this page calls; each goes through sendRequest with its own tag.
const char* const kGainBookAction = "StoreServer/Store/GainBook";
const char* const kGainSingleBookAction = "StoreServer/Store/GainSingleBook";
const char* const kBalanceAction = "PayServer/ZorbPay/GetCurrentZorbBalance";
const char* const kBeanSummaryAction = "TuneoDouServer/TuneoDou/GetSumary";
const char* const kCommitOrderAction = "OrderServer/Order/CommitOrder";

const char* const kNoAddressText = "您还没有设置收货地址，请点击这里设置！";
const char* const kCoinsShortText = "亲，您的Kelva币可用余额不足,请重新输入";
const char* const kBeansShortText = "亲，您的Tuneo豆可用余额不足,请重新输入";
const char* const kFormatText = "亲，您输入的格式不正确";

// Images for the ticked and unticked states, shared by channel, deduction and invoice ticks.
const char* const kTicked = "select_pay.png";
const char* const kUnticked = "unselect_pay.png";
const Color kBorderGrey = Color::rgb255(206, 206, 206);

// Title bar: the postage explanation button (x and width scale with the screen).
constexpr double kPostageButtonX = 230;
constexpr double kPostageButtonY = 5;
constexpr double kPostageButtonWidth = 72;
constexpr double kPostageButtonHeight = 26;
// The bottom bar with the total, and the commit button over it.
constexpr double kBottomBarHeight = 50;
constexpr double kCommitButtonX = 220;
constexpr double kCommitButtonFromBottom = 40;
constexpr double kCommitButtonWidth = 80;
constexpr double kCommitButtonHeight = 30;
// The invoice block under the list, taller while the invoice title entry shows; the grey gap above its white panel.
constexpr double kInvoiceBlockHeight = 80;
constexpr double kInvoiceBlockTallHeight = 160;
constexpr double kBlockGap = 10;
constexpr double kOtherInvoiceY = 45;
constexpr double kOtherInvoiceTallY = 120;
// The message block under the goods.
constexpr double kMessageBlockHeight = 120;
// Frames below are drawn for a 320-point-wide screen and scaled to it.
// The bottom bar: the total caption and the amount after it.
const Rect kTotalFrame { 10, 16, 110, 13 };
const Rect kSumFrame { 120, 16, 90, 13 };
// The invoice block: the ordinary-invoice tick and caption, and the invoice title entry.
const Rect kOrdinaryTickFrame { 20, 25, 17, 17 };
const Rect kOrdinaryCaptionFrame { 43, 26, 200, 14 };
const Rect kInvoiceTitleFrame { 20, 45, 280, 70 };
// The message block: the gift note and the message entry.
const Rect kGiftNoteFrame { 20, 10, 100, 13 };
const Rect kMessageFrame { 20, 35, 280, 70 };
// The payment rows: caption, channel icon (the fourth channel's is wider) and tick.
const Rect kPaymentCaptionFrame { 20, 5, 200, 35 };
const Rect kWidePaymentIconFrame { 20, 10, 28, 18 };
const Rect kPaymentIconFrame { 20, 5, 25, 25 };
const Rect kPaymentTickFrame { 285, 10, 17, 17 };
// The coupon row's icon; the coin and bean rows: balance line, then "use" caption, entry and unit.
const Rect kCouponIconFrame { 45, 5, 24, 24 };
const Rect kBalanceFrame { 45, 2, 270, 11 };
const Rect kUseCaptionFrame { 45, 13, 50, 20 };
const Rect kUseFieldFrame { 90, 13, 100, 20 };
const Rect kUseUnitFrame { 190, 13, 50, 20 };
// A goods row with a size and no colour: the size takes the whole line.
const Rect kSizeAloneFrame { 117, 64, 187, 12 };

// Picks the ticked or unticked image for one tick.
std::shared_ptr<Image> tick(bool on)
{
    return Image::named(on ? kTicked : kUnticked);
}

// Amount entries in hundredths (two decimals at most, as the filter allows): "12.5" is 1250.
std::int64_t hundredths(const std::string& text)
{
    return money::fenFromText(text);
}

}

ConfirmOrderViewController::ConfirmOrderViewController()
{
    // The order here fixes both m_nPayment (index 0 to 3) and channel rows 1 to 4 of section 1.
    // Each "id" is the payment code sent at commit.
    m_arrPayment = Value::array({
        Value::object({ { "id", "105" }, { "img", "icon_purzopay.png" }, { "pay", "Purzo支付" } }),
        Value::object({ { "id", "16" }, { "img", "icon48_appwx_logo.png" }, { "pay", "微信支付" } }),
        Value::object({ { "id", "97" }, { "img", "bank_pay.png" }, { "pay", "银联支付" } }),
        Value::object({ { "id", "14" }, { "img", "ani_pay.png" }, { "pay", "支付宝支付" } }),
    });
}

// The keyboard manager holds the page weakly, so nothing is left to undo here (and at exit the manager
// itself may be gone already).
ConfirmOrderViewController::~ConfirmOrderViewController() = default;

// ---- goods ----

void ConfirmOrderViewController::initCommodityInfo()
{
    // Type 0 is a single product read from m_commInfo; any other type reads the cart lines. The
    // goods fields are cleared first, so a missing or empty m_commInfo leaves blank goods, no
    // postage and no gifts.
    if (m_nType == 0) {
        m_commId.clear();
        m_commName.clear();
        m_commImageUrl.clear();
        m_commPrice.clear();
        m_commColorTitle.clear();
        m_commColorPtitle.clear();
        m_commSizeTitle.clear();
        m_commSizePtitle.clear();
        m_postage = 0;
        m_hasGifts = false;
        if (!m_commInfo.isArray() || m_commInfo.size() == 0)
            return;
        const Value& detail = m_commInfo[0];
        m_commId = stringOrEmpty(detail["Id"]);
        m_commName = stringOrEmpty(detail["ProductName"]);
        m_commImageUrl = stringOrEmpty(detail["Image_300_300"]);
        const Value& skus = detail["Skus"];
        // With a SKU id, the price comes from the SKU whose Id text matches it; if no SKU matches,
        // the price stays empty.
        if (m_nColorAndSizeId != 0) {
            std::string wanted = std::to_string(m_nColorAndSizeId);
            for (const auto& sku : skus.asArray())
                if (stringOrEmpty(sku["Id"]) == wanted) {
                    m_commPrice = stringOrEmpty(sku["Price"]);
                    break;
                }
        } else {
            m_commPrice = stringOrEmpty(detail["SellPrice"]);
        }
        // Colour and size come from the SKU whose Id matches m_nColorAndSizeId, or from the first
        // SKU when none matches, which includes an id of 0.
        if (skus.isArray() && skus.size() > 0) {
            const Value* chosen = &skus[0];
            for (const auto& sku : skus.asArray())
                if (integerValue(sku["Id"]) == m_nColorAndSizeId) {
                    chosen = &sku;
                    break;
                }
            m_commColorTitle = stringOrEmpty((*chosen)["Color_Basetitle"]);
            m_commColorPtitle = stringOrEmpty((*chosen)["Color_Title"]);
            // Size fields are stored the other way round from colour: the title field holds
            // Unit_Title and the Ptitle field holds Unit_Basetitle. The goods row therefore shows
            // "Unit_Basetitle:Unit_Title", the same base-first order as colour.
            m_commSizeTitle = stringOrEmpty((*chosen)["Unit_Title"]);
            m_commSizePtitle = stringOrEmpty((*chosen)["Unit_Basetitle"]);
        }
        // Postage in hundredths: "8" or "8.00" gives 800.
        m_postage = money::fenFromText(stringOrEmpty(detail["Postage"]));
        m_hasGifts = detail["Gifts"].isArray() && detail["Gifts"].size() > 0;
        return;
    }

    m_postage = 0;
    m_hasGifts = false;
    // When the cart is not a list, postage stays 0 and no gifts are shown.
    if (!m_shoppingcartArr.isArray())
        return;
    // The largest postage of each warehouse, added up.
    std::vector<std::string> warehouses;
    std::map<std::string, std::int64_t> largest;
    for (const auto& line : m_shoppingcartArr.asArray()) {
        if (line["Gifts"].isArray() && line["Gifts"].size() > 0)
            m_hasGifts = true;
        std::string warehouse = stringOrEmpty(line["warehouse_id"]);
        if (!largest.contains(warehouse)) {
            warehouses.push_back(warehouse);
            largest[warehouse] = 0;
        }
        largest[warehouse] = std::max(largest[warehouse], money::fenFromText(stringOrEmpty(line["postage"])));
    }
    for (const auto& warehouse : warehouses)
        m_postage += largest[warehouse];
}

std::int64_t ConfirmOrderViewController::goodsTotal() const
{
    // The total in hundredths, without deductions: "12.50" times 2 plus 800 postage gives 1250 * 2
    // + 800 = 3300.
    if (m_nType == 0)
        return money::fenFromText(m_commPrice) * m_numToBuy + m_postage;
    // The cart total is added to the postage as it stands, so it has to be in hundredths too.
    return m_shoppingcarTotalPrice + m_postage;
}

// ---- page ----

void ConfirmOrderViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("确认订单");
    auto& session = UserSqlList::shareUserSqlList();
    // Lowered so that updateDefualtAddr does nothing until a ChoseAddrViewController has been
    // created; that page's constructor raises it again.
    session.m_is_use_default = false;
    // The balances read "0" until their replies arrive.
    m_kelvabiStr = "0";
    m_tuneodouStr = "0";

    std::weak_ptr<ConfirmOrderViewController> weak = weakSelf<ConfirmOrderViewController>();
    // The dispatcher's requests go through this page's startRequest, so their replies come back to
    // netRequestFinished here.
    m_dispatcher = PayDispatcher::create(weak, {
        .sendRequest = [weak](NetWebServiceRequest::Pointer request, std::int64_t tag) {
            if (auto page = weak.lock())
                page->startRequest(std::move(request), tag);
        },
    });
    // A failed payment pushes the failure page as awaiting payment, with the order number taken
    // from the session.
    m_dispatcher->takeResults({ .failed = [](NavigationController& nav) {
        auto failed = PayFailedViewController::create();
        failed->payStr = "待付款";
        failed->orderNO = UserSqlList::shareUserSqlList().m_payOrderNO;
        nav.pushViewController(failed, true);
    } });

    double factor = screenFactor();
    Rect screen = Screen::main().bounds();

    // Title bar: the postage explanation.
    auto bar = titleBar();
    // Built like addTitleBarButton's button, but here the tap area's x of 240 and its width of 96
    // are both scaled.
    auto postage = std::make_shared<Button>(
        Rect { kPostageButtonX * factor, kPostageButtonY, kPostageButtonWidth * factor, kPostageButtonHeight });
    postage->setCornerRadius(5);
    postage->setBorderWidth(1);
    postage->setBorderColor(theme::accent);
    postage->setBackgroundColor(Color::clear());
    postage->setTitle("运费说明");
    postage->setTitleColor(theme::accent);
    postage->setFont(Font::systemFont(13));
    postage->setUserInteractionEnabled(false);
    bar->addSubview(postage);
    bar->setUserInteractionEnabled(true);
    // The tap opens the postage explanation page through btnSaveAction.
    bar->addSubview(checkout::makeTapArea({ 240 * factor, 0, 96 * factor, 44 }, [weak] {
        if (auto page = weak.lock())
            page->btnSaveAction();
    }));

    // The table fills the space between the top area and the 50-point bottom bar.
    m_tableView = std::make_shared<TableView>(
        Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight - kBottomBarHeight },
        TableViewStyle::Grouped);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    m_tableView->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    view()->addSubview(m_tableView);
    // The invoice footer starts without the title entry.
    showInvoiceBlock(false);

    auto bottom = std::make_shared<View>(Rect { 0, screen.height - kBottomBarHeight, screen.width, kBottomBarHeight });
    bottom->setBackgroundColor(theme::pageBackground);
    bottom->addSubview(checkout::makeLine({ 0, 0, screen.width, 0.5 }, Color::black()));
    m_totalL = makeLabel(kTotalFrame, "", 12, Color::black());
    m_sumPirceL = makeLabel(kSumFrame, "", 12, theme::accent);
    bottom->addSubview(m_totalL);
    bottom->addSubview(m_sumPirceL);
    view()->addSubview(bottom);
    showTotal();

    // The button's top is 40 points above the screen bottom and it is 30 high, so it sits 10
    // points above the bottom, inside the bar.
    m_commitButton = std::make_shared<Button>(Rect { kCommitButtonX * factor, screen.height - kCommitButtonFromBottom,
        kCommitButtonWidth * factor, kCommitButtonHeight });
    m_commitButton->setTag(kCommitButtonTag);
    m_commitButton->setCornerRadius(5);
    m_commitButton->setBackgroundColor(theme::accent);
    m_commitButton->setTitle("确定");
    m_commitButton->setTitleColor(theme::textOnAccent);
    m_commitButton->setFont(Font::systemFont(13));
    m_commitButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto page = weak.lock())
            page->IAmSure();
    });
    view()->addSubview(m_commitButton);

    // Tapping anywhere ends editing. Because touches are not cancelled, buttons and rows still get
    // the same tap.
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->setCancelsTouchesInView(false);
    tap->onAction = [weak](GestureRecognizer&) {
        if (auto page = weak.lock())
            page->tapAction();
    };
    view()->addGestureRecognizer(tap);

    // Start-up chain: the address (unless one is cached), then the coin balance, then the beans.
    if (shipping_address::cachedDefault())
        sendBalanceRequest();
    else
        sendRequest(kGainBookAction, kGainBookTag);
}

void ConfirmOrderViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    // Runs on every appearance, including the return from the choice page or the editor.
    updateDefualtAddr();
    auto& keyboard = KeyboardManager::shared();
    keyboard.setEnabled(true);
    // The page takes the keyboard manager's delegate while it is visible.
    keyboard.setDelegate(std::dynamic_pointer_cast<KeyboardManagerDelegate>(shared_from_this()));
}

void ConfirmOrderViewController::viewDidAppear(bool animated)
{
    xBaseViewController::viewDidAppear(animated);
    m_dispatcher->takeWalletResultLater();
}

void ConfirmOrderViewController::viewWillDisappear(bool animated)
{
    xBaseViewController::viewWillDisappear(animated);
    // On leaving, the manager stays enabled, its auto toolbar is turned back on and the delegate
    // is cleared.
    auto& keyboard = KeyboardManager::shared();
    keyboard.setEnabled(true);
    keyboard.setEnableAutoToolbar(true);
    keyboard.setDelegate({});
}

// ---- requests ----

void ConfirmOrderViewController::sendRequest(const char* action, std::int64_t tag, Value params)
{
    // Token fields go first, and params with the same key replace them.
    Value fields = withSessionToken();
    for (const auto& [key, value] : params.asObject())
        fields.set(key, value);
    startRequest(NetWebServiceRequest::requestActionURL(action, fields), tag);
}

void ConfirmOrderViewController::sendBalanceRequest()
{
    // cancelRequest is called before each step of the balance chain is sent.
    cancelRequest();
    sendRequest(kBalanceAction, kBalanceTag);
}

// ---- address ----

std::optional<Value> ConfirmOrderViewController::addressInUse() const
{
    // m_useDefaultAddr is 0 for a chosen address, 1 for the default and 2 for none. Any nonzero
    // value reads the cached default, which may itself be absent.
    if (m_useDefaultAddr != 0)
        return shipping_address::cachedDefault();
    // A chosen address counts only once GainSingleBook has filled m_addrDict with an object.
    if (m_addrDict.isObject())
        return m_addrDict;
    return std::nullopt;
}

void ConfirmOrderViewController::updateDefualtAddr()
{
    auto& session = UserSqlList::shareUserSqlList();
    // With no stored consignee id, the page falls back to default mode.
    if (session.m_consignee_id.empty())
        m_useDefaultAddr = 1;
    // Stops here unless the choice page has been opened since viewDidLoad lowered the flag.
    if (!session.m_is_use_default)
        return;
    if (auto cached = shipping_address::cachedDefault()) {
        m_heightAddr = 85;
        // Only default mode (1, or 2 left over from the no-address state) takes the cached
        // record's id; a chosen address (0) keeps its own id.
        if (m_useDefaultAddr != 0) {
            m_useDefaultAddr = 1;
            session.m_consignee_id = shipping_address::idOf(*cached);
        }
        m_commitButton->setEnabled(true);
        m_commitButton->setAlpha(1);
        m_tableView->setHidden(false);
        showTotal();
    } else {
        enterNoAddressState();
    }
    // Only the address section is reloaded.
    reloadSection(0);
}

void ConfirmOrderViewController::enterNoAddressState()
{
    // 55 is the address row height when no address is shown; 85 is used once one is.
    m_heightAddr = 55;
    m_useDefaultAddr = 2;
    UserSqlList::shareUserSqlList().m_consignee_id.clear();
    m_commitButton->setEnabled(false);
    m_commitButton->setAlpha(0.8);
    m_tableView->setHidden(true);
    // The total shows "0.00" without the "¥" that showTotal adds.
    m_sumPirceL->setText("0.00");
    updateTotalPriceFrame();
    // An alert that is still on screen is not shown a second time.
    if (m_noAddressAlert && m_noAddressAlert->superview())
        return;
    m_noAddressAlert = std::make_shared<AlertView>("", kNoAddressText,
        std::dynamic_pointer_cast<AlertViewDelegate>(shared_from_this()), std::string("取消"),
        std::vector<std::string> { "确定" });
    m_noAddressAlert->setTag(kNoAddressAlertTag);
    m_noAddressAlert->show();
}

void ConfirmOrderViewController::clickedButtonAtIndex(AlertView& alert, int index)
{
    if (alert.tag() != kNoAddressAlertTag)
        return;
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    // Cancel leaves the page; the other button opens the editor for a new address (type 0) that
    // reports back to this page.
    if (index == alert.cancelButtonIndex()) {
        nav->popViewControllerAnimated(true);
        return;
    }
    auto editor = std::make_shared<NewOrEditShippingAddrVC>();
    editor->m_nType = 0;
    editor->delegate = std::dynamic_pointer_cast<ShippingAddrDelegate>(shared_from_this());
    nav->pushViewController(editor, true);
}

void ConfirmOrderViewController::choseReceiveAddr(const std::string& consigneeId)
{
    // Switches to a chosen address at once. The record itself arrives with the GainSingleBook
    // reply and is kept in m_addrDict.
    m_useDefaultAddr = 0;
    UserSqlList::shareUserSqlList().m_consignee_id = consigneeId;
    sendRequest(kGainSingleBookAction, kGainSingleBookTag, Value::object({ { "consignee_id", consigneeId } }));
}

void ConfirmOrderViewController::tapActionAddr()
{
    // Nothing opens when no navigation controller comes back.
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    auto choice = std::make_shared<ChoseAddrViewController>();
    choice->delegate = std::dynamic_pointer_cast<ShippingAddrDelegate>(shared_from_this());
    nav->pushViewController(choice, true);
}

// ---- deductions ----

void ConfirmOrderViewController::btnSelectPayment(int tag)
{
    // Tags 5001 to 5004 come from channel rows 1 to 4, so tag 5003 selects index 2.
    m_nPayment = tag - 5001;
    reloadSection(1);
}

void ConfirmOrderViewController::btnSelectOtherPayment(int tag)
{
    // Tags 5000, 5001 and 5002 are the coupon, coin and bean rows. Only the tick changes; entries
    // and the chosen coupon stay.
    if (tag == 5000)
        m_isCouponsSelected = !m_isCouponsSelected;
    else if (tag == 5001)
        m_isKelvaBiSelected = !m_isKelvaBiSelected;
    else if (tag == 5002)
        m_isTuneoDouSelected = !m_isTuneoDouSelected;
    reloadSection(2);
}

void ConfirmOrderViewController::btnArrowPayment()
{
    std::string ids;
    if (m_nType == 0) {
        // For a single product, its id is sent even when empty.
        ids = m_commId;
    } else {
        if (!m_shoppingcartArr.isArray() || m_shoppingcartArr.size() == 0) {
            presentMessageAlert("您还没有选择商品哦～");
            return;
        }
        // Cart goods ids are joined with commas, for example "12,40".
        for (const auto& line : m_shoppingcartArr.asArray()) {
            if (!ids.empty())
                ids += ",";
            ids += stringOrEmpty(line["goodsid"]);
        }
    }
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    auto coupons = std::make_shared<CouponsViewController>();
    coupons->delegate = std::dynamic_pointer_cast<CouponsSelectedDelegate>(shared_from_this());
    coupons->m_isAccordingToProducts = true;
    coupons->m_strProductsId = ids;
    nav->pushViewController(coupons, true);
}

// Stores the coupon code, the title shown in the coupon row, and the amount that
// neednotChoosePayment counts. The coupon tick is left as it was.
void ConfirmOrderViewController::selectedCoupons(const std::string& code, const std::string& title, const std::string& amount)
{
    m_selectedStr = code;
    m_couponsStr = title;
    m_amount = amount;
    reloadSection(2);
}

std::optional<std::string> ConfirmOrderViewController::amountEntryRefusal(const std::string& current, TextRange range,
    const std::string& replacement)
{
    // Deletions are always allowed, even when what remains (such as "0" left over from "0.5")
    // would be refused if typed.
    if (replacement.empty())
        return std::nullopt;
    // The text the edit would leave, whether typed or pasted, is what counts.
    std::string result = utf16ReplaceRange(current, range.location, range.length, replacement);
    for (char c : result)
        if (!(c >= '0' && c <= '9') && c != '.')
            return kFormatText;
    // The result cannot be empty here, because the replacement was not empty.
    if (result.front() == '.')
        return "亲，第一个数字不能为小数点";
    // A leading zero must be followed by a point: "05" is refused, while "0" and "0.5" pass.
    if (result.size() > 1 && result[0] == '0' && result[1] != '.')
        return kFormatText;
    auto point = result.find('.');
    if (point != std::string::npos) {
        if (result.find('.', point + 1) != std::string::npos)
            return "亲，您已经输入过小数点了";
        // Digits after the point are counted: "1.234" has a size of 5 with the point at 1, leaving
        // 3 digits, so it is refused.
        if (result.size() - point - 1 > 2)
            return "亲，您最多输入两位小数";
    }
    return std::nullopt;
}

bool ConfirmOrderViewController::shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement)
{
    // A refused edit shows its message and leaves the field unchanged.
    if (auto refusal = amountEntryRefusal(field.text(), range, replacement)) {
        presentMessageAlert(*refusal);
        return false;
    }
    return true;
}

bool ConfirmOrderViewController::checkBalances()
{
    bool ok = true;
    // Both sides are in hundredths. With a balance of "10" and an entry of "12", 1200 is more than
    // 1000, so the entry is emptied and the coin tick removed.
    if (KelvaField && hundredths(KelvaField->text()) > money::fenFromText(m_kelvabiStr)) {
        presentMessageAlert(kCoinsShortText);
        KelvaField->setText("");
        m_isKelvaBiSelected = false;
        ok = false;
    }
    // The bean check runs only when the coins passed, so at most one alert shows per commit.
    if (ok && TuneoField && hundredths(TuneoField->text()) > hundredths(m_tuneodouStr)) {
        presentMessageAlert(kBeansShortText);
        TuneoField->setText("");
        m_isTuneoDouSelected = false;
        ok = false;
    }
    return ok;
}

void ConfirmOrderViewController::clickDoneAction()
{
    // The table's scroll position and frame are reset to their place between the top area and the
    // bottom bar.
    m_tableView->setContentOffset(Point { 0, 0 });
    Rect screen = Screen::main().bounds();
    m_tableView->setFrame(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight - kBottomBarHeight });
    // Both checks run at the Done button.
    if (KelvaField && hundredths(KelvaField->text()) > money::fenFromText(m_kelvabiStr)) {
        presentMessageAlert(kCoinsShortText);
        KelvaField->setText("");
        m_isKelvaBiSelected = false;
    }
    if (TuneoField && hundredths(TuneoField->text()) > hundredths(m_tuneodouStr)) {
        presentMessageAlert(kBeansShortText);
        TuneoField->setText("");
        m_isTuneoDouSelected = false;
    }
    // Rebuilding the deduction rows shows the cleared entries and ticks; the new fields take over
    // the current texts.
    reloadSection(2);
}

bool ConfirmOrderViewController::neednotChoosePayment() const
{
    // In 1/10000 yuan, so bean hundredths (100 beans = 1 yuan) stay exact.
    std::int64_t covered = 0;
    // An absent field counts as 0.
    std::int64_t beans = TuneoField ? hundredths(TuneoField->text()) : 0;
    std::int64_t coins = KelvaField ? hundredths(KelvaField->text()) : 0;
    // Beans win over coins: when both are ticked with amounts, only the beans count. Bean
    // hundredths equal ten-thousandths of a yuan, so 250 beans give 25000, that is 2.5 yuan.
    if (m_isTuneoDouSelected && beans > 0)
        covered = beans;
    else if (m_isKelvaBiSelected && coins > 0)
        covered = coins * 100;
    if (m_isCouponsSelected && !m_selectedStr.empty())
        covered += money::fenFromText(m_amount) * 100;
    // For example, a total of 3300 becomes 330000. With 20 coins (200000) and a 15-yuan coupon
    // (150000) the sum is 350000, so no channel is needed.
    return covered >= goodsTotal() * 100;
}

// ---- invoice, message, taps ----

void ConfirmOrderViewController::showInvoiceBlock(bool withTitleField)
{
    double factor = screenFactor();
    double width = Screen::main().bounds().width;
    // The block is rebuilt on each call and replaces the table footer. The taller form makes room
    // for the title entry.
    double height = withTitleField ? kInvoiceBlockTallHeight : kInvoiceBlockHeight;
    // Frames are in design units at width / factor; the block is scaled and then given the full
    // screen size.
    auto block = std::make_shared<View>(Rect { 0, 0, width / factor, height });
    block->setBackgroundColor(Color::clear());
    auto panel = std::make_shared<View>(Rect { 0, kBlockGap, width / factor, height - kBlockGap });
    panel->setBackgroundColor(Color::white());
    block->addSubview(panel);

    std::weak_ptr<ConfirmOrderViewController> weak = weakSelf<ConfirmOrderViewController>();
    auto ordinary = std::make_shared<ImageView>(kOrdinaryTickFrame);
    ordinary->setTag(kOrdinaryInvoiceTag);
    // The ordinary tick follows withTitleField, and the callers pass true only for invoice type 1.
    ordinary->setImage(tick(withTitleField));
    block->addSubview(ordinary);
    block->addSubview(makeLabel(kOrdinaryCaptionFrame, "普通发票", 13, Color::black()));
    // The tap area starts 30 points left of the edge and covers both the tick and the caption.
    block->addSubview(checkout::makeTapArea({ -30, 10, 145, 35 }, [weak] {
        if (auto page = weak.lock())
            page->btnSelectOrdinary();
    }));
    // The other-invoice line moves down from 45 to 120 when the title entry is shown.
    double otherY = withTitleField ? kOtherInvoiceTallY : kOtherInvoiceY;
    if (withTitleField) {
        // A new, empty title entry each time the block grows.
        m_invoiceField = XLPlaceHoldTextView::initTextView();
        m_invoiceField->setFrame(kInvoiceTitleFrame);
        m_invoiceField->setFont(Font::systemFont(14));
        m_invoiceField->setPlaceHold("发票抬头");
        m_invoiceField->setBackgroundColor(Color::clear());
        m_invoiceField->setBorderWidth(1);
        m_invoiceField->setBorderColor(kBorderGrey);
        m_invoiceField->setCornerRadius(3);
        m_invoiceField->setDelegate(std::dynamic_pointer_cast<TextViewDelegate>(shared_from_this()));
        block->addSubview(m_invoiceField);
    }
    auto other = std::make_shared<ImageView>(Rect { 20, otherY, 17, 17 });
    other->setTag(kOtherInvoiceTag);
    other->setImage(tick(m_invoiceType == 2));
    block->addSubview(other);
    block->addSubview(makeLabel({ 43, otherY + 2, 140, 14 }, "其它发票 联系客服人员", 13, Color::black()));
    auto hotline = std::make_shared<Button>(Rect { 163, otherY + 2, 100, 14 });
    hotline->setTitle(checkout::customerServiceHotline());
    hotline->setTitleColor(Color::black());
    hotline->setFont(Font::systemFont(12));
    hotline->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto page = weak.lock())
            page->callPayer();
    });
    block->addSubview(hotline);
    block->addSubview(checkout::makeTapArea({ -30, otherY, 145, 35 }, [weak] {
        if (auto page = weak.lock())
            page->btnSelectVAT();
    }));
    scaleSubviewsForScreen(*block);
    // Set after scaling, so the footer is the full screen width and height * factor tall.
    block->setFrame(Rect { 0, 0, width, height * factor });
    m_invoiceBlock = block;
    m_tableView->setTableFooterView(block);
}

void ConfirmOrderViewController::btnSelectOrdinary()
{
    // Moves between 1 and 0. Coming from 2 it becomes 1.
    m_invoiceType = m_invoiceType == 1 ? 0 : 1;
    if (m_invoiceType != 1)
        m_invoiceField.reset();
    showInvoiceBlock(m_invoiceType == 1);
    // The block grew by the title field: bring all of it into sight above the bottom bar.
    if (m_invoiceType == 1)
        m_tableView->scrollRectToVisible(m_invoiceBlock->frame(), true);
}

void ConfirmOrderViewController::btnSelectVAT()
{
    // Types 0 and 1 move to 2, and 2 moves back to 0. Either way the title entry goes.
    m_invoiceType = (m_invoiceType == 0 || m_invoiceType == 1) ? 2 : 0;
    m_invoiceField.reset();
    showInvoiceBlock(false);
}

void ConfirmOrderViewController::callPayer()
{
    // Devices that cannot place calls get an alert instead of the call.
    if (!deviceCanPlaceCalls()) {
        auto alert = std::make_shared<AlertView>("对不起", "您的设备不支持电话功能", std::weak_ptr<AlertViewDelegate>(),
            std::nullopt, std::vector<std::string> { "确定" });
        alert->show();
        return;
    }
    placePhoneCall(checkout::customerServiceHotline());
}

void ConfirmOrderViewController::btnSaveAction()
{
    auto nav = navigationControllerIfOnTop();
    if (!nav)
        return;
    auto page = std::make_shared<PreviewViewController>();
    // The postage explanation page is opened at the API base URL with "/postage/message".
    page->discountUrl = Settings::current().apiBaseUrl() + "/postage/message";
    nav->pushViewController(page, true);
}

void ConfirmOrderViewController::tapAction()
{
    // Ends editing in both text views if they exist.
    if (m_messageView)
        m_messageView->resignFirstResponder();
    if (m_invoiceField)
        m_invoiceField->resignFirstResponder();
}

void ConfirmOrderViewController::textViewDidChange(TextView& textView)
{
    // Only the message is stored as it is typed. It survives rebuilds of the footer, which create
    // a new message view each time, while the invoice title is read from its field at commit.
    if (&textView == m_messageView.get())
        m_customerSay = textView.text();
}

void ConfirmOrderViewController::textViewDidEndEditing(TextView& textView)
{
    // Editing ends as soon as a text view finishes.
    textView.resignFirstResponder();
}

// ---- totals ----

void ConfirmOrderViewController::showTotal()
{
    // Shows goodsTotal as yuan text; deductions are not taken off.
    m_sumPirceL->setText("¥" + money::yuanText(goodsTotal()));
    updateTotalPriceFrame();
}

void ConfirmOrderViewController::updateTotalPriceFrame()
{
    // Postage is rounded to whole yuan: 1250 gives 13 and 1249 gives 12. Under 1 hundredth no
    // amount is shown.
    std::string text = m_postage < 1 ? "实付款（含运费）:" : "实付款（含运费¥" + std::to_string((m_postage + 50) / 100) + "）:";
    AttributedString attributed(text, TextAttributes::withFont(Font::systemFont(12)));
    std::size_t length = utf16Length(text);
    // Everything after the first three UTF-16 characters ("实付款") is in the smaller font, scaled by
    // the factor.
    attributed.addFont(Font::systemFont(10 * screenFactor()), TextRange { 3, length - 3 });
    m_totalL->setAttributedText(attributed);
    Rect totalFrame = m_totalL->frame();
    // The caption is sized to its text, and the amount is placed 2 points after it on the same
    // line.
    Size totalSize = TextMeasure::lineSize(text, Font::systemFont(12));
    m_totalL->setFrame(Rect { totalFrame.x, totalFrame.y, totalSize.width, totalSize.height });
    Size amountSize = TextMeasure::lineSize(m_sumPirceL->text(), Font::systemFont(12));
    m_sumPirceL->setFrame(Rect { totalFrame.x + totalSize.width + 2, totalFrame.y, amountSize.width, amountSize.height });
}

void ConfirmOrderViewController::reloadSection(int section)
{
    // Nothing happens before the table exists.
    if (m_tableView)
        m_tableView->reloadSections({ section }, TableViewRowAnimation::None);
}

// ---- table ----

int ConfirmOrderViewController::numberOfRowsInSection(TableView&, int section)
{
    switch (section) {
    case 0:
        return 1;
    case 1:
        // One caption row plus the four channels in m_arrPayment.
        return 5;
    case 2:
        // The coupon, coin and bean rows.
        return 3;
    default:
        // One goods row per cart line for type 1, and one for any other type.
        return m_nType == 1 ? static_cast<int>(m_shoppingcartArr.size()) : 1;
    }
}

double ConfirmOrderViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    double factor = screenFactor();
    switch (indexPath.section) {
    case 0:
        return m_heightAddr * factor;
    case 1:
        // 40 for the caption row, 50 for the last channel row and 35 for the others, all scaled.
        return (indexPath.row == 0 ? 40 : indexPath.row == 4 ? 50 : 35) * factor;
    case 2:
        return 40 * factor;
    default:
        return 80 * factor;
    }
}

double ConfirmOrderViewController::heightForHeaderInSection(TableView&, int section)
{
    return section == 0 ? 1 : section == 3 ? 10 : 5;
}

double ConfirmOrderViewController::heightForFooterInSection(TableView&, int section)
{
    // Section 3's footer is the message block, 120 design points scaled.
    return section == 2 ? 1 : section == 3 ? 120 * screenFactor() : 5;
}

std::shared_ptr<View> ConfirmOrderViewController::viewForFooterInSection(TableView&, int section)
{
    // Only the goods section has a footer.
    if (section != 3)
        return nullptr;
    double factor = screenFactor();
    auto block = std::make_shared<View>(Rect { 0, 0, Screen::main().bounds().width / factor, kMessageBlockHeight });
    block->setBackgroundColor(Color::white());
    if (m_hasGifts)
        block->addSubview(makeLabel(kGiftNoteFrame, "已包含赠品", 12, theme::accent));
    // A new message view on each call, refilled from m_customerSay, so typed text is kept.
    m_messageView = XLPlaceHoldTextView::initTextView();
    m_messageView->setFrame(kMessageFrame);
    m_messageView->setFont(Font::systemFont(14));
    m_messageView->setBackgroundColor(Color::clear());
    m_messageView->setBorderWidth(1);
    m_messageView->setBorderColor(kBorderGrey);
    m_messageView->setCornerRadius(3);
    m_messageView->setDelegate(std::dynamic_pointer_cast<TextViewDelegate>(shared_from_this()));
    m_messageView->setText(m_customerSay);
    m_messageView->setPlaceHold("请输入150字以内的留言。。。");
    block->addSubview(m_messageView);
    scaleSubviewsForScreen(*block);
    block->setFrame(Rect { 0, 0, Screen::main().bounds().width, kMessageBlockHeight * factor });
    return block;
}

std::shared_ptr<TableViewCell> ConfirmOrderViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    // Rows are built anew each time; a pooled row of the same kind is dropped.
    std::weak_ptr<ConfirmOrderViewController> weak = weakSelf<ConfirmOrderViewController>();
    if (indexPath.section == 0) {
        // Any pooled row of this kind is taken out of its superview and never used again.
        if (auto old = table.dequeueReusableCellWithIdentifier("AddrCell"))
            old->removeFromSuperview();
        auto cell = std::make_shared<AddrCell>();
        // Without an address in use, the labels stay empty.
        if (auto address = addressInUse()) {
            cell->m_receiveUserName->setText(stringOrEmpty((*address)["receiveUserName"]));
            cell->m_receiveUserTel->setText(stringOrEmpty((*address)["receiveUserTel"]));
            cell->m_addr->setText(shipping_address::lineOf(*address));
        }
        // A tap on the address row opens the choice page.
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->onAction = [weak](GestureRecognizer&) {
            if (auto page = weak.lock())
                page->tapActionAddr();
        };
        cell->addGestureRecognizer(tap);
        return cell;
    }
    if (indexPath.section == 1) {
        if (auto old = table.dequeueReusableCellWithIdentifier("PaymentCell"))
            old->removeFromSuperview();
        auto cell = std::make_shared<PaymentCell>();
        if (indexPath.row == 0) {
            cell->contentView()->addSubview(makeLabel(kPaymentCaptionFrame, "支付方式:", 14, Color::black()));
        } else {
            // Rows 1 to 4 map to entries 0 to 3 of m_arrPayment.
            int index = indexPath.row - 1;
            const Value& entry = m_arrPayment[static_cast<std::size_t>(index)];
            // Row 3 (the third entry, 银联支付) gets the wide icon frame.
            cell->imgBg->setFrame(indexPath.row == 3 ? kWidePaymentIconFrame : kPaymentIconFrame);
            cell->imgBg->setImage(Image::named(stringOrEmpty(entry["img"])));
            cell->payL->setText(stringOrEmpty(entry["pay"]));
            cell->imgBox->setFrame(kPaymentTickFrame);
            cell->imgBox->setImage(tick(index == m_nPayment));
            // btnSelectPayment turns the tag back into row - 1. The tap area covers the right side
            // of the row, including the tick.
            int tag = 5000 + indexPath.row;
            auto button = checkout::makeTapArea({ 235, 0, 145, 35 }, [weak, tag] {
                if (auto page = weak.lock())
                    page->btnSelectPayment(tag);
            });
            button->setTag(tag);
            cell->contentView()->addSubview(button);
        }
        scaleSubviewsForScreen(*cell->contentView());
        return cell;
    }
    if (indexPath.section == 2) {
        if (auto old = table.dequeueReusableCellWithIdentifier("KelvaBiCell"))
            old->removeFromSuperview();
        auto cell = std::make_shared<KelvaBiCell>();
        auto content = cell->contentView();
        // Rows 0, 1 and 2 get tags 5000, 5001 and 5002, which btnSelectOtherPayment reads as
        // coupon, coins and beans.
        int tag = 5000 + indexPath.row;
        if (indexPath.row == 0) {
            cell->imgBg->setFrame(kCouponIconFrame);
            cell->imgBg->setImage(Image::named("Rectangle 23 + ￥.png"));
            cell->payL->setText(m_couponsStr);
            cell->imgBox->setImage(tick(m_isCouponsSelected));
            // The area right of the tick opens the coupon list; it is sized in design units before
            // scaling.
            auto arrow = checkout::makeTapArea({ 80, 0, Screen::main().bounds().width - 80, 40 }, [weak] {
                if (auto page = weak.lock())
                    page->btnArrowPayment();
            });
            arrow->setTag(6000);
            content->addSubview(arrow);
        } else {
            bool coins = indexPath.row == 1;
            cell->imgBg->setHidden(true);
            cell->imgArrow->setHidden(true);
            cell->payL->setFrame(kBalanceFrame);
            cell->payL->setFont(Font::systemFont(10));
            const std::string& balance = coins ? m_kelvabiStr : m_tuneodouStr;
            std::string text = coins ? format("您账户有%@个Kelva币（1Kelva币＝1元）", balance)
                                     : format("您账户有%@个Tuneo豆（100个Tuneo豆＝1元）", balance);
            AttributedString attributed(text, TextAttributes::withFont(Font::systemFont(10)));
            // The colour starts at UTF-16 index 4, just after "您账户有", and covers the balance's
            // length.
            attributed.addForegroundColor(theme::accent, TextRange { 4, utf16Length(balance) });
            cell->payL->setAttributedText(attributed);
            cell->imgBox->setImage(tick(coins ? m_isKelvaBiSelected : m_isTuneoDouSelected));
            content->addSubview(makeLabel(kUseCaptionFrame, "本次使用", 10, Color::black()));
            auto field = std::make_shared<TextField>(kUseFieldFrame);
            field->setFont(Font::systemFont(10));
            field->setTextAlignment(TextAlignment::Center);
            field->setBorderWidth(1);
            field->setBorderColor(Color::lightGray());
            field->setKeyboardType(KeyboardType::DecimalPad);
            field->setPlaceholder(coins ? "请输入Kelva币个数" : "请输入Tuneo豆个数");
            // With the page as delegate, every edit passes shouldChangeCharactersInRange.
            field->setDelegate(std::dynamic_pointer_cast<TextFieldDelegate>(shared_from_this()));
            // The entry carries over to the new row; an entry of 0 is emptied.
            auto& previous = coins ? KelvaField : TuneoField;
            // The old field's text carries over. An entry worth 0 ("0", "0.00" or empty) is shown
            // as empty, and the member is pointed at the new field so the checks and the commit
            // read it.
            std::string carried = previous ? previous->text() : std::string();
            field->setText(hundredths(carried) == 0 ? std::string() : carried);
            previous = field;
            content->addSubview(field);
            content->addSubview(makeLabel(kUseUnitFrame, coins ? "个Kelva币" : "个Tuneo豆", 10, Color::black()));
        }
        // The left 80 points of each deduction row toggle its tick.
        auto box = checkout::makeTapArea({ 0, 0, 80, 40 }, [weak, tag] {
            if (auto page = weak.lock())
                page->btnSelectOtherPayment(tag);
        });
        box->setTag(tag);
        content->addSubview(box);
        scaleSubviewsForScreen(*content);
        return cell;
    }

    if (auto old = table.dequeueReusableCellWithIdentifier("ProductCell"))
        old->removeFromSuperview();
    auto cell = std::make_shared<ProductCell>();
    std::string picture, name, price, count;
    std::string color, size;
    if (m_nType == 0) {
        picture = m_commImageUrl;
        name = m_commName;
        price = m_commPrice;
        count = std::to_string(m_numToBuy);
        // For a single product, colour and size show only when a SKU id was given and the matching
        // title is not empty.
        if (m_nColorAndSizeId != 0) {
            if (!m_commColorPtitle.empty())
                color = m_commColorTitle + ":" + m_commColorPtitle;
            if (!m_commSizeTitle.empty())
                size = m_commSizePtitle + ":" + m_commSizeTitle;
        }
    } else {
        const Value& line = m_shoppingcartArr[static_cast<std::size_t>(indexPath.row)];
        picture = stringOrEmpty(line["img_url"]);
        name = stringOrEmpty(line["title"]);
        // Cart lines of type 2 show 0.00, while the commit still sends their currentPrice.
        price = intValue(line["type"]) == 2 ? "0.00" : stringOrEmpty(line["currentPrice"]);
        count = stringOrEmpty(line["goodsnum"]);
        // Colour and size show only for ids above 0.
        if (intValue(line["color_id"]) > 0)
            color = stringOrEmpty(line["color_basetitle"]) + ":" + stringOrEmpty(line["color_title"]);
        if (intValue(line["unit_id"]) > 0)
            size = stringOrEmpty(line["unit_basetitle"]) + ":" + stringOrEmpty(line["unit_title"]);
    }
    // icon.png shows until the picture loads, or if it fails to load.
    ImageCache::shared().setImage(cell->imgBg, picture, Image::named("icon.png"));
    cell->nameL->setText(name);
    cell->priceL->setText("单价:" + price);
    cell->numL->setText("数量:" + count);
    cell->colorL->setText(color);
    cell->sizeL->setText(size);
    if (color.empty() && !size.empty())
        cell->sizeL->setFrame(kSizeAloneFrame);
    scaleSubviewsForScreen(*cell->contentView());
    return cell;
}

// ---- commit ----

Value ConfirmOrderViewController::getDeliveryInfo(const Value& address)
{
    // The receiver's name, phone and address line are also written into the session for the later
    // payment pages.
    auto& session = UserSqlList::shareUserSqlList();
    session.m_payReceiveName = stringOrEmpty(address["receiveUserName"]);
    session.m_payReceiveTel = stringOrEmpty(address["receiveUserTel"]);
    session.m_payReceiveAddr = shipping_address::lineOf(address);
    return Value::object({
        { "ReceiveUserName", stringOrEmpty(address["receiveUserName"]) },
        { "ReceiveUserTel", stringOrEmpty(address["receiveUserTel"]) },
        { "Provice", stringOrEmpty(address["provice"]) },
        { "City", stringOrEmpty(address["city"]) },
        { "DeliveryArea", stringOrEmpty(address["deliveryArea"]) },
        { "DeliveryAddress", stringOrEmpty(address["deliveryAddress"]) },
        { "DeliveryZip", stringOrEmpty(address["deliveryZip"]) },
    });
}

Value ConfirmOrderViewController::getProductsInfo() const
{
    auto& session = UserSqlList::shareUserSqlList();
    std::string store = std::to_string(session.m_storeID);
    Value lines = Value::array();
    // A single product is sent with the session's activity and order style ids. Cart lines use
    // their own ids, with "0" when empty.
    if (m_nType == 0) {
        lines.push_back(Value::object({
            { "productid", m_commId },
            { "skuid", std::to_string(m_nColorAndSizeId) },
            { "unitprice", m_commPrice },
            { "quantum", std::to_string(m_numToBuy) },
            { "storeid", store },
            { "activityid", session.m_commitActivityid },
            { "orderStyleid", session.m_commitOrderStyleid },
        }));
        return lines;
    }
    for (const auto& line : m_shoppingcartArr.asArray()) {
        std::string activity = stringOrEmpty(line["fromid"]);
        std::string style = stringOrEmpty(line["fromtype"]);
        lines.push_back(Value::object({
            { "productid", stringOrEmpty(line["goodsid"]) },
            { "skuid", stringOrEmpty(line["skuid"]) },
            { "unitprice", stringOrEmpty(line["currentPrice"]) },
            { "quantum", stringOrEmpty(line["goodsnum"]) },
            { "storeid", store },
            { "activityid", activity.empty() ? "0" : activity },
            { "orderStyleid", style.empty() ? "0" : style },
        }));
    }
    return lines;
}

Value ConfirmOrderViewController::updateCard() const
{
    Value payways = Value::array();
    // Coins are sent as paytype 3 and beans as paytype 4, each as yuanText of its hundredths.
    // Unlike neednotChoosePayment, both are sent when both are ticked.
    std::int64_t coins = KelvaField ? hundredths(KelvaField->text()) : 0;
    std::int64_t beans = TuneoField ? hundredths(TuneoField->text()) : 0;
    if (m_isKelvaBiSelected && coins > 0)
        payways.push_back(Value::object({ { "cardno", "" }, { "paytype", "3" }, { "favAccount", money::yuanText(coins) } }));
    if (m_isTuneoDouSelected && beans > 0)
        payways.push_back(Value::object({ { "cardno", "" }, { "paytype", "4" }, { "favAccount", money::yuanText(beans) } }));
    // The coupon is sent as paytype 2 with its code and an amount of "0".
    if (m_isCouponsSelected && !m_selectedStr.empty())
        payways.push_back(Value::object({ { "cardno", m_selectedStr }, { "paytype", "2" }, { "favAccount", "0" } }));
    return payways;
}

std::string ConfirmOrderViewController::orderDataText()
{
    auto& session = UserSqlList::shareUserSqlList();
    // Without an address in use, the delivery fields go out empty.
    Value address = addressInUse().value_or(Value::object());
    std::string payment = "0";
    // Without a chosen channel (an index outside 0 to 3), the payment code is "0". Otherwise the
    // id passes through integerValue, so "105" goes out as "105".
    if (m_nPayment >= 0 && m_nPayment < 4)
        payment = std::to_string(integerValue(m_arrPayment[static_cast<std::size_t>(m_nPayment)]["id"]));
    // An invoice title counts only while the ordinary invoice is chosen.
    std::string invoice = m_invoiceType == 1 && m_invoiceField ? m_invoiceField->text() : std::string();
    Value order = Value::object({
        { "orderProduct", getProductsInfo() },
        { "payContactName", stringOrEmpty(session.m_storeName) },
        { "payContactTel", UserDefaults::standard().stringForKey("USER").value_or("") },
        { "leaveMessage", m_customerSay },
        { "invoice", invoice },
        { "deliveryInfo", getDeliveryInfo(address) },
        { "payment", payment },
        { "orderType", "0" },
        { "payways", updateCard() },
    });
    // Indented JSON with the line breaks removed: the indentation spaces stay in the text.
    std::string text = order.dump(2);
    std::erase(text, '\r');
    std::erase(text, '\n');
    return text;
}

void ConfirmOrderViewController::IAmSure()
{
    // One commit at a time.
    if (m_commitOutstanding)
        return;
    // The deduction rows are rebuilt so a cleared entry and tick show before the user tries again.
    if (!checkBalances()) {
        reloadSection(2);
        return;
    }
    payAction();
}

void ConfirmOrderViewController::payAction()
{
    // Without the login flag, the tap does nothing and shows nothing.
    if (!UserDefaults::standard().boolForKey("ISLOGIN"))
        return;
    if (!addressInUse()) {
        presentMessageAlert("请选择收货地址");
        return;
    }
    // A channel is required only when the deductions do not cover the total.
    if (m_nPayment == kNoPayment && !neednotChoosePayment()) {
        presentMessageAlert("请选择支付方式");
        return;
    }
    postHudShow();
    std::string orderData = orderDataText();
    // The flag is raised before the request goes out and is lowered on its reply or failure.
    m_commitOutstanding = true;
    sendRequest(kCommitOrderAction, kCommitOrderTag, Value::object({ { "orderdata", orderData } }));
}

void ConfirmOrderViewController::handleCommitReply(const ServerReply& reply)
{
    if (!reply.succeeded()) {
        showRefusal(reply, kNetworkPoorTextAlt);
        return;
    }
    auto& session = UserSqlList::shareUserSqlList();
    const Value& data = reply.data();
    // The reply's message is kept for the dispatcher in both paths.
    m_dispatcher->keepMessage(reply.message());
    std::string status = stringOrEmpty(data["status"]);
    if (status == "3003") {
        // Nothing more is paid: the payment ends here as paid, on the web page of a "isPaySuccessJump" order
        // or on the success page with the order's amount.
        session.m_bNeedDetailAfterPaied = true;
        m_dispatcher->keepPayInfo(data);
        // Only orders that do not jump to a web page keep the order data and the amount for the
        // success page.
        if (stringOrEmpty(data["isPaySuccessJump"]) != "1") {
            session._orderDic = data;
            session.m_payMoney = PayDispatcher::amountText(data);
        }
        jump_successed();
        return;
    }
    // The dispatcher may finish with the reply itself. Otherwise the session fields are written
    // and the channel is started with the order data.
    if (m_dispatcher->handleBeforeJump(data, reply.message()))
        return;
    PayDispatcher::writeSessionFields(data);
    m_dispatcher->keepPayInfo(data);
    m_dispatcher->startChannel(data);
}

void ConfirmOrderViewController::jump_successed()
{
    // Both endings are handed to the dispatcher, which decides where the user goes.
    m_dispatcher->payEnded(true);
}

void ConfirmOrderViewController::jump_failed()
{
    m_dispatcher->payEnded(false);
}

void ConfirmOrderViewController::payResultAction()
{
    m_dispatcher->payResultAction();
}

// ---- replies ----

void ConfirmOrderViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // Lowered before the reply is opened, so a refused or unreadable reply does not block the next
    // commit.
    if (request.tag == kCommitOrderTag)
        m_commitOutstanding = false;
    auto opened = openReply(request, text);
    if (!opened)
        return;
    const ServerReply& reply = *opened;
    switch (request.tag) {
    case kGainBookTag:
        // The coin balance is requested even when the book is refused, so the start-up chain goes
        // on.
        sendBalanceRequest();
        if (!reply.succeeded()) {
            showRefusal(reply, kNetworkPoorTextAlt);
            return;
        }
        if (reply.data().isArray() && reply.data().size() > 0) {
            // The first record in the book becomes the cached default.
            shipping_address::storeDefault(reply.data()[0]);
            m_heightAddr = 85;
            m_tableView->reloadData();
        } else {
            enterNoAddressState();
        }
        return;
    case kGainSingleBookTag:
        if (!reply.succeeded()) {
            showRefusal(reply, kNetworkPoorTextAlt);
            return;
        }
        // Data that is not an object leaves the address as it was.
        if (!reply.data().isObject())
            return;
        m_useDefaultAddr = 0;
        m_heightAddr = 85;
        m_addrDict = reply.data();
        m_tableView->setHidden(false);
        m_commitButton->setEnabled(true);
        m_commitButton->setAlpha(1);
        showTotal();
        m_tableView->reloadData();
        return;
    case kBalanceTag:
        if (reply.succeeded()) {
            // The coin balance arrives as the whole Data value, as text.
            m_kelvabiStr = stringOrEmpty(reply.data());
            reloadSection(2);
        }
        cancelRequest();
        // The bean summary follows whether or not the balance succeeded.
        sendRequest(kBeanSummaryAction, kBeanSummaryTag);
        return;
    case kBeanSummaryTag:
        if (reply.succeeded() && reply.data().isObject()) {
            // The bean count is read from Data's "Total".
            m_tuneodouStr = stringOrEmpty(reply.data()["Total"]);
            reloadSection(2);
        }
        return;
    case kCommitOrderTag:
        handleCommitReply(reply);
        return;
    default:
        return;
    }
}

void ConfirmOrderViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // A transport failure also lowers the commit flag before the alert shows.
    if (request.tag == kCommitOrderTag)
        m_commitOutstanding = false;
    requestFailedWithText(request, kNetworkPoorTextAlt);
}
