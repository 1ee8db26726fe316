/*
 * Implements the shared session store. It covers a lazily created single instance, a SQLite option
 * cache reopened by each operation, push-tag registration with retries, and a dimmed share sheet
 * with a text-message path. Every cache operation first goes through preparedDatabasePath(), so
 * the file and table exist before the first open. Failures are logged, not thrown. Push
 * registration bumps a generation counter, so answers to a replaced registration are ignored. The
 * share sheet and dim view stay in members until a new share replaces them or a successful share
 * removes them.
 */
#include "core/UserSqlList.h"

#include "platform/ui/animation.h"
#include "platform/ui/screen.h"
#include "platform/ui/tap.h"
#include "platform/ui/window.h"
#include "platform/foundation/files.h"
#include "platform/vendors/push_client.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"

#include <sqlite3.h>

#include <array>
#include <mutex>
#include <string_view>
#include <utility>

using platform::Value;

namespace {

// Guards only the creation and release of s_shared; the instance's own fields are not locked.
std::mutex s_sharedLock;
// Owned by a shared_ptr so that shared_from_this and weak_from_this work on the instance.
std::shared_ptr<UserSqlList> s_shared;

// The outcomes of the cache operations go to the system log instead of to the caller.
void log(std::string_view line)
{
    platform::SystemLog::shared().write(line);
}

// ---- the cache file: one connection and one statement per operation ----

constexpr const char* kCreateTable
    = "CREATE TABLE IF NOT EXISTS color_size_list(id INTEGER PRIMARY KEY AUTOINCREMENT,goods_id varchar(50),"
      "sku_id varchar(50),stock varchar(10),color_id varchar(20),color_title varchar(20),"
      "color_basetitle varchar(20),unit_id varchar(20),unit_title varchar(20),unit_basetitle varchar(20),"
      "package_id varchar(20),package_title varchar(20),package_basetitle varchar(20))";

// The columns after "id", in table order; also the keys of a record.
constexpr std::array<const char*, 12> kRecordColumns {
    "goods_id", "sku_id", "stock",
    "color_id", "color_title", "color_basetitle",
    "unit_id", "unit_title", "unit_basetitle",
    "package_id", "package_title", "package_basetitle",
};

// Parameter i+1 is bound from kRecordColumns[i], so both lists must keep the same order.
constexpr const char* kInsert
    = "INSERT INTO color_size_list(goods_id,sku_id,stock,color_id,color_title,color_basetitle,unit_id,"
      "unit_title,unit_basetitle,package_id,package_title,package_basetitle) "
      "VALUES(?,?,?,?,?,?,?,?,?,?,?,?)";

// The always-true "where 1=1" lets each filter condition be appended as " and column=?" without
// tracking which one comes first.
constexpr const char* kSelectRows
    = "select id,goods_id,sku_id,stock,color_id,color_title,color_basetitle,unit_id,unit_title,"
      "unit_basetitle,package_id,package_title,package_basetitle from color_size_list where 1=1";

// With this deleter, a connection closes on every return path of an operation.
struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// Statements are declared after their connection in each operation, so they are finalized before
// it closes.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The cache file, or nothing when it does not open. An operation never creates the file: only
// accessSqlite() does, together with the table.
Connection openExisting(const std::string& path, int flags = SQLITE_OPEN_READWRITE)
{
    sqlite3* raw = nullptr;
    // SQLite usually hands back a handle even when opening fails; wrapping it before the status
    // check makes sure that handle is still closed.
    int status = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Connection db(raw);
    if (status != SQLITE_OK)
        return nullptr;
    return db;
}

Statement prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        // On failure the handle is normally left null, and finalizing null does nothing.
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

bool bindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time, so a temporary string, such as
    // the result of describe() in addNewsOneRecord, may end before the step.
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

std::string columnText(sqlite3_stmt* statement, int column)
{
    auto* text = sqlite3_column_text(statement, column);
    if (!text)
        return {};
    // The length comes from sqlite3_column_bytes, read after sqlite3_column_text, so no terminator
    // search is needed; a NULL column gives an empty string.
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::string columnInteger(sqlite3_stmt* statement, int column)
{
    // A NULL value reads as 0 and becomes "0".
    return std::to_string(sqlite3_column_int64(statement, column));
}

// Runs a select whose values are all bound already and turns each row into a dictionary.
template<typename MakeRow>
platform::Array collectRows(sqlite3_stmt* statement, MakeRow makeRow)
{
    platform::Array rows;
    int status;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW)
        rows.push_back(makeRow(statement));
    // A step error partway through drops the rows already collected, so the caller gets an empty
    // list, never a partial one.
    if (status != SQLITE_DONE) {
        log("查询记录失败！～");
        return {};
    }
    return rows;
}

}

