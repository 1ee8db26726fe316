/*
 * Tests an image cache that puts a placeholder into image views and buttons at once, asks a
 * swappable loader for the address, and, when the answer decodes, shows the picture and keeps its
 * bytes in memory and under the caches folder. The fixture gives the shared cache a manual loader.
 * Its pending, complete and fail calls let each test decide when and how a transfer ends, and one
 * test clears the loader to reach a real HTTP server. Memory hits show within the call. Disk hits
 * need finishDecoding or the run loop before they appear.
 */
#include "ui_screen_fixture.h"

#include "platform/ui/button.h"
#include "platform/foundation/files.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "support/temp_home.h"
#include "tools/loopback_server.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace platform;
using test_support::ScreenTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Encodes a solid picture as PNG and returns the bytes as a string, the form the manual loader's
// complete call takes.
std::string pngBytes(const Color& color, Size size)
{
    auto data = Image::withColor(color, size)->pngData();
    return std::string(data.begin(), data.end());
}

class ImageCacheTest : public ScreenTest {
protected:
    // The base setup runs first. The cache is one shared instance, so each test installs its own
    // manual loader here, replacing whatever the last test left.
    void SetUp() override
    {
        ScreenTest::SetUp();
        cache.setLoader(loader);
        view = std::make_shared<ImageView>(Rect { 0, 0, 80, 80 });
    }

    // The temporary home decides where the disk cache lives; the caches path checked below must
    // start with its path.
    test_support::TempHome home;
    // A reference to the process-wide cache, not a fresh one, so anything set on it stays set
    // after this test.
    ImageCache& cache = ImageCache::shared();
    std::shared_ptr<ManualImageLoader> loader = std::make_shared<ManualImageLoader>();
    std::shared_ptr<ImageView> view;
    std::shared_ptr<Image> placeholder = Image::withColor(Color::gray(), { 80, 80 });
    const std::string url = "http://img.example.com/goods/1.png";
};

}

TEST_F(ImageCacheTest, PlaceholderShowsAtOnceAndStaysOnFailureOrEmptyAddress)
{
    cache.setImage(view, url, placeholder);
    EXPECT_EQ(view->image(), placeholder);
    // The fetch is only requested here; nothing arrives until the loader is told to complete or
    // fail the address.
    EXPECT_THAT(loader->pending(), ElementsAre(url));
    // fail returns true because the address was pending; the view keeps the placeholder.
    EXPECT_TRUE(loader->fail(url));
    EXPECT_EQ(view->image(), placeholder);

    // Data that is not a picture is a failure too.
    cache.setImage(view, url, placeholder);
    loader->complete(url, "<html>not found</html>");
    EXPECT_EQ(view->image(), placeholder);

    std::shared_ptr<Image> reported = placeholder;
    // An empty address shows the placeholder and reports nullptr to the completion without ever
    // reaching the loader, so the requested addresses hold only the two real attempts.
    cache.setImage(view, "", placeholder, [&](std::shared_ptr<Image> image) { reported = image; });
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(reported, nullptr);
    EXPECT_THAT(cache.requestedAddresses(), ElementsAre(url, url));
}

TEST_F(ImageCacheTest, LoadedPictureIsCachedInMemoryAndOnDisk)
{
    cache.setImage(view, url, placeholder);
    // A 4 × 4 red PNG; its width of 4 tells the decoded picture from the 80-point placeholder.
    loader->complete(url, pngBytes(Color::red(), { 4, 4 }));
    ASSERT_TRUE(view->image());
    EXPECT_NE(view->image(), placeholder);
    EXPECT_EQ(view->image()->pixelWidth(), 4);
    // The fetched bytes are kept in a per-address file under the temporary home's caches folder.
    EXPECT_TRUE(files::exists(cache.diskPath(url)));
    EXPECT_EQ(cache.diskPath(url).rfind(home.path() + "/Library/Caches/images/", 0), 0u);

    // From memory inside the call, then from disk after the memory is cleared (decoded off the main loop);
    // no fetch.
    auto second = std::make_shared<ImageView>();
    cache.setImage(second, url, placeholder);
    // The very same object, served from memory with no decoding.
    EXPECT_EQ(second->image(), view->image());
    cache.clearMemory();
    auto third = std::make_shared<ImageView>();
    cache.setImage(third, url, placeholder);
    // With memory cleared the disk copy is decoded off the main loop, so the placeholder shows
    // until finishDecoding delivers the red picture.
    EXPECT_EQ(third->image(), placeholder);
    cache.finishDecoding();
    ASSERT_TRUE(third->image());
    EXPECT_NE(third->image(), placeholder);
    EXPECT_EQ(third->image()->pixelColor(1, 1), Color::red());
    // One transfer served all three showings.
    EXPECT_THAT(loader->fetched(), ElementsAre(url));

    // Cleared on disk and in memory, the address is fetched again.
    cache.clearDisk();
    cache.clearMemory();
    EXPECT_FALSE(files::exists(cache.diskPath(url)));
    cache.setImage(third, url, placeholder);
    EXPECT_EQ(third->image(), placeholder);
    // pending lists only this new request, because the first one was completed.
    EXPECT_THAT(loader->pending(), ElementsAre(url));
}

