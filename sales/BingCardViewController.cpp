/*
 * Shows the bank-card binding form: a hint, six rows in two groups, a finish button and a promise
 * line, laid out for a 320-point screen and scaled. The bank row drops down a fixed list of banks,
 * and the area row opens an area wheel picker. The remaining rows are text fields built a moment
 * after loading. For a bound user, a profile request fills the form from the stored record, with
 * the holder name and card number masked. Finishing validates the form, asks for confirmation and
 * sends a binding request in which masks left unchanged are swapped back for the stored values.
 */
#include "sales/BingCardViewController.h"

#include "core/SelectionCell.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "sales/SellerReply.h"

#include <algorithm>
#include <regex>

using namespace platform;

namespace {

// Texts.
constexpr const char* kBindTitle = "绑定银行卡";
constexpr const char* kBoundTitle = "我的银行卡";
constexpr const char* kChangeTitle = "修改银行卡";
constexpr const char* kHint = "亲，请准确、完整填写您的银行卡，以便及时获取返利。";
constexpr const char* kPromise = "我们向您承诺，您填写的资料我们绝对保密!";
constexpr const char* kNoticeTitle = "提示";
// The placeholders follow FieldRow order, because buildFields indexes them by row.
constexpr const char* kPlaceholders[] = { "请填写开户人姓名", "请选择您的开户行", "请选择您的开户行所在的省、市、区",
    "请填写分行和支行信息", "请填写您的银行卡号", "请再次填写您的银行卡号" };

// Layout, drawn for a 320-point-wide screen; row heights and the list follow the screen factor.
constexpr double kHintY = 10;
constexpr double kHintHeight = 20;
constexpr double kGroupGap = 10;
constexpr double kRowHeight = 50;
constexpr double kFieldX = 15;
constexpr double kFieldWidth = 246;
// A field sits (50 − 30) / 2 = 10 points below its row's top before scaleSubviewsForScreen adjusts
// it.
constexpr double kFieldHeight = 30;
constexpr double kInnerLineInset = 20;
constexpr double kButtonGap = 70;
constexpr double kButtonX = 15;
constexpr double kButtonWidth = 289.5;
constexpr double kButtonHeight = 39;
constexpr double kPromiseGap = 20;
constexpr double kListX = 30;
constexpr double kListWidth = 261;
constexpr double kListRowHeight = 31;
// At factor 1 the open list is 220 points tall, while its 15 rows of 31 points need 465, so the
// list scrolls.
constexpr double kListOpenHeight = 220;
constexpr double kSlideDuration = 0.3;
constexpr double kBuildDelay = 0.01;

// Field indexes in row order.
enum FieldRow { kHolderRow, kBankRow, kAreaRow, kBranchRow, kCardRow, kCardAgainRow };

// Each colour is built once, on first use.
const Color& lineColour()
{
    static const Color colour = theme::muted;
    return colour;
}

const Color& greyText()
{
    static const Color colour = colorFromHexString("797979");
    return colour;
}

std::shared_ptr<View> hairline(const Rect& frame)
{
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(lineColour());
    return line;
}

// Every blank is removed so that the bankname sent holds exactly one blank, between bank and
// branch. updateBankInfo splits on that blank.
std::string withoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

// The parts of a text between single blanks, as the stored bank name is split.
std::vector<std::string> splitAtBlanks(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    // An empty part is kept between doubled blanks and at either end. For example, "A B" gives
    // {"A","B"}, "A  B" gives {"A","","B"}, and "" gives {""}, so the result is never empty.
    while (true) {
        std::size_t blank = text.find(' ', from);
        parts.push_back(text.substr(from, blank == std::string::npos ? std::string::npos : blank - from));
        if (blank == std::string::npos)
            return parts;
        from = blank + 1;
    }
}

void showNotice(const std::string& message)
{
    // The alert has no delegate and one button, so nothing reacts when it closes.
    auto alert = std::make_shared<AlertView>(kNoticeTitle, message, std::weak_ptr<AlertViewDelegate>(), "OK");
    alert->show();
}

}

// The order here is the list's row order. didSelectRowAtIndexPath copies the chosen name into the
// bank field.
const std::array<const char*, 15> BingCardViewController::bankArr { "中国银行", "中国工商银行", "中国建设银行",
    "中国农业银行", "交通银行", "招商银行", "中信银行", "中国民生银行", "中国兴业银行", "上海浦东发展银行", "中国光大银行",
    "平安银行", "华夏银行", "深圳发展银行", "中国邮政储蓄" };

