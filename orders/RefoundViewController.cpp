/*
 * Builds and runs the refund form: eight ReFoundView rows in a scroll view, a photo row driven by
 * OrderPhotos, two drop-down lists over a dimming mask, and an area picker. Selector rows report
 * taps through selectDifferentItemDelegate, and the page keeps the tapped label, so a list choice
 * or a picker report writes straight into it. The submit button checks the fields and then hands
 * over to PhotoSubmitPage, which uploads the photos and calls sendForm. netRequestFinished reads
 * the form's reply.
 */
#include "orders/RefoundViewController.h"

#include "checkout/CheckoutViews.h"
#include "core/SelectionCell.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "orders/OrderPhotos.h"
#include "platform/foundation/files.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/settings.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tap.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/touch.h"

using namespace platform;

// Rows of the bank list (tag 2), in display order; the chosen text is sent as "bankname".
const std::array<const char*, 15> RefoundViewController::bankArr { "中国银行", "中国工商银行", "中国建设银行", "中国农业银行",
    "交通银行", "招商银行", "中信银行", "中国民生银行", "中国兴业银行", "上海浦东发展银行", "中国光大银行", "平安银行", "华夏银行",
    "深圳发展银行", "中国邮政储蓄" };
// Rows of the reason list (tag 1); the chosen text is sent as "drawback_reason".
const std::array<const char*, 9> RefoundViewController::refoundReason { "退运费", "收到商品受损", "商品错发/漏发", "商品需要维修",
    "发票问题", "收到商品与描述不符", "商品质量问题", "未按约定时间发货", "协商一致退款" };

namespace {

// Height of an open drop-down; a closed one is 0 high. With 30-point rows, 9 reasons need 270
// points and 15 banks 450, so both lists scroll inside it.
constexpr double kListHeight = 250;
const Color kLineGrey = colorFromHexString("aaaaaa");

struct FormRow {
    const char* title;
    int tag;
};
// The order is the order on screen, and initView reaches the text fields by position (1 phone, 2
// card, 5 branch, 6 name, 7 order number), so inserting a row shifts those indexes. Tags 1, 4 and
// 5 make selector rows.
constexpr FormRow kFormRows[] = {
    { "退款原因:", 1 }, { "手机号码:", 2 }, { "银行卡号:", 3 }, { "银行卡信息:", 4 },
    { "请选择您的开户行所在的省、市、区", 5 }, { "支行信息:", 6 }, { "姓名:", 7 }, { "商品单号:", 8 },
};

// A missing view reads as empty text, so the completeness check treats it as an unfilled field.
std::string textOf(const std::shared_ptr<TextField>& field)
{
    return field ? field->text() : std::string();
}

std::string textOf(const std::shared_ptr<Label>& label)
{
    return label ? label->text() : std::string();
}

}

// ---- form row ----

ReFoundView::ReFoundView(const Rect& frame)
    : View(frame)
{
}

