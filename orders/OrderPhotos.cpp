/*
 * Keeps up to kMaxPhotos photos for an order form and drives their buttons, pickers and upload.
 * create wires each button, so that a tap on a filled slot opens the browser and a tap on the add
 * slot offers album or camera. Picks come back through the delegate methods into addPhotos, and
 * every change repaints the buttons and calls the changed callback. Upload is a sequence:
 * beginUpload writes all photos as JPEG files, then the caller sends nextUpload and passes each
 * reply to takeUploadReply until nextUpload returns null. m_imageUrls then holds one path per
 * photo, in order.
 */
#include "orders/OrderPhotos.h"

#include "core/ServerReply.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/files.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/image.h"
#include "platform/ui/image_drawing.h"
#include "platform/ui/photo_library.h"
#include "platform/ui/tap.h"
#include "platform/ui/view_controller.h"

using namespace platform;

std::shared_ptr<OrderPhotos> OrderPhotos::create(std::weak_ptr<ViewController> page,
    std::array<std::shared_ptr<Button>, kMaxPhotos> buttons, std::function<void()> changed)
{
    std::shared_ptr<OrderPhotos> photos(new OrderPhotos());
    photos->m_page = std::move(page);
    photos->m_buttons = std::move(buttons);
    photos->m_changed = std::move(changed);
    for (size_t i = 0; i < kMaxPhotos; ++i) {
        photos->m_buttons[i]->setTag(static_cast<int>(i));
        // The slot index is fixed when the button is wired. Whether the slot holds a photo is
        // decided at tap time, from the current count.
        onTap(*photos->m_buttons[i], photos, [](OrderPhotos& self, size_t i) {
            if (i < self.m_photos.size())
                self.didselectImage(i);
            else
                self.didAddImage();
        }, i);
    }
    // Starts with only the first button visible, showing "add".
    photos->reSetSelectImageAfterRemove();
    return photos;
}

void OrderPhotos::addPhotos(const std::vector<Photo>& photos)
{
    // Picks beyond kMaxPhotos, and photos whose uploadImage() is empty, are dropped silently. With
    // two photos kept and three slots, only the first of three new picks is added.
    for (const Photo& photo : photos)
        if (m_photos.size() < kMaxPhotos && photo.uploadImage())
            m_photos.push_back(photo);
    refresh();
}

void OrderPhotos::removePhoto(size_t index)
{
    if (index >= m_photos.size())
        return;
    m_photos.erase(m_photos.begin() + static_cast<std::ptrdiff_t>(index));
    reSetSelectImageAfterRemove();
}

void OrderPhotos::clear()
{
    m_photos.clear();
    reSetSelectImageAfterRemove();
}

void OrderPhotos::reSetSelectImageAfterRemove()
{
    // Every button except the first goes back to a hidden "add". refresh then redraws the
    // remaining photos, so a slot freed by a removal loses its old thumbnail.
    for (size_t i = 0; i < kMaxPhotos; ++i) {
        m_buttons[i]->setImage(Image::named("add"));
        m_buttons[i]->setBackgroundImage(nullptr);
        m_buttons[i]->setHidden(i != 0);
    }
    refresh();
}

void OrderPhotos::refresh()
{
    // Each photo shows its thumbnail and unhides the next button as "add". With three slots and
    // two photos, buttons 0 and 1 show thumbnails and button 2 shows "add". When all slots are
    // full, no "add" button is shown.
    for (size_t i = 0; i < m_photos.size(); ++i) {
        m_buttons[i]->setHidden(false);
        m_buttons[i]->setImage(m_photos[i].thumbnail);
        if (i + 1 < kMaxPhotos) {
            m_buttons[i + 1]->setHidden(false);
            m_buttons[i + 1]->setImage(Image::named("add"));
        }
    }
    if (m_changed)
        m_changed();
}

void OrderPhotos::didAddImage()
{
    auto page = m_page.lock();
    // No sheet opens when the page is gone or every slot is full. The sheet is kept in m_sheet and
    // answers through clickedButtonAtIndex.
    if (!page || m_photos.size() >= kMaxPhotos)
        return;
    m_sheet = std::make_shared<ActionSheet>("请选择图片来源", weak_from_this(), "取消", std::nullopt,
        std::vector<std::string> { "本地相册", "相机" });
    m_sheet->showInView(page->view());
}

void OrderPhotos::clickedButtonAtIndex(ActionSheet&, int index)
{
    // Index 0 opens the album and index 1 the camera. Any other index does nothing.
    if (index == 0)
        localPhoto();
    else if (index == 1)
        takePhoto();
}

void OrderPhotos::present(std::shared_ptr<ViewController> picker)
{
    if (auto page = m_page.lock())
        page->presentViewController(std::move(picker), true);
}

void OrderPhotos::localPhoto()
{
    auto album = std::make_shared<AlbumPickerViewController>();
    // The album allows kMaxPhotos picks even when some slots are taken. addPhotos drops the
    // surplus.
    album->maximumNumberOfSelection = static_cast<int>(kMaxPhotos);
    album->delegate = weak_from_this();
    present(album);
}

