#pragma once

// The flow layout of a collection view: items of each section run in lines from left to right, lines run
// down the view, and the view scrolls vertically.
//
// A section, from its top: the header (as high as its reference height, across the whole view; none when
// 0), the top inset, the lines of items, the bottom inset, the footer. The insets apply only to sections
// that have items. Items go into a line while they fit between the left and right insets with at least the
// minimum item spacing between them; lines are at least the minimum line spacing apart and as high as
// their highest item, which stands in the middle of the line's height.
//
// Across a line the free width is shared out evenly between its items (a line of one item stands in the
// middle). The last line of a section, often short, takes the spacing of the line above it, so its items
// stand in the columns of the lines above, and starts at the left inset; the last line of a one-line
// section gets even spacing only when no further item of its size would fit, else the minimum.
//
// The sizes, spacings and insets are the layout's own for every section unless the collection view's
// delegate answers them per item or section.

#include "platform/ui/geometry.h"
#include "platform/ui/index_path.h"

#include <memory>
#include <vector>

namespace platform {

class CollectionView;

class CollectionViewFlowLayout {
public:
    Size itemSize() const { return m_itemSize; }
    void setItemSize(Size size);
    double minimumLineSpacing() const { return m_minimumLineSpacing; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return m_minimumInteritemSpacing; }
    void setMinimumInteritemSpacing(double spacing);
    const EdgeInsets& sectionInset() const { return m_sectionInset; }
    void setSectionInset(const EdgeInsets& inset);
    // Only the height counts: headers and footers are as wide as the view.
    Size headerReferenceSize() const { return m_headerReferenceSize; }
    void setHeaderReferenceSize(Size size);
    Size footerReferenceSize() const { return m_footerReferenceSize; }
    void setFooterReferenceSize(Size size);

    // The collection view lays itself out again (it calls this itself when its data or width change).
    void invalidateLayout();

    // Computes the frames from the collection view's item counts and delegate, for its current width.
    void prepareLayout(CollectionView& collectionView);

    // As of the last prepareLayout; empty rectangles for what does not exist.
    Size collectionViewContentSize() const { return m_contentSize; }
    Rect frameForItemAtIndexPath(const IndexPath& indexPath) const;
    Rect frameForHeaderInSection(int section) const;
    Rect frameForFooterInSection(int section) const;
    // Items whose frames meet the rectangle, in order.
    std::vector<IndexPath> indexPathsForItemsInRect(const Rect& rect) const;

private:
    friend class CollectionView;

    // A line of items: its first item, how many, their widths together, its height and top.
    struct Line {
        size_t first { 0 };
        size_t count { 0 };
        double itemsWidth { 0 };
        double height { 0 };
        double top { 0 };
    };
    struct Section {
        Rect header;
        Rect footer;
        std::vector<Rect> items;
        std::vector<Line> lines;
        double top { 0 };
        double bottom { 0 };
    };

    std::weak_ptr<CollectionView> m_collectionView;
    Size m_itemSize { 50, 50 };
    double m_minimumLineSpacing { 10 };
    double m_minimumInteritemSpacing { 10 };
    EdgeInsets m_sectionInset;
    Size m_headerReferenceSize;
    Size m_footerReferenceSize;

    std::vector<Section> m_sections;
    Size m_contentSize;
};

}