// The title's measured width sets where the field starts. With W = 320 and a 70-point title:
// arrowSide = 45 - 25 = 20, the field spans 90 to 280, and the arrow spans 290 to 310.
void ReFoundView::addSubviews(const std::string& title, int tag)
{
    setTag(tag);
    double h = kHeight;
    double W = Screen::main().bounds().width;
    double titleWidth = TextMeasure::lineSize(title, Font::systemFont(14)).width;
    auto titleLabel = checkout::makeLabel({ 10, 0, titleWidth, h }, title, 14, Color::white(0.5, 1));
    titleLabel->setBackgroundColor(Color::white());
    titleLabel->setUserInteractionEnabled(true);
    titleLabel->setTag(tag);
    addSubview(titleLabel);

    double arrowSide = h - 25;
    allowImageview = std::make_shared<ImageView>(Rect { W - arrowSide - 10, 12, arrowSide, arrowSide });
    allowImageview->setImage(Image::named("allow_downward"));
    allowImageview->setBackgroundColor(Color::white());
    addSubview(allowImageview);

    Rect fieldFrame { 10 + titleWidth + 10, 0, W - titleWidth - arrowSide - 40, h };
    textField = std::make_shared<TextField>(fieldFrame);
    textField->setBackgroundColor(Color::white());
    textField->setFont(Font::systemFont(14));
    addSubview(textField);

    addSubview(checkout::makeLine({ 10, h - 1, W - 20, 1 }, kLineGrey));

    // The selection label takes the text field's frame; each kind of row hides one of the two.
    selectLable = checkout::makeLabel(fieldFrame, "", 14, Color::black());
    selectLable->setUserInteractionEnabled(true);
    addSubview(selectLable);

    if (tag == kReasonTag || tag == kBankTag) {
        textField->setHidden(true);
        // The bank row shows the bank that is sent when the row is left alone.
        selectLable->setText(tag == kReasonTag ? RefoundViewController::kDefaultReason : RefoundViewController::kDefaultBank);
        (tag == kReasonTag ? selectRefoundResonLable : selectBankLable) = selectLable;
        // The row hands its own label to the page, which keeps it as the target of the list
        // choice; a page already gone makes the tap do nothing.
        onTap(*selectLable, this, [](ReFoundView& row, int tag) {
            auto target = row.delegate.lock();
            if (!target)
                return;
            if (tag == kReasonTag)
                target->selectRefoundResonClicked(row.selectLable);
            else
                target->selectBankClicked(row.selectLable);
        }, tag);
    } else if (tag == kAreaTag) {
        // In the area row the title label itself is tapped and later shows the chosen place in
        // place of the prompt.
        locationLable = titleLabel;
        selectLable->setHidden(true);
        textField->setHidden(true);
        allowImageview->setHidden(true);
        titleLabel->setUserInteractionEnabled(true);
        onTap(*titleLabel, this, [](ReFoundView& row) {
            if (auto target = row.delegate.lock())
                target->selectLocationDelegate(row.locationLable);
        });
    } else {
        selectLable->setHidden(true);
        allowImageview->setHidden(true);
    }
}

// ---- page ----

RefoundViewController::~RefoundViewController()
{
    // A picker still open is cancelled before the page goes.
    if (locatePicker)
        locatePicker->cancelPicker();
    postHudHidden();
}

void RefoundViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    setTitleName("退款");
    initView();

    // The mask dims everything below the top area while a list is open; a tap on it closes the
    // list.
    Rect screen = Screen::main().bounds();
    maskView = std::make_shared<Button>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    maskView->setBackgroundColor(Color::rgb(0, 0, 0, 0.5));
    maskView->setHidden(true);
    onTap(*maskView, this, &RefoundViewController::maskViewClicked);
    view()->addSubview(maskView);

    // Both lists start 0 high and are added after the mask, so they stay above it. Their tags (1
    // reason, 2 bank) select the data in every table callback. shared_from_this requires the page
    // to be owned by a shared_ptr before the view loads.
    auto makeList = [&](int tag, double y) {
        auto list = std::make_shared<TableView>(Rect { 10, y, screen.width - 20, 0 }, TableViewStyle::Plain);
        list->setTag(tag);
        list->setBackgroundColor(Color::white());
        list->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
        list->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
        view()->addSubview(list);
        return list;
    };
    tableview_refound = makeList(1, 109);
    tableview_bank = makeList(2, 199);
}

