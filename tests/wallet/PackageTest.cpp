/*
 * Tests the gift package page. The first request sends the token, type 2 and page 1. Pulling the
 * footer asks for the next page, while pulling the header starts over from page 1. Cards show a
 * picture and a word chosen by typeid, and the explanation button opens an address in a preview
 * page. package builds one package object and packages builds a whole reply with ResultCode 1000
 * and a DetailUrl beside Data. openPackages either answers the first request or stalls it, and
 * pull runs one refresh to its end.
 */
#include "core/PreviewViewController.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "wallet/PackageViewController.h"
#include "wallet_fixture.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::okReply;
using ::testing::ElementsAre;

namespace {

// Action path of the package list; the reply's DetailUrl is expected to become the page's
// explanation address.
constexpr const char* kBoon = "CouponServer/Coupon/MyBoon";
constexpr const char* kExplanation = "https://m.example.com/boon/help.html";

// The detailUrl is placed between quotes as it is, with nothing escaped.
std::string package(int typeId, const std::string& detailUrl = "")
{
    return R"({"typeid":)" + std::to_string(typeId) + R"(,"activity":"双十一狂欢","amountInfo":"100M","activitytime":"2026-11-11","arrivaltime":"已到账","detailUrl":")"
        + detailUrl + R"("})";
}

// A reply with `count` packages and the explanation address beside Data.
std::string packages(int count, const std::string& detailUrl = kExplanation)
{
    std::string list;
    // Kinds cycle 1, 2, 3: four packages get typeids 1, 2, 3, 1. A comma goes before every package
    // but the first.
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + package(i % 3 + 1);
    return R"({"ResultCode":1000,"Message":"","DetailUrl":")" + detailUrl + R"(","Data":[)" + list + "]}";
}

class PackageTest : public test_support::WalletPageTest {
protected:
    // An empty `first` leaves the first page unanswered.
    std::shared_ptr<PackageViewController> openPackages(const std::string& first)
    {
        // An empty string stands for a stalled first request, so the "no reply yet" case sees a
        // page holding nothing.
        if (first.empty())
            transport->setReply(kBoon, ScriptedReply::stall());
        else
            reply(kBoon, first);
        auto page = std::make_shared<PackageViewController>();
        open(page);
        return page;
    }
    // Starting the refresh and settling lets its request and reply finish before the test checks
    // anything.
    void pull(RefreshBaseView& control)
    {
        control.beginRefreshing();
        settle();
    }
    std::shared_ptr<PackageCell> card(PackageViewController& page, int row)
    {
        page.table()->layoutIfNeeded();
        return std::dynamic_pointer_cast<PackageCell>(page.table()->cellForRowAtIndexPath(IndexPath { 0, row }));
    }
    // A cell with no image gives "", which is what rows of unknown kinds expect.
    static std::string pictureName(const PackageCell& cell)
    {
        return cell.bgImageView->image() ? cell.bgImageView->image()->name() : "";
    }
};

}

TEST_F(PackageTest, TheFirstPageIsAskedForWithTheGiftKind)
{
    auto page = openPackages(packages(3));
    EXPECT_EQ(page->titleLabel()->text(), "我的礼包");
    // The three fields are sent in exactly this order.
    EXPECT_THAT(pageFieldNames(kBoon), ElementsAre("token", "type", "page"));
    EXPECT_EQ(field(kBoon, "token"), test_support::kToken);
    EXPECT_EQ(field(kBoon, "type"), "2");
    EXPECT_EQ(field(kBoon, "page"), "1");
    EXPECT_EQ(page->packages().size(), 3u);
    EXPECT_EQ(page->explanationAddress(), kExplanation);
    EXPECT_EQ(page->heightForRowAtIndexPath(*page->table(), { 0, 0 }), 80);
    auto button = page->explanationButton();
    // The button sits in the title bar; on the 375 screen its x becomes 270 × 1.171875 =
    // 316.40625.
    EXPECT_EQ(button->frame(), (Rect { 270, 0, 44, 44 }));
    EXPECT_EQ(button->superview().get(), page->titleBar().get());
    page->viewWillAppear(false);
    settle();
    EXPECT_EQ(sent(kBoon), 1u) << "no reload on showing again";
}