TEST_F(ImageCacheTest, ButtonsGetBackgroundOrImageForTheirState)
{
    auto button = std::make_shared<Button>(Rect { 0, 0, 60, 60 });
    // Both requests from one button for one address share a transfer; when it ends, the normal
    // background and the selected image get the same picture object.
    cache.setBackgroundImage(button, url, ControlState::Normal, placeholder);
    cache.setImage(button, url, ControlState::Selected, placeholder);
    EXPECT_EQ(button->backgroundImageForState(ControlState::Normal), placeholder);
    EXPECT_THAT(loader->pending(), ElementsAre(url)); // one transfer for both
    loader->complete(url, pngBytes(Color::blue(), { 2, 2 }));
    auto picture = button->backgroundImageForState(ControlState::Normal);
    ASSERT_TRUE(picture);
    EXPECT_NE(picture, placeholder);
    EXPECT_EQ(button->imageForState(ControlState::Selected), picture);
}

TEST_F(ImageCacheTest, DestroyedOrReloadedViewsGetNothingFromAnOldLoad)
{
    int completions = 0;
    // The completion belongs to a view that is dropped before the answer arrives, so it is never
    // called.
    cache.setImage(view, url, placeholder, [&](std::shared_ptr<Image>) { ++completions; });
    view.reset();

    auto reused = std::make_shared<ImageView>();
    cache.setImage(reused, url, placeholder);
    auto other = Image::withColor(Color::green(), { 1, 1 });
    // A later setImage on the same view, even with an empty address, takes over from its earlier
    // request, so the finished load cannot replace the green picture.
    cache.setImage(reused, "", other);
    loader->complete(url, pngBytes(Color::red(), { 4, 4 }));
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(reused->image(), other);
}

TEST_F(ImageCacheTest, DefaultLoaderFetchesOverHttp)
{
    // The loop waits on real time here because the replies come from a real loopback server.
    RunLoop::main().useSystemClock();
    tools::LoopbackServer server;
    ASSERT_TRUE(server.start());
    server.setReply("/pic/dot.png", tools::LoopbackReply::text(pngBytes(Color::red(), { 3, 3 }), "image/png"));
    server.setReply("/pic/missing.png", tools::LoopbackReply::withStatus(404));
    // nullptr gives the cache back its own loader, which fetches over HTTP.
    cache.setLoader(nullptr);

    auto missing = std::make_shared<ImageView>();
    bool missingDone = false;
    cache.setImage(missing, server.baseUrl() + "/pic/missing.png", placeholder,
        [&](std::shared_ptr<Image> image) { missingDone = image == nullptr; });
    std::shared_ptr<Image> loaded;
    cache.setImage(view, server.baseUrl() + "/pic/dot.png", placeholder, [&](std::shared_ptr<Image> image) { loaded = image; });
    // Runs the loop until both completions have arrived or runUntil gives up at its limit of 20.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return loaded && missingDone; }, 20));
    EXPECT_EQ(view->image(), loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->pixelWidth(), 3);
    // The 404 reply counts as a failure: placeholder kept, nullptr reported.
    EXPECT_EQ(missing->image(), placeholder);
    // Exactly one GET reached the server for the picture.
    ASSERT_EQ(server.requestsTo("/pic/dot.png").size(), 1u);
    EXPECT_EQ(server.requestsTo("/pic/dot.png")[0].method, "GET");
    server.stop();
}

TEST_F(ImageCacheTest, ANamedPlaceholderReplacedByTheLoadedPictureIsNotKeptAmongRecentPictures)
{
    // A large resource picture (more than the small ones kept for good) as the placeholder.
    auto dir = std::filesystem::temp_directory_path() / ("pb-ui-cache-holder-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A 512 × 300 picture, larger than the small named pictures that are kept for good.
    auto holderData = Image::withColor(Color::gray(), { 512, 300 })->pngData();
    std::ofstream(dir / "holder.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(holderData.data()), static_cast<std::streamsize>(holderData.size()));
    Image::setResourceDirectory(dir.string());
    // Restore clears the resource directory and removes the folder when the test ends, including
    // when an ASSERT returns early.
    struct Restore {
        std::filesystem::path dir;
        ~Restore()
        {
            Image::setResourceDirectory({});
            std::filesystem::remove_all(dir);
        }
    } restore { dir };

    // Replaced on the loop (fetched) and inside the call (in memory): once nothing shows it, it is let go.
    const std::string other = "http://img.example.com/goods/2.png";
    // A weak pointer only tells whether anything still holds the named picture.
    std::weak_ptr<Image> holder = Image::named("holder.png");
    ASSERT_FALSE(holder.expired());
    // A named picture is not flagged as a placeholder, yet the cache must still let it go once
    // replaced.
    EXPECT_FALSE(holder.lock()->isPlaceholder());
    cache.setImage(view, url, Image::named("holder.png"));
    EXPECT_EQ(view->image(), holder.lock());
    loader->complete(url, pngBytes(Color::red(), { 4, 4 }));
    EXPECT_NE(view->image(), nullptr);
    // Once the fetched picture replaced it, nothing holds the named picture any longer.
    EXPECT_TRUE(holder.expired());

    holder = Image::named("holder.png");
    auto second = std::make_shared<ImageView>(Rect { 0, 0, 80, 80 });
    // Served from memory, the placeholder is replaced inside the call and released at once.
    cache.setImage(second, url, Image::named("holder.png"));
    EXPECT_EQ(second->image(), view->image());
    EXPECT_TRUE(holder.expired());

    // While a load fails or is pending the placeholder shows and stays a recent picture.
    holder = Image::named("holder.png");
    cache.setImage(second, other, Image::named("holder.png"));
    EXPECT_TRUE(loader->fail(other));
    second.reset();
    // After the failed load the view kept it; even with the view gone it lives on, and named
    // returns that same object.
    EXPECT_FALSE(holder.expired());
    EXPECT_EQ(Image::named("holder.png"), holder.lock());
}
