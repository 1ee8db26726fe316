#pragma once

#include "core/MySheetView.h"
#include "platform/foundation/value.h"
#include "platform/ui/message_compose_view_controller.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace platform {
class Timer;
class View;
class ViewController;
}


// The session store: the state every page shares while the app runs. It holds the logged-in owner's
// store data with the session token, the values that the checkout and payment pages hand to each other,
// a few display flags, the push-tag registration and the local option cache (the commodity options of
// the option picker, in <home>/Library/Caches/sqlite.sqlite).
//
// One shared instance, reached through shareUserSqlList(). Fields are plain members, read and written on
// the main thread. Nothing of it is written to disk except "ISLOGIN" and "tuneo_tips_show" in the user
// defaults (the password lives in the secure store and is not handled here).
class UserSqlList
    : public std::enable_shared_from_this<UserSqlList>
    , public MySheetViewDelegate
    , public platform::MessageComposeViewControllerDelegate {
public:
    // When the first use of the shared instance prepares the cache file: at once, or on the main loop's
    // next turn (the start-up, so that its first screen does not wait for the disk).
    enum class CacheFile { Now, OnNextTurn };
    // The shared instance, created on first use (which also prepares the cache file, at once unless
    // `cacheFile` says otherwise). An operation on the cache before the file is prepared prepares it first.
    static UserSqlList& shareUserSqlList(CacheFile cacheFile = CacheFile::Now);

    UserSqlList(const UserSqlList&) = delete;
    UserSqlList& operator=(const UserSqlList&) = delete;
    ~UserSqlList();

    // ---- login data, filled by updateStoreInfoByLogin() ----
    // Fields marked "as received" keep the reply's value (a number stays a number); null until a login
    // brings the key.

    platform::Value m_token;                // as received; the guest entry sets ""
    std::int32_t m_storeID { 0 };
    std::string m_InvitationCode;           // the store id as text
    platform::Value m_storeName;            // as received
    platform::Value m_storeLogo;            // as received (picture address)
    platform::Value m_storeUrl;             // as received (the owner's shop page)
    platform::Value m_weNumber;             // as received
    std::string m_isShowPhoneNo;            // "%d" of the reply's value
    std::int32_t m_themeId { 0 };
    bool m_bankBinded { false };
    float m_totalProfits { 0 };
    std::string m_myorderrate;
    std::string m_myAvailableTotalRebate;
    // The push ids: no value before the first login; a login always gives them a text (maybe empty).
    std::optional<std::string> m_jpushid;
    std::optional<std::string> m_jpushGroupId;
    std::string m_show_tuneo;               // "1" allows the partner-beans tips overlay

    // ---- hand-over between pages ----

    std::string m_commitActivityid;         // "0" after every login
    std::string m_commitOrderStyleid;       // "0" after every login
    std::string m_consignee_id;
    bool m_is_use_default { false };
    platform::Value _orderDic;              // the order being paid
    std::string m_payOrderNO;
    std::string m_payMoney;
    std::string m_payReceiveName;
    std::string m_payReceiveTel;
    std::string m_payReceiveAddr;
    std::string m_backUrl;
    bool m_bSuccessfulPayment { false };
    bool m_bNeedDetailAfterPaied { false };
    bool m_isWeixinPayResultCalled { false };
    std::string m_zorbyue;                  // currency balance
    platform::Value m_tuneoDict;            // one activity
    bool m_bIsActivityCommodity { false };  // an activity product list is open (set while one lives)
    platform::Value m_dictAd;               // start picture: "pic_url", "target_url"

    // ---- flags ----

    bool m_bIsLaunched { false };           // the main container has loaded its view
    bool m_hiddenMJ_footer { false };       // the pull-to-refresh footer takes its slim form

    // ---- option cache ----

    std::string databasePath;               // <home>/Library/Caches/sqlite.sqlite

    // Sets databasePath and, when no file is there yet, creates it with the table color_size_list.
    // An existing file is taken to hold the table.
    void accessSqlite();

    // Inserts one row from a dictionary with the keys "goods_id", "sku_id", "stock", "color_id",
    // "color_title", "color_basetitle", "unit_id", "unit_title", "unit_basetitle", "package_id",
    // "package_title", "package_basetitle"; each value is stored as its text ("%@"), a missing one as
    // "(null)". Always returns 0; the outcome goes to the log.
    std::int32_t addNewsOneRecord(const platform::Value& record);

    // Conditions of a whole-row select: each given title must equal the row's title exactly.
    struct OptionFilter {
        std::optional<std::string> colorTitle {};
        std::optional<std::string> unitTitle {};
        std::optional<std::string> packageTitle {};
    };

    // The rows that meet the filter, in insertion order, as dictionaries with the keys "id", "goods_id",
    // "sku_id", "stock", "color_id", "color_title", "color_basetitle", "unit_id", "unit_title",
    // "unit_basetitle", "package_id", "package_title", "package_basetitle", all texts; "id" and "stock"
    // are read as integers and written as decimal text. Empty on any failure.
    platform::Array selectAllNewsRecordByFilter(const OptionFilter& filter);

    enum class OptionDimension { Color, Unit, Package };

    // The distinct (id, title, base title) triples of one dimension, in the order of their first row,
    // as dictionaries with "distinct_id", "distinct_title", "distinct_basetitle". Empty on any failure.
    platform::Array selectAllDistinctRecordByDimension(OptionDimension dimension);

    // Deletes every row.
    void deleteAllNewsRecord();

    // ---- share sheet ----

    // Dims the key window's first screen and slides up the share sheet for the dictionary ("content",
    // "defaultcontent", "image", "title", "url", "description", "isProudct", "productId"); the page
    // presents the text-message composer. A sheet already up is replaced.
    void shareData(const platform::Value& shareDict, const std::shared_ptr<platform::ViewController>& page);
    // Slides the sheet back down and hides the dim view; both stay until the next share replaces them.
    void removeShareView();
    // After a successful share: the dim view and the sheet go at once.
    void shareSuccessed() override;
    // The text-message target: a composer with title + content + address, presented by the sharing page;
    // nothing when the device cannot send texts or the page has gone.
    void openMessageView() override;
    void didFinishWithResult(platform::MessageComposeViewController& composer, platform::MessageComposeResult result) override;

    std::weak_ptr<platform::ViewController> m_shareVC;   // held weakly: a closed page is not kept alive
    platform::Value m_shareDict;
    std::shared_ptr<platform::View> m_blackBG;
    std::shared_ptr<MySheetView> m_sheetView;

    // ---- login and push tags ----

    // Fills the login data from the `Data` object of a login reply, sets "ISLOGIN", registers the push
    // tags and arms the partner-beans tips.
    void updateStoreInfoByLogin(const platform::Value& data);

    // Registers the two push ids as the device's tags, from the background queue. A result code above
    // 6000 makes it try again after the pause "push_tag_retry_pause" (seconds), at most
    // "push_tag_retry_limit" times in a row; a new registration starts the count afresh and replaces a
    // pending repeat. Nothing happens while either id has no value.
    void setJpushTags();
    // The push client's answer to a registration.
    void tagsAliasCallback(int code, const std::set<std::string>& tags, const std::string& alias);

    // Tests: forget the shared instance (its pending repeat included); the next shareUserSqlList()
    // creates a new one under the current home folder.
    static void resetSharedForTests();

private:
    UserSqlList() = default;

    void registerPushTags();
    // databasePath, after accessSqlite() when it has not run yet.
    const std::string& preparedDatabasePath();

    std::shared_ptr<platform::Timer> m_pushTagRepeat;
    int m_pushTagRepeats { 0 };
    std::uint64_t m_pushTagGeneration { 0 };
};