UserSqlList& UserSqlList::shareUserSqlList(CacheFile cacheFile)
{
    std::lock_guard lock(s_sharedLock);
    if (!s_shared) {
        // Built with new because the constructor is private to the class.
        s_shared = std::shared_ptr<UserSqlList>(new UserSqlList);
        if (cacheFile == CacheFile::Now) {
            s_shared->accessSqlite();
        } else {
            // The weak capture lets resetSharedForTests() drop the instance before this runs.
            // preparedDatabasePath() skips the work when an earlier operation has already prepared
            // the file.
            platform::RunLoop::main().post([weak = std::weak_ptr<UserSqlList>(s_shared)] {
                if (auto store = weak.lock())
                    store->preparedDatabasePath();
            });
        }
    }
    // The reference stays valid only until resetSharedForTests() drops the instance.
    return *s_shared;
}

const std::string& UserSqlList::preparedDatabasePath()
{
    // accessSqlite() sets the path before anything else, so a failed creation is not tried again
    // by later operations.
    if (databasePath.empty())
        accessSqlite();
    return databasePath;
}

void UserSqlList::resetSharedForTests()
{
    std::shared_ptr<UserSqlList> dropped;
    {
        std::lock_guard lock(s_sharedLock);
        // The instance is moved out under the lock but destroyed when the function returns, so its
        // destructor runs outside the lock.
        dropped = std::move(s_shared);
    }
}

UserSqlList::~UserSqlList()
{
    // Stops a pending push-tag retry from firing.
    if (m_pushTagRepeat)
        m_pushTagRepeat->invalidate();
}

// ---- option cache ----

void UserSqlList::accessSqlite()
{
    databasePath = platform::files::join(platform::files::cachesFolder(), "sqlite.sqlite");
    // An existing file is left untouched and no table is created in it.
    if (platform::files::exists(databasePath))
        return;
    // An empty file is an empty database; made first so that the cache (and its journal, which takes the
    // file's mode) is the owner's alone.
    if (!platform::files::atomicWrite(databasePath, "", 0600)) {
        log("创建/打开数据库失败");
        return;
    }
    // The file already exists at this point; the table is made in the empty database.
    auto db = openExisting(databasePath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db) {
        log("创建/打开数据库失败");
        return;
    }
    if (sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK)
        log("创建附件表失败");
}

std::int32_t UserSqlList::addNewsOneRecord(const Value& record)
{
    // Opened without the create flag, so a file deleted after preparation makes the operation fail
    // instead of producing a database with no table.
    auto db = openExisting(preparedDatabasePath());
    if (!db) {
        log("创建/打开数据库失败");
        return 0;
    }
    bool stored = false;
    if (auto statement = prepare(db.get(), kInsert)) {
        bool bound = true;
        for (std::size_t i = 0; i < kRecordColumns.size(); ++i)
            bound = bound && bindText(statement.get(), static_cast<int>(i + 1), platform::describe(record.find(kRecordColumns[i])));
        stored = bound && sqlite3_step(statement.get()) == SQLITE_DONE;
    }
    log(stored ? "存储记录成功！～" : "存储记录失败！～");
    // The return value is 0 whether or not the insert succeeded.
    return 0;
}

