/*
 * Tests the shipping-address pages (the address book list, the choice page, the detail page, the
 * editor and the area picker) against scripted replies from CheckoutTest. Pages are shown on a
 * navigation stack and load their list from GainBook; deleting, making a default and saving go to
 * CancelBook, SettingDefaultBook and EditBook. Tests read the recorded request fields, the default
 * cached by shipping_address, the chosen consignee id in the shared UserSqlList, delegate calls
 * caught by Listener, alerts and the navigation stack. The picker tests use a small area tree and
 * a listener that counts the changes the picker reports.
 */
#include "checkout_fixture.h"

#include "checkout/AddrListCell.h"
#include "checkout/ChoseAddrViewController.h"
#include "checkout/DetailShippingAddrVC.h"
#include "checkout/HZAreaPickerView.h"
#include "checkout/NewOrEditShippingAddrVC.h"
#include "checkout/ShippingAddrListVC.h"
#include "checkout/ShippingAddress.h"
#include "core/UIHelpers.h"
#include "platform/testing/text_input_driver.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_inspector.h"

using namespace checkout_test;
using platform::ScriptedReply;
using platform::Value;
namespace TextInputDriver = platform::TextInputDriver;

namespace {

// Request keys as the scripted transport records them; requestsTo() looks requests up by these.
const char* const kGainBook = "StoreServer/Store/GainBook";
const char* const kCancelBook = "StoreServer/Store/CancelBook";
const char* const kSetDefault = "StoreServer/Store/SettingDefaultBook";
const char* const kEditBook = "StoreServer/Store/EditBook";

class AddressBookTest : public CheckoutTest {
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        // Deleting and making a default succeed unless a test scripts otherwise, so only failures
        // need scripting.
        transport->setReply(kCancelBook, ScriptedReply::text(reply("", 1000, "操作成功")));
        transport->setReply(kSetDefault, ScriptedReply::text(reply("", 1000, "操作成功")));
    }

    // Scripts the list reply before the page is shown and drains afterwards, so its rows and any
    // follow-up request are in place when it returns.
    std::shared_ptr<ShippingAddrListVC> openBook(Value list)
    {
        transport->setReply(kGainBook, ScriptedReply::text(reply(std::move(list))));
        auto book = std::make_shared<ShippingAddrListVC>();
        show(book);
        driver.drain();
        return book;
    }

    // Taps where the text stands, as a finger would (title-bar buttons take taps through an area around them).
    void tapAtText(const std::string& text)
    {
        auto view = driver.viewWithText(text);
        ASSERT_TRUE(view) << text;
        driver.tapPoint(platform::ViewInspector::tapPointFor(*view));
    }

    // Each address has its own section with a single row 0; the cell is built through the page's
    // own data-source method.
    std::shared_ptr<AddrListCell> bookRow(ShippingAddrListVC& book, int section)
    {
        return std::dynamic_pointer_cast<AddrListCell>(
            book.cellForRowAtIndexPath(*book.tableView(), platform::IndexPath::forRow(0, section)));
    }
};

// Records what the address pages hand back, in call order.
struct Listener : ShippingAddrDelegate {
    std::vector<std::string> chosen;
    std::vector<Value> modified;
    void choseReceiveAddr(const std::string& id) override { chosen.push_back(id); }
    void ModityReceiveAddr(const Value& record) override { modified.push_back(record); }
};

// A city without districts and a province without cities exercise the picker's empty levels.
std::vector<Area> testAreas()
{
    return {
        { "北京市", "110000", { { "市辖区", "110100", { { "东城区", "110101", {} }, { "西城区", "110102", {} } } } } },
        { "广东省", "440000",
            { { "广州市", "440100", { { "荔湾区", "440103", {} } } }, { "东莞市", "441900", {} } } },
        { "测试省", "990000", {} },
    };
}

// Counts the changes the picker reports; setting the location in code must not add to it.
struct PickerListener : HZAreaPickerDelegate {
    int reports { 0 };
    void pickerDidChaneStatus(HZAreaPickerView&) override { ++reports; }
};

}

