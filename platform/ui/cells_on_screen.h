#pragma once

// The views a list (a table or a collection view) shows, keyed by index path or section, the questions
// both kinds of list answer about them, how cells come on screen and go back to the reuse pool, and the
// row or item under a finger.

#include "platform/ui/geometry.h"
#include "platform/ui/index_path.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

template<typename Cell>
using CellsOnScreen = std::map<IndexPath, std::shared_ptr<Cell>>;

// The view under the key, or null.
template<typename Key, typename View>
std::shared_ptr<View> viewAt(const std::map<Key, std::shared_ptr<View>>& views, const Key& key)
{
    auto it = views.find(key);
    return it == views.end() ? nullptr : it->second;
}

// In index path order.
template<typename Cell>
std::vector<std::shared_ptr<Cell>> cellsIn(const CellsOnScreen<Cell>& cells)
{
    std::vector<std::shared_ptr<Cell>> list;
    for (auto& [ip, cell] : cells)
        list.push_back(cell);
    return list;
}

template<typename Cell>
std::vector<IndexPath> indexPathsIn(const CellsOnScreen<Cell>& cells)
{
    std::vector<IndexPath> paths;
    for (auto& [ip, cell] : cells)
        paths.push_back(ip);
    return paths;
}

template<typename Cell>
std::optional<IndexPath> indexPathOf(const CellsOnScreen<Cell>& cells, const Cell& cell)
{
    for (auto& [ip, shown] : cells) {
        if (shown.get() == &cell)
            return ip;
    }
    return std::nullopt;
}

// A cell leaving the screen: out of the list, unhighlighted, and into the pool under its reuse identifier
// (a cell without one is dropped).
template<typename Cell, typename Pool>
void putBack(const std::shared_ptr<Cell>& cell, Pool& pool)
{
    cell->removeFromSuperview();
    cell->setHighlighted(false);
    if (!cell->reuseIdentifier().empty())
        pool.put(cell, cell->reuseIdentifier());
}

// Every cell on screen leaves it (the list is emptied before the first one is given back).
template<typename Cell, typename GiveBack>
void giveBackAll(CellsOnScreen<Cell>& cells, GiveBack&& giveBack)
{
    auto leaving = std::move(cells);
    cells.clear();
    for (auto& [ip, cell] : leaving)
        giveBack(cell);
}

// The cells whose index paths are not `wanted` (sorted) leave the screen, before any new one is asked for,
// so that the rows or items coming in can have them.
template<typename Cell, typename GiveBack>
void giveBackUnwanted(CellsOnScreen<Cell>& cells, const std::vector<IndexPath>& wanted, GiveBack&& giveBack)
{
    for (auto it = cells.begin(); it != cells.end();) {
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            auto cell = it->second;
            it = cells.erase(it);
            giveBack(cell);
        } else {
            ++it;
        }
    }
}

// A cell the data source handed out for `ip` comes on screen in `list`. A data source that hands out one
// cell for two places keeps it at the later one. The cell is framed (then `framed` runs), selected or
// not, unhighlighted and laid out; `willDisplay` runs last, before the cell is kept at `ip` as the list's
// bottom subview.
template<typename List, typename Cell, typename Framed, typename WillDisplay>
void bringOnScreen(List& list, CellsOnScreen<Cell>& cells, const IndexPath& ip, const std::shared_ptr<Cell>& cell,
    const Rect& frame, bool selected, Framed&& framed, WillDisplay&& willDisplay)
{
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        if (it->second == cell) {
            cells.erase(it);
            break;
        }
    }
    cell->setFrame(frame);
    framed(*cell);
    cell->setSelected(selected);
    cell->setHighlighted(false);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    willDisplay(*cell);
    cells[ip] = cell;
    list.insertSubview(cell, 0);
}

// The section header or footer view shown for `section`, or else a new one from `make` (null for none),
// which is kept and added to `list`.
template<typename List, typename SectionView, typename Make>
std::shared_ptr<SectionView> shownOrMade(List& list, std::map<int, std::shared_ptr<SectionView>>& shown, int section,
    Make&& make)
{
    if (auto it = shown.find(section); it != shown.end())
        return it->second;
    std::shared_ptr<SectionView> view = make();
    if (view) {
        shown[section] = view;
        list.addSubview(view);
    }
    return view;
}

// The row or item a finger went down on: its cell is highlighted while the finger is down, and a tap is a
// touch that lifts on the same one.
class TouchedIndexPath {
public:
    template<typename Cell>
    void begin(const CellsOnScreen<Cell>& cells, const IndexPath& ip)
    {
        clear(cells);
        m_indexPath = ip;
        if (auto cell = viewAt(cells, ip))
            cell->setHighlighted(true);
    }

    template<typename Cell>
    void clear(const CellsOnScreen<Cell>& cells)
    {
        if (!m_indexPath)
            return;
        if (auto cell = viewAt(cells, *m_indexPath))
            cell->setHighlighted(false);
        m_indexPath.reset();
    }

    // Clears, and says whether the finger lifted on the one it went down on.
    template<typename Cell>
    bool endsOn(const CellsOnScreen<Cell>& cells, const std::optional<IndexPath>& lifted)
    {
        auto touched = m_indexPath;
        clear(cells);
        return touched && lifted && *touched == *lifted;
    }

    // Forgets without touching any cell (the cells are gone).
    void reset() { m_indexPath.reset(); }

private:
    std::optional<IndexPath> m_indexPath;
};

}