BingCardViewController::~BingCardViewController()
{
    // Clearing the delegate leaves a picker that is still on screen with no page to report to.
    if (m_locatePicker)
        m_locatePicker->delegate.reset();
}

// ---- building ----

void BingCardViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    auto titleTap = std::make_shared<TapGestureRecognizer>();
    // Handlers hold the page weakly, so a gesture does not keep the page alive and a tap after the
    // page has gone does nothing.
    titleTap->onAction = [weak = weakSelf<BingCardViewController>()](GestureRecognizer&) {
        if (auto page = weak.lock())
            page->tapTitle();
    };
    titleBar()->addGestureRecognizer(titleTap);

    Rect screen = Screen::main().bounds();
    double W = screen.width;
    double f = screenFactor();
    m_scroll = std::make_shared<ScrollView>(Rect { 0, kTopAreaHeight, W, screen.height - kTopAreaHeight });
    m_scroll->setBackgroundColor(colorFromHexString("f5f5f5"));
    m_scroll->setShowsVerticalScrollIndicator(false);
    // Screens at least 568 points tall fit the form without scrolling. Shorter screens get a
    // content size of the full screen height, which leaves kTopAreaHeight points to scroll.
    if (screen.height >= 568)
        m_scroll->setScrollEnabled(false);
    else
        m_scroll->setContentSize({ W, screen.height });
    view()->addSubview(m_scroll);
    // On a short screen the content size set above is the larger value, so the content view
    // reaches the full screen height.
    m_contentView = std::make_shared<View>(Rect { 0, 0, W, std::max(screen.height - kTopAreaHeight, m_scroll->contentSize().height) });
    m_contentView->setBackgroundColor(Color::clear());
    m_scroll->addSubview(m_contentView);

    // A tap on empty space closes the bank list, the keyboard and the area picker.
    auto blank = std::make_shared<Button>(m_contentView->bounds());
    blank->setBackgroundColor(Color::clear());
    // Touch-down closes the area picker at once, and the completed tap then closes the list and
    // the keyboard.
    blank->addTarget(ControlEvent::TouchDown, [weak = weakSelf<BingCardViewController>()](Control&) {
        if (auto page = weak.lock())
            page->cancelLocatePicker();
    });
    blank->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<BingCardViewController>()](Control&) {
        if (auto page = weak.lock())
            page->onViewClick();
    });
    m_contentView->addSubview(blank);

    auto hint = std::make_shared<Label>(Rect { kFieldX, kHintY, W - 2 * kFieldX, kHintHeight });
    hint->setText(kHint);
    hint->setFont(Font::systemFont(11));
    hint->setTextColor(colorFromHexString("#797979"));
    hint->setBackgroundColor(Color::clear());
    m_contentView->addSubview(hint);

    // Six rows in two groups: four, then the two card numbers.
    double rowHeight = kRowHeight * f;
    // At factor 1 the first group's rows start at 40, 90, 140 and 190. The card rows then start at
    // 250 and 300, after a gap, and y ends at 360.
    double y = kHintY + kHintHeight + kGroupGap;
    for (int group = 0; group < 2; ++group) {
        int rows = group == 0 ? 4 : 2;
        double top = y;
        for (int i = 0; i < rows; ++i) {
            auto row = std::make_shared<View>(Rect { 0, y, W, rowHeight });
            row->setBackgroundColor(Color::white());
            m_contentView->addSubview(row);
            m_rows.push_back(row);
            // Inner lines, inset 20 points, separate the rows inside a group. The full-width lines
            // below frame the group, and the lower one sits 0.5 points up so it stays inside the
            // group.
            if (i > 0)
                m_contentView->addSubview(hairline({ kInnerLineInset, y, W - kInnerLineInset, 0.5 }));
            y += rowHeight;
        }
        m_contentView->addSubview(hairline({ 0, top, W, 0.5 }));
        m_contentView->addSubview(hairline({ 0, y - 0.5, W, 0.5 }));
        y += kGroupGap;
    }
    // Rows were pushed in FieldRow order, so m_rows is indexed by row. The gesture calls the
    // member function through the weakly held page.
    auto tapRow = [this](int row, void (BingCardViewController::*action)()) {
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->onAction = [weak = weakSelf<BingCardViewController>(), action](GestureRecognizer&) {
            if (auto page = weak.lock())
                ((*page).*action)();
        };
        m_rows[static_cast<std::size_t>(row)]->addGestureRecognizer(tap);
    };
    tapRow(kBankRow, &BingCardViewController::changeOpenStatus);
    tapRow(kAreaRow, &BingCardViewController::tapLocation);

    // At factor 1 the finish button starts at 350 + 70 = 420, and only its width scales.
    double buttonY = m_rows[kCardRow]->frame().maxY() + kButtonGap;
    m_nextButton = std::make_shared<Button>(Rect { kButtonX, buttonY, kButtonWidth * f, kButtonHeight });
    m_nextButton->setBackgroundColor(colorFromHexString("e8e8e8"));
    m_nextButton->setTitle("完成");
    m_nextButton->setTitleColor(greyText(), ControlState::Normal);
    m_nextButton->setTitleColor(greyText(), ControlState::Highlighted);
    m_nextButton->setFont(Font::systemFont(15));
    m_nextButton->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<BingCardViewController>()](Control&) {
        if (auto page = weak.lock())
            page->onNext();
    });
    m_contentView->addSubview(m_nextButton);
    // At factor 1 the promise starts at 420 + 39 + 20 = 479.
    auto promise = std::make_shared<Label>(Rect { kButtonX, buttonY + kButtonHeight + kPromiseGap, W - 2 * kButtonX, 16 });
    promise->setText(kPromise);
    promise->setFont(Font::systemFont(13));
    promise->setTextColor(greyText());
    promise->setBackgroundColor(Color::clear());
    m_contentView->addSubview(promise);

    // The bank list hangs closed from the bottom of the bank row, over the rows below it.
    m_tb = std::make_shared<TableView>(Rect { kListX * f, m_rows[kBankRow]->frame().maxY(), kListWidth * f, 0 },
        TableViewStyle::Plain);
    m_tb->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tb->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    m_tb->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    m_contentView->addSubview(m_tb);

    // The session's bound flag picks the first title and decides whether the record is fetched.
    // updateBankInfo later retitles from the record itself.
    bool bound = UserSqlList::shareUserSqlList().m_bankBinded;
    setTitleName(bound ? kBoundTitle : kBindTitle);
    if (bound)
        sendGetBankInfoRequest();

    // Until buildFields runs, m_fields holds nulls. This is why updateBankInfo, onNext,
    // didSelectRowAtIndexPath and pickerDidChaneStatus check the fields first.
    callAfter(kBuildDelay, [weak = weakSelf<BingCardViewController>()] {
        if (auto page = weak.lock())
            page->buildFields();
    });
}