platform::Array UserSqlList::selectAllNewsRecordByFilter(const OptionFilter& filter)
{
    auto db = openExisting(preparedDatabasePath());
    if (!db) {
        log("创建/打开数据库失败");
        return {};
    }
    std::string sql = kSelectRows;
    std::vector<const std::string*> values;
    auto condition = [&](const char* column, const std::optional<std::string>& title) {
        if (!title)
            return;
        sql += " and ";
        sql += column;
        sql += "=?";
        // The pointer refers into the filter, which outlives the statement. Example: a colour and
        // a package title give "... and color_title=? and package_title=? order by id", bound to
        // parameters 1 and 2.
        values.push_back(&*title);
    };
    condition("color_title", filter.colorTitle);
    condition("unit_title", filter.unitTitle);
    condition("package_title", filter.packageTitle);
    sql += " order by id";

    auto statement = prepare(db.get(), sql);
    bool bound = statement != nullptr;
    // Binding stops at the first failure, and the whole query then returns empty.
    for (std::size_t i = 0; bound && i < values.size(); ++i)
        bound = bindText(statement.get(), static_cast<int>(i + 1), *values[i]);
    if (!bound) {
        log("查询记录失败！～");
        return {};
    }
    return collectRows(statement.get(), [](sqlite3_stmt* row) {
        platform::Object record;
        record.set("id", columnInteger(row, 0));
        for (std::size_t i = 0; i < kRecordColumns.size(); ++i) {
            int column = static_cast<int>(i + 1);
            // Result column i+1 matches kRecordColumns[i] because column 0 is id. Column 3 is
            // "stock" and is read as an integer; every other column is read as text.
            record.set(kRecordColumns[i], column == 3 ? columnInteger(row, column) : columnText(row, column));
        }
        return Value(std::move(record));
    });
}

platform::Array UserSqlList::selectAllDistinctRecordByDimension(OptionDimension dimension)
{
    auto db = openExisting(preparedDatabasePath());
    if (!db) {
        log("创建/打开数据库失败");
        return {};
    }
    // Each distinct triple once, in the order of the first row that holds it.
    const char* sql = nullptr;
    switch (dimension) {
    case OptionDimension::Color:
        sql = "select color_id,color_title,color_basetitle from color_size_list"
              " group by color_id,color_title,color_basetitle order by min(id)";
        break;
    case OptionDimension::Unit:
        sql = "select unit_id,unit_title,unit_basetitle from color_size_list"
              " group by unit_id,unit_title,unit_basetitle order by min(id)";
        break;
    case OptionDimension::Package:
        sql = "select package_id,package_title,package_basetitle from color_size_list"
              " group by package_id,package_title,package_basetitle order by min(id)";
        break;
    }
    auto statement = prepare(db.get(), sql);
    if (!statement) {
        log("查询记录失败！～");
        return {};
    }
    return collectRows(statement.get(), [](sqlite3_stmt* row) {
        // Each part is read as text, whatever type is stored; NULL gives "".
        return Value::object({
            { "distinct_id", columnText(row, 0) },
            { "distinct_title", columnText(row, 1) },
            { "distinct_basetitle", columnText(row, 2) },
        });
    });
}

void UserSqlList::deleteAllNewsRecord()
{
    auto db = openExisting(preparedDatabasePath());
    if (!db) {
        log("创建/打开数据库失败");
        return;
    }
    auto statement = prepare(db.get(), "delete from color_size_list");
    // Counts as a failure when the statement could not be prepared or the step did not finish.
    bool deleted = statement && sqlite3_step(statement.get()) == SQLITE_DONE;
    log(deleted ? "删除记录成功！～" : "删除记录失败！～");
}

// ---- login ----

void UserSqlList::updateStoreInfoByLogin(const Value& data)
{
    using platform::stringOrEmpty;

    // Assigned from strings rather than literals: g++ 12 misreads the literal form at -O2 (-Wrestrict).
    m_commitActivityid = std::string("0");
    m_commitOrderStyleid = std::string("0");

    auto& defaults = platform::UserDefaults::standard();
    // The login flag is saved before the reply's fields are read.
    defaults.setBool("ISLOGIN", true);
    defaults.synchronize();

    m_isShowPhoneNo = std::to_string(platform::intValue(data["isShowPhoneNo"]));
    m_weNumber = data["weixinNum"];
    m_storeUrl = data["storeUrl"];
    m_totalProfits = platform::floatValue(data["profit"]);
    m_myorderrate = stringOrEmpty(data["myorderrate"]);
    m_myAvailableTotalRebate = stringOrEmpty(data["availableTotalRebate"]);
    m_storeLogo = data["storeLogo"];
    m_storeName = data["storeName"];
    // "id" is read twice: as a number for m_storeID and as text for m_InvitationCode.
    m_storeID = platform::intValue(data["id"]);
    m_InvitationCode = stringOrEmpty(data["id"]);
    m_token = data["token"];
    m_themeId = platform::intValue(data["themeId"]);
    m_bankBinded = platform::boolValue(data["bankBinded"]);
    m_jpushid = stringOrEmpty(data["jpushid"]);
    m_jpushGroupId = stringOrEmpty(data["jpushGroupId"]);
    m_show_tuneo = stringOrEmpty(data["show_tuneo"]);

    // Runs after m_jpushid and m_jpushGroupId are assigned, because the registration reads them.
    setJpushTags();

    // Example: no stored value, or "1", sets "1"; a stored "0" is kept, so the tips stay off.
    if (defaults.stringForKey("tuneo_tips_show") != std::optional<std::string>("0")) {
        defaults.setString("tuneo_tips_show", "1");
        defaults.synchronize();
    }
}

