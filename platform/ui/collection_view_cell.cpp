/*
 * Builds the views a collection view shows. A cell makes its content view in its constructor at
 * the cell's size, but inserts it as the cell's bottom subview only once a shared_ptr owns the
 * cell, on the first call to contentView, didMoveToSuperview or layoutSubviews. After that, each
 * layout sets the content view's frame to the cell's bounds.
 */
#include "platform/ui/collection_view_cell.h"

namespace platform {

CollectionReusableView::CollectionReusableView() = default;

CollectionReusableView::CollectionReusableView(const Rect& frame)
    : View(frame)
{
}

CollectionViewCell::CollectionViewCell()
    : CollectionViewCell(Rect { 0, 0, 50, 50 })
{
}

CollectionViewCell::CollectionViewCell(const Rect& frame)
    : CollectionReusableView(frame)
    , m_contentView(std::make_shared<View>(Rect { 0, 0, frame.width, frame.height }))
{
}

CollectionViewCell::~CollectionViewCell() = default;

void CollectionViewCell::attachContentView()
{
    // weak_from_this is expired while no shared_ptr owns the cell, as during its constructor, so
    // the insert waits for a later call.
    if (m_contentView->superview().get() == this || weak_from_this().expired())
        return;
    // Index 0 keeps the content view beneath any subview added to the cell directly.
    insertSubview(m_contentView, 0);
}

std::shared_ptr<View> CollectionViewCell::contentView()
{
    attachContentView();
    return m_contentView;
}

void CollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
}

void CollectionViewCell::prepareForReuse()
{
    setHighlighted(false);
    setSelected(false);
}

void CollectionViewCell::didMoveToSuperview()
{
    View::didMoveToSuperview();
    attachContentView();
}

void CollectionViewCell::layoutSubviews()
{
    View::layoutSubviews();
    attachContentView();
    m_contentView->setFrame(bounds());
}

}
