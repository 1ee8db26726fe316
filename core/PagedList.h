#pragma once

#include <cstddef>
#include <vector>

// A list fetched page by page: the page number starts at 1 and goes back to 1 on a refresh; a reply
// for page 1 replaces the rows, later pages are appended; a full page advances the page number, a
// shorter one marks the list complete; an empty later page leaves the rows as they are.
template<typename Row>
class PagedList {
public:
    explicit PagedList(int pageSize)
        : m_pageSize(pageSize)
    {
    }

    int pageIndex() const { return m_pageIndex; }
    int pageSize() const { return m_pageSize; }
    bool isComplete() const { return m_complete; }
    const std::vector<Row>& rows() const { return m_rows; }
    bool empty() const { return m_rows.empty(); }

    void refresh()
    {
        m_pageIndex = 1;
        m_complete = false;
    }

    void clear()
    {
        refresh();
        m_rows.clear();
    }

    // Takes the rows of the page that was asked for (the current page number).
    void receive(std::vector<Row> page)
    {
        const auto count = page.size();
        if (m_pageIndex == 1) {
            m_rows = std::move(page);
        } else {
            m_rows.insert(m_rows.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        }
        if (count >= static_cast<std::size_t>(m_pageSize) && m_pageSize > 0)
            ++m_pageIndex;
        else
            m_complete = true;
    }

private:
    int m_pageSize;
    int m_pageIndex { 1 };
    bool m_complete { false };
    std::vector<Row> m_rows;
};
