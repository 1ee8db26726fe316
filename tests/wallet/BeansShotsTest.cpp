// Pictures of the partner-bean pages with the sample replies, written to <build folder>/beans-shots/ (or
// the folder in PB_BEANS_SHOTS) for a person to look at: the balance with its explanation and the records,
// on the 320-point and the 375-point screen.

#include "wallet/MyTuneoDouViewController.h"
#include "wallet/TuneoDouRecordVC.h"
#include "wallet_fixture.h"

#include "platform/foundation/files.h"
#include "platform/ui/scroll_view.h"

#include <cstdlib>
#include <filesystem>

using namespace platform;

namespace {

// Uses PB_BEANS_SHOTS when it is set and not empty; otherwise the folder beside the one holding
// the test binary, so a binary at build/tests/BeansShotsTest writes to build/beans-shots.
std::filesystem::path beansShotsFolder()
{
    if (const char* path = std::getenv("PB_BEANS_SHOTS"); path && *path)
        return path;
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    return exe.parent_path().parent_path() / "beans-shots";
}

std::string beansSampleReply(const std::string& name)
{
    // A sample file that cannot be read gives "{}" in its place, so the page still gets a reply.
    return files::readFile(std::string(PB_SOURCE_DIR) + "/tools/sample-replies/" + name).value_or("{}");
}

class BeansShotsTest : public test_support::WalletPageTest {
protected:
    // Advances the driver by one before writing the picture. create_directories does nothing when
    // the folder already exists. A failed write stops the test and prints the path.
    void shot(const std::string& name)
    {
        driver.advance(1);
        std::filesystem::create_directories(beansShotsFolder());
        auto path = (beansShotsFolder() / (name + ".png")).string();
        ASSERT_TRUE(driver.writePng(path)) << path;
    }
};

}

TEST_F(BeansShotsTest, BalanceAndRecords)
{
    // Each width starts its own screen and shows root again, so the two sets of pictures do not
    // share state; the suffix becomes "-320" or "-375".
    for (Size screen : { Size { 320, 568 }, Size { 375, 667 } }) {
        startScreen(screen);
        nav = show(root);
        nav->setNavigationBarHidden(true, false);
        const auto suffix = "-" + std::to_string(static_cast<int>(screen.width));
        // Both replies are registered before the page opens, so its first requests are answered
        // from the sample files.
        reply("TuneoDouServer/TuneoDou/GetSumary", beansSampleReply("TuneoDouServer.TuneoDou.GetSumary.json"));
        reply("TuneoDouServer/TuneoDou/GetDetail", beansSampleReply("TuneoDouServer.TuneoDou.GetDetail.json"));
        auto balance = std::make_shared<MyTuneoDouViewController>();
        open(balance);
        EXPECT_EQ(balance->valueLabel->text(), "1500");
        shot("beans-balance" + suffix);
        auto body = balance->bodyView;
        // A second picture is taken only when the body is taller than its frame. The offset
        // scrolls to the bottom: content 700 high in a 568 frame gives an offset of 132.
        if (body->contentSize().height > body->frame().height) {
            body->setContentOffset({ 0, body->contentSize().height - body->frame().height }, false);
            shot("beans-balance" + suffix + "-scrolled");
        }
        // The tap should push the records page. The cast is null for any other page on top, and
        // the assertion then ends the test.
        balance->tapAction();
        settle();
        auto records = std::dynamic_pointer_cast<TuneoDouRecordVC>(driver.topPage());
        ASSERT_TRUE(records);
        EXPECT_EQ(records->records().size(), 3u);
        shot("beans-records" + suffix);
    }
}