TEST_F(AddressBookTest, EmptyBookShowsNoRowsAndForgetsTheDefault)
{
    // A default cached earlier is dropped when the book comes back empty.
    shipping_address::storeDefault(address("501", "1"));
    auto book = openBook(Value::array());
    EXPECT_EQ(book->tableView()->numberOfSections(), 0);
    EXPECT_FALSE(shipping_address::cachedDefault());
}

TEST_F(AddressBookTest, ASingleAddressBecomesTheDefault)
{
    // The chosen consignee id is seeded to show that loading a single address clears it.
    UserSqlList::shareUserSqlList().m_consignee_id = "501";
    // The only address is not marked default, so the page sends SettingDefaultBook for it and the
    // row then shows the default prefix.
    auto book = openBook(Value::array({ address("501", "0") }));
    auto sent = transport->requestsTo(kSetDefault);
    ASSERT_EQ(sent.size(), 1u);
    // Five common signed fields come first, then the token and the address id.
    EXPECT_EQ(sent[0].fieldNames(), (std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest", "token", "consignee_id" }));
    EXPECT_EQ(sent[0].field("consignee_id"), "501");
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_consignee_id, "");
    auto row = bookRow(*book, 0);
    EXPECT_EQ(row->m_addr->text(), "[默认]北京市市辖区东城区东四北大街107号");
    ASSERT_TRUE(shipping_address::cachedDefault());
    // The cached default carries isdefult "1" after the change.
    EXPECT_EQ((*shipping_address::cachedDefault())["isdefult"], Value("1"));
}

TEST_F(AddressBookTest, DeletingActsOnTheAddressIdAndKeepsADefault)
{
    auto book = openBook(Value::array({ address("501", "1"), address("502", "0", "李娜"), address("503", "0", "赵敏") }));
    // The second address is also the chosen one, so deleting it must clear the chosen id.
    UserSqlList::shareUserSqlList().m_consignee_id = "502";

    // A non-default address goes; nothing else changes.
    book->commitEditingStyle(*book->tableView(), platform::TableViewCellEditingStyle::Delete, platform::IndexPath::forRow(0, 1));
    // The id is cleared synchronously, before the request has even been drained.
    EXPECT_EQ(UserSqlList::shareUserSqlList().m_consignee_id, "") << "the chosen address is forgotten first";
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kCancelBook).at(0).field("consignee_id"), "502");
    EXPECT_TRUE(transport->requestsTo(kSetDefault).empty());
    ASSERT_EQ(book->addresses().size(), 2u);
    EXPECT_EQ(shipping_address::idOf(book->addresses()[1]), "503");

    // The default goes: the first remaining one is made the default.
    transport->setReply(kCancelBook, ScriptedReply::text(reply("", 1000, "")).after(1));
    book->commitEditingStyle(*book->tableView(), platform::TableViewCellEditingStyle::Delete, platform::IndexPath::forRow(0, 0));
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kCancelBook).at(1).field("consignee_id"), "501");
    driver.advance(1.5);
    ASSERT_EQ(book->addresses().size(), 1u);
    // Deleting the default makes the first remaining address the new default, both on the server
    // and in the cache.
    EXPECT_EQ(transport->requestsTo(kSetDefault).at(0).field("consignee_id"), "503");
    EXPECT_EQ(shipping_address::idOf(*shipping_address::cachedDefault()), "503");

    // The last one goes: no default is left.
    book->commitEditingStyle(*book->tableView(), platform::TableViewCellEditingStyle::Delete, platform::IndexPath::forRow(0, 0));
    driver.advance(2);
    EXPECT_EQ(book->addresses().size(), 0u);
    EXPECT_FALSE(shipping_address::cachedDefault());
}