void BingCardViewController::buildFields()
{
    auto textDelegate = std::dynamic_pointer_cast<TextFieldDelegate>(shared_from_this());
    // kPlaceholders and m_rows are indexed by the same i, so m_fields must be no longer than
    // either.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        auto field = std::make_shared<TextField>(
            Rect { kFieldX, (kRowHeight - kFieldHeight) / 2, kFieldWidth, kFieldHeight });
        field->setBorderStyle(TextBorderStyle::None);
        field->setFont(Font::systemFont(15));
        field->setPlaceholder(kPlaceholders[i]);
        field->setDelegate(textDelegate);
        // The bank and the area are chosen, not typed: a tap goes through to the row.
        if (i == kBankRow || i == kAreaRow)
            field->setEnabled(false);
        m_fields[i] = field;
        m_rows[i]->addSubview(field);
    }
    // This fills the new fields with a record whose reply arrived before they existed.
    updateBankInfo();
    for (auto& row : m_rows)
        scaleSubviewsForScreen(*row);
}

void BingCardViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
}

void BingCardViewController::viewWillDisappear(bool animated)
{
    xBaseViewController::viewWillDisappear(animated);
    // The area picker is closed before the page leaves.
    cancelLocatePicker();
    // Leaving ends the request under way, and with it the indicator the profile request showed.
    if (const auto& request = runningRequest()) {
        // The tag is read before cancelRequest, so the decision does not depend on what the cancel
        // leaves behind.
        bool showedIndicator = request->tag == kProfileTag;
        cancelRequest();
        if (showedIndicator)
            postHudHidden();
    }
}

// ---- the form ----

std::string BingCardViewController::maskedCardNumber(const std::string& number)
{
    // Lengths count UTF-16 units. For example, "6222021234567890" gives "622 ******** 7890".
    std::size_t length = utf16Length(number);
    if (length < 8) {
        // Too short for the usual mask: all but the last four characters are hidden.
        std::size_t hidden = length > 4 ? length - 4 : 0;
        // For example, "123456" hides 2 and gives "**3456", while "1234" hides none and shows all
        // of it.
        return std::string(hidden, '*') + utf16Substring(number, hidden, length - hidden);
    }
    return utf16Substring(number, 0, 3) + " " + std::string(length - 8, '*') + " " + utf16Substring(number, length - 4, 4);
}

