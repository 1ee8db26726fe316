// Two screens built the way the app's pages build them, rendered to pictures for a look:
//  - a brand's product grid: a collection view of white tiles, two a row, each with a soft shadow;
//  - an address list (a plain table) with one row swiped open to show its "删除" button.
// They go to <build folder>/renders/ (collection-grid.png, table-swipe-delete.png).

#include "ui_screen_fixture.h"

#include "platform/testing/scroll_driver.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/renderer.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_measure.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

constexpr Color pink = Color::rgb255(240, 40, 150);
constexpr Color grey66 = Color::rgb255(102, 102, 102);
constexpr Color pageGrey = Color::rgb255(244, 244, 244);
// The screen factor of a 667-point-high screen.
constexpr double s = 1.171875;

std::string renderPath(const std::string& name)
{
    // The tests run from <build>/tests.
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    // The renders folder sits beside <build>/tests and is created on each call, so every test can
    // write without setup.
    auto folder = exe.parent_path().parent_path() / "renders";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

std::shared_ptr<Label> label(const Rect& frame, const std::string& text, double size, const Color& color,
    TextAlignment alignment = TextAlignment::Left)
{
    // Each call builds a new label with its text, system font size, colour and alignment already
    // set.
    auto l = std::make_shared<Label>(frame);
    l->setText(text);
    l->setFont(Font::systemFont(size));
    l->setTextColor(color);
    l->setTextAlignment(alignment);
    return l;
}

// A white title bar with a pink rule under it.
void addTitleBar(View& root, const std::string& title)
{
    double width = root.bounds().width;
    // The bar is 64 points tall with its title at y = 32. The 0.5-point rule at y = 63.5 sits on
    // the bar's bottom edge.
    auto bar = std::make_shared<View>(Rect { 0, 0, width, 64 });
    bar->setBackgroundColor(Color::white());
    bar->addSubview(label({ 0, 32, width, 20 }, title, 17, Color::black(), TextAlignment::Center));
    auto rule = std::make_shared<View>(Rect { 0, 63.5, width, 0.5 });
    rule->setBackgroundColor(pink);
    bar->addSubview(rule);
    root.addSubview(bar);
}

struct Product {
    std::string name;
    std::string price;
    std::string rebate;
    Color picture;
};

const std::vector<Product> products = {
    { "有机高山绿茶 250g", "68.00", "6.80", Color::rgb255(96, 140, 60) },
    { "手工红糖姜茶", "29.90", "3.00", Color::rgb255(170, 80, 50) },
    { "云南小粒咖啡豆", "89.00", "8.90", Color::rgb255(90, 60, 40) },
    { "东北五常大米 5kg", "79.00", "7.90", Color::rgb255(230, 220, 190) },
    { "新疆若羌灰枣", "45.00", "4.50", Color::rgb255(150, 30, 40) },
    { "蜂蜜柚子茶", "39.00", "3.90", Color::rgb255(240, 190, 60) },
};

// A product tile: a square picture, the name, and the price with the rebate on one line; white, with a
// soft shadow.
class ProductCell final : public CollectionViewCell {
public:
    ProductCell()
    {
        setBackgroundColor(Color::white());
        // Corner radius and shadow are set once here; the test later checks hasShadow on every
        // visible tile.
        setCornerRadius(3);
        setShadowColor(Color::black());
        setShadowOffset({ 0, 1 });
        setShadowOpacity(0.25);
        setShadowRadius(3);
        picture = std::make_shared<ImageView>();
        // Font sizes are multiplied by s, so 13 * s gives 15.234375.
        name = label({}, "", 13 * s, grey66, TextAlignment::Center);
        price = label({}, "", 11 * s, pink, TextAlignment::Center);
        rebate = label({}, "", 11 * s, pink, TextAlignment::Center);
        for (auto& v : std::initializer_list<std::shared_ptr<View>> { picture, name, price, rebate })
            contentView()->addSubview(v);
    }

    void setProduct(const Product& product)
    {
        picture->setImage(Image::withColor(product.picture, { 120, 120 }));
        name->setText(product.name);
        price->setText("￥" + product.price);
        rebate->setText("返：" + product.rebate);
        // A new product changes the label widths, so layout must run again to size the price and
        // rebate.
        setNeedsLayout();
    }

    void layoutSubviews() override
    {
        CollectionViewCell::layoutSubviews();
        double w = bounds().width;
        double h = bounds().height;
        // The picture takes a w × w square and the height left over is split into two lines. With
        // the test's tiles, w = 175.78125 and h = 228.515625, so each line is 26.3671875.
        double line = (h - w) / 2;
        picture->setFrame({ 0, 0, w, w });
        name->setFrame({ 0, w, w, line });
        // The price keeps its fitted width plus 4, and the rebate starts 2 points after it on the
        // same line.
        double priceWidth = price->sizeThatFits({ w, line }).width + 4;
        price->setFrame({ 0, w + line, priceWidth, line });
        rebate->setFrame({ priceWidth + 2, w + line, rebate->sizeThatFits({ w, line }).width, line });
    }

    std::shared_ptr<ImageView> picture;
    std::shared_ptr<Label> name;
    std::shared_ptr<Label> price;
    std::shared_ptr<Label> rebate;
};

class ProductGrid final
    : public CollectionViewDataSource
    , public CollectionViewDelegate {
public:
    int numberOfItemsInSection(CollectionView&, int) override { return static_cast<int>(products.size()); }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view, const IndexPath& ip) override
    {
        // The "ProductCell" identifier must match the class registered on the grid, or no
        // ProductCell can be dequeued.
        auto cell = view.dequeueReusableCell<ProductCell>("ProductCell", ip);
        cell->setProduct(products[static_cast<size_t>(ip.item())]);
        return cell;
    }
    // Each selected item index is recorded in order, so the test can check which tile a tap
    // opened.
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override { opened.push_back(ip.item()); }

    std::vector<int> opened;
};

