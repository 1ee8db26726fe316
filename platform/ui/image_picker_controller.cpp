/*
 * Lets the user pick one picture, either from a grid of the photo library's assets or from a
 * camera viewfinder. viewDidLoad builds the screen for the source type. A grid tap or the shutter
 * hands a picture to picked(). With editing allowed, picked() lays a crop-box overlay over the
 * page; otherwise it goes straight to report(). report() and cancel() share m_reported, so the
 * delegate hears at most one outcome, and the controller dismisses itself only when no delegate is
 * left.
 */
#include "platform/ui/image_picker_controller.h"

#include "platform/ui/image_drawing.h"

#include <algorithm>

namespace platform {

namespace {

const char* const kLibraryTitle = "照片";
const char* const kAlbumTitle = "相机胶卷";
const char* const kCameraTitle = "拍照";
const char* const kCancel = "取消";
const char* const kChoose = "选取";
const char* const kRetake = "重选";

// Makes a white 17-point text button for the editing overlay's bottom band; the caller attaches
// the action and adds it to a view.
std::shared_ptr<Button> textButton(const std::string& title, const Rect& frame)
{
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->setFont(Font::systemFont(17));
    return button;
}

}

// By default a cancel only dismisses the picker with animation; a delegate that overrides this
// takes over the closing.
void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewControllerAnimated(true);
}

// Only the camera is checked with the photo library; both album sources count as available without
// a check.
bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type)
{
    return type != ImagePickerSourceType::Camera || PhotoLibrary::shared().isCameraAvailable();
}

void ImagePickerController::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto root = view();
    Rect b = root->bounds();
    bool camera = sourceType == ImagePickerSourceType::Camera;
    root->setBackgroundColor(camera ? Color::black() : Color::white());

    if (camera) {
        // The viewfinder fills the space between the page bar and the camera controls band; aspect
        // fill plus clipping keeps the picture from spilling over either.
        m_viewfinder = std::make_shared<ImageView>(Rect { 0, PhotoPageBar::height, b.width, b.height - PhotoPageBar::height - cameraControlsHeight });
        m_viewfinder->setContentMode(ContentMode::ScaleAspectFill);
        m_viewfinder->setClipsToBounds(true);
        m_viewfinder->setImage(PhotoLibrary::shared().cameraPicture());
        root->addSubview(m_viewfinder);
        m_shutter = addShutterButton(*root);
        m_shutter->addTarget(ControlEvent::TouchUpInside, [this](Control&) { picked(PhotoLibrary::shared().takePicture()); });
    } else {
        // The assets are kept so a grid tap index can be turned back into its full-resolution
        // image; thumbnails go to the grid in the same order.
        m_assets = PhotoLibrary::shared().assets();
        m_grid = std::make_shared<PhotoGridView>(Rect { 0, PhotoPageBar::height, b.width, b.height - PhotoPageBar::height });
        std::vector<std::shared_ptr<Image>> thumbnails;
        for (auto& asset : m_assets)
            thumbnails.push_back(asset->thumbnail());
        m_grid->setThumbnails(thumbnails);
        m_grid->onTap = [this](size_t index) {
            // A tap index past the asset list is dropped rather than read out of range.
            if (index < m_assets.size())
                picked(m_assets[index]->fullResolutionImage());
        };
        root->addSubview(m_grid);
    }

    // Camera gets the camera title, the saved-photos album its own title, and the photo library
    // the library title.
    const char* title = camera ? kCameraTitle : sourceType == ImagePickerSourceType::SavedPhotosAlbum ? kAlbumTitle : kLibraryTitle;
    m_bar = addPhotoPageBar(*root, title, std::string(kCancel), std::nullopt, camera);
    m_bar.left->addTarget(ControlEvent::TouchUpInside, [this](Control&) { cancel(); });
}

void ImagePickerController::picked(std::shared_ptr<Image> picture)
{
    // A null picture, or a pick arriving while the crop box is already up, is ignored.
    if (!picture || m_stage != Stage::Choosing)
        return;
    m_picture = std::move(picture);
    if (allowsEditing)
        showEditing();
    else
        report();
}

