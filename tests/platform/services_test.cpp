// Small platform services: pasteboard, random source, bundle resources and localised texts, and the
// text-message composer.

#include "platform/foundation/bundle.h"
#include "platform/foundation/random.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/message_compose_view_controller.h"
#include "platform/ui/pasteboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace platform;

namespace {

// A fresh TestEnvironment is created before each test and destroyed after it, so shared services
// start empty.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { environment = std::make_unique<TestEnvironment>(); }
    void TearDown() override { environment.reset(); }

    std::unique_ptr<TestEnvironment> environment;
};

TEST_F(ServicesTest, PasteboardKeepsTheLastCopiedTextUntilReset)
{
    // Before any copy, string() is empty. An empty copied string is still a value, and changeCount
    // counts each of the two setString calls. resetSharedStateForTests clears the board back to
    // having no value.
    auto& board = Pasteboard::general();
    EXPECT_FALSE(board.string());
    board.setString("P20261213");
    board.setString("");
    EXPECT_EQ(board.string(), "");
    EXPECT_EQ(board.changeCount(), 2);
    resetSharedStateForTests();
    EXPECT_FALSE(board.string());
}

TEST_F(ServicesTest, SeededRandomSourceRepeatsItselfAndStaysInItsBounds)
{
    auto& random = RandomSource::shared();
    // Reseeding with the same number replays the same five values.
    random.seed(42);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(random.next());
    random.seed(42);
    for (auto value : first)
        EXPECT_EQ(random.next(), value);

    // Bounds 0 and 1 both give 0, so below never divides by zero.
    EXPECT_EQ(random.below(0), 0u);
    EXPECT_EQ(random.below(1), 0u);
    std::set<std::uint32_t> seen;
    // In 2000 draws below 7, every value from 0 to 6 must appear at least once, and none may reach
    // 7.
    for (int i = 0; i < 2000; ++i) {
        auto value = random.below(7);
        ASSERT_LT(value, 7u);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 7u) << "every value below the bound comes up";

    // A code of 15 characters uses only the ten digits and the capital letters.
    auto code = random.digitsAndCapitals(15);
    EXPECT_EQ(code.size(), 15u);
    EXPECT_EQ(code.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
}

TEST_F(ServicesTest, LocalisedTextFallsBackToTheKey)
{
    // With no table loaded, the key itself comes back.
    EXPECT_EQ(bundle::localizedString("确定"), "确定") << "no table among the resources";
    bundle::setLocalizedTableForTests(R"({"OK":"确定","count":3})");
    EXPECT_EQ(bundle::localizedString("OK"), "确定");
    EXPECT_EQ(bundle::localizedString("Cancel"), "Cancel");
    // An entry whose value is a number is not treated as a text, so the key is returned.
    EXPECT_EQ(bundle::localizedString("count"), "count") << "only texts are entries";
    // A table that does not parse leaves no entries, so even "OK" falls back to its key.
    bundle::setLocalizedTableForTests("not json");
    EXPECT_EQ(bundle::localizedString("OK"), "OK");
}

TEST_F(ServicesTest, BundleReadsTextResourcesAndMissingOnesAreEmpty)
{
    // A resource present in the bundle gives a non-empty path. A missing one gives an empty path
    // and empty text.
    EXPECT_FALSE(bundle::pathForResource("ws_back", "png").empty());
    EXPECT_TRUE(bundle::pathForResource("no-such-file", "txt").empty());
    EXPECT_EQ(bundle::textResource("no-such-file", "txt"), "");
}

// Records every result together with the composer's text at the time it reported.
class RecordingComposeDelegate final : public MessageComposeViewControllerDelegate {
public:
    void didFinishWithResult(MessageComposeViewController& composer, MessageComposeResult result) override
    {
        results.push_back(result);
        texts.push_back(composer.text());
    }
    std::vector<MessageComposeResult> results;
    std::vector<std::string> texts;
};

// The composer is shown on a page in the test window. After the transition, its screen shows a
// title line and the receivers joined with a full-width comma, and the body is its text.
TEST_F(ServicesTest, MessageComposerShowsReceiversAndBodyAndReportsOnce)
{
    EXPECT_TRUE(MessageComposeViewController::canSendText());
    auto page = std::make_shared<ViewController>();
    environment->window()->setRootViewController(page);
    auto delegate = std::make_shared<RecordingComposeDelegate>();
    auto composer = MessageComposeViewController::create();
    composer->recipients = { "13800138000", "13900139000" };
    composer->body = "小贝的店http://m.example.com/s?id=1";
    composer->messageComposeDelegate = delegate;
    ASSERT_TRUE(page->presentViewController(composer, true));
    auto& driver = environment->driver();
    driver.advance(ViewController::transitionDuration);

    EXPECT_TRUE(driver.viewWithText("新信息"));
    EXPECT_TRUE(driver.viewWithText("收件人：13800138000，13900139000"));
    EXPECT_EQ(composer->text(), composer->body);
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    // The picture is written next to the tests folder, one level above the executable's folder.
    EXPECT_TRUE(driver.writePng((exe.parent_path().parent_path() / "message-composer.png").string()));
    driver.tapTag(MessageComposeViewController::kSendButtonTag);
    // Send has already finished the composer, so this later Failed report must not reach the
    // delegate. Only Sent is recorded.
    composer->finish(MessageComposeResult::Failed);

    ASSERT_EQ(delegate->results.size(), 1u);
    EXPECT_EQ(delegate->results[0], MessageComposeResult::Sent);
    ASSERT_EQ(MessageComposeViewController::sentMessages().size(), 1u);
    EXPECT_EQ(MessageComposeViewController::sentMessages()[0].recipients.size(), 2u);
    EXPECT_EQ(MessageComposeViewController::sentMessages()[0].body, composer->body);

    auto cancelled = MessageComposeViewController::create();
    cancelled->messageComposeDelegate = delegate;
    // Loading the view builds the cancel button the next line looks up by tag.
    cancelled->view();
    TestDriver::text(*cancelled->view()->viewWithTag(MessageComposeViewController::kCancelButtonTag));
    cancelled->finish(MessageComposeResult::Cancelled);
    EXPECT_EQ(delegate->results.back(), MessageComposeResult::Cancelled);
    EXPECT_EQ(MessageComposeViewController::sentMessages().size(), 1u);

    // resetSharedStateForTests puts canSendText back to true and empties the list of sent
    // messages.
    MessageComposeViewController::setCanSendText(false);
    EXPECT_FALSE(MessageComposeViewController::canSendText());
    resetSharedStateForTests();
    EXPECT_TRUE(MessageComposeViewController::canSendText());
    EXPECT_TRUE(MessageComposeViewController::sentMessages().empty());
}

}
