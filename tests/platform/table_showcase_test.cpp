// A grouped list page as the app builds them: a title bar, a table of 30 rows of mixed heights in two
// sections with headers, a banner as the table header and a pull-down control. It is drawn, scrolled,
// tapped and pulled the way a user would.

#include "table_test_support.h"

#include "platform/ui/renderer.h"
#include "platform/testing/scroll_driver.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using scroll_test::ListPage;

namespace {

// Heights cycle by index; only 60.5 and 80 exceed the 50-point cutoff used below for tall cells.
const double rowHeights[] = { 44, 60.5, 36.25, 80 };

class ShowcaseCell final : public TableViewCell {
public:
    ShowcaseCell(TableViewCellStyle style, std::string reuseIdentifier)
        : TableViewCell(style, std::move(reuseIdentifier))
    {
        // Built before the cell is owned: the price tag goes into the content view at once.
        m_tag = std::make_shared<Label>(Rect { 0, 0, 60, 20 });
        m_tag->setFont(Font::boldSystemFont(12));
        m_tag->setTextColor(Color::rgb255(240, 40, 150));
        m_tag->setTextAlignment(TextAlignment::Right);
        contentView()->addSubview(m_tag);
    }

    void setPrice(const std::string& price) { m_tag->setText(price); }
    const std::shared_ptr<Label>& priceTag() const { return m_tag; }

    // The tag sits 75 points in from the content view's right edge and is centered vertically: in
    // a 60.5-high row its y is (60.5 - 20) / 2 = 20.25.
    void layoutSubviews() override
    {
        TableViewCell::layoutSubviews();
        Rect content = contentView()->bounds();
        m_tag->setFrame({ content.width - 75, (content.height - 20) / 2, 60, 20 });
    }

private:
    std::shared_ptr<Label> m_tag;
};

class ShowcasePage final : public ListPage {
public:
    ShowcasePage()
    {
        // Rows 0 to 11 go to section 0 and 12 to 29 to section 1; since 12 is a multiple of 4, row
        // r of either section is rowHeights[r % 4] high.
        heights.resize(2);
        for (int i = 0; i < 30; ++i)
            heights[i < 12 ? 0 : 1].push_back(rowHeights[i % 4]);
        headerHeights = { 30, 30 };
        footerHeights = { 10, 0.1 };
    }

    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        ++cellQuestions;
        // Tall and short rows use separate reuse pools so a dequeued cell already has the right
        // style; the static cast relies on these pools holding only ShowcaseCell instances.
        bool tall = heights[static_cast<size_t>(ip.section)][static_cast<size_t>(ip.row)] > 50;
        std::string id = tall ? "tall" : "short";
        auto cell = std::static_pointer_cast<ShowcaseCell>(table.dequeueReusableCellWithIdentifier(id));
        if (!cell) {
            cell = std::make_shared<ShowcaseCell>(tall ? TableViewCellStyle::Subtitle : TableViewCellStyle::Default, id);
            ++cellsMade;
        }
        cell->textLabel()->setText("第 " + std::to_string(ip.section + 1) + " 组 · 商品 " + std::to_string(ip.row));
        // Only tall cells get detail text, as they are built in the Subtitle style; a Default cell
        // has no detail label, as the cell style test checks.
        if (tall)
            cell->detailTextLabel()->setText("包邮 · 已售 " + std::to_string(ip.row * 7));
        // Row 1 gets 19 + 1, the "¥20.00" checked in the first test.
        cell->setPrice("¥" + std::to_string(19 + ip.row) + ".00");
        // Rows 0, 3, 6 and so on get the disclosure indicator, which narrows their content view.
        cell->setAccessoryType(ip.row % 3 == 0 ? TableViewCellAccessoryType::DisclosureIndicator
                                               : TableViewCellAccessoryType::None);
        return cell;
    }
};

class TableShowcase : public scroll_test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        window->setBackgroundColor(Color::white());
        auto bar = std::make_shared<View>(Rect { 0, 0, 320, 64 });
        bar->setBackgroundColor(Color::rgb255(240, 40, 150));
        auto title = std::make_shared<Label>(Rect { 0, 20, 320, 44 });
        title->setText("商品列表");
        title->setFont(Font::boldSystemFont(17));
        title->setTextColor(Color::white());
        title->setTextAlignment(TextAlignment::Center);
        bar->addSubview(title);
        window->addSubview(bar);

        page = std::make_shared<ShowcasePage>();
        // The table starts just below the 64-point bar and is 504 points high, so the first screen
        // shows 504 points of content.
        table = std::make_shared<TableView>(Rect { 0, 64, 320, 504 }, TableViewStyle::Grouped);
        table->setDataSource(page);
        table->setDelegate(page);
        auto banner = std::make_shared<View>(Rect { 0, 0, 320, 90 });
        banner->setBackgroundColor(Color::rgb255(255, 214, 232));
        auto words = std::make_shared<Label>(Rect { 15, 0, 290, 90 });
        words->setText("限时特卖 · 每日上新");
        words->setFont(Font::boldSystemFont(20));
        words->setTextColor(Color::rgb255(240, 40, 150));
        banner->addSubview(words);
        table->setTableHeaderView(banner);
        window->addSubview(table);

        header = RefreshHeaderView::header();
        header->setScrollView(table);
        // The callback checks it is handed this same control and counts how often refreshing
        // begins.
        header->beginRefreshingCallback = [this](RefreshBaseView& control) {
            EXPECT_EQ(&control, header.get());
            ++pulls;
        };
    }

    std::shared_ptr<ShowcasePage> page;
    std::shared_ptr<TableView> table;
    std::shared_ptr<RefreshHeaderView> header;
    int pulls { 0 };
};

}

