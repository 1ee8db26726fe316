/*
 * Builds and runs the address form. viewDidLoad makes the five controls once: three text fields,
 * the region label and the street text view. The table only moves them into fresh cells, so every
 * redraw reuses the same controls and keeps what was typed. For an edit (m_nType not 0) the
 * controls and the six region strings start from m_dictInfo, and the area picker overwrites the
 * region strings as its wheel turns. Saving checks the entries, sends every field with the page's
 * request, and the reply informs the delegate, updates the cached default and pops the page.
 */
#include "checkout/NewOrEditShippingAddrVC.h"

#include "checkout/CheckoutViews.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard_manager.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"

using namespace platform;

namespace {

// Placeholder of the street text view, drawn as a label inside it while the entry is empty.
const char* const kStreetPrompt = "详细地址";

// Rows and their contents are drawn for a 320-point-wide screen and scaled to it.
constexpr double kRowHeight = 43;
// Row 4, the street row, is taller for the multi-line entry; every other row uses kRowHeight.
constexpr double kStreetRowHeight = 90;
// These frames are in 320-point units; cellForRowAtIndexPath scales them with
// scaleSubviewsForScreen after placing a control.
const Rect kRowTextFrame { 12, 14, 296, 17 };
const Rect kStreetFrame { 12, 14, 296, 62 };
// The placeholder inside the street entry.
const Rect kStreetPromptFrame { 5, 9, 296, 15 };
// The space the page keeps below the list.
constexpr double kBottomBarHeight = 50;
// How far the page moves up while the keyboard covers the street entry.
constexpr double kKeyboardLift = 100;

}

NewOrEditShippingAddrVC::NewOrEditShippingAddrVC()
{
    UserSqlList::shareUserSqlList().m_is_use_default = true;
}

// The picker's delegate is dropped so a picker still on screen no longer refers to this page.
NewOrEditShippingAddrVC::~NewOrEditShippingAddrVC()
{
    if (m_locatePicker)
        m_locatePicker->delegate.reset();
}

// The prompt counts as shown whenever it is attached to a view; textViewDidBeginEditing and
// updatePrompt attach and detach it.
bool NewOrEditShippingAddrVC::promptShown() const
{
    return m_prompt && m_prompt->superview();
}

// Maps a tag to its field: 1200 (kNameTag) gives m_fields[0] and 1202 gives m_fields[2];
// kRegionTag 1209 gives index 9, out of range, so null.
std::shared_ptr<TextField> NewOrEditShippingAddrVC::field(int tag) const
{
    int index = tag - kNameTag;
    return index >= 0 && index < 3 ? m_fields[index] : nullptr;
}

