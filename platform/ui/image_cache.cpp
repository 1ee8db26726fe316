/*
 * Loads pictures from addresses into view slots through one shared cache, with the loaders that
 * supply the bytes. load records a binding per view slot and shows the placeholder. It then either
 * serves a picture still alive in memory or joins fetch, which gathers all waiters of an address
 * so only the first reads the disk copy or starts a loader fetch. decode runs on the background
 * queue, and finish remembers the result and hands it to every waiter. m_generation is captured by
 * each asynchronous step so that callbacks begun before resetForTests do nothing afterwards.
 */
#include "platform/ui/image_cache.h"

#include "platform/foundation/crypto.h"
#include "platform/foundation/files.h"
#include "platform/foundation/http_client.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace platform {

void HttpImageLoader::fetch(const std::string& url, Done done)
{
    // The id keys this transfer in m_transfers so that each callback removes only its own entry;
    // ids start at 1.
    auto id = ++m_next;
    HttpRequest request;
    request.url = url;
    request.method = "GET";
    request.replyForm = HttpReplyForm::Data;
    HttpCallbacks callbacks;
    // Both callbacks erase the transfer's entry before answering, so m_transfers holds only
    // transfers that have not ended.
    callbacks.finished = [this, id, done](HttpResponse response) {
        m_transfers.erase(id);
        // Any 2xx status hands over the body: 204 gives its (possibly empty) data, while 304 or
        // 404 count as failures.
        if (response.status >= 200 && response.status < 300)
            done(std::move(response.data));
        else
            done(std::nullopt);
    };
    callbacks.failed = [this, id, done](HttpError) {
        m_transfers.erase(id);
        done(std::nullopt);
    };
    // The map holds the transfer handle for as long as the transfer runs.
    m_transfers[id] = HttpClient::shared().start(std::move(request), std::move(callbacks));
}

void ManualImageLoader::fetch(const std::string& url, Done done)
{
    // m_fetched only grows, while m_pending loses each entry once it is answered.
    m_fetched.push_back(url);
    m_pending.emplace_back(url, std::move(done));
}

std::vector<std::string> ManualImageLoader::pending() const
{
    std::vector<std::string> urls;
    for (auto& [url, done] : m_pending)
        urls.push_back(url);
    return urls;
}

bool ManualImageLoader::answer(const std::string& url, const std::optional<std::string>& bytes)
{
    // Callbacks are collected first and called after the loop, so a callback that fetches again
    // (appending to m_pending) cannot invalidate the loop's iterator.
    std::vector<Done> answered;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->first == url) {
            answered.push_back(std::move(it->second));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& done : answered)
        done(bytes);
    return !answered.empty();
}

bool ManualImageLoader::complete(const std::string& url, std::string bytes)
{
    bool answered = answer(url, std::move(bytes));
    // Answering only hands the bytes to decode on the background queue; turning the loop here lets
    // the picture reach its view before complete returns. fail needs no such step because a
    // failure goes straight to finish.
    ImageCache::shared().finishDecoding();
    return answered;
}

bool ManualImageLoader::fail(const std::string& url)
{
    return answer(url, std::nullopt);
}

namespace {

// The pixels a view shows a picture in, as it is now (0 x 0 before it has a size).
Size shownPixelsOf(const View& view)
{
    // Example: a 100 x 50 point view at scale 2 needs 200 x 100 pixels, and 100.5 points at scale
    // 2 round up to 201. Scales below 1 count as 1.
    double scale = std::max(1.0, Screen::main().scale());
    Size size = view.bounds().size();
    if (size.width <= 0 || size.height <= 0)
        return {};
    return { std::ceil(size.width * scale), std::ceil(size.height * scale) };
}

// True when the picture (`reduced`: decoded smaller than its data) has pixels enough for a view of
// `shown` pixels.
bool covers(const Image& image, bool reduced, Size shown)
{
    // Example: a reduced 400 x 300 picture covers a 200 x 100 view but not an 800 x 600 one, nor a
    // view of unknown size, which wants the picture whole.
    if (!reduced)
        return true;
    if (shown.width <= 0 || shown.height <= 0)
        return false;
    return image.pixelWidth() >= shown.width && image.pixelHeight() >= shown.height;
}

}

