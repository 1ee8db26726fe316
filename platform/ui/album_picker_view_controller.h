#pragma once

// The album page of the photo picker: the album's pictures as a grid of thumbnails, ticked and unticked by
// taps, at most maximumNumberOfSelection at a time (0: no limit; a tap past the limit shows a toast and
// ticks nothing). "完成" (enabled once a picture is ticked) reports the ticked pictures in the order they
// were ticked; "取消" reports a cancel. Either way the page then dismisses itself. Present it modally; its
// delegate is held weakly.

#include "platform/ui/photo_grid_view.h"
#include "platform/ui/photo_library.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <vector>

namespace platform {

class AlbumPickerViewController;

class AlbumPickerDelegate {
public:
    virtual ~AlbumPickerDelegate() = default;
    virtual void albumPickerDidFinishPicking(AlbumPickerViewController&, const std::vector<std::shared_ptr<PhotoAsset>>&) { }
    virtual void albumPickerDidCancel(AlbumPickerViewController&) { }
};

class AlbumPickerViewController : public ViewController {
public:
    AlbumPickerViewController() = default;

    int maximumNumberOfSelection { 0 };
    std::weak_ptr<AlbumPickerDelegate> delegate;

    void viewDidLoad() override;

    // The album as shown, and the indexes of the ticked pictures in ticking order.
    const std::vector<std::shared_ptr<PhotoAsset>>& assets() const { return m_assets; }
    const std::vector<size_t>& selectedIndexes() const { return m_selected; }
    std::shared_ptr<PhotoGridView> grid() const { return m_grid; }
    std::shared_ptr<Button> doneButton() const { return m_bar.right; }
    std::shared_ptr<Button> cancelButton() const { return m_bar.left; }

private:
    void toggle(size_t index);
    void updateDoneButton();
    void finish();
    void cancel();

    std::vector<std::shared_ptr<PhotoAsset>> m_assets;
    std::vector<size_t> m_selected;
    PhotoPageBar m_bar;
    std::shared_ptr<PhotoGridView> m_grid;
    std::shared_ptr<Label> m_emptyLabel;
    bool m_closing { false };
};

}