TEST_F(PackageTest, CardsShowTheKindsPictureAndWordAndClearUnknownKinds)
{
    // Five items: typeid 1 with every field, typeid "2" as text with a numeric amountInfo, typeid
    // 3, the unknown typeid 9, and one with no typeid and null fields.
    auto page = openPackages(okReply("[" + package(1) + R"(,{"typeid":"2","activity":"话费狂欢","amountInfo":30,"activitytime":"2026-12-01","arrivaltime":"2026-12-02"},)"
        + package(3) + R"(,{"typeid":9},{"activity":null,"arrivaltime":null,"activitytime":null})" + "]"));
    struct Row {
        const char* picture;
        const char* word;
    };
    const Row rows[] = { { "liuliang.png", "流量" }, { "huafei.png", "话费" }, { "hongbao.png", "红包" }, { "", "" }, { "", "" } };
    // Twice, so that the unknown kinds get cells that showed a kind before.
    for (int pass = 0; pass < 2; ++pass) {
        // Reloading makes the table reuse its cells, so the second pass catches a reused cell that
        // keeps its old picture or word.
        page->table()->reloadData();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            auto cell = card(*page, i);
            ASSERT_TRUE(cell);
            EXPECT_EQ(pictureName(*cell), rows[i].picture);
            EXPECT_EQ(cell->packageCategory->text(), rows[i].word);
        }
    }
    auto first = card(*page, 0);
    EXPECT_EQ(first->activityName->text(), "双十一狂欢");
    EXPECT_EQ(first->cardPrice->text(), "100M");
    EXPECT_EQ(first->cardDate->text(), "获取时间：2026-11-11");
    EXPECT_EQ(first->lab->text(), "已到账");
    // The numeric amountInfo 30 is shown as "30".
    EXPECT_EQ(card(*page, 1)->cardPrice->text(), "30");
    auto bare = card(*page, 4);
    EXPECT_EQ(bare->activityName->text(), "");
    // With a null time the date label keeps its prefix and nothing after it.
    EXPECT_EQ(bare->cardDate->text(), "获取时间：");
    EXPECT_EQ(bare->lab->text(), "");
}

TEST_F(PackageTest, PullUpAsksForTheNextPageOnlyWhileWholePagesAreHeld)
{
    // 37 packages are not a whole page, so the footer pull shows the all-shown alert and sends
    // nothing.
    auto page = openPackages(packages(37));
    pull(*page->refreshFooter());
    EXPECT_EQ(alertMessage(), "已显示所有数据");
    closeAlerts();
    EXPECT_EQ(sent(kBoon), 1u);
    // The footer stops refreshing even when no request went out.
    EXPECT_FALSE(page->refreshFooter()->isRefreshing());

    auto full = openPackages(packages(100));
    // 100 packages are held as a whole page, so the pull asks for page 2. An empty answer leaves
    // the count at 100, and the next pull still names page 2.
    reply(kBoon, packages(0));
    pull(*full->refreshFooter());
    EXPECT_EQ(field(kBoon, "page"), "2");
    EXPECT_EQ(full->packages().size(), 100u);
    EXPECT_FALSE(full->refreshFooter()->isRefreshing());
    pull(*full->refreshFooter());
    EXPECT_EQ(field(kBoon, "page"), "2");
    reply(kBoon, packages(50));
    pull(*full->refreshFooter());
    // The 50 packages are added after the 100 already held, making 150.
    EXPECT_EQ(full->packages().size(), 150u);
    EXPECT_FALSE(driver.topAlert());

    // Pulling down starts over with the first page alone.
    reply(kBoon, packages(100));
    // The header asks for page 1 again and replaces the list: 100 packages, not 250.
    pull(*full->refreshHeader());
    EXPECT_EQ(field(kBoon, "page"), "1");
    EXPECT_EQ(full->packages().size(), 100u);
    EXPECT_FALSE(full->refreshHeader()->isRefreshing());
}

TEST_F(PackageTest, AnEmptyFirstPageShowsTheEmptyText)
{
    auto page = openPackages(packages(0));
    EXPECT_TRUE(page->table()->isHidden());
    EXPECT_FALSE(page->emptyView()->isHidden());
    EXPECT_TRUE(driver.viewWithText("您暂时还没有礼包！"));

    // A pull-down that brings packages shows the table again.
    reply(kBoon, packages(2));
    // A pull-down that returns packages shows the table again and hides the empty view.
    pull(*page->refreshHeader());
    EXPECT_FALSE(page->table()->isHidden());
    EXPECT_TRUE(page->emptyView()->isHidden());
}