TEST_F(AddressBookTest, RefusedOrFailedDeleteKeepsTheRow)
{
    struct Case {
        const char* what;
        ScriptedReply answer;
        const char* alert;
    };
    // An empty alert text stands for "no alert expected", in which case the session-expired
    // notification is expected instead.
    for (const auto& c : std::vector<Case> { { "refused", ScriptedReply::text(reply("", 2001, "地址使用中")), "地址使用中" },
             { "not JSON", ScriptedReply::text("oops"), "您的网络好像不太给力哦～" },
             { "no connection", ScriptedReply::noConnection(), "您的网络好像不太给力哦～" },
             { "session expired", ScriptedReply::text(reply("", 1009)), "" } }) {
        SCOPED_TRACE(c.what);
        platform::AlertView::resetForTests();
        auto book = openBook(Value::array({ address("501", "1"), address("502", "0") }));
        transport->setReply(kCancelBook, c.answer);
        driver.recordNotifications();
        book->commitEditingStyle(*book->tableView(), platform::TableViewCellEditingStyle::Delete, platform::IndexPath::forRow(0, 1));
        driver.drain();
        // On every failure both rows stay in the list.
        EXPECT_EQ(book->addresses().size(), 2u);
        if (*c.alert) {
            EXPECT_EQ(alertMessage(), c.alert);
        } else {
            EXPECT_FALSE(driver.topAlert());
            auto names = driver.postedNotificationNames();
            EXPECT_NE(std::find(names.begin(), names.end(), "GETSESSION"), names.end());
        }
    }
}

TEST_F(AddressBookTest, ChoicePageMarksTheDefaultAndTheChosenAddress)
{
    UserSqlList::shareUserSqlList().m_consignee_id = "502";
    transport->setReply(kGainBook, ScriptedReply::text(reply(Value::array({ address("501", "2"), address("502", "1", "李娜") }))));
    auto listener = std::make_shared<Listener>();
    auto root = std::make_shared<xBaseViewController>();
    auto nav = show(root);
    auto choice = std::make_shared<ChoseAddrViewController>();
    // A freshly built choice page starts out using the default address.
    EXPECT_TRUE(UserSqlList::shareUserSqlList().m_is_use_default);
    choice->delegate = listener;
    nav->pushViewController(choice, false);
    driver.drain();

    auto first = std::dynamic_pointer_cast<AddrListCell>(choice->cellForRowAtIndexPath(*choice->tableView(), platform::IndexPath::forRow(0, 0)));
    auto second = std::dynamic_pointer_cast<AddrListCell>(choice->cellForRowAtIndexPath(*choice->tableView(), platform::IndexPath::forRow(1, 0)));
    // Only isdefult "1" counts as default; "2" gets neither the prefix nor the highlighted name
    // colour.
    EXPECT_EQ(first->m_addr->text(), "北京市市辖区东城区东四北大街107号") << "\"2\" is no default here";
    EXPECT_EQ(second->m_addr->text(), "[默认]北京市市辖区东城区东四北大街107号");
    EXPECT_EQ(second->m_receiveUserName->textColor(), colorFromHexString("f02896"));
    EXPECT_EQ(first->m_receiveUserName->textColor(), platform::Color::black());

    // Selecting a row reports its id to the delegate and pops back one second later.
    choice->didSelectRowAtIndexPath(*choice->tableView(), platform::IndexPath::forRow(0, 0));
    driver.advance(1);
    EXPECT_EQ(listener->chosen, std::vector<std::string> { "501" });
    EXPECT_EQ(driver.navigationClassNames(), std::vector<std::string> { "xBaseViewController" });
}

