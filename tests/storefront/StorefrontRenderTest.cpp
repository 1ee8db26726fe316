// Renders the storefront's pages with the sample server's replies and pictures to PNG files under
// <build>/storefront-shots, for a person to look at; the checks only make sure each page shows content.

#include "storefront_fixture.h"

#include "core/LPLabel.h"
#include "storefront/FlashSaleViewController.h"
#include "storefront/HotViewController.h"
#include "storefront/SearchView.h"
#include "storefront/SeeViewController.h"
#include "storefront/xCategoryView.h"
#include "storefront/xHomeView.h"

#include "platform/foundation/files.h"
#include "platform/foundation/date_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform;
using namespace storefront_test;

namespace {

// Folder of sample replies: one JSON file per action, named with dots for slashes and optionally
// "@field=value" conditions, plus a "files" subfolder that holds the pictures.
const std::filesystem::path kSamples = std::filesystem::path(PB_SOURCE_DIR) / "tools/sample-replies";
// Each "${BASE}" in a sample file becomes this origin, and SampleImageLoader serves only URLs
// under it, so the picture links inside replies resolve to the files folder.
constexpr const char* kBase = "http://samples.test";

// Binary mode keeps picture bytes unchanged, because image files are read here too. Callers check
// that the file exists before reading it.
std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string replacedBase(std::string text)
{
    for (std::size_t at = text.find("${BASE}"); at != std::string::npos; at = text.find("${BASE}", at))
        text.replace(at, 7, kBase);
    return text;
}

// The sample reply the loopback server would give: the action's file, or the one of its conditional files
// whose conditions all hold, the most conditions winning.
std::optional<ScriptedReply> sampleReply(const ScriptedRequest& request)
{
    auto path = request.path;
    auto api = path.find("/api/1.0/");
    if (api == std::string::npos)
        return std::nullopt;
    // Adding 9 skips "/api/1.0/", and the slashes then become dots. For example,
    // ".../api/1.0/Product/GetCategory" gives the stem "Product.GetCategory".
    auto base = path.substr(api + 9);
    std::replace(base.begin(), base.end(), '/', '.');
    // The default is the unconditional file, with a count of 0. That lets any conditional file
    // whose conditions hold replace it.
    std::filesystem::path best = kSamples / (base + ".json");
    int bestConditions = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSamples)) {
        auto name = entry.path().filename().string();
        if (!name.starts_with(base + "@") || !name.ends_with(".json"))
            continue;
        // Drops the stem and the 5-character ".json" suffix but keeps the leading '@'. For
        // example, "Product.GetCategory@pageindex=2.json" gives "@pageindex=2", and substr(1)
        // strips the '@' before splitting.
        auto conditions = name.substr(base.size(), name.size() - base.size() - 5);
        int count = 0;
        bool holds = true;
        std::stringstream parts(conditions.substr(1));
        for (std::string part; std::getline(parts, part, '@');) {
            auto eq = part.find('=');
            auto field = request.field(part.substr(0, eq));
            // One failing part rules out the whole file. A part fails if it has no '=', if the
            // request lacks that field, or if the field holds a different value.
            holds = holds && eq != std::string::npos && field && *field == part.substr(eq + 1);
            ++count;
        }
        // Only a strictly higher count wins. Among matching files with equal counts, the first one
        // in directory_iterator order is kept, and that order is unspecified.
        if (holds && count > bestConditions) {
            best = entry.path();
            bestConditions = count;
        }
    }
    // Reached with a missing path only when no unconditional file exists and no conditional file
    // matched.
    if (!std::filesystem::exists(best))
        return ScriptedReply::withStatus(404);
    return ScriptedReply::text(replacedBase(readText(best)));
}

// Pictures from the sample server's files folder.
class SampleImageLoader final : public ImageLoader {
public:
    // Calls `done` before returning. URLs outside kBase, or files that are missing, complete with
    // nullopt, so that picture stays empty.
    void fetch(const std::string& url, Done done) override
    {
        std::string prefix = std::string(kBase) + "/";
        if (!url.starts_with(prefix))
            return done(std::nullopt);
        auto file = kSamples / "files" / url.substr(prefix.size());
        if (!std::filesystem::exists(file))
            return done(std::nullopt);
        done(readText(file));
    }
};

// Reading /proc/self/exe ties this to Linux. The folder sits beside the directory that holds the
// test binary, and create_directories does nothing when it already exists.
std::filesystem::path shotsFolder()
{
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    auto folder = exe.parent_path().parent_path() / "storefront-shots";
    std::filesystem::create_directories(folder);
    return folder;
}

class StorefrontRenderTest : public StorefrontTest {
protected:
    // Runs after the base SetUp, so the sample loader replaces the ManualImageLoader installed
    // there. Pictures then load without the test releasing them.
    void SetUp() override
    {
        StorefrontTest::SetUp();
        startScreen({ 375, 667 });
        transport->setReplyProvider(sampleReply);
        ImageCache::shared().setLoader(std::make_shared<SampleImageLoader>());
    }

    // Draining and then advancing half a second lets replies and pictures land, and lets
    // animations settle, before the capture. The 5000-byte floor is the only check that the page
    // drew something.
    void shot(const std::string& name)
    {
        driver.drain();
        driver.advance(0.5);
        auto path = (shotsFolder() / name).string();
        ASSERT_TRUE(driver.writePng(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 5000u) << path;
    }
};

}

TEST_F(StorefrontRenderTest, HomeAndItsPages)
{
    showContainer();
    // Leaves 64 points above for the bar and 50 below, which gives a height of 553.
    auto home = std::make_shared<xHomeView>(Rect { 0, 64, 375, 667 - 64 - 50 });
    home->setM_parentController(container);
    container->view()->addSubview(home);
    home->requestAds();
    shot("home.png");
    // This count and the ones below come from the sample files, not from scripted replies.
    EXPECT_EQ(home->m_tableView->numberOfRowsInSection(1), 2);
    home->m_tableView->setContentOffset({ 0, 420 });
    shot("home-rows.png");

    home->tap99Activity();
    shot("flash-sale.png");
    auto flash = std::dynamic_pointer_cast<FlashSaleViewController>(nav->topViewController());
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->dataArray.size(), 6u);
    // Advancing one second lets the pop finish before the next tap pushes another page.
    flash->clickBackBtnDown();
    driver.drain();
    driver.advance(1);

    home->tapAdsAction(0);
    shot("activity-list.png");
    auto list = std::dynamic_pointer_cast<HotViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->dataArr.size(), 10u);
}

TEST_F(StorefrontRenderTest, CategoriesSearchAndGuests)
{
    showContainer();
    auto categories = std::make_shared<xCategoryView>(Rect { 0, 64, 375, 667 - 64 - 50 });
    categories->setParentController(container);
    container->view()->addSubview(categories);
    categories->requestAds();
    shot("categories.png");
    EXPECT_EQ(categories->m_arrProducts.size(), 20u);
    categories->m_tableView->setContentOffset({ 0, 400 });
    shot("categories-products.png");
    categories->removeFromSuperview();

    auto search = std::make_shared<SearchView>(Rect { 0, 0, 375, 667 - 44 });
    search->setSearchType(1);
    container->view()->addSubview(search);
    driver.drain();
    // Which reply comes back depends on which sample file the request's fields select.
    search->search->setText("蜂蜜");
    search->btnSearchResultAction();
    shot("search.png");
    EXPECT_EQ(search->comArr.size(), 7u);
    search->removeFromSuperview();

    auto guest = std::make_shared<SeeViewController>();
    nav->pushViewController(guest, false);
    shot("guest.png");
}
