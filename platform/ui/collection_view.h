#pragma once

// A scrolling grid of items in sections, placed by a flow layout (see CollectionViewFlowLayout), fed by a
// data source and steered by a delegate (both held weakly), as a table is.
//
// Cells: the app registers a cell class under a reuse identifier (registerClass<MyCell>("MyCell")) and its
// data source takes cells with dequeueReusableCell<MyCell>(identifier, indexPath): a pooled cell of that
// identifier as it was left, or a new one of the registered class. An identifier with no class, or a class
// other than the one asked for, throws std::logic_error (a programming error, named in the message).
// Section headers and footers work the same way through registerClass<MyHeader>(kind, identifier) and
// the data source's viewForSupplementaryElementOfKind.
//
// Loading and the screen: reloadData asks the data source again at once (sections, items; the delegate
// for sizes), lays the items out and sets the content size; a collection view that was never loaded loads
// when it is first laid out. Only items (and headers and footers) that overlap the visible part of the
// content have views, as subviews framed at their places; views that leave go back to the pool.
//
// Selection: a tap on an item (a touch that begins and ends on it without becoming a drag) highlights it
// while the finger is down, then, unless the delegate refuses, selects it, deselecting the item selected
// before (which the delegate is told), and tells the delegate; at most one item is selected.
// selectItemAtIndexPath and deselectItemAtIndexPath do not tell the delegate. reloadData clears the
// selection.

#include "platform/ui/cells_on_screen.h"
#include "platform/ui/collection_view_cell.h"
#include "platform/ui/collection_view_layout.h"
#include "platform/ui/index_path.h"
#include "platform/ui/reuse_pool.h"
#include "platform/ui/scroll_view.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class CollectionView;

// The kinds of supplementary views of a flow layout.
inline constexpr const char* CollectionElementKindSectionHeader = "SectionHeader";
inline constexpr const char* CollectionElementKindSectionFooter = "SectionFooter";

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;

    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual int numberOfItemsInSection(CollectionView& collectionView, int section) = 0;
    // A null cell leaves the item's place empty.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
        const IndexPath& indexPath) = 0;
    // The header or footer of indexPath's section; null for none.
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView&,
        const std::string& /*kind*/, const IndexPath&)
    {
        return nullptr;
    }
};

// Also the collection view's scroll delegate (a virtual base, as for tables), and the flow layout's source
// of sizes per item and section; the defaults are the layout's own values.
class CollectionViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual Size sizeForItemAtIndexPath(CollectionView&, CollectionViewFlowLayout& layout, const IndexPath&)
    {
        return layout.itemSize();
    }
    virtual EdgeInsets insetForSectionAtIndex(CollectionView&, CollectionViewFlowLayout& layout, int /*section*/)
    {
        return layout.sectionInset();
    }
    virtual double minimumLineSpacingForSectionAtIndex(CollectionView&, CollectionViewFlowLayout& layout, int)
    {
        return layout.minimumLineSpacing();
    }
    virtual double minimumInteritemSpacingForSectionAtIndex(CollectionView&, CollectionViewFlowLayout& layout, int)
    {
        return layout.minimumInteritemSpacing();
    }
    virtual Size referenceSizeForHeaderInSection(CollectionView&, CollectionViewFlowLayout& layout, int)
    {
        return layout.headerReferenceSize();
    }
    virtual Size referenceSizeForFooterInSection(CollectionView&, CollectionViewFlowLayout& layout, int)
    {
        return layout.footerReferenceSize();
    }

    virtual bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
    virtual void didSelectItemAtIndexPath(CollectionView&, const IndexPath&) { }
    virtual void didDeselectItemAtIndexPath(CollectionView&, const IndexPath&) { }
    virtual void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) { }
};

