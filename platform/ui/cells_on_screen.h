#pragma once

// The views a list (a table or a collection view) shows, keyed by index path or section, the questions
// both kinds of list answer about them, and the row or item under a finger.

#include "platform/ui/index_path.h"

#include <map>
#include <memory>
#include <optional>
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
