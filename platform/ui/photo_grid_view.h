#pragma once

// Pieces shared by the picker pages: the bar across the top of a page, and a scrolling grid of square
// thumbnails, four to a row, each a button that may carry a tick.

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A bar 64 high (status bar included) with a centred title and up to two text buttons.
struct PhotoPageBar {
    static constexpr double height = 64;

    std::shared_ptr<View> bar;
    std::shared_ptr<Label> title;
    std::shared_ptr<Button> left;
    std::shared_ptr<Button> right;
};
PhotoPageBar addPhotoPageBar(View& root, const std::string& title, std::optional<std::string> left,
    std::optional<std::string> right, bool dark = false);

// Dismisses a picker page unless its delegate has dismissed it already.
void dismissIfStillPresented(ViewController& page);
// Closes a picker page once: runs `report` (telling the delegate) with the page kept alive, then dismisses
// the page unless the delegate did. `closing` is the page's flag; a second call does nothing.
void reportAndClose(ViewController& page, bool& closing, const std::function<void()>& report);

// The camera controls along the bottom of a page: this high, with a round shutter button in the middle.
constexpr double cameraControlsHeight = 100;
std::shared_ptr<Button> addShutterButton(View& root);

class PhotoGridView : public ScrollView {
public:
    static constexpr int columns = 4;
    static constexpr double spacing = 4;

    explicit PhotoGridView(const Rect& frame);

    void setThumbnails(const std::vector<std::shared_ptr<Image>>& thumbnails);
    size_t count() const { return m_cells.size(); }
    std::shared_ptr<Button> cellAt(size_t index) const { return index < m_cells.size() ? m_cells[index] : nullptr; }
    void setTicked(size_t index, bool ticked);
    bool isTicked(size_t index) const;

    // A tap on thumbnail i.
    std::function<void(size_t)> onTap;

private:
    std::vector<std::shared_ptr<Button>> m_cells;
    std::vector<std::shared_ptr<ImageView>> m_ticks;
};

}