void NewOrEditShippingAddrVC::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    // m_nType and m_dictInfo must be set before the view loads, since the title, placeholders and
    // first texts are read from them here.
    setTitleName(m_nType == 0 ? "新建收货地址" : "修改收货地址");
    // Every lambda holds the page weakly, so buttons and gestures do not keep it alive and do
    // nothing once it is gone.
    checkout::addTitleBarButton(*this, "保存", 270, 36, [weak = weakSelf<NewOrEditShippingAddrVC>()] {
        if (auto page = weak.lock())
            page->btnSaveAction();
    });
    // A tap on the title bar ends whatever is in progress: the table animates back to its resting
    // frame, each entry gives up the keyboard, and an open picker closes.
    auto barTap = std::make_shared<TapGestureRecognizer>();
    barTap->onAction = [weak = weakSelf<NewOrEditShippingAddrVC>()](GestureRecognizer&) {
        if (auto page = weak.lock()) {
            page->keyboardWillHide();
            page->endAllEditing();
            page->cancelLocatePicker();
        }
    };
    titleBar()->addGestureRecognizer(barTap);

    Rect screen = Screen::main().bounds();
    auto content = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    content->setBackgroundColor(theme::pageBackground);
    view()->addSubview(content);
    m_scroll = std::make_shared<ScrollView>(content->bounds());
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    // The content height is one point more than the visible height, so the scroll view always has
    // something to scroll.
    m_scroll->setContentSize(Size { screen.width, content->bounds().height + 1 });
    // A downward swipe dismisses only the street entry's keyboard; the three text fields keep
    // theirs.
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->setDirection(SwipeDirection::Down);
    swipe->onAction = [weak = weakSelf<NewOrEditShippingAddrVC>()](GestureRecognizer&) {
        if (auto page = weak.lock(); page && page->m_textView)
            page->m_textView->resignFirstResponder();
    };
    m_scroll->addGestureRecognizer(swipe);
    content->addSubview(m_scroll);

    // The table leaves kBottomBarHeight free below it; keyboardWillHide animates back to exactly
    // this frame.
    m_tableView
        = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - kTopAreaHeight - kBottomBarHeight });
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setScrollEnabled(false);
    // shared_from_this requires the page to be owned by a shared_ptr before viewDidLoad runs.
    m_tableView->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    m_tableView->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    m_scroll->addSubview(m_tableView);

    // The form's controls live as long as the page, so what is typed survives a redraw of the table.
    const char* placeholders[] = { "收货人姓名", "手机号码", "邮政编码" };
    const char* keys[] = { "receiveUserName", "receiveUserTel", "deliveryZip" };
    // Index i matches placeholders, keys and m_fields: 0 name, 1 phone, 2 postcode. Tags 1200 to
    // 1202 equal kNameTag, kPhoneTag and kZipTag.
    for (int i = 0; i < 3; ++i) {
        auto field = std::make_shared<TextField>(kRowTextFrame);
        field->setTag(kNameTag + i);
        field->setFont(Font::systemFont(16));
        field->setBackgroundColor(Color::clear());
        // Only the name field gets the default keyboard; phone and postcode both get the phone
        // pad.
        field->setKeyboardType(i == 0 ? KeyboardType::Default : KeyboardType::PhonePad);
        if (m_nType == 0) {
            field->setPlaceholder(placeholders[i]);
        } else {
            // In an edit all three fields share this placeholder, which shows only once a field is
            // cleared.
            field->setPlaceholder("请输入用户名");
            field->setText(stringOrEmpty(m_dictInfo[keys[i]]));
        }
        m_fields[i] = field;
    }
    // A new address starts with kRegionPrompt in the label, which btnSaveAction treats like empty,
    // so a region must be picked before saving.
    m_regionLabel = checkout::makeLabel(kRowTextFrame,
        m_nType == 0 ? kRegionPrompt : shipping_address::regionOf(m_dictInfo), 16, Color::black());
    m_regionLabel->setTag(kRegionTag);

    m_textView = std::make_shared<TextView>(kStreetFrame);
    m_textView->setFont(Font::systemFont(15));
    m_textView->setBackgroundColor(Color::clear());
    m_textView->setExclusiveTouch(true);
    m_textView->setDelegate(std::dynamic_pointer_cast<TextViewDelegate>(shared_from_this()));
    m_prompt = checkout::makeLabel(kStreetPromptFrame, kStreetPrompt, 14, Color::white(0.75, 1));
    // In an edit the street starts filled and without the prompt; updatePrompt attaches the prompt
    // again if the text is cleared.
    if (m_nType == 0)
        m_textView->addSubview(m_prompt);
    else
        m_textView->setText(stringOrEmpty(m_dictInfo["deliveryAddress"]));

    // The edited address's names and codes are loaded so a save without opening the picker sends
    // them unchanged, and so the picker opens on them; for a new address they stay empty until a
    // pick.
    if (m_nType != 0) {
        m_state = stringOrEmpty(m_dictInfo["provice"]);
        m_stateCode = stringOrEmpty(m_dictInfo["provicecode"]);
        m_city = stringOrEmpty(m_dictInfo["city"]);
        m_cityCode = stringOrEmpty(m_dictInfo["citycode"]);
        m_district = stringOrEmpty(m_dictInfo["deliveryArea"]);
        m_districtCode = stringOrEmpty(m_dictInfo["deliveryAreacode"]);
    }
    SystemLog::shared().write(format("%@", m_dictInfo));
}

double NewOrEditShippingAddrVC::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Heights are 320-point values times screenFactor(); on a 320-wide screen row 4 is 90 and the
    // others 43.
    return (indexPath.row == 4 ? kStreetRowHeight : kRowHeight) * screenFactor();
}

std::shared_ptr<TableViewCell> NewOrEditShippingAddrVC::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Each call makes a new cell with no reuse, and the shared control is moved into it.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "EditCell");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Color::white());
    auto content = cell->contentView();
    // The width is divided by screenFactor() because scaleSubviewsForScreen multiplies it back, so
    // the line spans the screen.
    double width = Screen::main().bounds().width / screenFactor();
    content->addSubview(checkout::makeLine({ 0, 0, width, 0.5 }, Color::lightGray()));
    std::shared_ptr<View> control;
    if (indexPath.row < 3)
        control = m_fields[indexPath.row];
    else if (indexPath.row == 3)
        control = m_regionLabel;
    else
        control = m_textView;
    // The control leaves its previous cell first, so it sits in one cell only. Its frame returns
    // to the 320-point value before the content is scaled again.
    control->removeFromSuperview();
    control->setFrame(indexPath.row == 4 ? kStreetFrame : kRowTextFrame);
    content->addSubview(control);
    // Only the region row gets a tap, which opens the area picker instead of editing text.
    if (indexPath.row == 3) {
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->onAction = [weak = weakSelf<NewOrEditShippingAddrVC>()](GestureRecognizer&) {
            if (auto page = weak.lock())
                page->openAreaPicker();
        };
        cell->addGestureRecognizer(tap);
    }
    scaleSubviewsForScreen(*content);
    return cell;
}