// ---- push tags ----

void UserSqlList::setJpushTags()
{
    // A new generation makes answers still in flight from the previous registration count for
    // nothing. The retry count restarts, and a pending retry is cancelled.
    ++m_pushTagGeneration;
    m_pushTagRepeats = 0;
    if (m_pushTagRepeat) {
        m_pushTagRepeat->invalidate();
        m_pushTagRepeat.reset();
    }
    registerPushTags();
}

void UserSqlList::registerPushTags()
{
    // The generation has already moved on here, so even with no ids, the older answers are
    // ignored.
    if (!m_jpushid || !m_jpushGroupId)
        return;
    // The ids are taken here, on the main thread; the background block only talks to the push client.
    std::set<std::string> tags { *m_jpushGroupId, *m_jpushid };
    // Weak, so the background work and the answer do not keep the store alive.
    std::weak_ptr<UserSqlList> weakSelf = weak_from_this();
    auto generation = m_pushTagGeneration;
    // Mutable, so the captured tags can be moved into the client call.
    platform::RunLoop::main().runInBackground([tags = std::move(tags), weakSelf, generation]() mutable {
        platform::PushClient::shared().setTags(std::move(tags), {},
            [weakSelf, generation](int code, const std::set<std::string>& tags, const std::string& alias) {
                auto self = weakSelf.lock();
                // An answer to a registration that a newer one has replaced changes nothing.
                if (!self || self->m_pushTagGeneration != generation)
                    return;
                self->tagsAliasCallback(code, tags, alias);
            });
    });
}

void UserSqlList::tagsAliasCallback(int code, const std::set<std::string>&, const std::string&)
{
    // Codes up to 6000 end the registration without a retry.
    if (code <= 6000)
        return;
    const auto& settings = platform::Settings::current();
    // Example: with a limit of 3, retries happen while the count is 0, 1 and 2, then stop.
    if (m_pushTagRepeats >= settings.pushTagRetryLimit())
        return;
    ++m_pushTagRepeats;
    if (m_pushTagRepeat)
        m_pushTagRepeat->invalidate();
    std::weak_ptr<UserSqlList> weakSelf = weak_from_this();
    // The retry calls registerPushTags() rather than setJpushTags(), so the generation and the
    // count carry over between retries.
    m_pushTagRepeat = platform::RunLoop::main().callAfter(weakSelf, settings.pushTagRetryPause(), [weakSelf] {
        if (auto self = weakSelf.lock())
            self->registerPushTags();
    });
}

// ---- share sheet ----

namespace {

constexpr double kSheetSlideDuration = 0.2;
constexpr double kDimAlpha = 0.8;

// The shared address with the mark that it went out from this app.
std::string markedAsShared(const std::string& url)
{
    // Example: "a/p" becomes "a/p?isshared=ios" and "a/p?x=1" becomes "a/p?x=1&isshared=ios".
    return url + (url.find('?') != std::string::npos ? "&isshared=ios" : "?isshared=ios");
}

}