void RefoundViewController::initView()
{
    Rect screen = Screen::main().bounds();
    double W = screen.width;
    auto scroll = std::make_shared<ScrollView>(Rect { 0, kTopAreaHeight, W, screen.height - kTopAreaHeight });
    scroll->setBackgroundColor(Color::white());
    // The content height is fixed: 8 rows of 45 end at 360, the photo row sits at 370, the rule at
    // 424, the hotline at 430 and the submit button at 454 to 484.
    scroll->setContentSize({ W, 568 });
    view()->addSubview(scroll);

    auto delegate = std::dynamic_pointer_cast<selectDifferentItemDelegate>(shared_from_this());
    double y = 0;
    for (const FormRow& form : kFormRows) {
        auto row = std::make_shared<ReFoundView>(Rect { 0, y, W, ReFoundView::kHeight });
        row->setBackgroundColor(Color::white());
        row->delegate = delegate;
        row->addSubviews(form.title, form.tag);
        scroll->addSubview(row);
        m_rows.push_back(row);
        y += ReFoundView::kHeight;
    }
    phoneNumTextField = m_rows[1]->textField;
    bankcardNumTextField = m_rows[2]->textField;
    subBranchTextField = m_rows[5]->textField;
    userNameTextfield = m_rows[6]->textField;
    commodityNum = m_rows[7]->textField;
    // The order number is copied once into a read-only field, so m_OrderNO must be set before the
    // view loads.
    commodityNum->setText(m_OrderNO);
    commodityNum->setEnabled(false);
    commodityNum->setUserInteractionEnabled(false);

    auto photoRow = std::make_shared<View>(Rect { 0, y + 10, W, 50 });
    photoRow->setBackgroundColor(Color::white());
    std::array<std::shared_ptr<Button>, OrderPhotos::kMaxPhotos> buttons;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Buttons at x = 10, 70 and 130, each 50 square.
        buttons[i] = std::make_shared<Button>(Rect { 60.0 * static_cast<double>(i) + 10, 0, 50, 50 });
        buttons[i]->setBackgroundColor(colorFromHexString("eaeaea"));
        photoRow->addSubview(buttons[i]);
    }
    // The hint and the hotline are a little higher and taller than the design's 14-point-high lines, so
    // that their 14-point text neither crosses the rule under the photos nor touches it.
    stateLable = checkout::makeLabel({ 70, 30, 150, 17 }, "上传凭证，最多三张", 14, Color::black());
    stateLable->setBackgroundColor(Color::white());
    photoRow->addSubview(stateLable);
    scroll->addSubview(photoRow);
    std::weak_ptr<RefoundViewController> weak = weakSelf<RefoundViewController>();
    m_photos = OrderPhotos::create(weak, buttons, [weak] {
        auto page = weak.lock();
        if (page && page->stateLable && page->m_photos)
            page->stateLable->setHidden(!page->m_photos->selectImageArray().empty());
    });

    double lineY = y + 10 + 50 + 4;
    scroll->addSubview(checkout::makeLine({ 10, lineY, W - 20, 2 }, kLineGrey));
    auto hotline = checkout::makeLabel({ 10, lineY + 2 + 4, W - 20, 18 },
        "Pockabell售后服务热线：" + Settings::current().text("after_sale_hotline"), 14, Color::black());
    hotline->setBackgroundColor(Color::white());
    scroll->addSubview(hotline);

    // The button's top is placed from the design's 14-point hotline height: 424 + 2 + 4 + 14 + 10
    // = 454.
    m_submit = std::make_shared<Button>(Rect { (W - 120) / 2, lineY + 2 + 4 + 14 + 10, 120, 30 });
    m_submit->setCornerRadius(15);
    m_submit->setBackgroundColor(theme::accent);
    m_submit->setTitle("提交申请");
    m_submit->setTitleColor(Color::white());
    onTap(*m_submit, this, &RefoundViewController::refoundAskBtnClicked);
    scroll->addSubview(m_submit);
}

void RefoundViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    // Redraws the photo buttons from the current choice each time the page appears.
    if (m_photos)
        m_photos->reSetSelectImageAfterRemove();
}

// ---- drop-down lists ----

void RefoundViewController::selectRefoundResonClicked(const std::shared_ptr<Label>& label)
{
    // Stores the row's label so that didSelectRowAtIndexPath writes the chosen reason into it.
    selectRefoundReasonLable = label;
    tableviewAnimation(tableview_refound);
}

void RefoundViewController::selectBankClicked(const std::shared_ptr<Label>& label)
{
    selectBankLable = label;
    tableviewAnimation(tableview_bank);
}

void RefoundViewController::tableviewAnimation(const std::shared_ptr<TableView>& list)
{
    // Tag 1 is the reason list, any other the bank list. The mask shows only while a list is
    // opening.
    bool reason = list->tag() == 1;
    bool open = reason ? tableView_refound_isOpen : tableView_bank_isopen;
    auto weak = weakSelf<RefoundViewController>();
    Rect frame = list->frame();
    if (open)
        maskView->setHidden(true);
    else
        maskView->setHidden(false);
    frame.height = open ? 0 : kListHeight;
    Animation::animate(0.3, [list, frame] { list->setFrame(frame); },
        [weak, reason, open](bool) {
            auto page = weak.lock();
            if (!page)
                return;
            (reason ? page->tableView_refound_isOpen : page->tableView_bank_isopen) = !open;
        },
        weak);
}