struct Address {
    std::string name;
    std::string phone;
    std::string place;
};

const std::vector<Address> addresses = {
    { "王小明", "138****5678", "浙江省 杭州市 西湖区 文三路 90 号" },
    { "李芳", "139****1024", "上海市 浦东新区 张杨路 500 号 12 楼" },
    { "陈大伟", "186****3321", "广东省 深圳市 南山区 科技园南路 8 号" },
    { "赵婷", "135****7788", "北京市 朝阳区 建国路 88 号" },
};

class AddressCell final : public TableViewCell {
public:
    // The phone and place labels start with zero width; layoutSubviews gives them their real
    // widths once the content width is known.
    AddressCell(TableViewCellStyle style, std::string identifier)
        : TableViewCell(style, std::move(identifier))
    {
        name = label({ 15, 12, 150, 20 }, "", 15, Color::black());
        phone = label({ 0, 12, 0, 20 }, "", 14, grey66, TextAlignment::Right);
        place = label({ 15, 40, 0, 20 }, "", 13, grey66);
        for (auto& v : { name, phone, place })
            contentView()->addSubview(v);
    }

    void layoutSubviews() override
    {
        TableViewCell::layoutSubviews();
        double w = contentView()->bounds().width;
        // The phone label is 150 wide and ends 15 points from the right. With a 375-wide content
        // view it starts at x = 210.
        phone->setFrame({ w - 165, 12, 150, 20 });
        place->setFrame({ 15, 40, w - 30, 20 });
    }

    std::shared_ptr<Label> name;
    std::shared_ptr<Label> phone;
    std::shared_ptr<Label> place;
};

class AddressList final
    : public TableViewDataSource
    , public TableViewDelegate {
public:
    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(addresses.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        // When no reusable cell is available, a new one is built with the same identifier so it
        // can be reused later.
        auto cell = table.dequeueReusableCell<AddressCell>("AddressCell");
        if (!cell)
            cell = std::make_shared<AddressCell>(TableViewCellStyle::Default, "AddressCell");
        const Address& a = addresses[static_cast<size_t>(ip.row)];
        cell->name->setText(a.name);
        cell->phone->setText(a.phone);
        cell->place->setText(a.place);
        // With no selection style, a tap leaves no highlight in the render.
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 70; }
    // Every row is editable, which is what allows a row to be swiped open to its delete button.
    bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
    void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath& ip) override
    {
        // The deleted row is only recorded here; the table's data is left as it is.
        deleted.push_back(ip.row);
    }

    std::vector<int> deleted;
};

class CollectionShowcase : public test_support::ScreenTest {
protected:
    void SetUp() override
    {
        // The screen is 375 × 667 points, the height that s is based on.
        startScreen({ 375, 667 });
        window->setBackgroundColor(pageGrey);
    }
};

}