ImageCache& ImageCache::shared()
{
    static ImageCache cache;
    return cache;
}

ImageLoader& ImageCache::loader()
{
    // Created lazily, so setLoader(nullptr) brings the HTTP loader back at the next fetch.
    if (!m_loader)
        m_loader = std::make_shared<HttpImageLoader>();
    return *m_loader;
}

void ImageCache::setLoader(std::shared_ptr<ImageLoader> loader)
{
    m_loader = std::move(loader);
}

std::string ImageCache::diskFolder() const
{
    return files::join(files::cachesFolder(), "images");
}

std::string ImageCache::diskPath(const std::string& url) const
{
    // The file name depends only on the address, so the same address always reads and writes the
    // same file.
    return files::join(diskFolder(), md5HexLower(url));
}

std::shared_ptr<Image> ImageCache::fromDisk(const std::string& url)
{
    auto bytes = files::readFile(diskPath(url));
    if (!bytes)
        return nullptr;
    // forScreen({}) decodes at full size, which is why callers record this result as not reduced.
    return decodeImage(std::vector<uint8_t>(bytes->begin(), bytes->end()), ImageDecodeOptions::forScreen({})).image;
}

std::shared_ptr<Image> ImageCache::inMemory(const std::string& url, Size shownPixels) const
{
    auto it = m_memory.find(url);
    if (it == m_memory.end())
        return nullptr;
    // Entries hold weak pointers, so a picture is found only while m_recent or something else
    // still holds it.
    auto image = it->second.image.lock();
    return image && covers(*image, it->second.reduced, shownPixels) ? image : nullptr;
}

void ImageCache::remember(const std::string& url, const DecodedImage& decoded)
{
    // Entries of pictures nobody holds any more are pruned on each insert, so the map does not
    // grow with dead addresses.
    std::erase_if(m_memory, [](auto& entry) { return entry.second.image.expired(); });
    m_memory[url] = { decoded.image, decoded.reduced };
    m_recent.push_front(decoded.image);
    m_recentBytes += decoded.image->pixelBytes();
    // Evicts the oldest until the total fits, but always keeps the newest. Example: 3 MiB then 2
    // MiB makes 5 MiB, above 4 MiB, so the 3 MiB one goes; a single 6 MiB picture stays alone.
    while (m_recent.size() > 1 && m_recentBytes > kRecentBytes) {
        m_recentBytes -= m_recent.back()->pixelBytes();
        m_recent.pop_back();
    }
}

std::shared_ptr<Image> ImageCache::cachedImage(const std::string& url)
{
    if (url.empty())
        return nullptr;
    // Unlike inMemory, this takes any live picture, a reduced one included.
    if (auto it = m_memory.find(url); it != m_memory.end()) {
        if (auto image = it->second.image.lock())
            return image;
    }
    if (auto image = fromDisk(url)) {
        remember(url, { image, false });
        return image;
    }
    return nullptr;
}

void ImageCache::clearMemory()
{
    // Pictures shown by views live on in those views but can no longer be found by address.
    m_memory.clear();
    m_recent.clear();
    m_recentBytes = 0;
}

void ImageCache::clearDisk()
{
    std::error_code ignored;
    // Errors are ignored, so a missing folder is not a failure.
    std::filesystem::remove_all(diskFolder(), ignored);
}

void ImageCache::setImage(const std::shared_ptr<ImageView>& view, const std::string& url,
    std::shared_ptr<Image> placeholder, Completion completion)
{
    if (!view)
        return;
    // The raw pointer is used only while the view is held: inside this call, or in load's callback
    // after it has locked the weak pointer.
    ImageView* target = view.get();
    load(view, 0, url, std::move(placeholder), [target](const std::shared_ptr<Image>& image) { target->setImage(image); },
        std::move(completion));
}

void ImageCache::setImage(const std::shared_ptr<Button>& button, const std::string& url, unsigned state,
    std::shared_ptr<Image> placeholder, Completion completion)
{
    if (!button)
        return;
    Button* target = button.get();
    // Slots keep the three targets apart: an image view uses 0, a button's image for state s uses
    // the odd 1 + 2s, and its background the even 2 + 2s. For state 1 that gives 3 and 4.
    load(button, 1 + 2 * state, url, std::move(placeholder),
        [target, state](const std::shared_ptr<Image>& image) { target->setImage(image, state); }, std::move(completion));
}