TEST_F(AddressBookTest, DetailPageShowsTheRecordAndDeletesIt)
{
    shipping_address::storeDefault(address("501", "1"));
    auto nav = show(std::make_shared<xBaseViewController>());
    auto detail = std::make_shared<DetailShippingAddrVC>();
    detail->m_dictInfo = address("501", "1");
    nav->pushViewController(detail, false);
    driver.drain();
    EXPECT_TRUE(driver.viewWithText("王小贝"));
    EXPECT_TRUE(driver.viewWithText("北京市市辖区东城区"));
    EXPECT_TRUE(driver.viewWithText("东四北大街107号"));

    // An edited record handed back by the editor replaces what the detail page shows.
    detail->ModityReceiveAddr(address("501", "1", "王大贝"));
    driver.drain();
    EXPECT_TRUE(driver.viewWithText("王大贝"));

    driver.tapText("删除收货地址");
    // Deleting sends the shown address's id, drops it as the cached default and pops back.
    driver.advance(1);
    EXPECT_EQ(transport->requestsTo(kCancelBook).at(0).field("consignee_id"), "501");
    EXPECT_FALSE(shipping_address::cachedDefault()) << "a deleted address is no longer the cached default";
    EXPECT_EQ(driver.navigationClassNames(), std::vector<std::string> { "xBaseViewController" });
}

// The links between the address pages, each through what the user taps: the choice page's "管理" opens the
// book, its "添加新地址" an empty editor, a row the address's detail, whose "修改" opens the editor on it.
TEST_F(AddressBookTest, TheAddressPagesLinkToEachOther)
{
    transport->setReply(kGainBook, ScriptedReply::text(reply(Value::array({ address("501", "1"), address("502", "0", "李娜") }))));
    auto nav = show(std::make_shared<ChoseAddrViewController>());
    nav->setNavigationBarHidden(true, false); // as in the app: the pages draw their own bars
    driver.drain();
    tapAtText("管理");
    driver.advance(1);
    auto book = std::dynamic_pointer_cast<ShippingAddrListVC>(driver.topPage());
    ASSERT_TRUE(book);

    tapAtText("添加新地址");
    driver.advance(1);
    auto fresh = std::dynamic_pointer_cast<NewOrEditShippingAddrVC>(driver.topPage());
    ASSERT_TRUE(fresh);
    // m_nType 0 opens an empty editor for a new address, 1 fills the form from the given record.
    EXPECT_EQ(fresh->m_nType, 0);
    EXPECT_EQ(fresh->titleLabel()->text(), "新建收货地址");
    EXPECT_EQ(fresh->field(NewOrEditShippingAddrVC::kNameTag)->text(), "");
    nav->popViewControllerAnimated(false);
    driver.advance(1);

    // The second section is the second address, whose detail then opens.
    book->didSelectRowAtIndexPath(*book->tableView(), platform::IndexPath::forRow(0, 1));
    driver.advance(1);
    auto detail = std::dynamic_pointer_cast<DetailShippingAddrVC>(driver.topPage());
    ASSERT_TRUE(detail);
    EXPECT_TRUE(driver.viewWithText("李娜"));
    tapAtText("修改");
    driver.advance(1);
    auto editor = std::dynamic_pointer_cast<NewOrEditShippingAddrVC>(driver.topPage());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->m_nType, 1);
    EXPECT_EQ(editor->titleLabel()->text(), "修改收货地址");
    EXPECT_EQ(editor->field(NewOrEditShippingAddrVC::kNameTag)->text(), "李娜");
    EXPECT_EQ(driver.navigationClassNames(), (std::vector<std::string> { "ChoseAddrViewController", "ShippingAddrListVC",
        "DetailShippingAddrVC", "NewOrEditShippingAddrVC" }));
}

// The editor's "保存" tapped again while a save is under way sends nothing more; once that save has been
// refused, the next "保存" sends the form again.
TEST_F(AddressBookTest, TheEditorsSecondSaveWaitsForTheFirst)
{
    // The refusal is delayed 1 second, so both taps land while the first save is still running.
    transport->setReply(kEditBook, ScriptedReply::text(reply("", 3001, "地址过多")).after(1));
    auto nav = show(std::make_shared<xBaseViewController>());
    nav->setNavigationBarHidden(true, false);
    auto editor = std::make_shared<NewOrEditShippingAddrVC>();
    editor->m_nType = 1;
    editor->m_dictInfo = address("501", "1");
    nav->pushViewController(editor, false);
    driver.drain();
    tapAtText("保存");
    tapAtText("保存");
    driver.drain();
    // Only the first tap sent anything.
    EXPECT_EQ(transport->requestsTo(kEditBook).size(), 1u);
    driver.advance(2);
    EXPECT_EQ(alertMessage(), "地址过多");
    platform::AlertView::resetForTests();
    EXPECT_EQ(driver.topPage(), editor);

    // After the refusal the page is idle again and a new tap resends the form with the same
    // address id.
    tapAtText("保存");
    driver.drain();
    auto sent = transport->requestsTo(kEditBook);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back().field("consignee_id"), "501");
}