TEST_F(CollectionShowcase, ProductGridTwoTilesARowWithShadows)
{
    double width = 375;
    addTitleBar(*window, "Pockabell");
    // The brand bar sits just under the 64-point title bar and is 40 tall, so the grid area starts
    // at 104.
    auto brandBar = std::make_shared<View>(Rect { 0, 64, width, 40 });
    brandBar->setBackgroundColor(Color::white());
    brandBar->addSubview(label({ 10, 0, 180, 40 }, "山野茶舍", 12, Color::black()));
    brandBar->addSubview(label({ 160 * s, 0, 150 * s, 40 }, "联系客服：0571-8888888", 12, grey66, TextAlignment::Right));
    window->addSubview(brandBar);

    double top = 104;
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    // Two columns leave 20 * s of width: 5 * s at each side and 10 * s between. (375 − 23.4375) /
    // 2 gives 175.78125 per tile, and the height keeps a 390:300 ratio.
    double itemWidth = (width - 20 * s) / 2;
    layout->setItemSize({ itemWidth, itemWidth * 390 / 300 });
    layout->setSectionInset({ 0, 5 * s, 5 * s, 5 * s });
    // The grid starts 5 points below the brand bar, at y = 109, and fills the remaining 558
    // points.
    auto grid = std::make_shared<CollectionView>(Rect { 0, top + 5, width, 667 - top - 5 }, layout);
    grid->setBackgroundColor(Color::clear());
    // The cell class is registered before the data source is set, so dequeuing in
    // cellForItemAtIndexPath can create ProductCells.
    grid->registerClass<ProductCell>("ProductCell");
    auto source = std::make_shared<ProductGrid>();
    grid->setDataSource(source);
    grid->setDelegate(source);
    window->addSubview(grid);
    window->layoutIfNeeded();

    // Two tiles a row, the free width between them, every tile with its shadow.
    auto first = grid->frameForItemAtIndexPath(IndexPath::forItem(0, 0));
    auto second = grid->frameForItemAtIndexPath(IndexPath::forItem(1, 0));
    // With s = 1.171875 these checks expect x = 5.859375, a right edge at 369.140625 and a gap of
    // 11.71875 between the two tiles.
    EXPECT_DOUBLE_EQ(first.x, 5 * s);
    EXPECT_DOUBLE_EQ(second.maxX(), width - 5 * s);
    EXPECT_DOUBLE_EQ(second.x - first.maxX(), 10 * s);
    EXPECT_EQ(second.y, first.y);
    EXPECT_GT(grid->frameForItemAtIndexPath(IndexPath::forItem(2, 0)).y, first.maxY());
    // At least four tiles, two full rows, must be visible before the shadow check means anything.
    ASSERT_GE(grid->visibleCells().size(), 4u);
    for (auto& cell : grid->visibleCells())
        EXPECT_TRUE(cell->hasShadow());
    auto cell = std::static_pointer_cast<ProductCell>(grid->cellForItemAtIndexPath(IndexPath::forItem(1, 0)));
    EXPECT_EQ(cell->price->text(), "￥29.90");

    // Tapping section 0, item 3 must reach the delegate, so exactly {3} is recorded.
    tapCollectionItem(*grid, 0, 3);
    EXPECT_EQ(source->opened, (std::vector<int> { 3 }));

    std::string path = renderPath("collection-grid.png");
    ASSERT_TRUE(renderToPng(*window, path)) << path;
    // The picture file must be larger than 20000 bytes.
    EXPECT_GT(std::filesystem::file_size(path), 20000u);
}

TEST_F(CollectionShowcase, AddressListWithARowSwipedOpen)
{
    addTitleBar(*window, "收货地址");
    // The table fills the screen below the 64-point title bar, 667 − 64 = 603 points.
    auto table = std::make_shared<TableView>(Rect { 0, 64, 375, 603 });
    table->setBackgroundColor(pageGrey);
    // Zero insets make the separators run the full width of the row.
    table->setSeparatorInset({ 0, 0, 0, 0 });
    auto list = std::make_shared<AddressList>();
    table->setDataSource(list);
    table->setDelegate(list);
    table->setTableFooterView(std::make_shared<View>(Rect { 0, 0, 375, 0 }));
    window->addSubview(table);
    window->layoutIfNeeded();

    // Row 1 of section 0 is swiped, which is why the delete later records row 1.
    swipeTableRow(*table, 0, 1);
    auto button = table->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(TestDriver::text(*button), "删除");
    EXPECT_TRUE(TestDriver::isVisible(*button));

    std::string path = renderPath("table-swipe-delete.png");
    ASSERT_TRUE(renderToPng(*window, path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 15000u);

    // The button sends the delete; the row slides back.
    driver.tapText("删除");
    EXPECT_EQ(list->deleted, (std::vector<int> { 1 }));
    // After the delete is sent, no row is left swiped open.
    EXPECT_FALSE(table->indexPathForSwipedRow());
}