void ImagePickerController::showEditing()
{
    m_stage = Stage::Editing;
    auto root = view();
    Rect b = root->bounds();
    m_editor = std::make_shared<View>(b);
    m_editor->setBackgroundColor(Color::black());

    auto photo = std::make_shared<ImageView>(Rect { 0, 0, b.width, b.height - cameraControlsHeight });
    photo->setImage(m_picture);
    photo->setContentMode(ContentMode::ScaleAspectFit);
    m_editor->addSubview(photo);

    // The crop box: the square across the middle of the picture as shown, darkened around.
    Rect shown = rectForContentMode(ContentMode::ScaleAspectFit, m_picture->size(), photo->bounds());
    // The square is computed in the shown picture's own size, then moved by the shown rect's
    // origin into the photo view's coordinates.
    Rect box = centredSquare(shown.size());
    box.x += shown.x;
    box.y += shown.y;
    double side = box.width;
    Color shade = Color::rgb255(0, 0, 0, 0.55);
    // Four strips darken everything outside the box: above, below, left and right. With box at x
    // 0, y 100 and side 320 on a 320-wide view, the top strip is 100 high and the side strips are
    // 0 wide.
    for (Rect r : { Rect { 0, 0, b.width, box.y }, Rect { 0, box.y + side, b.width, photo->bounds().height - box.y - side },
             Rect { 0, box.y, box.x, side }, Rect { box.x + side, box.y, b.width - box.x - side, side } }) {
        auto dim = std::make_shared<View>(r);
        dim->setBackgroundColor(shade);
        dim->setUserInteractionEnabled(false);
        m_editor->addSubview(dim);
    }
    auto frame = std::make_shared<View>(box);
    frame->setBorderWidth(1);
    frame->setBorderColor(Color::white());
    frame->setUserInteractionEnabled(false);
    m_editor->addSubview(frame);

    // Both buttons sit 28 points down into the bottom controls band, 10 points in from each side.
    m_retake = textButton(kRetake, { 10, b.height - cameraControlsHeight + 28, 80, 44 });
    m_retake->addTarget(ControlEvent::TouchUpInside, [this](Control&) { leaveEditing(); });
    m_editor->addSubview(m_retake);
    m_choose = textButton(kChoose, { b.width - 90, b.height - cameraControlsHeight + 28, 80, 44 });
    m_choose->addTarget(ControlEvent::TouchUpInside, [this](Control&) { report(); });
    m_editor->addSubview(m_choose);
    root->addSubview(m_editor);
}

void ImagePickerController::leaveEditing()
{
    m_stage = Stage::Choosing;
    if (m_editor)
        m_editor->removeFromSuperview();
    m_editor.reset();
    m_choose.reset();
    m_retake.reset();
    m_picture.reset();
}

void ImagePickerController::report()
{
    // Without a picture there is nothing to hand back; m_reported blocks a second report, or a
    // report after a cancel.
    if (!m_picture || m_reported)
        return;
    m_reported = true;
    ImagePickerMediaInfo info;
    info.originalImage = m_picture;
    if (allowsEditing) {
        info.editedImage = imageCroppedToSquare(*m_picture);
        // Unlike the on-screen box, the crop rect is measured in the original's pixels.
        info.cropRect = centredSquare({ static_cast<double>(m_picture->pixelWidth()), static_cast<double>(m_picture->pixelHeight()) });
    }
    // Holds a strong reference for the rest of the call, so the controller outlives a delegate
    // dismissal that drops its other owners.
    auto self = shared_from_this();
    if (auto d = delegate.lock())
        d->didFinishPickingMediaWithInfo(*this, info);
    else
        dismissIfStillPresented(*this);
}

void ImagePickerController::cancel()
{
    // After a pick has been reported, a cancel is ignored, so the delegate never hears both
    // outcomes.
    if (m_reported)
        return;
    m_reported = true;
    auto self = shared_from_this();
    if (auto d = delegate.lock())
        d->imagePickerControllerDidCancel(*this);
    else
        dismissIfStillPresented(*this);
}

}
