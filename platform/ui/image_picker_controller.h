#pragma once

// The single picture picker: one picture from the photo library, the saved-photos album (both the album of
// PhotoLibrary) or the camera. With editing allowed, the chosen picture is shown under a square crop box
// across its middle; "选取" hands back the square it covers as the edited image, "重选" goes back. The
// result goes to the delegate; as on the phone the picker does not close itself on a pick: the delegate
// dismisses it. On "取消" the delegate's cancel runs, which by default dismisses the picker. Present it
// modally; its delegate is held weakly.

#include "platform/ui/photo_grid_view.h"
#include "platform/ui/photo_library.h"
#include "platform/ui/view_controller.h"

#include <memory>

namespace platform {

enum class ImagePickerSourceType {
    PhotoLibrary,
    Camera,
    SavedPhotosAlbum,
};

struct ImagePickerMediaInfo {
    std::shared_ptr<Image> originalImage;
    // The cropped square; none when editing is off.
    std::shared_ptr<Image> editedImage;
    // The square in the original's pixels; empty when editing is off.
    Rect cropRect;
};

class ImagePickerController;

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMediaWithInfo(ImagePickerController&, const ImagePickerMediaInfo&) { }
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

class ImagePickerController : public ViewController {
public:
    ImagePickerController() = default;

    // The camera only when the phone has one; the album sources always.
    static bool isSourceTypeAvailable(ImagePickerSourceType type);

    ImagePickerSourceType sourceType { ImagePickerSourceType::PhotoLibrary };
    bool allowsEditing { false };
    std::weak_ptr<ImagePickerControllerDelegate> delegate;

    void viewDidLoad() override;

    // What is on screen: the album grid (album sources), the viewfinder (camera) or the crop box.
    enum class Stage {
        Choosing,
        Editing,
    };
    Stage stage() const { return m_stage; }
    std::shared_ptr<PhotoGridView> grid() const { return m_grid; }
    std::shared_ptr<Button> shutterButton() const { return m_shutter; }
    std::shared_ptr<Button> cancelButton() const { return m_bar.left; }
    // In the editing stage: "选取" and "重选".
    std::shared_ptr<Button> chooseButton() const { return m_choose; }
    std::shared_ptr<Button> retakeButton() const { return m_retake; }

private:
    void picked(std::shared_ptr<Image> picture);
    void showEditing();
    void leaveEditing();
    void report();
    void cancel();

    Stage m_stage { Stage::Choosing };
    bool m_reported { false };
    std::vector<std::shared_ptr<PhotoAsset>> m_assets;
    std::shared_ptr<Image> m_picture;
    PhotoPageBar m_bar;
    std::shared_ptr<PhotoGridView> m_grid;
    std::shared_ptr<ImageView> m_viewfinder;
    std::shared_ptr<Button> m_shutter;
    std::shared_ptr<View> m_editor;
    std::shared_ptr<Button> m_choose;
    std::shared_ptr<Button> m_retake;
};

}