TEST_F(AddressBookTest, EditorChecksTheFormInOrder)
{
    auto nav = show(std::make_shared<xBaseViewController>());
    auto editor = std::make_shared<NewOrEditShippingAddrVC>();
    nav->pushViewController(editor, false);
    driver.drain();
    // Setting the region label to the editor's prompt text stands for "no region chosen".
    auto fill = [&](const char* name, const char* phone, bool region, const char* street) {
        editor->field(NewOrEditShippingAddrVC::kNameTag)->setText(name);
        editor->field(NewOrEditShippingAddrVC::kPhoneTag)->setText(phone);
        editor->regionLabel()->setText(region ? "北京市市辖区东城区" : NewOrEditShippingAddrVC::kRegionPrompt);
        editor->streetView()->setText(street);
    };
    struct Case {
        const char* name;
        const char* phone;
        bool region;
        const char* street;
        const char* alert;
    };
    // Illegal characters (a double bar, a double quote) are checked before the empty name, phone,
    // region and street, in that order.
    for (const auto& c : std::vector<Case> { { "a||b", "138", true, "街", "您输入了非法字符" },
             { "王", "138", true, "街\"道", "您输入了非法字符" }, { "", "138", true, "街", "收货人姓名不能为空" },
             { "王", "", true, "街", "手机号码不能为空" }, { "王", "138", false, "街", "省、市、区不能为空" },
             { "王", "138", true, "", "详细地址不能为空" } }) {
        SCOPED_TRACE(c.alert);
        platform::AlertView::resetForTests();
        fill(c.name, c.phone, c.region, c.street);
        editor->btnSaveAction();
        EXPECT_EQ(alertMessage(), c.alert);
        // A refused form sends nothing.
        EXPECT_TRUE(transport->requestsTo(kEditBook).empty());
    }
    platform::AlertView::resetForTests();
    fill("a|b", "138", true, "街");
    editor->btnSaveAction();
    EXPECT_FALSE(driver.topAlert()) << "a single bar passes";
    EXPECT_EQ(transport->requestsTo(kEditBook).size(), 1u);
}

