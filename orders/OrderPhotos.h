#pragma once

// The proof photos of the after-sale pages (refund and review): up to three photos chosen from the album
// or shot with the camera, shown on three square buttons (the first free one shows "add" and opens the
// source sheet, a chosen one opens the browser, where it can be deleted), written as 300 x 300 JPEG files
// for upload, and the upload request for one file.

#include "core/NetWebServiceRequest.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/album_picker_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/camera_view_controller.h"
#include "platform/ui/photo_browser_view_controller.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

// The text shown for a refused upload or review: its message, or the network text when it has none.
inline std::string messageOr(const std::string& message, const char* networkText)
{
    return message.empty() ? std::string(networkText) : message;
}

class OrderPhotos
    : public platform::ActionSheetDelegate
    , public platform::AlbumPickerDelegate
    , public platform::CameraViewControllerDelegate
    , public platform::PhotoBrowserDelegate
    , public std::enable_shared_from_this<OrderPhotos> {
public:
    static constexpr size_t kMaxPhotos = 3;
    static constexpr const char* kUploadPath = "common/QVFileUpload.ashx?action=UpLoadImage";
    static constexpr double kFileSide = 300;

    // One chosen photo: an album photo gives its full-size picture and a thumbnail, a camera shot its
    // thumbnail and a picture fitted to the screen.
    struct Photo {
        std::shared_ptr<platform::Image> fullImage;
        std::shared_ptr<platform::Image> thumbnail;
        bool fromCamera { false };
        // What is uploaded: the full-size picture of an album photo, the thumbnail of a camera shot.
        const std::shared_ptr<platform::Image>& uploadImage() const { return fromCamera ? thumbnail : fullImage; }
    };

    // The three buttons are made by the page (its layout); `changed` runs after every change of the choice.
    static std::shared_ptr<OrderPhotos> create(std::weak_ptr<platform::ViewController> page,
        std::array<std::shared_ptr<platform::Button>, kMaxPhotos> buttons, std::function<void()> changed = {});

    const std::vector<Photo>& selectImageArray() const { return m_photos; }
    const std::array<std::shared_ptr<platform::Button>, kMaxPhotos>& imageBtnArray() const { return m_buttons; }

    // Adds photos while fewer than three are chosen; the rest are dropped.
    void addPhotos(const std::vector<Photo>& photos);
    void removePhoto(size_t index);
    void clear();

    // Every button back to "add" (hidden but the first), then the chosen photos on theirs.
    void reSetSelectImageAfterRemove();

    // The actions of a button: the source sheet, the album, the camera, the browser at a photo.
    void didAddImage();
    void localPhoto();
    void takePhoto();
    void didselectImage(size_t index);

    // Writes each chosen photo as "iphone<time digits><index>.jpg" in the caches folder, in order; the
    // paths of the files written. Empty optional when a file cannot be written (the ones written are
    // removed again).
    std::optional<std::vector<std::string>> writeFiles() const;
    static std::string getNameFromCurrentTime();

    // The upload of one file with the session's token.
    static NetWebServiceRequest::Pointer uploadRequest(const std::string& path);

    // The upload loop of a submission: the chosen photos written as files, uploaded one at a time, the
    // server path of each kept in order. beginUpload starts afresh (false when a file cannot be written);
    // nextUpload is the request for the next file, none when every file is up; takeUploadReply reads an
    // upload's reply: true when the photo was stored, else the attempt ends (its files are removed) and
    // `message` holds the reason.
    bool beginUpload();
    NetWebServiceRequest::Pointer nextUpload();
    bool takeUploadReply(const std::string& replyText, std::string& message);
    void abandonUpload();
    const std::vector<std::string>& imageUrls() const { return m_imageUrls; }
    void clearImageUrls() { m_imageUrls.clear(); }

    void clickedButtonAtIndex(platform::ActionSheet&, int index) override;
    void albumPickerDidFinishPicking(platform::AlbumPickerViewController&,
        const std::vector<std::shared_ptr<platform::PhotoAsset>>& assets) override;
    void cameraDidFinishShooting(platform::CameraViewController&, const std::vector<platform::CameraShot>& shots) override;
    void photoBrowserDidDeletePhotoAtIndex(platform::PhotoBrowserViewController&, size_t index) override;

private:
    OrderPhotos() = default;
    void refresh();
    void present(std::shared_ptr<platform::ViewController> page);

    std::weak_ptr<platform::ViewController> m_page;
    std::array<std::shared_ptr<platform::Button>, kMaxPhotos> m_buttons;
    std::function<void()> m_changed;
    std::vector<Photo> m_photos;
    std::shared_ptr<platform::ActionSheet> m_sheet;
    // Files still to upload, the first being uploaded; server paths of the uploaded ones.
    std::vector<std::string> m_tempImagePaths;
    std::vector<std::string> m_imageUrls;
};
