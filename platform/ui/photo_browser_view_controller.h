#pragma once

// The photo browser of the photo picker: the photos one at a time over the whole screen, paged sideways,
// opened at currentIndex, the bar showing "i/n". In editing mode "删除" removes the photo shown and reports
// its index; when the last photo goes, the browser dismisses itself. "返回" dismisses it. Present it
// modally; its delegate is held weakly.

#include "platform/ui/photo_grid_view.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <vector>

namespace platform {

class PhotoBrowserViewController;

// One photo: the picture and its thumbnail.
struct PhotoBrowserItem {
    std::shared_ptr<Image> image;
    std::shared_ptr<Image> thumbnail;
};

class PhotoBrowserDelegate {
public:
    virtual ~PhotoBrowserDelegate() = default;
    virtual void photoBrowserDidDeletePhotoAtIndex(PhotoBrowserViewController&, size_t) { }
    virtual void photoBrowserDidClose(PhotoBrowserViewController&) { }
};

class PhotoBrowserViewController
    : public ViewController
    , public ScrollViewDelegate {
public:
    explicit PhotoBrowserViewController(std::vector<PhotoBrowserItem> items = {}, size_t currentIndex = 0, bool editing = false);

    std::weak_ptr<PhotoBrowserDelegate> delegate;

    const std::vector<PhotoBrowserItem>& items() const { return m_items; }
    size_t currentIndex() const { return m_current; }
    // Pages to photo i (clamped).
    void showPhotoAtIndex(size_t index);
    bool isEditing() const { return m_editing; }

    void viewDidLoad() override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;

    std::shared_ptr<Button> deleteButton() const { return m_bar.right; }
    std::shared_ptr<Button> closeButton() const { return m_bar.left; }
    std::shared_ptr<ScrollView> pager() const { return m_pager; }

private:
    void layoutPages();
    void deleteCurrent();
    void close();
    void updateTitle();

    std::vector<PhotoBrowserItem> m_items;
    size_t m_current { 0 };
    bool m_editing { false };
    bool m_closing { false };
    PhotoPageBar m_bar;
    std::shared_ptr<ScrollView> m_pager;
};

}