void RefoundViewController::maskViewClicked()
{
    maskView->setHidden(true);
    // Closes whichever list is open, checking the reason list first.
    if (tableView_refound_isOpen)
        tableviewAnimation(tableview_refound);
    else if (tableView_bank_isopen)
        tableviewAnimation(tableview_bank);
}

int RefoundViewController::numberOfRowsInSection(TableView& tableView, int)
{
    return tableView.tag() == 1 ? static_cast<int>(refoundReason.size()) : static_cast<int>(bankArr.size());
}

std::shared_ptr<TableViewCell> RefoundViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Cells of both lists share one reuse identifier, since each shows a single line of text.
    auto cell = tableView.dequeueReusableCell<SelectionCell>("cellName");
    if (!cell)
        cell = std::make_shared<SelectionCell>(TableViewCellStyle::Default, "cellName");
    auto row = static_cast<size_t>(indexPath.row);
    cell->lb()->setText(tableView.tag() == 1 ? refoundReason.at(row) : bankArr.at(row));
    return cell;
}

void RefoundViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto row = static_cast<size_t>(indexPath.row);
    if (tableView.tag() == 1) {
        if (selectRefoundReasonLable)
            selectRefoundReasonLable->setText(refoundReason.at(row));
    } else if (selectBankLable) {
        selectBankLable->setText(bankArr.at(row));
    }
    // Closing the list also hides the mask.
    maskViewClicked();
}

// ---- area ----

void RefoundViewController::selectLocationDelegate(const std::shared_ptr<Label>& label)
{
    locationLable = label;
    // Ends text editing and removes any earlier picker, so only one is shown at a time.
    view()->endEditing(true);
    cancelLocatePicker();
    // The picker covers the page with its wheel along the bottom; a touch above the wheel closes it.
    locatePicker = HZAreaPickerView::initWithStyle(view()->bounds(),
        std::dynamic_pointer_cast<HZAreaPickerDelegate>(shared_from_this()));
    auto tap = onTap(*locatePicker, this, &RefoundViewController::cancelLocatePicker);
    // Only touches above the wheel (y below the bounds height minus kWheelHeight) reach the tap
    // that closes the picker; touches on the wheel still turn it.
    tap->shouldReceiveTouch = [weak = std::weak_ptr<HZAreaPickerView>(locatePicker)](GestureRecognizer&, const Touch& touch) {
        auto picker = weak.lock();
        return picker && touch.locationIn(picker.get()).y < picker->bounds().height - HZAreaPickerView::kWheelHeight;
    };
    locatePicker->showInView(*view());
    // Places the wheel on a starting area. province, city and dictrict stay unset until
    // pickerDidChaneStatus reports, and the form counts as incomplete until then.
    locatePicker->setPickerViewByName("北京市", "市辖区", "东城区");
}

void RefoundViewController::pickerDidChaneStatus(HZAreaPickerView& picker)
{
    const HZLocation& locate = picker.locate();
    // The parts are joined with no separator, e.g. "北京市", "市辖区" and "东城区" show as "北京市市辖区东城区".
    if (locationLable)
        locationLable->setText(locate.state + locate.city + locate.district);
    province = locate.state;
    city = locate.city;
    dictrict = locate.district;
}

void RefoundViewController::cancelLocatePicker()
{
    if (!locatePicker)
        return;
    locatePicker->cancelPicker();
    // Dropping the pointer lets later calls, including the destructor's, return early.
    locatePicker.reset();
}

// ---- submit ----

Value RefoundViewController::applicationObject(const std::string& goodsPic) const
{
    // Views that are missing and area parts that are unset are sent as empty strings; "expressno"
    // is sent as an empty string on every request.
    return Value::object({
        { "orderno", textOf(commodityNum) },
        { "mobile", textOf(phoneNumTextField) },
        { "bankaccount", textOf(bankcardNumTextField) },
        { "username", textOf(userNameTextfield) },
        { "bankname", textOf(selectBankLable) },
        { "bank_branch", textOf(subBranchTextField) },
        { "province", province.value_or("") },
        { "city", city.value_or("") },
        { "area", dictrict.value_or("") },
        { "expressno", "" },
        { "goodsPic", goodsPic },
        { "drawback_reason", textOf(selectRefoundReasonLable) },
    });
}