std::string BingCardViewController::maskedName(const std::string& name)
{
    // The first UTF-16 unit is replaced, so "ABC" becomes "*BC".
    return name.empty() ? std::string() : utf16ReplaceRange(name, 0, 1, "*");
}

std::string BingCardViewController::recordText(const char* key) const
{
    return holdsRecord() ? stringOrEmpty(m_dictBankInfo[key]) : std::string();
}

void BingCardViewController::updateBankInfo()
{
    // The title becomes the change title only when the record has a card number; otherwise it is
    // the bind title.
    setTitleName(holdsRecord() && !recordText("bankaccount").empty() ? kChangeTitle : kBindTitle);
    // Before the fields exist only the title changes. buildFields calls this again once they are
    // built.
    if (!m_fields[0])
        return;
    if (!holdsRecord()) {
        for (int row : { kHolderRow, kBankRow, kCardRow, kCardAgainRow, kBranchRow })
            m_fields[static_cast<std::size_t>(row)]->setText("");
        m_state.clear();
        m_city.clear();
        m_district.clear();
        return;
    }
    m_fields[kHolderRow]->setText(maskedName(recordText("masterName")));
    std::string bankname = recordText("bankname");
    // The bank field takes the text before the first blank. For example, "ABank Branch1" gives
    // bank "ABank", and the branch field below gets "Branch1".
    m_fields[kBankRow]->setText(bankname.substr(0, bankname.find(' ')));
    auto parts = splitAtBlanks(bankname);
    // A name with no blank or with several blanks leaves the branch field as it was.
    if (parts.size() == 2)
        m_fields[kBranchRow]->setText(parts[1]);
    // Both card fields show the same mask, so the equality check in onNext passes while neither is
    // touched.
    std::string card = maskedCardNumber(recordText("bankaccount"));
    m_fields[kCardRow]->setText(card);
    m_fields[kCardAgainRow]->setText(card);
    m_state = recordText("bank_province");
    m_city = recordText("bank_city");
    m_district = recordText("bank_area");
    // The area field shows the three parts run together with no separator.
    m_fields[kAreaRow]->setText(m_state + m_city + m_district);
}

std::string BingCardViewController::cardNumberFrom(const std::string& shown) const
{
    // Only the mask exactly as shown stands for the stored number; without a record a mask-like text
    // counts as no number at all.
    if (holdsRecord()) {
        // For example, with a stored "6222021234567890", the shown "622 ******** 7890" returns the
        // stored number, and any edited text is returned as typed.
        std::string stored = recordText("bankaccount");
        return shown == maskedCardNumber(stored) ? stored : shown;
    }
    // Without a record, a text containing '*' returns "", which checkBankCard rejects as empty.
    return shown.find('*') != std::string::npos ? std::string() : shown;
}

std::string BingCardViewController::holderNameFrom(const std::string& shown) const
{
    if (holdsRecord()) {
        std::string stored = recordText("masterName");
        // Only the exact mask of a non-empty stored name maps back to that name.
        if (!stored.empty() && shown == maskedName(stored))
            return stored;
    }
    return shown;
}

bool BingCardViewController::checkBankCard(const std::string& card)
{
    // Only 16 to 19 digits pass, so blanks and mask stars fail. The pattern is compiled once.
    static const std::regex cardNumber("^[0-9]{16,19}$");
    if (card.empty()) {
        showNotice("请输入银行卡号码!");
        return false;
    }
    if (!std::regex_match(card, cardNumber)) {
        showNotice("请输入正确的银行卡号码");
        return false;
    }
    return true;
}

