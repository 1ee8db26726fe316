#include "platform/ui/image_cache.h"

#include "platform/foundation/crypto.h"
#include "platform/foundation/files.h"
#include "platform/foundation/http_client.h"

#include <algorithm>
#include <filesystem>

namespace platform {

void HttpImageLoader::fetch(const std::string& url, Done done)
{
    auto id = ++m_next;
    HttpRequest request;
    request.url = url;
    request.method = "GET";
    request.replyForm = HttpReplyForm::Data;
    HttpCallbacks callbacks;
    callbacks.finished = [this, id, done](HttpResponse response) {
        m_transfers.erase(id);
        if (response.status >= 200 && response.status < 300)
            done(std::move(response.data));
        else
            done(std::nullopt);
    };
    callbacks.failed = [this, id, done](HttpError) {
        m_transfers.erase(id);
        done(std::nullopt);
    };
    m_transfers[id] = HttpClient::shared().start(std::move(request), std::move(callbacks));
}

void ManualImageLoader::fetch(const std::string& url, Done done)
{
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
    return answer(url, std::move(bytes));
}

bool ManualImageLoader::fail(const std::string& url)
{
    return answer(url, std::nullopt);
}

ImageCache& ImageCache::shared()
{
    static ImageCache cache;
    return cache;
}

ImageLoader& ImageCache::loader()
{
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
    return files::join(diskFolder(), md5HexLower(url));
}

std::shared_ptr<Image> ImageCache::fromDisk(const std::string& url)
{
    auto bytes = files::readFile(diskPath(url));
    if (!bytes)
        return nullptr;
    return Image::fromData(std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

std::shared_ptr<Image> ImageCache::cachedImage(const std::string& url)
{
    if (url.empty())
        return nullptr;
    if (auto it = m_memory.find(url); it != m_memory.end())
        return it->second;
    if (auto image = fromDisk(url)) {
        m_memory[url] = image;
        return image;
    }
    return nullptr;
}

void ImageCache::clearMemory()
{
    m_memory.clear();
}

void ImageCache::clearDisk()
{
    std::error_code ignored;
    std::filesystem::remove_all(diskFolder(), ignored);
}

void ImageCache::setImage(const std::shared_ptr<ImageView>& view, const std::string& url,
    std::shared_ptr<Image> placeholder, Completion completion)
{
    if (!view)
        return;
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
    std::erase_if(m_bindings, [](auto& entry) { return entry.second.view.expired(); });
    Key key { view.get(), slot };
    auto id = ++m_nextId;
    m_bindings[key] = Binding { view, id };
    apply(placeholder);
    if (url.empty()) {
        if (completion)
            completion(nullptr);
        return;
    }
    m_requested.push_back(url);
    if (auto image = cachedImage(url)) {
        apply(image);
        if (completion)
            completion(image);
        return;
    }
    std::weak_ptr<View> weak = view;
    fetch(url, [this, weak, key, id, apply, completion](std::shared_ptr<Image> image) {
        auto view = weak.lock();
        if (!view)
            return;
        auto it = m_bindings.find(key);
        if (it == m_bindings.end() || it->second.id != id)
            return;
        m_bindings.erase(it);
        if (image)
            apply(image);
        if (completion)
            completion(image);
    });
}

void ImageCache::loadImage(const std::string& url, Completion done)
{
    if (url.empty()) {
        if (done)
            done(nullptr);
        return;
    }
    m_requested.push_back(url);
    if (auto image = cachedImage(url)) {
        if (done)
            done(image);
        return;
    }
    fetch(url, [done](std::shared_ptr<Image> image) {
        if (done)
            done(image);
    });
}

void ImageCache::fetch(const std::string& url, std::function<void(std::shared_ptr<Image>)> done)
{
    auto& waiting = m_waiting[url];
    waiting.push_back(std::move(done));
    if (waiting.size() > 1)
        return;
    auto generation = m_generation;
    loader().fetch(url, [this, url, generation](std::optional<std::string> bytes) {
        if (generation == m_generation)
            fetched(url, bytes);
    });
}

void ImageCache::fetched(const std::string& url, const std::optional<std::string>& bytes)
{
    std::shared_ptr<Image> image;
    if (bytes)
        image = Image::fromData(std::vector<uint8_t>(bytes->begin(), bytes->end()));
    if (image) {
        m_memory[url] = image;
        files::atomicWrite(diskPath(url), *bytes);
    }
    auto node = m_waiting.extract(url);
    if (node.empty())
        return;
    for (auto& done : node.mapped())
        done(image);
}

void ImageCache::resetForTests()
{
    ++m_generation;
    m_memory.clear();
    m_waiting.clear();
    m_bindings.clear();
    m_requested.clear();
    m_loader = nullptr;
}

}