void ImageCache::setBackgroundImage(const std::shared_ptr<Button>& button, const std::string& url, unsigned state,
    std::shared_ptr<Image> placeholder, Completion completion)
{
    if (!button)
        return;
    Button* target = button.get();
    load(button, 2 + 2 * state, url, std::move(placeholder),
        [target, state](const std::shared_ptr<Image>& image) { target->setBackgroundImage(image, state); },
        std::move(completion));
}

void ImageCache::load(const std::shared_ptr<View>& view, unsigned slot, const std::string& url,
    std::shared_ptr<Image> placeholder, Apply apply, Completion completion)
{
    // Removes the bindings of destroyed views.
    std::erase_if(m_bindings, [](auto& entry) { return entry.second.view.expired(); });
    Key key { view.get(), slot };
    auto id = ++m_nextId;
    // A fresh id replaces any earlier binding of the same slot, so an earlier load still in flight
    // finds a different id in its callback and does nothing.
    m_bindings[key] = Binding { view, id };
    // Runs even with a null placeholder, which clears the slot's picture.
    apply(placeholder);
    if (url.empty()) {
        if (completion)
            completion(nullptr);
        return;
    }
    m_requested.push_back(url);
    Size shown = shownPixelsOf(*view);
    if (auto image = inMemory(url, shown)) {
        apply(image);
        replaced(placeholder, image);
        if (completion)
            completion(image);
        return;
    }
    std::weak_ptr<View> weak = view;
    // Held weakly so that a waiting load does not keep the placeholder alive.
    std::weak_ptr<Image> shownFirst = placeholder;
    fetch(url, shown, [this, weak, key, id, apply, completion, shownFirst](std::shared_ptr<Image> image) {
        auto view = weak.lock();
        if (!view)
            return;
        auto it = m_bindings.find(key);
        if (it == m_bindings.end() || it->second.id != id)
            return;
        // The binding ends with its own load, so later pruning has less to scan.
        m_bindings.erase(it);
        // On failure the placeholder stays, but completion still runs, with null.
        if (image) {
            apply(image);
            replaced(shownFirst.lock(), image);
        }
        if (completion)
            completion(image);
    });
}

// A named placeholder that a loaded picture has replaced is not kept among the recently used pictures: it
// stands in only until the picture comes, and pages that show it again decode it again from a small file.
void ImageCache::replaced(const std::shared_ptr<Image>& placeholder, const std::shared_ptr<Image>& picture)
{
    if (placeholder && placeholder != picture)
        Image::letGoOfRecentUse(*placeholder);
}

void ImageCache::loadImage(const std::string& url, Completion done)
{
    if (url.empty()) {
        if (done)
            done(nullptr);
        return;
    }
    m_requested.push_back(url);
    // An empty size makes only full-size pictures count as hits, and makes wantedPixels ask for a
    // full decode.
    if (auto image = inMemory(url, {})) {
        if (done)
            done(image);
        return;
    }
    fetch(url, {}, [done](std::shared_ptr<Image> image) {
        if (done)
            done(image);
    });
}

// Waits with the others for the address; the first waiter reads the disk copy, or fetches when there is
// none or it is no picture.
void ImageCache::fetch(const std::string& url, Size shownPixels, Done done)
{
    // operator[] creates the list for a new address. Example: two views loading one address at
    // once: the second returns at the size check and is answered by the first one's work.
    auto& waiting = m_waiting[url];
    waiting.push_back({ std::move(done), shownPixels });
    if (waiting.size() > 1)
        return;
    if (!files::exists(diskPath(url))) {
        startFetch(url);
        return;
    }
    // resetForTests increments m_generation, so a result that arrives after a reset is dropped.
    auto generation = m_generation;
    decode(url, std::nullopt, [this, url, generation](DecodedImage decoded) {
        if (generation != m_generation)
            return;
        // An unreadable or undecodable disk copy falls back to a network fetch; the waiters stay
        // queued throughout.
        if (decoded.image)
            finish(url, decoded);
        else
            startFetch(url);
    });
}