void BingCardViewController::onNext()
{
    // One binding at a time.
    if (!m_fields[0] || (runningRequest() && runningRequest()->tag == kBindTag))
        return;
    auto text = [this](int row) { return m_fields[static_cast<std::size_t>(row)]->text(); };
    const char* problem = nullptr;
    // The first failing check is the one reported. Card format comes later, so two equal but wrong
    // numbers pass this step.
    if (text(kHolderRow).empty())
        problem = "请输入姓名";
    else if (text(kBankRow).empty())
        problem = "请选择您的开户银行";
    else if (text(kCardRow) != text(kCardAgainRow))
        problem = "您两次输入的银行卡号不相同，请再次输入";
    else if (text(kBranchRow).empty())
        problem = "请填写分行和支行信息";
    else if (text(kAreaRow).empty())
        problem = "请填写分行和支行所在的省市区";
    if (problem) {
        presentMessageAlert(problem);
        return;
    }
    // Each card text goes through cardNumberFrom, so an untouched mask counts as the stored
    // number. checkBankCard shows its own notice, and the first failure stops the finish.
    if (!checkBankCard(cardNumberFrom(text(kCardRow))) || !checkBankCard(cardNumberFrom(text(kCardAgainRow))))
        return;
    // Only the second button, at index 1, sends the binding (see clickedButtonAtIndex).
    auto confirm = std::make_shared<AlertView>(kNoticeTitle, "确认修改!",
        std::dynamic_pointer_cast<AlertViewDelegate>(shared_from_this()), "取消", std::vector<std::string> { "确定" });
    confirm->setTag(kConfirmAlertTag);
    confirm->show();
}

void BingCardViewController::clickedButtonAtIndex(AlertView& alert, int index)
{
    // Any button on the success alert leads back.
    if (alert.tag() == kConfirmAlertTag && index == 1)
        sendBindBankCardRequest();
    else if (alert.tag() == kBoundAlertTag)
        clickBackBtnDown();
}

bool BingCardViewController::textFieldShouldReturn(TextField& field)
{
    // Return ends editing only in the branch and card fields, and the answer is true for every
    // field.
    for (int row : { kBranchRow, kCardRow, kCardAgainRow }) {
        if (&field == m_fields[static_cast<std::size_t>(row)].get())
            field.resignFirstResponder();
    }
    return true;
}

// ---- the bank list ----

void BingCardViewController::onViewClick()
{
    closeTbView();
    endFieldEditing();
}

void BingCardViewController::endFieldEditing()
{
    for (const auto& field : m_fields) {
        if (field)
            field->resignFirstResponder();
    }
}

void BingCardViewController::resizeBankList(double height, bool opened)
{
    // The slide changes only the height. m_isOpened flips in the completion, so during the slide
    // it still holds the old state.
    std::weak_ptr<TableView> list = m_tb;
    Animation::animate(kSlideDuration, [list, height] {
        if (auto table = list.lock()) {
            Rect frame = table->frame();
            table->setFrame({ frame.x, frame.y, frame.width, height });
        }
    }, [weak = weakSelf<BingCardViewController>(), opened](bool) {
        if (auto page = weak.lock())
            page->m_isOpened = opened;
    }, weakSelf<BingCardViewController>());
}

void BingCardViewController::closeTbView()
{
    // An already closed list is left alone, and m_isOpened is not touched.
    if (m_tb && m_tb->frame().height > 0)
        resizeBankList(0, false);
}

void BingCardViewController::changeOpenStatus()
{
    // The old state is read first because onViewClick starts closing an open list. A tap during a
    // slide sees the state from before that slide.
    bool wasOpened = m_isOpened;
    onViewClick();
    if (wasOpened)
        resizeBankList(0, false);
    else
        resizeBankList(kListOpenHeight * screenFactor(), true);
}

int BingCardViewController::numberOfRowsInSection(TableView&, int)
{
    // The row count is fixed at 15.
    return static_cast<int>(bankArr.size());
}

double BingCardViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kListRowHeight * screenFactor();
}

std::shared_ptr<TableViewCell> BingCardViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    // A free cell is reused by identifier, and a new one is made when none is free.
    auto cell = std::dynamic_pointer_cast<SelectionCell>(table.dequeueReusableCellWithIdentifier("SelectionCell"));
    if (!cell)
        cell = std::make_shared<SelectionCell>(TableViewCellStyle::Default, "SelectionCell");
    cell->lb()->setText(bankArr[static_cast<std::size_t>(indexPath.row)]);
    // Only row 0 shows firstCellGap.
    cell->firstCellGap()->setHidden(indexPath.row != 0);
    return cell;
}

void BingCardViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // An out-of-range row, or a bank field not yet built, is ignored.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= bankArr.size() || !m_fields[kBankRow])
        return;
    m_fields[kBankRow]->setText(bankArr[static_cast<std::size_t>(indexPath.row)]);
    // With the list open, this closes it and ends editing.
    changeOpenStatus();
}

// ---- the area picker ----

