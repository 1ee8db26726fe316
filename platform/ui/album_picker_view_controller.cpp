/*
 * Runs the album page of the photo picker, from loading the library snapshot to reporting the
 * result. viewDidLoad copies the library's assets once, fills the grid with their thumbnails and
 * wires grid taps to toggle and the bar buttons to finish and cancel. toggle and updateDoneButton
 * keep m_selected, the grid's ticks and the done button in step. finish and cancel hand their
 * report to reportAndClose along with m_closing, which toggle also checks.
 */
#include "platform/ui/album_picker_view_controller.h"

#include "platform/foundation/readings.h"
#include "platform/ui/toast.h"

#include <algorithm>

namespace platform {

namespace {

const char* const kTitle = "相机胶卷";
const char* const kCancel = "取消";
const char* const kDone = "完成";
const char* const kEmpty = "相册里没有照片";
const char* const kLimitFormat = "最多只能选择%d张照片";

}

void AlbumPickerViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::white());
    // The asset list is read once here; indexes in m_selected refer to this snapshot, not to the
    // live library.
    m_assets = PhotoLibrary::shared().assets();

    Rect b = root->bounds();
    // The grid fills the view below the page bar, so its height is the view's height minus the
    // bar's.
    m_grid = std::make_shared<PhotoGridView>(Rect { 0, PhotoPageBar::height, b.width, b.height - PhotoPageBar::height });
    std::vector<std::shared_ptr<Image>> thumbnails;
    for (auto& asset : m_assets)
        thumbnails.push_back(asset->thumbnail());
    m_grid->setThumbnails(thumbnails);
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The weak reference makes a tap that arrives after the controller is gone do nothing instead
    // of calling toggle.
    m_grid->onTap = [this, weak](size_t index) {
        if (weak.lock())
            toggle(index);
    };
    root->addSubview(m_grid);

    // The empty-album label is added only when the snapshot has no assets; it is centred
    // vertically as a 20-point strip.
    if (m_assets.empty()) {
        m_emptyLabel = std::make_shared<Label>(Rect { 0, b.height / 2 - 10, b.width, 20 });
        m_emptyLabel->setText(kEmpty);
        m_emptyLabel->setFont(Font::systemFont(15));
        m_emptyLabel->setTextColor(Color::rgb255(150, 150, 150));
        m_emptyLabel->setTextAlignment(TextAlignment::Center);
        root->addSubview(m_emptyLabel);
    }

    m_bar = addPhotoPageBar(*root, kTitle, std::string(kCancel), std::string(kDone));
    m_bar.left->addTarget(ControlEvent::TouchUpInside, [this](Control&) { cancel(); });
    m_bar.right->addTarget(ControlEvent::TouchUpInside, [this](Control&) { finish(); });
    // Run once at load so the done button starts disabled and untitled by a count.
    updateDoneButton();
}

void AlbumPickerViewController::toggle(size_t index)
{
    // Out-of-range indexes and taps after closing has begun are ignored.
    if (index >= m_assets.size() || m_closing)
        return;
    auto it = std::find(m_selected.begin(), m_selected.end(), index);
    if (it != m_selected.end()) {
        m_selected.erase(it);
        m_grid->setTicked(index, false);
    } else if (maximumNumberOfSelection > 0 && static_cast<int>(m_selected.size()) >= maximumNumberOfSelection) {
        Toast::show(view(), format(kLimitFormat, maximumNumberOfSelection));
        return;
    } else {
        // Appending keeps m_selected in ticking order, which finish reports as is.
        m_selected.push_back(index);
        m_grid->setTicked(index, true);
    }
    updateDoneButton();
}

void AlbumPickerViewController::updateDoneButton()
{
    m_bar.right->setEnabled(!m_selected.empty());
    // With 3 ticked, the title is kDone followed by "(3)".
    m_bar.right->setTitle(m_selected.empty() ? std::string(kDone) : format("%s(%d)", kDone, static_cast<int>(m_selected.size())));
}

void AlbumPickerViewController::finish()
{
    // Nothing is reported when nothing is ticked, matching the done button's disabled state.
    if (m_selected.empty())
        return;
    reportAndClose(*this, m_closing, [this] {
        std::vector<std::shared_ptr<PhotoAsset>> picked;
        // Pictures are gathered in the order they were ticked, not grid order.
        for (size_t index : m_selected)
            picked.push_back(m_assets[index]);
        if (auto d = delegate.lock())
            d->albumPickerDidFinishPicking(*this, picked);
    });
}

void AlbumPickerViewController::cancel()
{
    reportAndClose(*this, m_closing, [this] {
        if (auto d = delegate.lock())
            d->albumPickerDidCancel(*this);
    });
}

}