void RefoundViewController::refoundAskBtnClicked()
{
    // After an accepted application, further taps only show the already-applied alert; taps during
    // a running attempt are ignored.
    if (refoundIsCommit) {
        presentMessageAlert(kAlreadyAppliedText);
        return;
    }
    if (m_submitting)
        return;
    // An empty or missing bank or reason is replaced by a fresh label holding the default, which
    // is not on screen, so the default is what gets sent.
    if (textOf(selectBankLable).empty()) {
        selectBankLable = std::make_shared<Label>();
        selectBankLable->setText(kDefaultBank);
    }
    if (textOf(selectRefoundReasonLable).empty()) {
        selectRefoundReasonLable = std::make_shared<Label>();
        selectRefoundReasonLable->setText(kDefaultReason);
    }
    bool complete = !textOf(selectBankLable).empty() && !textOf(selectRefoundReasonLable).empty()
        && !textOf(phoneNumTextField).empty() && province && city && dictrict && !textOf(subBranchTextField).empty()
        && !textOf(userNameTextfield).empty() && !textOf(commodityNum).empty() && !textOf(bankcardNumTextField).empty();
    if (!complete) {
        // The alert has no delegate, so both of its buttons only dismiss it.
        m_alert = std::make_shared<AlertView>("提示", kIncompleteText, std::weak_ptr<AlertViewDelegate>(), "取消",
            std::vector<std::string> { "重新填写" });
        m_alert->show();
        return;
    }
    submitWithPhotos();
}

void RefoundViewController::sendForm(const std::vector<std::string>& imageUrls)
{
    // Paths are joined with "|": ["a/1.jpg", "b/2.jpg"] gives "a/1.jpg|b/2.jpg|", and the trailing
    // bar is then dropped. Any joined text under three characters, including the empty one, is
    // sent as empty.
    std::string goodsPic;
    for (const auto& url : imageUrls)
        goodsPic += url + "|";
    if (goodsPic.size() < 3)
        goodsPic.clear();
    else
        goodsPic.pop_back();
    // The application object goes out as indented JSON text in the single "data" field.
    Value fields = withSessionToken(Value::object({
        { "data", applicationObject(goodsPic).dump(2) },
    }));
    startRequest(NetWebServiceRequest::requestActionURL(kApplyAction, fields), kApplyTag);
}

void RefoundViewController::showFailure(const std::string& message)
{
    presentMessageAlert(messageOr(message, kNetworkText));
}

void RefoundViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // openFormReply has already taken upload replies and expired sessions, and it has ended the
    // attempt for any other reply.
    auto reply = openFormReply(request, text);
    if (!reply)
        return;
    if (resultCode(*reply) == ResultCodes::Success) {
        // Only this alert has the page as its delegate and the success tag; its button closes the
        // page.
        m_alert = std::make_shared<AlertView>("", "退款成功", std::dynamic_pointer_cast<AlertViewDelegate>(shared_from_this()),
            std::nullopt, std::vector<std::string> { "好" });
        m_alert->setTag(kSuccessAlertTag);
        m_alert->show();
        if (RefoundBlock)
            RefoundBlock();
        refoundIsCommit = true;
    } else {
        refoundIsCommit = false;
        showFailure(stringOrEmpty((*reply)["Message"]));
    }
    // After any form reply that reaches here, the server paths and the chosen photos are cleared,
    // so a new attempt starts with no photos.
    m_photos->clearImageUrls();
    m_photos->clear();
}

void RefoundViewController::clickedButtonAtIndex(AlertView& alert, int)
{
    if (alert.tag() != kSuccessAlertTag)
        return;
    // The page pops itself only when navigationControllerIfOnTop gives a controller.
    if (auto nav = navigationControllerIfOnTop())
        nav->popViewControllerAnimated(true);
}