void NewOrEditShippingAddrVC::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    // The shared keyboard manager stays off while this page shows; the page moves the table
    // itself. viewWillDisappear turns it back on.
    KeyboardManager::shared().setEnabled(false);
    KeyboardManager::shared().setEnableAutoToolbar(false);
}

void NewOrEditShippingAddrVC::viewWillDisappear(bool animated)
{
    xBaseViewController::viewWillDisappear(animated);
    // Leaving the page ends editing and closes the picker before the keyboard manager is enabled
    // again.
    keyboardWillHide();
    endAllEditing();
    cancelLocatePicker();
    KeyboardManager::shared().setEnabled(true);
    KeyboardManager::shared().setEnableAutoToolbar(true);
}

void NewOrEditShippingAddrVC::endAllEditing()
{
    if (m_textView)
        m_textView->resignFirstResponder();
    for (const auto& field : m_fields)
        if (field)
            field->resignFirstResponder();
}

// Animates the table over 0.3 s back to the frame viewDidLoad gave it, undoing the lift of
// textViewDidBeginEditing. The table is captured weakly.
void NewOrEditShippingAddrVC::keyboardWillHide()
{
    if (!m_tableView)
        return;
    Rect screen = Screen::main().bounds();
    std::weak_ptr<TableView> table = m_tableView;
    Animation::animate(0.3, [table, screen] {
        if (auto view = table.lock())
            view->setFrame(Rect { 0, 0, screen.width, screen.height - kTopAreaHeight - kBottomBarHeight });
    });
}

void NewOrEditShippingAddrVC::textViewDidBeginEditing(TextView&)
{
    // Only a screen exactly 480 points high lifts the table, to y = -100 (kKeyboardLift), keeping
    // its size; other screens do not move it.
    if (Screen::main().bounds().height == 480) {
        std::weak_ptr<TableView> table = m_tableView;
        Animation::animate(0.25, [table] {
            if (auto view = table.lock()) {
                Rect frame = view->frame();
                view->setFrame(Rect { 0, -kKeyboardLift, frame.width, frame.height });
            }
        });
    }
    // The prompt disappears as soon as editing starts, before anything is typed.
    m_prompt->removeFromSuperview();
}

void NewOrEditShippingAddrVC::textViewDidEndEditing(TextView& textView)
{
    keyboardWillHide();
    textView.resignFirstResponder();
}

void NewOrEditShippingAddrVC::textViewDidChange(TextView&)
{
    updatePrompt();
}

// Attaching and then detaching when there is text leaves the prompt shown exactly while the street
// entry is empty.
void NewOrEditShippingAddrVC::updatePrompt()
{
    if (!m_prompt->superview())
        m_textView->addSubview(m_prompt);
    if (!m_textView->text().empty())
        m_prompt->removeFromSuperview();
}

void NewOrEditShippingAddrVC::openAreaPicker()
{
    // Editing ends and any earlier picker closes first, so one picker at most is open and no
    // keyboard covers the wheel.
    keyboardWillHide();
    endAllEditing();
    cancelLocatePicker();
    m_locatePicker = HZAreaPickerView::initWithStyle(view()->bounds(),
        std::dynamic_pointer_cast<HZAreaPickerDelegate>(shared_from_this()));
    // A tap above the wheel closes the picker.
    auto tap = std::make_shared<TapGestureRecognizer>();
    // Only touches above the wheel (y below the picker's height minus kWheelHeight) reach this
    // tap; touches on the wheel do not. The picker is held weakly by its own recognizer.
    tap->shouldReceiveTouch = [weak = std::weak_ptr<HZAreaPickerView>(m_locatePicker)](GestureRecognizer&, const Touch& touch) {
        auto picker = weak.lock();
        return picker && touch.locationIn(picker.get()).y < picker->bounds().height - HZAreaPickerView::kWheelHeight;
    };
    tap->onAction = [weak = weakSelf<NewOrEditShippingAddrVC>()](GestureRecognizer&) {
        if (auto page = weak.lock())
            page->cancelLocatePicker();
    };
    m_locatePicker->addGestureRecognizer(tap);
    m_locatePicker->showInView(*view());
    // The wheel starts on the kept codes: the edited address's, the last pick, or empty for a new
    // address.
    m_locatePicker->setPickerView(m_stateCode, m_cityCode, m_districtCode);
}