void ImageCache::startFetch(const std::string& url)
{
    auto generation = m_generation;
    loader().fetch(url, [this, url, generation](std::optional<std::string> bytes) {
        if (generation != m_generation)
            return;
        if (!bytes) {
            // An empty result answers every waiter with null.
            finish(url, {});
            return;
        }
        decode(url, std::move(bytes), [this, url, generation](DecodedImage decoded) {
            if (generation == m_generation)
                finish(url, decoded);
        });
    });
}

// The largest size the loads waiting for the address show it at (0 x 0 when one wants it whole).
Size ImageCache::wantedPixels(const std::string& url) const
{
    // Example: waiters at 200 x 100 and 150 x 300 want 200 x 300; one waiter at 0 x 0 makes the
    // whole result 0 x 0.
    Size wanted;
    auto it = m_waiting.find(url);
    if (it == m_waiting.end())
        return wanted;
    for (auto& waiter : it->second) {
        if (waiter.shownPixels.width <= 0 || waiter.shownPixels.height <= 0)
            return {};
        wanted = { std::max(wanted.width, waiter.shownPixels.width), std::max(wanted.height, waiter.shownPixels.height) };
    }
    return wanted;
}

// Decodes fetched bytes (and then keeps them on disk), or the disk copy when there are none, on the
// background queue; `done` gets the picture on the main loop.
void ImageCache::decode(const std::string& url, std::optional<std::string> bytes, std::function<void(DecodedImage)> done)
{
    struct Job {
        std::optional<std::string> bytes;
        std::string path;
        ImageDecodeOptions options;
        DecodedImage decoded;
    };
    // The options are made here on the main thread, as forScreen requires, from the waiters
    // present now; waiters that join later get this same decode.
    auto job = std::make_shared<Job>(Job { std::move(bytes), diskPath(url), ImageDecodeOptions::forScreen(wantedPixels(url)), {} });
    // Counts decodes in flight for finishDecoding.
    ++m_decoding;
    RunLoop::main().runInBackground(
        [job] {
            bool fetched = job->bytes.has_value();
            if (!fetched)
                job->bytes = files::readFile(job->path);
            if (!job->bytes)
                return;
            job->decoded = decodeImage(std::vector<uint8_t>(job->bytes->begin(), job->bytes->end()), job->options);
            // Only bytes that came from the loader and decoded as a picture are written, so a disk
            // copy is never rewritten with itself.
            if (job->decoded.image && fetched)
                files::atomicWrite(job->path, *job->bytes);
        },
        [this, job, generation = m_generation, done = std::move(done)] {
            // resetForTests zeroes the count, so a decode started before the reset must not
            // decrement it.
            if (generation == m_generation)
                --m_decoding;
            // done always runs; each caller checks the generation itself.
            done(std::move(job->decoded));
        });
}

void ImageCache::finish(const std::string& url, const DecodedImage& decoded)
{
    // Remembered before the waiters run, so a waiter that loads the address again finds it in
    // memory.
    if (decoded.image)
        remember(url, decoded);
    // The list is taken out before the waiters run, so a waiter that fetches the same address
    // starts a new list instead of joining this finished one.
    auto node = m_waiting.extract(url);
    if (node.empty())
        return;
    for (auto& waiter : node.mapped())
        waiter.done(decoded.image);
}

void ImageCache::finishDecoding()
{
    auto& loop = RunLoop::main();
    // When background work runs inline, its results wait among the posted tasks, so these are
    // drained a bounded number of times.
    if (loop.backgroundInline()) {
        for (int turns = 0; m_decoding > 0 && turns < 100; ++turns)
            loop.drainPosted();
        return;
    }
    loop.runUntil([this] { return m_decoding == 0; }, 10);
}

void ImageCache::resetForTests()
{
    // Incremented first so that every callback already in flight sees a stale generation.
    ++m_generation;
    clearMemory();
    m_waiting.clear();
    m_decoding = 0;
    m_bindings.clear();
    m_requested.clear();
    m_loader = nullptr;
}

}
