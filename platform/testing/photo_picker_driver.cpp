/*
 * Drives the photo picker pages in tests. It finds the page presented on top with a dynamic cast
 * of the test driver's presented page, then taps that page's buttons or grid cells through the
 * driver's hit-tested taps. A tap counts only when hit testing lands on the exact view aimed at,
 * so a covered or off-screen target gives false. Steps that close a page follow the tap with a
 * clock advance of one transition duration. Chained helpers such as pickFromAlbum join single
 * steps with && and stop at the first failure.
 */
#include "platform/testing/photo_picker_driver.h"

#include <algorithm>

namespace platform {

std::shared_ptr<AlbumPickerViewController> PhotoPickerDriver::albumPicker() const
{
    return presented<AlbumPickerViewController>();
}

std::shared_ptr<CameraViewController> PhotoPickerDriver::camera() const
{
    return presented<CameraViewController>();
}

std::shared_ptr<PhotoBrowserViewController> PhotoPickerDriver::browser() const
{
    return presented<PhotoBrowserViewController>();
}

std::shared_ptr<ImagePickerController> PhotoPickerDriver::imagePicker() const
{
    return presented<ImagePickerController>();
}

bool PhotoPickerDriver::tapEnabled(const std::shared_ptr<Button>& button)
{
    // A missing, disabled or invisible button is refused before any touch is sent. After that, the
    // tap succeeds only if its hit view is the button itself and not something drawn over it.
    if (!button || !button->isEnabled() || !TestDriver::isVisible(*button))
        return false;
    return m_driver.tap(*button).hitView.get() == button.get();
}

void PhotoPickerDriver::finishTransition()
{
    // Runs the app clock over exactly one page transition, which is long enough for a dismissal
    // started by the tap to complete.
    m_driver.advance(ViewController::transitionDuration);
}

bool PhotoPickerDriver::tapAndFinish(const std::shared_ptr<Button>& button)
{
    // The clock moves only after a tap that landed, so a failed tap leaves the app clock
    // untouched.
    if (!tapEnabled(button))
        return false;
    finishTransition();
    return true;
}

bool PhotoPickerDriver::tapGridCell(PhotoGridView& grid, size_t index)
{
    auto cell = grid.cellAt(index);
    // cellAt gives null for an index that has no cell, and that makes this step give false.
    if (!cell)
        return false;
    // Scroll the cell wholly into view.
    Rect frame = cell->frame();
    double visible = grid.bounds().height;
    double y = grid.contentOffset().y;
    // Moves the offset only as far as needed. A cell above the window aligns its top with the
    // window's top, and one below aligns its bottom with the bottom. For example, with height 400,
    // offset 0 and a cell at y 500 of height 100, y = 500 + 100 - 400 = 200.
    if (frame.y < y)
        y = frame.y;
    else if (frame.y + frame.height > y + visible)
        y = frame.y + frame.height - visible;
    // x is reset to 0, and y is clamped at 0 so the offset never goes above the content's top.
    grid.setContentOffset({ 0, std::max(0.0, y) });
    return m_driver.tap(*cell).hitView.get() == cell.get();
}

bool PhotoPickerDriver::tickInAlbum(const std::vector<size_t>& indexes)
{
    auto picker = albumPicker();
    if (!picker || !picker->grid())
        return false;
    // Cells are tapped in the given order, and the loop stops at the first failed tap; cells
    // tapped before it stay ticked.
    for (size_t index : indexes) {
        if (!tapGridCell(*picker->grid(), index))
            return false;
    }
    return true;
}

bool PhotoPickerDriver::finishAlbum()
{
    auto picker = albumPicker();
    return picker && tapAndFinish(picker->doneButton());
}

bool PhotoPickerDriver::pickFromAlbum(const std::vector<size_t>& indexes)
{
    return tickInAlbum(indexes) && finishAlbum();
}

bool PhotoPickerDriver::cancelAlbum()
{
    auto picker = albumPicker();
    return picker && tapAndFinish(picker->cancelButton());
}

bool PhotoPickerDriver::shoot(int count)
{
    auto page = camera();
    if (!page)
        return false;
    // A count of zero or less presses nothing and still returns true once a camera page is shown.
    for (int i = 0; i < count; ++i) {
        if (!tapEnabled(page->shutterButton()))
            return false;
    }
    return true;
}

bool PhotoPickerDriver::shootAndFinish(int count)
{
    // If there is no camera page, shoot gives false first, and the short-circuit means camera() is
    // never dereferenced.
    return shoot(count) && tapAndFinish(camera()->doneButton());
}

bool PhotoPickerDriver::cancelCamera()
{
    auto page = camera();
    return page && tapAndFinish(page->cancelButton());
}

bool PhotoPickerDriver::deleteInBrowser(size_t index)
{
    auto page = browser();
    if (!page || index >= page->items().size())
        return false;
    page->showPhotoAtIndex(index);
    // The count is taken before the tap, because deleting the only photo closes the browser; only
    // in that case is the clock run over the dismissal.
    bool last = page->items().size() == 1;
    if (!tapEnabled(page->deleteButton()))
        return false;
    if (last)
        finishTransition();
    return true;
}

bool PhotoPickerDriver::closeBrowser()
{
    auto page = browser();
    return page && tapAndFinish(page->closeButton());
}

bool PhotoPickerDriver::pickImage(size_t index)
{
    auto picker = imagePicker();
    // A pick is accepted only in the choosing stage; in any other stage this gives false.
    if (!picker || picker->stage() != ImagePickerController::Stage::Choosing)
        return false;
    // A camera source takes its picture with the shutter, and index is ignored.
    if (picker->sourceType == ImagePickerSourceType::Camera)
        return tapEnabled(picker->shutterButton());
    return picker->grid() && tapGridCell(*picker->grid(), index);
}

bool PhotoPickerDriver::chooseEditedImage()
{
    auto picker = imagePicker();
    return picker && tapAndFinish(picker->chooseButton());
}

bool PhotoPickerDriver::cancelImagePicker()
{
    auto picker = imagePicker();
    return picker && tapAndFinish(picker->cancelButton());
}

bool PhotoPickerDriver::tapStar(const StarRatingView& rating, int number)
{
    // Star numbers are 1-based, so star n is button n - 1; for example, star 3 is
    // starButtons()[2].
    if (number < 1 || number > StarRatingView::numberOfStars)
        return false;
    auto& star = rating.starButtons()[static_cast<size_t>(number - 1)];
    return m_driver.tap(*star).hitView.get() == star.get();
}

}