void NewOrEditShippingAddrVC::cancelLocatePicker()
{
    if (!m_locatePicker)
        return;
    // m_locatePicker is emptied before cancelPicker runs, so any callback during cancelling sees
    // no picker, and a second call returns early.
    auto picker = std::move(m_locatePicker);
    picker->cancelPicker();
    picker->delegate.reset();
}

// Each wheel change updates the label (the three names joined without a separator) and all six
// region strings at once.
void NewOrEditShippingAddrVC::pickerDidChaneStatus(HZAreaPickerView& picker)
{
    const HZLocation& location = picker.locate();
    m_regionLabel->setText(location.state + location.city + location.district);
    m_state = location.state;
    m_stateCode = location.stateCode;
    m_city = location.city;
    m_cityCode = location.cityCode;
    m_district = location.district;
    m_districtCode = location.districtCode;
    SystemLog::shared().write(m_state + " " + m_stateCode + " " + m_city + " " + m_cityCode + " " + m_district + " "
        + m_districtCode);
}

void NewOrEditShippingAddrVC::btnSaveAction()
{
    // One save at a time: a second one could store the address twice.
    if (runningRequest())
        return;
    keyboardWillHide();
    // Fields give up the keyboard one by one; the first entry that checkInput rejects stops the
    // save and leaves later fields untouched.
    for (const auto& field : m_fields) {
        field->resignFirstResponder();
        if (!checkInput(field->text()))
            return;
    }
    if (!checkInput(m_textView->text()))
        return;

    std::string name = m_fields[0]->text();
    std::string phone = m_fields[1]->text();
    std::string zip = m_fields[2]->text();
    std::string street = m_textView->text();
    // Checks run in the order name, phone, region, street, and the first failure alerts. The
    // postcode may be empty.
    if (name.empty()) {
        presentMessageAlert("收货人姓名不能为空");
        return;
    }
    if (phone.empty()) {
        presentMessageAlert("手机号码不能为空");
        return;
    }
    if (m_regionLabel->text().empty() || m_regionLabel->text() == kRegionPrompt) {
        presentMessageAlert("省、市、区不能为空");
        return;
    }
    if (street.empty()) {
        presentMessageAlert("详细地址不能为空");
        return;
    }

    // A new address sends empty id and payer fields. Its "isdefult" is "1" when no default is
    // cached and "0" otherwise. An edit resends the stored values.
    bool isNew = m_nType == 0;
    Value params = withSessionToken(Value::object({
        { "consignee_id", isNew ? std::string() : stringOrEmpty(m_dictInfo["consignee_id"]) },
        { "pay_username", isNew ? std::string() : stringOrEmpty(m_dictInfo["pay_username"]) },
        { "pay_usertel", isNew ? std::string() : stringOrEmpty(m_dictInfo["pay_usertel"]) },
        { "isdefult",
            isNew ? std::string(shipping_address::cachedDefault() ? "0" : "1") : stringOrEmpty(m_dictInfo["isdefult"]) },
        { "receiveUserName", name },
        { "receiveUserTel", phone },
        { "provice", m_state },
        { "provicecode", m_stateCode },
        { "city", m_city },
        { "citycode", m_cityCode },
        { "deliveryArea", m_district },
        { "deliveryAreacode", m_districtCode },
        { "deliveryAddress", street },
        { "deliveryZip", zip },
    }));
    // startRequest makes this the page's running request, which the runningRequest check above
    // guards.
    startRequest(NetWebServiceRequest::requestActionURL(kEditBookAction, params), kEditBookTag);
}

void NewOrEditShippingAddrVC::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    auto accepted = acceptedReply(request, text, kNetworkPoorTextAlt);
    // Nothing follows unless acceptedReply yields an accepted reply whose data is an object.
    if (!accepted)
        return;
    const ServerReply& reply = *accepted;
    const Value& saved = reply.data();
    if (!saved.isObject())
        return;
    // An edit passes the whole saved object to the delegate; a new address passes only its id.
    if (auto listener = delegate.lock()) {
        if (m_nType != 0)
            listener->ModityReceiveAddr(saved);
        else
            listener->choseReceiveAddr(shipping_address::idOf(saved));
    }
    // With no default cached, the saved address becomes it; otherwise addressSaved receives it.
    if (!shipping_address::cachedDefault())
        shipping_address::storeDefault(saved);
    else
        shipping_address::addressSaved(saved);
    // The page closes only while it is the top page; otherwise it stays.
    if (auto nav = navigationControllerIfOnTop())
        nav->popViewControllerAnimated(true);
}

void NewOrEditShippingAddrVC::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestFailedWithText(request, kNetworkPoorTextAlt);
}