TEST_F(AddressBookTest, NewAddressIsSentCachedAndHandedBack)
{
    Value saved = address("503", "1", "赵敏");
    // The saved record comes back after 1 second, so the second save below falls while the first
    // is running.
    transport->setReply(kEditBook, ScriptedReply::text(reply(saved)).after(1));
    auto listener = std::make_shared<Listener>();
    auto nav = show(std::make_shared<xBaseViewController>());
    auto editor = std::make_shared<NewOrEditShippingAddrVC>();
    editor->delegate = listener;
    nav->pushViewController(editor, false);
    driver.drain();
    EXPECT_EQ(driver.navigationClassNames().back(), "NewOrEditShippingAddrVC");
    EXPECT_TRUE(driver.viewWithText("新建收货地址"));

    TextInputDriver::type(*editor->field(NewOrEditShippingAddrVC::kNameTag), "赵敏");
    TextInputDriver::type(*editor->field(NewOrEditShippingAddrVC::kPhoneTag), "13900139000");
    editor->openAreaPicker();
    driver.drain();
    ASSERT_TRUE(editor->picker());
    // Choosing the first row of the first wheel fills the region label with state, city and
    // district joined with no separator.
    editor->picker()->locatePicker()->userSelectRow(0, 0);
    driver.drain();
    EXPECT_EQ(editor->regionLabel()->text(), editor->m_state + editor->m_city + editor->m_district);
    TextInputDriver::type(*editor->streetView(), "王府井大街1号");
    editor->btnSaveAction();
    editor->btnSaveAction();
    driver.drain();
    auto sent = transport->requestsTo(kEditBook);
    ASSERT_EQ(sent.size(), 1u) << "a second save while the first is under way sends nothing";
    // After the common signed fields and the token the editor sends the whole form; consignee_id
    // is empty for a new address.
    EXPECT_EQ(sent[0].fieldNames(), (std::vector<std::string> { "v", "origin", "appkey", "timestamp", "digest", "token",
        "consignee_id", "pay_username", "pay_usertel", "isdefult", "receiveUserName", "receiveUserTel", "provice",
        "provicecode", "city", "citycode", "deliveryArea", "deliveryAreacode", "deliveryAddress", "deliveryZip" }));
    // With no default cached, a new address is sent as the default.
    EXPECT_EQ(sent[0].field("isdefult"), "1") << "nothing is cached yet";
    EXPECT_EQ(sent[0].field("deliveryZip"), "");
    EXPECT_EQ(sent[0].field("consignee_id"), "");
    driver.advance(2);
    // Once the reply arrives, the returned id goes to the delegate, the record becomes the cached
    // default and the editor pops.
    EXPECT_EQ(listener->chosen, std::vector<std::string> { "503" });
    EXPECT_EQ(shipping_address::idOf(*shipping_address::cachedDefault()), "503");
    EXPECT_EQ(driver.navigationClassNames(), std::vector<std::string> { "xBaseViewController" });
}

TEST_F(AddressBookTest, EditingTheCachedDefaultReplacesTheCache)
{
    shipping_address::storeDefault(address("501", "1"));
    Value saved = address("501", "1", "王大贝");
    transport->setReply(kEditBook, ScriptedReply::text(reply(saved)));
    auto listener = std::make_shared<Listener>();
    auto nav = show(std::make_shared<xBaseViewController>());
    auto editor = std::make_shared<NewOrEditShippingAddrVC>();
    editor->m_nType = 1;
    editor->m_dictInfo = address("501", "1");
    editor->delegate = listener;
    nav->pushViewController(editor, false);
    driver.drain();
    // The form is filled from the record, the region label joining province, city and district.
    EXPECT_EQ(editor->field(NewOrEditShippingAddrVC::kNameTag)->text(), "王小贝");
    EXPECT_EQ(editor->regionLabel()->text(), "北京市市辖区东城区");
    editor->btnSaveAction();
    driver.advance(1);
    auto sent = transport->requestsTo(kEditBook);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("consignee_id"), "501");
    // The address id, default flag and province code come from the edited record, and pay_username
    // keeps the record's original name.
    EXPECT_EQ(sent[0].field("isdefult"), "1");
    EXPECT_EQ(sent[0].field("provicecode"), "110000");
    EXPECT_EQ(sent[0].field("pay_username"), "王小贝");
    ASSERT_EQ(listener->modified.size(), 1u);
    // The returned record replaces the cached default because it has the same id.
    EXPECT_EQ((*shipping_address::cachedDefault())["receiveUserName"], Value("王大贝"));
}