void OrderPhotos::takePhoto()
{
    // Without a camera only a log line is written, and no picker opens.
    if (!PhotoLibrary::shared().isCameraAvailable()) {
        SystemLog::shared().write("模拟其中无法打开照相机,请在真机中使用");
        return;
    }
    auto camera = std::make_shared<CameraViewController>();
    camera->maximumNumberOfShots = static_cast<int>(kMaxPhotos);
    camera->delegate = weak_from_this();
    present(camera);
}

void OrderPhotos::didselectImage(size_t index)
{
    std::vector<PhotoBrowserItem> items;
    for (const Photo& photo : m_photos)
        items.push_back({ photo.fullImage, photo.thumbnail });
    // The browser opens at the tapped photo. A deletion in it comes back through
    // photoBrowserDidDeletePhotoAtIndex.
    auto browser = std::make_shared<PhotoBrowserViewController>(std::move(items), index, true);
    browser->delegate = weak_from_this();
    present(browser);
}

void OrderPhotos::albumPickerDidFinishPicking(AlbumPickerViewController&, const std::vector<std::shared_ptr<PhotoAsset>>& assets)
{
    std::vector<Photo> photos;
    for (const auto& asset : assets)
        if (asset)
            photos.push_back({ asset->fullResolutionImage(), asset->thumbnail(), false });
    addPhotos(photos);
}

void OrderPhotos::cameraDidFinishShooting(CameraViewController&, const std::vector<CameraShot>& shots)
{
    std::vector<Photo> photos;
    for (const auto& shot : shots)
        photos.push_back({ shot.fullScreenImage, shot.thumbnail, true });
    addPhotos(photos);
}

void OrderPhotos::photoBrowserDidDeletePhotoAtIndex(PhotoBrowserViewController&, size_t index)
{
    removePhoto(index);
}

std::string OrderPhotos::getNameFromCurrentTime()
{
    // Formats the device-local time and keeps only its digits: fourteen of them, year through
    // second.
    std::string text = DateFormat::format(RunLoop::main().now(), "yyyy-MM-dd HH:mm:ss", TimeZone::device());
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != '+' && c != '-' && c != ':')
            digits += c;
    return digits;
}

std::optional<std::vector<std::string>> OrderPhotos::writeFiles() const
{
    std::vector<std::string> paths;
    std::string time = getNameFromCurrentTime();
    for (size_t i = 0; i < m_photos.size(); ++i) {
        // Names are the time plus the photo's index. Each photo is scaled to kFileSide by
        // kFileSide at scale 1 and written at full JPEG quality.
        std::string path = files::join(files::cachesFolder(), "iphone" + time + std::to_string(i) + ".jpg");
        auto scaled = imageScaledToSize(*m_photos[i].uploadImage(), { kFileSide, kFileSide }, 1);
        // If any photo fails, the files already written are removed and nothing is returned, so no
        // partial set remains.
        if (!scaled || !writeJpegFile(*scaled, 1.0, path)) {
            for (const auto& written : paths)
                files::removeFile(written);
            return std::nullopt;
        }
        paths.push_back(path);
    }
    return paths;
}

NetWebServiceRequest::Pointer OrderPhotos::uploadRequest(const std::string& path)
{
    Value fields = withSessionToken(Value::object({
        { "from", "IOS" },
        { "appid", Settings::current().text("app_key") },
        { "category", "avatar" },
    }));
    return NetWebServiceRequest::requestActionURL(kUploadPath, fields, Value::object({ { "filedata", path } }));
}

bool OrderPhotos::beginUpload()
{
    // Clears files and URLs left by an earlier attempt first. A write failure returns false, with
    // nothing left to send.
    abandonUpload();
    m_imageUrls.clear();
    auto files = writeFiles();
    if (!files)
        return false;
    m_tempImagePaths = std::move(*files);
    return true;
}

NetWebServiceRequest::Pointer OrderPhotos::nextUpload()
{
    // Always sends the oldest unsent file. Null means every file is sent or the upload was
    // abandoned.
    if (m_tempImagePaths.empty())
        return nullptr;
    return uploadRequest(m_tempImagePaths.front());
}

bool OrderPhotos::takeUploadReply(const std::string& replyText, std::string& message)
{
    Value reply = parseReplyText(replyText);
    // A status other than 1, or a reply with no file pending, ends the upload. The server's
    // Message goes to message, and the remaining files are deleted.
    if (integerValue(reply["status"]) != 1 || m_tempImagePaths.empty()) {
        message = stringOrEmpty(reply["Message"]);
        abandonUpload();
        return false;
    }
    // The returned path is appended in photo order, and the sent file is deleted before the next
    // request.
    m_imageUrls.push_back(stringOrEmpty(reply["path"]));
    files::removeFile(m_tempImagePaths.front());
    m_tempImagePaths.erase(m_tempImagePaths.begin());
    return true;
}

void OrderPhotos::abandonUpload()
{
    // Files of photos that were not uploaded are written again by the next attempt.
    for (const auto& path : m_tempImagePaths)
        files::removeFile(path);
    m_tempImagePaths.clear();
}
