#include "platform/ui/collection_view_layout.h"

#include "platform/ui/collection_view.h"

#include <algorithm>

namespace platform {

namespace {

// Room for rounding in sums of fractional sizes.
constexpr double slack = 1e-6;

struct Line {
    size_t first { 0 };
    size_t count { 0 };
    double itemsWidth { 0 };
    double height { 0 };
};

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
    if (auto view = m_collectionView.lock())
        view->relayout();
}

void CollectionViewFlowLayout::prepareLayout(CollectionView& view)
{
    double width = view.bounds().width;
    auto del = view.delegate();
    m_sections.clear();
    double y = 0;
    for (int s = 0; s < view.numberOfSections(); ++s) {
        Section section;
        section.top = y;
        double headerHeight = del ? del->referenceSizeForHeaderInSection(view, *this, s).height : m_headerReferenceSize.height;
        section.header = { 0, y, width, std::max(0.0, headerHeight) };
        y += section.header.height;

        int count = view.numberOfItemsInSection(s);
        if (count > 0) {
            EdgeInsets inset = del ? del->insetForSectionAtIndex(view, *this, s) : m_sectionInset;
            double lineSpacing = del ? del->minimumLineSpacingForSectionAtIndex(view, *this, s) : m_minimumLineSpacing;
            double itemSpacing = del ? del->minimumInteritemSpacingForSectionAtIndex(view, *this, s) : m_minimumInteritemSpacing;
            std::vector<Size> sizes;
            for (int i = 0; i < count; ++i) {
                Size size = del ? del->sizeForItemAtIndexPath(view, *this, IndexPath::forItem(i, s)) : m_itemSize;
                sizes.push_back({ std::max(0.0, size.width), std::max(0.0, size.height) });
            }

            double left = inset.left;
            double available = std::max(0.0, width - inset.left - inset.right);
            std::vector<Line> lines;
            for (size_t i = 0; i < sizes.size(); ++i) {
                double w = sizes[i].width;
                if (lines.empty()
                    || lines.back().itemsWidth + static_cast<double>(lines.back().count) * itemSpacing + w > available + slack)
                    lines.push_back({ i, 0, 0, 0 });
                Line& line = lines.back();
                ++line.count;
                line.itemsWidth += w;
                line.height = std::max(line.height, sizes[i].height);
            }

            y += inset.top;
            double previousGap = -1;
            section.items.resize(sizes.size());
            for (size_t l = 0; l < lines.size(); ++l) {
                const Line& line = lines[l];
                bool last = l + 1 == lines.size();
                double evenGap = line.count > 1 ? (available - line.itemsWidth) / static_cast<double>(line.count - 1) : 0;
                double x = left;
                double gap = evenGap;
                if (last) {
                    double lastWidth = sizes[line.first + line.count - 1].width;
                    bool full = line.itemsWidth + static_cast<double>(line.count) * itemSpacing + lastWidth > available + slack;
                    double usedWithPrevious = line.itemsWidth + static_cast<double>(line.count - 1) * previousGap;
                    if (previousGap >= itemSpacing && usedWithPrevious <= available + slack)
                        gap = previousGap;
                    else if (!(full && line.count > 1))
                        gap = itemSpacing;
                } else if (line.count == 1) {
                    x = left + (available - line.itemsWidth) / 2;
                }
                if (line.count > 1 && !last)
                    previousGap = evenGap;
                for (size_t k = 0; k < line.count; ++k) {
                    Size size = sizes[line.first + k];
                    section.items[line.first + k] = { x, y + (line.height - size.height) / 2, size.width, size.height };
                    x += size.width + gap;
                }
                y += line.height;
                if (!last)
                    y += lineSpacing;
            }
            y += inset.bottom;
        }

        double footerHeight = del ? del->referenceSizeForFooterInSection(view, *this, s).height : m_footerReferenceSize.height;
        section.footer = { 0, y, width, std::max(0.0, footerHeight) };
        y += section.footer.height;
        section.bottom = y;
        m_sections.push_back(std::move(section));
    }
    m_contentSize = { width, y };
}

Rect CollectionViewFlowLayout::frameForItemAtIndexPath(const IndexPath& ip) const
{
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
        if (section.bottom <= rect.minY() || section.top >= rect.maxY())
            continue;
        for (size_t i = 0; i < section.items.size(); ++i) {
            if (section.items[i].intersects(rect))
                found.push_back(IndexPath::forItem(static_cast<int>(i), static_cast<int>(s)));
        }
    }
    return found;
}

}