TEST_F(PackageTest, TheExplanationButtonOpensTheFirstPackagesAddressElseTheRepliesOne)
{
    struct Case {
        const char* what;
        std::string first;
        const char* opened; // "" : nothing opens
    };
    // The first package's own detailUrl wins over the reply's DetailUrl. With no packages, the
    // reply's address is used. Nothing opens when the first package has no address (even if the
    // reply has one), when the address is not a web page, or when no reply has come.
    for (const auto& c : {
             Case { "packages", okReply("[" + package(1, "https://m.example.com/boon/1.html") + "," + package(2, "https://m.example.com/boon/2.html") + "]"),
                 "https://m.example.com/boon/1.html" },
             Case { "no packages", packages(0), kExplanation },
             Case { "no packages and no address", okReply("[]"), "" },
             Case { "a first package without an address", R"({"ResultCode":1000,"DetailUrl":"https://m.example.com/x","Data":[{"typeid":1}]})", "" },
             Case { "an address that is not a web page", packages(0, "javascript:alert(1)"), "" },
             Case { "no reply yet", "", "" },
         }) {
        SCOPED_TRACE(c.what);
        auto page = openPackages(c.first);
        ASSERT_TRUE(driver.tap(*page->explanationButton()).hitView);
        settle();
        auto preview = std::dynamic_pointer_cast<PreviewViewController>(driver.topPage());
        // A non-empty expected address means a preview must open with that address; an empty one
        // means the page stays on top.
        if (*c.opened) {
            ASSERT_TRUE(preview);
            EXPECT_EQ(preview->discountUrl, c.opened);
        } else {
            EXPECT_EQ(driver.topPage(), page);
        }
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(PackageTest, FailuresEndThePullAndKeepThePackages)
{
    // Every case runs on this one page in turn, so `address` carries the address expected after
    // the cases so far.
    auto page = openPackages(packages(100));
    std::string address = kExplanation;
    for (auto& c : test_support::failureReplies("{}")) {
        SCOPED_TRACE(c.name);
        driver.recordNotifications();
        transport->setReply(kBoon, c.reply);
        page->refreshFooter()->beginRefreshing();
        settle(c.wait);
        EXPECT_FALSE(page->refreshFooter()->isRefreshing());
        EXPECT_EQ(page->packages().size(), 100u);
        // With 100 held, each footer pull asks for page 2; a failure does not move the page number
        // on.
        EXPECT_EQ(field(kBoon, "page"), "2");
        EXPECT_TRUE(hudIsDown());
        EXPECT_FALSE(page->table()->isHidden());
        // Only an answered reply replaces the explanation address; this one names none.
        if (std::string(c.name) == "wrong kind of Data")
            address = "";
        EXPECT_EQ(page->explanationAddress(), address);
        expectNetworkTextOnlyForTransportFailures(c.name, "您的网络好像不太给力哦～");
        closeAlerts();
    }
    // The same from the header: the first page stays as it was.
    transport->setReply(kBoon, ScriptedReply::noConnection());
    page->refreshHeader()->beginRefreshing();
    settle();
    EXPECT_FALSE(page->refreshHeader()->isRefreshing());
    EXPECT_EQ(page->packages().size(), 100u);
}

TEST_F(PackageTest, LeavingWhileAPullRunsLetsThePageGo)
{
    auto page = openPackages(packages(100));
    // The reply comes after 5; the driver is drained so the pull is under way before the page is
    // let go.
    transport->setReply(kBoon, ScriptedReply::text(packages(3)).after(5));
    page->refreshHeader()->beginRefreshing();
    driver.drain();
    std::weak_ptr<PackageViewController> weak = page;
    page.reset();
    nav->popToRootViewControllerAnimated(false);
    settle(10);
    // The page is freed even though its pull was still running, and the late reply shows no alert.
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(PackageTest, TheLayoutFollowsTheScreenFactor)
{
    startScreen({ 375, 667 });
    root = std::make_shared<xBaseViewController>();
    nav = show(root);
    auto page = openPackages(packages(0));
    const double s = 1.171875;
    // 80 × 1.171875 = 93.75 for the row, and 160 × 1.171875 = 187.5 for the empty text's y.
    EXPECT_DOUBLE_EQ(page->heightForRowAtIndexPath(*page->table(), { 0, 0 }), 93.75);
    EXPECT_DOUBLE_EQ(page->explanationButton()->frame().x, 316.40625);
    auto text = driver.viewWithText("您暂时还没有礼包！");
    ASSERT_TRUE(text);
    EXPECT_DOUBLE_EQ(text->frame().y, 187.5);
    // A cell made directly, outside any table, already has its frames scaled by the screen factor.
    PackageCell cell(TableViewCellStyle::Default, "cell");
    EXPECT_DOUBLE_EQ(cell.cardPrice->frame().x, 206 * s);
    EXPECT_DOUBLE_EQ(cell.lab->frame().width, 76 * s);
}
