#pragma once

// The image download cache: loads a picture from an address into an image view or a button, with a
// placeholder, and keeps what it loaded in memory and on disk (<home>/Library/Caches/images, one file per
// address named by the address's MD5).
//
// A load shows the placeholder at once (no placeholder clears the picture). An empty address, a failed
// fetch or data that is not a picture leave the placeholder. A picture in memory shows at once, inside the
// call; otherwise it is read from disk or fetched through the loader, decoded on the run loop's background
// queue and shown on the main loop when it is ready, unless the view has been destroyed meanwhile or a later
// load into the same view (same slot: the image view's image, or the button's image or background image for
// a state) has replaced it. Loads of the same address at the same time share one transfer and one decode.
// Pictures are PNG or JPEG, told apart by their first bytes; the disk keeps the fetched bytes as they came.
//
// A picture is decoded for the size its view has when the load starts (ImageDecodeOptions::forScreen:
// a JPEG at a reduced size, and nothing larger than the screen needs); a view of no size gets it at full
// size. Memory keeps every picture something still shows, and the most recently loaded ones up to
// kRecentBytes of pixels besides.
//
// The loader is a seam: by default an HTTP GET through the platform's HTTP client (any 2xx status is
// data; other statuses and transport failures are failures). Tests set a ManualImageLoader and complete or
// fail its fetches by hand.

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_decoding.h"
#include "platform/ui/image_view.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class HttpTransfer;

class ImageLoader {
public:
    // The fetched bytes, or nullopt when the fetch failed.
    using Done = std::function<void(std::optional<std::string> bytes)>;

    virtual ~ImageLoader() = default;
    virtual void fetch(const std::string& url, Done done) = 0;
};

// Fetches with HTTP GET through HttpClient::shared(); destroying the loader cancels its fetches.
class HttpImageLoader final : public ImageLoader {
public:
    void fetch(const std::string& url, Done done) override;

private:
    std::uint64_t m_next { 0 };
    std::map<std::uint64_t, std::shared_ptr<HttpTransfer>> m_transfers;
};

// Keeps every fetch until the test completes or fails it.
class ManualImageLoader final : public ImageLoader {
public:
    void fetch(const std::string& url, Done done) override;

    // Addresses fetched and not yet answered, in fetch order.
    std::vector<std::string> pending() const;
    // Every address ever fetched, in order.
    const std::vector<std::string>& fetched() const { return m_fetched; }
    // Answers every pending fetch of the address, and lets the image cache finish decoding what came
    // (ImageCache::finishDecoding()), so the picture is shown when it returns; false when there was none.
    bool complete(const std::string& url, std::string bytes);
    bool fail(const std::string& url);

private:
    bool answer(const std::string& url, const std::optional<std::string>& bytes);

    std::vector<std::pair<std::string, Done>> m_pending;
    std::vector<std::string> m_fetched;
};

class ImageCache {
public:
    // Called with the picture, or null when there is none (empty address, failure); only while the view
    // lives and the load has not been replaced.
    using Completion = std::function<void(std::shared_ptr<Image> image)>;

    static ImageCache& shared();

    void setImage(const std::shared_ptr<ImageView>& view, const std::string& url,
        std::shared_ptr<Image> placeholder = {}, Completion completion = {});
    void setImage(const std::shared_ptr<Button>& button, const std::string& url, unsigned state,
        std::shared_ptr<Image> placeholder = {}, Completion completion = {});
    void setBackgroundImage(const std::shared_ptr<Button>& button, const std::string& url, unsigned state,
        std::shared_ptr<Image> placeholder = {}, Completion completion = {});
    // Loads a picture without a view; `done` always runs (null on failure).
    void loadImage(const std::string& url, Completion done);

    // The picture from memory or disk, without fetching; decoded from disk inside the call, at full size.
    std::shared_ptr<Image> cachedImage(const std::string& url);
    static constexpr std::size_t kRecentBytes = 4 * 1024 * 1024;
    void clearMemory();
    // Removes the disk folder's files.
    void clearDisk();
    std::string diskFolder() const;
    std::string diskPath(const std::string& url) const;

    // Every non-empty address asked for by a load, in order (cache hits included).
    const std::vector<std::string>& requestedAddresses() const { return m_requested; }

    // The loader of later fetches; null brings back the HTTP loader.
    void setLoader(std::shared_ptr<ImageLoader> loader);
    ImageLoader& loader();

    // Tests: turns the main loop until every decode started has been handed back (bounded to a few seconds).
    void finishDecoding();
    // Tests: empty memory cache, no records, no bindings, waiting fetches dropped, the HTTP loader.
    void resetForTests();

private:
    ImageCache() = default;

    using Apply = std::function<void(const std::shared_ptr<Image>&)>;
    using Key = std::pair<const void*, unsigned>;
    void load(const std::shared_ptr<View>& view, unsigned slot, const std::string& url, std::shared_ptr<Image> placeholder,
        Apply apply, Completion completion);
    static void replaced(const std::shared_ptr<Image>& placeholder, const std::shared_ptr<Image>& picture);
    using Done = std::function<void(std::shared_ptr<Image>)>;
    void fetch(const std::string& url, Size shownPixels, Done done);
    void startFetch(const std::string& url);
    void decode(const std::string& url, std::optional<std::string> bytes, std::function<void(DecodedImage)> done);
    void finish(const std::string& url, const DecodedImage& decoded);
    Size wantedPixels(const std::string& url) const;
    std::shared_ptr<Image> inMemory(const std::string& url, Size shownPixels) const;
    void remember(const std::string& url, const DecodedImage& decoded);
    std::shared_ptr<Image> fromDisk(const std::string& url);

    struct Binding {
        std::weak_ptr<View> view;
        std::uint64_t id { 0 };
    };
    struct Waiter {
        Done done;
        Size shownPixels;
    };
    struct InMemory {
        std::weak_ptr<Image> image;
        bool reduced { false };
    };

    std::shared_ptr<ImageLoader> m_loader;
    std::map<std::string, InMemory> m_memory;
    std::deque<std::shared_ptr<Image>> m_recent;
    std::size_t m_recentBytes { 0 };
    std::map<std::string, std::vector<Waiter>> m_waiting;
    int m_decoding { 0 };
    std::map<Key, Binding> m_bindings;
    std::uint64_t m_nextId { 0 };
    std::uint64_t m_generation { 0 };
    std::vector<std::string> m_requested;
};

}