void UserSqlList::shareData(const platform::Value& shareDict, const std::shared_ptr<platform::ViewController>& page)
{
    using namespace platform;
    m_shareVC = page;
    m_shareDict = shareDict;
    // The old views are removed from the screen here; the members are replaced further down.
    if (m_blackBG)
        m_blackBG->removeFromSuperview();
    if (m_sheetView)
        m_sheetView->removeFromSuperview();

    auto window = Window::keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    // Without a root page, the page and dictionary are stored but no sheet is shown, and the
    // members still hold the removed views.
    if (!root)
        return;
    auto host = root->view();
    Rect screen = Screen::main().bounds();
    double width = screen.width;
    double height = screen.height;

    m_blackBG = std::make_shared<View>(Rect { 0, 0, width, height });
    m_blackBG->setBackgroundColor(Color::black());
    m_blackBG->setAlpha(kDimAlpha);
    host->addSubview(m_blackBG);

    // The sheet starts just below the screen and slides to the top. Example: with height 800, it
    // moves from y 800 to 0 in 0.2 seconds.
    m_sheetView = MySheetView::create({ 0, height, width, height });
    m_sheetView->setBackgroundColor(Color::clear());
    // shared_from_this needs the instance to be owned by a shared_ptr, which s_shared provides.
    m_sheetView->delegate = std::weak_ptr<MySheetViewDelegate>(shared_from_this());
    // A tap anywhere on the sheet slides it back down.
    onTap(*m_sheetView, this, &UserSqlList::removeShareView);
    host->addSubview(m_sheetView);
    animate(kSheetSlideDuration, [&] { m_sheetView->setFrame({ 0, 0, width, height }); }, {}, m_sheetView);

    auto& sheet = *m_sheetView;
    sheet.m_content = stringOrEmpty(shareDict["content"]);
    sheet.m_defaultContent = stringOrEmpty(shareDict["defaultcontent"]);
    sheet.m_title = stringOrEmpty(shareDict["title"]);
    sheet.m_url = markedAsShared(stringOrEmpty(shareDict["url"]));
    sheet.m_description = stringOrEmpty(shareDict["description"]);
    sheet.m_imageUrl = stringOrEmpty(shareDict["image"]);
    // The key is read as spelled ("isProudct").
    sheet.m_isShareProduct = boolValue(shareDict["isProudct"]);
    sheet.m_productId = stringOrEmpty(shareDict["productId"]);
}

void UserSqlList::removeShareView()
{
    using namespace platform;
    if (!m_sheetView)
        return;
    Rect screen = Screen::main().bounds();
    // The local copy keeps the sheet alive for the animation even if the member is replaced
    // meanwhile.
    auto sheet = m_sheetView;
    // Only moves the sheet off screen and hides the dim view; neither is removed from its
    // superview.
    animate(kSheetSlideDuration, [&] { sheet->setFrame({ 0, screen.height, screen.width, screen.height }); }, {}, sheet);
    if (m_blackBG)
        m_blackBG->setHidden(true);
}

void UserSqlList::shareSuccessed()
{
    if (m_blackBG)
        m_blackBG->removeFromSuperview();
    if (m_sheetView)
        m_sheetView->removeFromSuperview();
    // Releases both views, so the next removeShareView() does nothing until a new share.
    m_blackBG.reset();
    m_sheetView.reset();
}

void UserSqlList::openMessageView()
{
    using namespace platform;
    auto page = m_shareVC.lock();
    if (!page || !MessageComposeViewController::canSendText())
        return;
    auto composer = MessageComposeViewController::create();
    // Joined with no separators, and the address is taken as given, without the isshared mark that
    // the sheet's m_url carries. Example: "A", "B", "C" gives "ABC".
    composer->body = stringOrEmpty(m_shareDict["title"]) + stringOrEmpty(m_shareDict["content"]) + stringOrEmpty(m_shareDict["url"]);
    composer->messageComposeDelegate = std::weak_ptr<MessageComposeViewControllerDelegate>(shared_from_this());
    page->presentViewController(composer, true);
}

void UserSqlList::didFinishWithResult(platform::MessageComposeViewController& composer, platform::MessageComposeResult result)
{
    using namespace platform;
    switch (result) {
    // Only a sent message removes the share sheet and dim view.
    case MessageComposeResult::Sent:
        SystemLog::shared().write("Message sent");
        shareSuccessed();
        break;
    case MessageComposeResult::Cancelled:
        SystemLog::shared().write("Message cancelled");
        break;
    case MessageComposeResult::Failed:
        SystemLog::shared().write("Message failed");
        break;
    }
    // The composer is dismissed whatever the result, provided the sharing page still exists.
    if (auto page = m_shareVC.lock())
        page->dismissViewControllerAnimated(true);
    (void)composer;
}
