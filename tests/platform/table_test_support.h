/*
 * Supplies table tests with a configurable data source and delegate in one object: row counts and
 * heights come from the nested heights vector, header and footer heights from their own vectors
 * when set, and the table's calls are counted or recorded in public fields the tests read back.
 * Cells come from the table's reuse pool when an identifier is set, otherwise they are made fresh,
 * and an optional hook lets a test change or react to each cell after it is filled.
 */
#pragma once

// A list page for the table tests: rows of given heights in sections, cells from the reuse pool, section
// headers as labels, and a record of what the table asked and told.

#include "scroll_test_support.h"

#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

#include <memory>
#include <string>
#include <vector>

namespace scroll_test {

class ListPage
    : public platform::TableViewDataSource
    , public platform::TableViewDelegate
    , public ScrollRecorder {
public:
    int numberOfSectionsInTableView(platform::TableView&) override
    {
        ++sectionQuestions;
        return static_cast<int>(heights.size());
    }

    int numberOfRowsInSection(platform::TableView&, int section) override
    {
        // Sections and rows index heights without checks, so the table must only ask for sections
        // and rows within it.
        return static_cast<int>(heights[static_cast<size_t>(section)].size());
    }

    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
        const platform::IndexPath& ip) override
    {
        ++cellQuestions;
        std::shared_ptr<platform::TableViewCell> cell;
        // With an empty identifier the pool is skipped and every cell is made new, so cellsMade
        // grows with each row shown.
        if (!reuseIdentifier.empty())
            cell = table.dequeueReusableCellWithIdentifier(reuseIdentifier);
        if (!cell) {
            cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Value1, reuseIdentifier);
            ++cellsMade;
        }
        if (!fillOnlyFirstRows || ip.row < fillOnlyFirstRows)
            cell->textLabel()->setText(rowText(ip));
        // The hook runs after the text is set, so it can override the cell or even reload the
        // table.
        if (onCell)
            onCell(table, *cell, ip);
        return cell;
    }

    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& ip) override
    {
        return heights[static_cast<size_t>(ip.section)][static_cast<size_t>(ip.row)];
    }

    double heightForHeaderInSection(platform::TableView& table, int section) override
    {
        // An empty vector falls back to the delegate default; otherwise it needs one entry per
        // section.
        if (headerHeights.empty())
            return platform::TableViewDelegate::heightForHeaderInSection(table, section);
        return headerHeights[static_cast<size_t>(section)];
    }

    double heightForFooterInSection(platform::TableView& table, int section) override
    {
        if (footerHeights.empty())
            return platform::TableViewDelegate::heightForFooterInSection(table, section);
        return footerHeights[static_cast<size_t>(section)];
    }

    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override
    {
        ++headerQuestions;
        // A new label on every call, so headerQuestions counts each time a header is asked for.
        auto label = std::make_shared<platform::Label>();
        label->setText("  第 " + std::to_string(section + 1) + " 组");
        label->setFont(platform::Font::systemFont(13));
        label->setTextColor(platform::Color::rgb255(109, 109, 114));
        return label;
    }

    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& ip) override { selected.push_back(ip); }
    void didDeselectRowAtIndexPath(platform::TableView&, const platform::IndexPath& ip) override
    {
        deselected.push_back(ip);
    }
    void willDisplayCell(platform::TableView&, platform::TableViewCell&, const platform::IndexPath& ip) override
    {
        displayed.push_back(ip);
    }

    static std::string rowText(const platform::IndexPath& ip)
    {
        return "row " + std::to_string(ip.section) + "." + std::to_string(ip.row);
    }

    std::vector<std::vector<double>> heights;
    std::vector<double> headerHeights;
    std::vector<double> footerHeights;
    std::string reuseIdentifier { "row" };
    // Rows from this one on keep whatever the pooled cell shows (0: every row is filled).
    int fillOnlyFirstRows { 0 };
    std::function<void(platform::TableView&, platform::TableViewCell&, const platform::IndexPath&)> onCell;

    // Counters are never reset; tests compare totals or take deltas around a call.
    int sectionQuestions { 0 };
    int cellQuestions { 0 };
    int headerQuestions { 0 };
    int cellsMade { 0 };
    std::vector<platform::IndexPath> selected;
    std::vector<platform::IndexPath> deselected;
    std::vector<platform::IndexPath> displayed;
};

}
