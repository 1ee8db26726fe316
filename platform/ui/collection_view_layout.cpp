/*
 * Computes the flow layout's frames and answers questions about them. Each setter stores its value
 * and calls invalidateLayout, which asks the owning collection view to lay itself out again if
 * that view still exists. prepareLayout then rebuilds every section's header, item, line and
 * footer frames from top to bottom, and the content size. The frame getters and
 * indexPathsForItemsInRect only read what the last prepareLayout stored.
 */
#include "platform/ui/collection_view_layout.h"

#include "platform/ui/collection_view.h"

#include <algorithm>

namespace platform {

namespace {

// Room for rounding in sums of fractional sizes.
constexpr double slack = 1e-6;

}

void CollectionViewFlowLayout::setItemSize(Size size)
{
    m_itemSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    m_minimumLineSpacing = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing)
{
    m_minimumInteritemSpacing = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(const EdgeInsets& inset)
{
    m_sectionInset = inset;
    invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(Size size)
{
    m_headerReferenceSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(Size size)
{
    m_footerReferenceSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::invalidateLayout()
{
    // If the collection view is gone, the change is only stored and is used by the next
    // prepareLayout.
    if (auto view = m_collectionView.lock())
        view->relayout();
}

void CollectionViewFlowLayout::prepareLayout(CollectionView& view)
{
    double width = view.bounds().width;
    auto del = view.delegate();
    // A negative section count gives no sections. Resizing keeps the existing Section objects, so
    // each one is cleared below before it is filled.
    m_sections.resize(static_cast<size_t>(std::max(0, view.numberOfSections())));
    double y = 0;
    for (int s = 0; s < view.numberOfSections(); ++s) {
        Section& section = m_sections[static_cast<size_t>(s)];
        section.items.clear();
        section.lines.clear();
        section.top = y;
        // Negative header and footer heights count as 0, so a section with no items and no header
        // or footer has top equal to bottom.
        double headerHeight = del ? del->referenceSizeForHeaderInSection(view, *this, s).height : m_headerReferenceSize.height;
        section.header = { 0, y, width, std::max(0.0, headerHeight) };
        y += section.header.height;

        int count = view.numberOfItemsInSection(s);
        if (count > 0) {
            EdgeInsets inset = del ? del->insetForSectionAtIndex(view, *this, s) : m_sectionInset;
            double lineSpacing = del ? del->minimumLineSpacingForSectionAtIndex(view, *this, s) : m_minimumLineSpacing;
            double itemSpacing = del ? del->minimumInteritemSpacingForSectionAtIndex(view, *this, s) : m_minimumInteritemSpacing;
            double left = inset.left;
            // Insets wider than the view leave 0, so each item then takes a line of its own.
            double available = std::max(0.0, width - inset.left - inset.right);

            // The sizes first (kept in the frames), broken into lines as they come.
            auto& items = section.items;
            auto& lines = section.lines;
            items.resize(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                Size size = del ? del->sizeForItemAtIndexPath(view, *this, IndexPath::forItem(i, s)) : m_itemSize;
                double w = std::max(0.0, size.width);
                double h = std::max(0.0, size.height);
                items[static_cast<size_t>(i)] = { 0, 0, w, h };
                // A new line starts when the line's widths, one minimum spacing per item already
                // in it and the new item overflow. Example: available 300, spacing 10, items 90
                // wide: the third gives 180 + 20 + 90 = 290 and fits; the fourth gives 270 + 30 +
                // 90 = 390 and starts a line.
                if (lines.empty()
                    || lines.back().itemsWidth + static_cast<double>(lines.back().count) * itemSpacing + w > available + slack)
                    lines.push_back({ static_cast<size_t>(i), 0, 0, 0, 0 });
                Line& line = lines.back();
                ++line.count;
                line.itemsWidth += w;
                line.height = std::max(line.height, h);
            }

            y += inset.top;
            // -1 marks that no earlier line of several items has set a gap yet.
            double previousGap = -1;
            for (size_t l = 0; l < lines.size(); ++l) {
                Line& line = lines[l];
                line.top = y;
                bool last = l + 1 == lines.size();
                // The free width is split over count - 1 gaps. Example: available 300 and three
                // 90-wide items give (300 - 270) / 2 = 15, so the items start at 0, 105 and 210
                // past the left inset.
                double evenGap = line.count > 1 ? (available - line.itemsWidth) / static_cast<double>(line.count - 1) : 0;
                double x = left;
                double gap = evenGap;
                if (last) {
                    double lastWidth = items[line.first + line.count - 1].width;
                    // Whether one more item as wide as the last would still not fit. Example:
                    // available 300, two 90-wide items, spacing 10: 180 + 20 + 90 = 290, not full,
                    // so the minimum gap of 10 is used.
                    bool full = line.itemsWidth + static_cast<double>(line.count) * itemSpacing + lastWidth > available + slack;
                    double usedWithPrevious = line.itemsWidth + static_cast<double>(line.count - 1) * previousGap;
                    // Copy the gap of the last full line above when it is at least the minimum and
                    // this line still fits with it. Otherwise use the minimum, unless the line is
                    // full and has several items, in which case it keeps the even gap.
                    if (previousGap >= itemSpacing && usedWithPrevious <= available + slack)
                        gap = previousGap;
                    else if (!(full && line.count > 1))
                        gap = itemSpacing;
                } else if (line.count == 1) {
                    // A single-item line that is not last is centred. A single-item last line
                    // starts at the left inset.
                    x = left + (available - line.itemsWidth) / 2;
                }
                // Only lines of several items that are not last record their gap, so the last line
                // copies the nearest such line above it.
                if (line.count > 1 && !last)
                    previousGap = evenGap;
                for (size_t k = line.first; k < line.first + line.count; ++k) {
                    Rect& item = items[k];
                    item.x = x;
                    // An item shorter than its line sits in the middle of the line's height.
                    item.y = y + (line.height - item.height) / 2;
                    x += item.width + gap;
                }
                y += line.height;
                // No line spacing after the last line. The bottom inset follows it instead.
                if (!last)
                    y += lineSpacing;
            }
            y += inset.bottom;
        }

        double footerHeight = del ? del->referenceSizeForFooterInSection(view, *this, s).height : m_footerReferenceSize.height;
        section.footer = { 0, y, width, std::max(0.0, footerHeight) };
        y += section.footer.height;
        section.bottom = y;
    }
    // The content is as wide as the view and as high as the bottom of the last section's footer.
    m_contentSize = { width, y };
}

Rect CollectionViewFlowLayout::frameForItemAtIndexPath(const IndexPath& ip) const
{
    // Out-of-range sections or items give an empty Rect rather than failing.
    if (ip.section < 0 || ip.section >= static_cast<int>(m_sections.size()))
        return {};
    const auto& items = m_sections[static_cast<size_t>(ip.section)].items;
    if (ip.item() < 0 || ip.item() >= static_cast<int>(items.size()))
        return {};
    return items[static_cast<size_t>(ip.item())];
}

Rect CollectionViewFlowLayout::frameForHeaderInSection(int section) const
{
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    return m_sections[static_cast<size_t>(section)].header;
}

Rect CollectionViewFlowLayout::frameForFooterInSection(int section) const
{
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    return m_sections[static_cast<size_t>(section)].footer;
}

std::vector<IndexPath> CollectionViewFlowLayout::indexPathsForItemsInRect(const Rect& rect) const
{
    std::vector<IndexPath> found;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        // Sections that only touch the rectangle's edge are skipped.
        if (section.bottom <= rect.minY() || section.top >= rect.maxY())
            continue;
        // Lines run down the section: the first that reaches below the rectangle's top, by binary search,
        // then on until one starts below its bottom.
        auto line = std::partition_point(section.lines.begin(), section.lines.end(),
            [&](const Line& l) { return l.top + l.height <= rect.minY(); });
        // The search above relies on lines lying in order down the section, which holds because
        // each line's top is set from a growing y.
        for (; line != section.lines.end() && line->top < rect.maxY(); ++line) {
            for (size_t i = line->first; i < line->first + line->count; ++i) {
                // Each item is tested on its own, because an item centred in a taller line may
                // miss a rectangle that the line meets.
                if (section.items[i].intersects(rect))
                    found.push_back(IndexPath::forItem(static_cast<int>(i), static_cast<int>(s)));
            }
        }
    }
    return found;
}

}