TEST_F(AddressBookTest, EditorKeepsTheFormOnRefusalsAndOddReplies)
{
    struct Case {
        const char* what;
        ScriptedReply answer;
        const char* alert;
    };
    // A success whose Data is a plain string ("no record") leaves the editor open without any
    // alert.
    for (const auto& c : std::vector<Case> { { "refused", ScriptedReply::text(reply("", 2001, "地址过多")), "地址过多" },
             { "no record", ScriptedReply::text(reply("ok")), "" }, { "HTTP 502", ScriptedReply::withStatus(502), "您的网络好像不太给力哦～" },
             { "time-out", ScriptedReply::failure(platform::HttpError::timedOut()), "您的网络好像不太给力哦～" } }) {
        SCOPED_TRACE(c.what);
        platform::AlertView::resetForTests();
        transport->setReply(kEditBook, c.answer);
        auto nav = show(std::make_shared<xBaseViewController>());
        auto editor = std::make_shared<NewOrEditShippingAddrVC>();
        editor->m_nType = 1;
        editor->m_dictInfo = address("501", "1");
        nav->pushViewController(editor, false);
        driver.drain();
        editor->btnSaveAction();
        driver.advance(1);
        EXPECT_EQ(driver.navigationClassNames().back(), "NewOrEditShippingAddrVC");
        if (*c.alert) {
            EXPECT_EQ(alertMessage(), c.alert);
        } else {
            EXPECT_FALSE(driver.topAlert());
        }
        // Whatever the answer, no request is left running, so the form can be saved again.
        EXPECT_FALSE(editor->runningRequest()) << "the form may be saved again";
    }
}

TEST_F(AddressBookTest, AreaPickerStartsAtTheFirstAreasAndReportsOnlyMoves)
{
    auto listener = std::make_shared<PickerListener>();
    auto picker = HZAreaPickerView::initWithStyle({ 0, 0, 320, 568 }, listener, testAreas());
    // A new picker starts at the first province, its first city and that city's first district.
    EXPECT_EQ(picker->locate().state, "北京市");
    EXPECT_EQ(picker->locate().city, "市辖区");
    EXPECT_EQ(picker->locate().districtCode, "110101");

    // Setting by name reports nothing to the listener; the city without districts leaves the
    // district empty, and both wheels are at row 1.
    picker->setPickerViewByName("广东省", "东莞市", "");
    EXPECT_EQ(listener->reports, 0);
    EXPECT_EQ(picker->locate().cityCode, "441900");
    EXPECT_EQ(picker->locate().district, "") << "a city without districts";
    EXPECT_EQ(picker->locatePicker()->selectedRowInComponent(0), 1);
    EXPECT_EQ(picker->locatePicker()->selectedRowInComponent(1), 1);

    // A province that matches with a city that does not: its own first city, never the old one.
    picker->setPickerView("110000", "999999", "");
    EXPECT_EQ(picker->locate().state, "北京市");
    EXPECT_EQ(picker->locate().city, "市辖区");
    EXPECT_EQ(picker->locate().district, "东城区");

    // A user move reports once; a province without cities leaves the city and district codes
    // empty.
    picker->locatePicker()->userSelectRow(2, 0);
    EXPECT_EQ(listener->reports, 1);
    EXPECT_EQ(picker->locate().state, "测试省");
    EXPECT_EQ(picker->locate().city, "") << "a province without cities";
    EXPECT_EQ(picker->locate().districtCode, "");

    // Choosing the second province and then its first city makes two more reports, three in all.
    picker->locatePicker()->userSelectRow(1, 0);
    picker->locatePicker()->userSelectRow(0, 1);
    EXPECT_EQ(listener->reports, 3);
    EXPECT_EQ(picker->locate().district, "荔湾区");

    HZLocation before = picker->locate();
    // "0" as a province code leaves the location as it was while the first wheel shows row 0.
    picker->setPickerView("0", "", "");
    EXPECT_EQ(picker->locate().state, before.state) << "\"0\" leaves the location alone";
    EXPECT_EQ(picker->locatePicker()->selectedRowInComponent(0), 0);
}

TEST_F(AddressBookTest, TheAppsAreaListHoldsBeijingDongcheng)
{
    // With no area list given, the picker uses the app's own list, which must resolve these names
    // to their codes.
    auto picker = HZAreaPickerView::initWithStyle({ 0, 0, 320, 568 }, {});
    picker->setPickerViewByName("北京市", "市辖区", "东城区");
    EXPECT_EQ(picker->locate().stateCode, "110000");
    EXPECT_EQ(picker->locate().cityCode, "110100");
    EXPECT_EQ(picker->locate().districtCode, "110101");
}