void BingCardViewController::tapLocation()
{
    onViewClick();
    // Any earlier picker is cancelled first, so at most one is shown.
    cancelLocatePicker();
    Rect bounds = view()->bounds();
    // The picker sits at the bottom of the page's view, kWheelHeight tall.
    m_locatePicker = HZAreaPickerView::initWithStyle(
        Rect { 0, bounds.height - HZAreaPickerView::kWheelHeight, bounds.width, HZAreaPickerView::kWheelHeight },
        std::dynamic_pointer_cast<HZAreaPickerDelegate>(shared_from_this()));
    m_locatePicker->showInView(*view());
    // The wheels start at the current parts, which are empty when nothing has been chosen.
    m_locatePicker->setPickerViewByName(m_state, m_city, m_district);
}

void BingCardViewController::cancelLocatePicker()
{
    if (!m_locatePicker)
        return;
    // m_locatePicker is emptied before cancelPicker runs, so a call back into cancelLocatePicker
    // meanwhile finds nothing and returns.
    auto picker = std::move(m_locatePicker);
    picker->cancelPicker();
    picker->delegate.reset();
}

void BingCardViewController::pickerDidChaneStatus(HZAreaPickerView& picker)
{
    const HZLocation& location = picker.locate();
    // These three parts are what the binding request sends as province, city and area.
    m_state = location.state;
    m_city = location.city;
    m_district = location.district;
    if (m_fields[kAreaRow])
        m_fields[kAreaRow]->setText(m_state + m_city + m_district);
}

void BingCardViewController::tapTitle()
{
    onViewClick();
    cancelLocatePicker();
}

void BingCardViewController::touchesBegan(const Touch& touch)
{
    // A touch on the page closes the picker before the base class handles the touch.
    cancelLocatePicker();
    xBaseViewController::touchesBegan(touch);
}

// ---- requests ----

void BingCardViewController::sendGetBankInfoRequest()
{
    // The indicator shown here is hidden when the profile request finishes, fails, or is cancelled
    // by leaving or by a binding.
    postHudShow();
    Value fields = withSessionToken();
    startRequest(NetWebServiceRequest::requestActionURL(kProfileAction, fields), kProfileTag);
}

void BingCardViewController::sendBindBankCardRequest()
{
    // A binding replaces a profile request still under way, whose indicator goes with it.
    if (runningRequest() && runningRequest()->tag == kProfileTag) {
        cancelRequest();
        postHudHidden();
    }
    auto text = [this](int row) { return m_fields[static_cast<std::size_t>(row)]->text(); };
    // For example, bank "ABank" and branch "North Branch" give "ABank NorthBranch", whose one
    // blank lets updateBankInfo split it back into two parts.
    Value fields = withSessionToken(Value::object({
        { "realname", holderNameFrom(text(kHolderRow)) },
        { "bankaccount", cardNumberFrom(text(kCardRow)) },
        { "bankname", withoutBlanks(text(kBankRow)) + " " + withoutBlanks(text(kBranchRow)) },
        { "province", m_state },
        { "city", m_city },
        { "area", m_district },
    }));
    startRequest(NetWebServiceRequest::requestActionURL(kBindAction, fields), kBindTag);
}

// ---- replies ----

void BingCardViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    // The request is marked ended before the reply is read, whichever way the reply turns out.
    requestEnded(request);
    bool profile = request.tag == kProfileTag;
    // The profile request showed the indicator; every end of it hides it.
    if (profile)
        postHudHidden();
    ServerReply reply = ServerReply::fromText(text);
    if (!acceptSellerReply(reply))
        return;
    if (profile) {
        // A record that is not a dictionary counts as none.
        m_dictBankInfo = reply.data().isObject() ? reply.data() : Value();
        updateBankInfo();
        return;
    }
    auto& session = UserSqlList::shareUserSqlList();
    const char* message = "银行卡信息修改成功!";
    // The first binding sets the session flag and reports a new binding, and later ones report a
    // change. The alert's tag makes any button lead back.
    if (!session.m_bankBinded) {
        message = "银行卡绑定成功!";
        session.m_bankBinded = true;
    }
    auto done = std::make_shared<AlertView>(kNoticeTitle, message,
        std::dynamic_pointer_cast<AlertViewDelegate>(shared_from_this()), "OK");
    done->setTag(kBoundAlertTag);
    done->show();
}

void BingCardViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestEnded(request);
    // A failure hides the indicator for either kind of request.
    postHudHidden();
    presentMessageAlert(kNetworkPoorText);
}
