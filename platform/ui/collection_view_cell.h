#pragma once

// The views a collection view shows: cells for its items and reusable views for the headers and footers
// of its sections. The collection view makes them from the classes registered under a reuse identifier,
// frames them, and puts them back in its pool when they leave the screen; they come out of the pool as
// they were (prepareForReuse clears only the highlight and selection of a cell).
//
// What a cell shows goes into its content view (or onto the cell itself). App cells derive from
// CollectionViewCell with a default constructor. As with table cells, the content view joins the cell the
// first time the cell is laid out or the content view is asked for once the cell is owned; views added
// to it in a constructor are fine.

#include "platform/ui/view.h"

#include <memory>
#include <string>

namespace platform {

class CollectionView;

class CollectionReusableView : public View {
public:
    CollectionReusableView();
    explicit CollectionReusableView(const Rect& frame);

    // Given by the collection view when it makes the view from a registered class.
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }

    virtual void prepareForReuse() { }

private:
    friend class CollectionView;
    std::string m_reuseIdentifier;
};

class CollectionViewCell : public CollectionReusableView {
public:
    CollectionViewCell();
    explicit CollectionViewCell(const Rect& frame);
    ~CollectionViewCell() override;

    std::shared_ptr<View> contentView();

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    // While a finger is down on the item.
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    void prepareForReuse() override;

    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void attachContentView();

    std::shared_ptr<View> m_contentView;
    bool m_selected { false };
    bool m_highlighted { false };
};

}