TEST_F(TableShowcase, RendersTheFirstScreen)
{
    std::string path = scroll_test::picturePath("table-showcase.png");
    ASSERT_TRUE(renderToPng(*window, path));
    // A PNG above 10000 bytes is taken as evidence that something was drawn; the file is removed
    // straight after.
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
    scroll_test::disposePicture(path);

    // 504 points of table: the banner (90), the first header (30), then rows until the screen ends.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).y, 120);
    // Rows start at 120 and repeat 44, 60.5, 36.25, 80: row 7 starts at 481.5, inside the 504
    // points, and row 8 at 561.5, outside, so rows 0 to 7 are shown and eight cells were asked
    // for.
    auto rows = table->indexPathsForVisibleRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), IndexPath::forRow(0, 0));
    EXPECT_EQ(rows.back(), IndexPath::forRow(7, 0));
    EXPECT_TRUE(table->headerViewForSection(0));
    EXPECT_EQ(page->cellQuestions, 8);

    auto cell = std::static_pointer_cast<ShowcaseCell>(table->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    // Row 1 sits right under row 0: 120 + 44 = 164.
    EXPECT_EQ(cell->frame(), (Rect { 0, 164, 320, 60.5 }));
    EXPECT_EQ(cell->priceTag()->superview(), cell->contentView());
    EXPECT_EQ(cell->priceTag()->text(), "¥20.00");
    EXPECT_EQ(cell->detailTextLabel()->text(), "包邮 · 已售 7");
    // A disclosure chevron narrows the content view.
    auto first = table->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
    EXPECT_EQ(first->contentView()->frame().width, 320 - TableViewCell::accessoryWidth);
    first->displayIfNeeded();
    EXPECT_EQ(first->drawing().count(DrawOp::Kind::StrokeLine), 2u);
}

TEST_F(TableShowcase, ScrollsTapsRowSeventeenAndPullsToRefresh)
{
    dragScrollView(*table, { 0, -400 }, 8);
    EXPECT_EQ(table->contentOffset().y, 400);
    // Row 4 ends at 384.75 and row 5 spans 384.75 to 445.25, so at offset 400 row 5 is the first
    // visible.
    EXPECT_EQ(table->indexPathsForVisibleRows().front().row, 5);

    flingScrollView(*table, { 0, 1500 });
    EXPECT_GT(table->contentOffset().y, 400);
    EXPECT_LE(table->contentOffset().y, table->maximumContentOffset().y);

    // tapTableRow takes the section before the row, while IndexPath::forRow takes the row first;
    // row 17 is the last of section 1's 18 rows.
    tapTableRow(*table, 1, 17);
    EXPECT_EQ(page->selected, (std::vector<IndexPath> { IndexPath::forRow(17, 1) }));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(17, 1));
    // Cells only for what is on screen, at every step.
    for (auto& cell : table->visibleCells())
        EXPECT_TRUE(cell->frame().intersects(table->bounds()));
    // Twelve at most, though thirty rows passed by, because leaving rows hand their cells back to
    // the pools.
    EXPECT_LE(page->cellsMade, 12);

    std::string path = scroll_test::picturePath("table-showcase-scrolled.png");
    ASSERT_TRUE(renderToPng(*window, path));
    scroll_test::disposePicture(path);

    // Back to the top and further: the control arms past 64 points and begins once on release.
    pullDownToRefresh(*table, 90);
    EXPECT_EQ(pulls, 1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_TRUE(isHeaderRefreshing(*table));
    // While refreshing, the top inset holds the control in view and the offset rests at minus its
    // height.
    EXPECT_EQ(table->contentInset().top, RefreshBaseView::height);
    EXPECT_EQ(table->contentOffset().y, -RefreshBaseView::height);

    path = scroll_test::picturePath("table-showcase-refreshing.png");
    ASSERT_TRUE(renderToPng(*window, path));
    scroll_test::disposePicture(path);

    // A second pull during refreshing does not start it again.
    pullDownToRefresh(*table, 90);
    EXPECT_EQ(pulls, 1);

    header->endRefreshing();
    EXPECT_FALSE(header->isRefreshing());
    // The inset drops at once, while the offset only returns to 0 after the clock advances.
    EXPECT_EQ(table->contentInset().top, 0);
    advance(1);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(pulls, 1);
}