class CollectionView : public ScrollView {
public:
    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);
    ~CollectionView() override;

    const std::shared_ptr<CollectionViewFlowLayout>& collectionViewLayout() const { return m_layout; }

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return m_collectionDelegate.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    // Cells of class T (default-constructible) for the identifier; a later registration replaces it.
    template<typename T>
    void registerClass(const std::string& identifier)
    {
        static_assert(std::is_base_of_v<CollectionViewCell, T>, "cells derive from CollectionViewCell");
        m_cellClasses[identifier] = [] { return std::make_shared<T>(); };
    }
    // Headers or footers (by kind) of class T for the identifier.
    template<typename T>
    void registerClass(const std::string& kind, const std::string& identifier)
    {
        static_assert(std::is_base_of_v<CollectionReusableView, T>, "headers derive from CollectionReusableView");
        m_supplementaryClasses[supplementaryKey(kind, identifier)] = [] { return std::make_shared<T>(); };
    }

    // See the class comment: never null; throws std::logic_error for an unregistered identifier or a
    // class other than T.
    template<typename T>
    std::shared_ptr<T> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath)
    {
        auto cell = m_cellPool.take<T>(identifier);
        if (!cell)
            cell = checkedNew<T>(makeCell(identifier, indexPath), identifier);
        cell->prepareForReuse();
        return cell;
    }
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
        const IndexPath& indexPath)
    {
        return dequeueReusableCell<CollectionViewCell>(identifier, indexPath);
    }
    template<typename T>
    std::shared_ptr<T> dequeueReusableSupplementaryView(const std::string& kind, const std::string& identifier,
        const IndexPath& indexPath)
    {
        std::string key = supplementaryKey(kind, identifier);
        auto view = m_supplementaryPool.take<T>(key);
        if (!view)
            view = checkedNew<T>(makeSupplementaryView(kind, identifier, indexPath), identifier);
        view->prepareForReuse();
        return view;
    }
    // Pooled cells of an identifier, for tests.
    size_t reusableCellCount(const std::string& identifier) const { return m_cellPool.count(identifier); }

    void reloadData();

    // As of the last load.
    int numberOfSections() const { return static_cast<int>(m_itemCounts.size()); }
    int numberOfItemsInSection(int section) const;

    // Frames in content coordinates, from the layout; empty for items that do not exist.
    Rect frameForItemAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;

    // Views on screen only, in index path order.
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const std::string& kind, int section) const;

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool on);
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);

    // Scrolls, as little as it takes, to show the item whole.
    void scrollToItemAtIndexPath(const IndexPath& indexPath, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    void contentOffsetDidChange() override;

private:
    friend class CollectionViewFlowLayout;
    using Factory = std::function<std::shared_ptr<CollectionReusableView>()>;

    static std::string supplementaryKey(const std::string& kind, const std::string& identifier)
    {
        return kind + "/" + identifier;
    }
    template<typename T>
    static std::shared_ptr<T> checkedNew(const std::shared_ptr<CollectionReusableView>& view, const std::string& identifier)
    {
        auto typed = std::dynamic_pointer_cast<T>(view);
        if (!typed)
            throwWrongReusableClass(identifier, *view, typeid(T));
        return typed;
    }
    std::shared_ptr<CollectionReusableView> makeCell(const std::string& identifier, const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> makeSupplementaryView(const std::string& kind,
        const std::string& identifier, const IndexPath& indexPath);

    void load();
    void relayout();
    void tile();
    void tileItems(const Rect& visible);
    void tileSupplementary(const Rect& visible, bool header);
    void recycle(const std::shared_ptr<CollectionViewCell>& cell);
    void recycleSupplementary(const std::shared_ptr<CollectionReusableView>& view, const char* kind);
    void dropVisible();
    bool isValid(const IndexPath& indexPath) const;
    void selectByTouch(const IndexPath& indexPath);

    std::shared_ptr<CollectionViewFlowLayout> m_layout;
    std::weak_ptr<CollectionViewDataSource> m_dataSource;
    std::weak_ptr<CollectionViewDelegate> m_collectionDelegate;
    std::map<std::string, Factory> m_cellClasses;
    std::map<std::string, Factory> m_supplementaryClasses;
    ReusePool<CollectionViewCell> m_cellPool;
    ReusePool<CollectionReusableView> m_supplementaryPool;
    bool m_allowsSelection { true };

    std::vector<int> m_itemCounts;
    bool m_loaded { false };
    bool m_busy { false };
    bool m_reloadPending { false };
    double m_laidOutWidth { -1 };

    CellsOnScreen<CollectionViewCell> m_visibleCells;
    // Keyed by section; the header's and the footer's kinds apart.
    std::map<int, std::shared_ptr<CollectionReusableView>> m_headerViews;
    std::map<int, std::shared_ptr<CollectionReusableView>> m_footerViews;

    std::optional<IndexPath> m_selectedItem;
    TouchedIndexPath m_touchedItem;
};

}
