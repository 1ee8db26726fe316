/*
 * The items are shown as full-size image views side by side in a paging scroll view that sits
 * under a dark bar. The pager's delegate callback and showPhotoAtIndex keep m_current and the
 * "i/n" title in step. A deletion rebuilds every page from m_items, and closing goes through
 * reportAndClose so the delegate hears about it once.
 */
#include "platform/ui/photo_browser_view_controller.h"

#include "platform/foundation/readings.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// These are the labels of the close and delete buttons.
const char* const kClose = "返回";
const char* const kDelete = "删除";

}

// The start index is clamped: 5 with three items opens at 2, and no items gives 0.
PhotoBrowserViewController::PhotoBrowserViewController(std::vector<PhotoBrowserItem> items, size_t currentIndex, bool editing)
    : m_items(std::move(items))
    , m_current(m_items.empty() ? 0 : std::min(currentIndex, m_items.size() - 1))
    , m_editing(editing)
{
}

void PhotoBrowserViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::black());
    Rect b = root->bounds();
    m_pager = std::make_shared<ScrollView>(Rect { 0, PhotoPageBar::height, b.width, b.height - PhotoPageBar::height });
    m_pager->setPagingEnabled(true);
    // The browser is its own pager delegate, so it must already be owned by a shared pointer when
    // its view loads.
    m_pager->setDelegate(std::static_pointer_cast<PhotoBrowserViewController>(shared_from_this()));
    root->addSubview(m_pager);

    m_bar = addPhotoPageBar(*root, {}, std::string(kClose), m_editing ? std::optional<std::string>(kDelete) : std::nullopt, true);
    m_bar.left->addTarget(ControlEvent::TouchUpInside, [this](Control&) { close(); });
    if (m_bar.right)
        m_bar.right->addTarget(ControlEvent::TouchUpInside, [this](Control&) { deleteCurrent(); });
    layoutPages();
}

void PhotoBrowserViewController::layoutPages()
{
    if (!m_pager)
        return;
    // The loop runs over a copy of the subviews, because each removal changes the pager's list.
    for (auto page : std::vector<std::shared_ptr<View>>(m_pager->subviews()))
        page->removeFromSuperview();
    Rect b = m_pager->bounds();
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto page = std::make_shared<ImageView>(Rect { b.width * static_cast<double>(i), 0, b.width, b.height });
        // When the item has no full image, the thumbnail is shown instead.
        page->setImage(m_items[i].image ? m_items[i].image : m_items[i].thumbnail);
        page->setContentMode(ContentMode::ScaleAspectFit);
        m_pager->addSubview(page);
    }
    m_pager->setContentSize({ b.width * static_cast<double>(m_items.size()), b.height });
    showPhotoAtIndex(m_current);
}

void PhotoBrowserViewController::showPhotoAtIndex(size_t index)
{
    m_current = m_items.empty() ? 0 : std::min(index, m_items.size() - 1);
    if (m_pager)
        m_pager->setContentOffset({ m_pager->bounds().width * static_cast<double>(m_current), 0 });
    updateTitle();
}

void PhotoBrowserViewController::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    double width = scrollView.bounds().width;
    if (width <= 0 || m_items.empty())
        return;
    // This finds the nearest page: offset 730 in a pager 320 wide rounds 2.28 to page 2, which is
    // then clamped to the last item.
    double page = std::round(scrollView.contentOffset().x / width);
    m_current = std::min(static_cast<size_t>(std::max(0.0, page)), m_items.size() - 1);
    updateTitle();
}

void PhotoBrowserViewController::updateTitle()
{
    if (m_bar.title)
        m_bar.title->setText(m_items.empty() ? std::string() : format("%d/%d", static_cast<int>(m_current + 1), static_cast<int>(m_items.size())));
}

void PhotoBrowserViewController::deleteCurrent()
{
    if (m_closing || m_items.empty())
        return;
    size_t index = m_current;
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    // Removing the last of three photos at index 2 steps the browser back to index 1, while the
    // delegate is still told about index 2.
    if (m_current >= m_items.size() && m_current > 0)
        --m_current;
    // This holds the browser alive while the delegate runs, since the delegate may dismiss it.
    auto self = shared_from_this();
    if (auto d = delegate.lock())
        d->photoBrowserDidDeletePhotoAtIndex(*this, index);
    if (m_items.empty()) {
        close();
        return;
    }
    layoutPages();
}

void PhotoBrowserViewController::close()
{
    reportAndClose(*this, m_closing, [this] {
        if (auto d = delegate.lock())
            d->photoBrowserDidClose(*this);
    });
}

}
