#pragma once

// Test driving of the photo picker pages and the star rating. Every step is a tap through hit testing on
// the page shown over the screen (the topmost presented page), as with a finger; the steps that close a
// page let the clock run over the dismissal, so the page below is back on screen when they return. They
// return false when the page or the button they need is not there or not enabled.

#include "platform/testing/test_driver.h"
#include "platform/ui/album_picker_view_controller.h"
#include "platform/ui/camera_view_controller.h"
#include "platform/ui/image_picker_controller.h"
#include "platform/ui/photo_browser_view_controller.h"
#include "platform/ui/star_rating_view.h"

#include <memory>
#include <vector>

namespace platform {

class PhotoPickerDriver {
public:
    explicit PhotoPickerDriver(TestDriver& driver)
        : m_driver(driver)
    {
    }

    // The picker page shown over the screen, if it is of that kind.
    std::shared_ptr<AlbumPickerViewController> albumPicker() const;
    std::shared_ptr<CameraViewController> camera() const;
    std::shared_ptr<PhotoBrowserViewController> browser() const;
    std::shared_ptr<ImagePickerController> imagePicker() const;

    // Album: taps the thumbnails (scrolling each into view first), in order.
    bool tickInAlbum(const std::vector<size_t>& indexes);
    // Album: "完成".
    bool finishAlbum();
    // Album: ticks the thumbnails, then "完成".
    bool pickFromAlbum(const std::vector<size_t>& indexes);
    bool cancelAlbum();

    // Camera: presses the shutter `count` times.
    bool shoot(int count = 1);
    // Camera: presses the shutter `count` times, then "完成".
    bool shootAndFinish(int count = 1);
    bool cancelCamera();

    // Browser: pages to photo i and taps "删除" (the browser closes itself after the last photo).
    bool deleteInBrowser(size_t index);
    bool closeBrowser();

    // Image picker: picks thumbnail i of an album source, or presses the shutter of the camera source.
    bool pickImage(size_t index = 0);
    // Image picker, editing stage: "选取" (the delegate is expected to dismiss the picker).
    bool chooseEditedImage();
    bool cancelImagePicker();

    // Taps star n (1 to 5) of a rating view.
    bool tapStar(const StarRatingView& rating, int number);

private:
    template<typename T>
    std::shared_ptr<T> presented() const
    {
        return std::dynamic_pointer_cast<T>(m_driver.presentedPage());
    }
    bool tapEnabled(const std::shared_ptr<Button>& button);
    // Taps the button of a page that closes, then lets the dismissal run.
    bool tapAndFinish(const std::shared_ptr<Button>& button);
    bool tapGridCell(PhotoGridView& grid, size_t index);
    void finishTransition();

    TestDriver& m_driver;
};

}
