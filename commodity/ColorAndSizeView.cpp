/*
 * Builds the option picker's panel and drives it from the session store's option cache. The
 * constructor lays out the header, the grey options area and the confirm button.
 * initColorAndSizeData then refills the cache from "Skus" and keeps each present dimension's
 * distinct values in m_totals, and buildOptionsArea draws one button per value plus the quantity
 * row. A value tap rewrites m_choices and calls refreshButtons, which queries the cache per
 * dimension and restyles every button; styling a chosen button updates stock and price once every
 * present dimension is chosen. IAmSure checks quantity, stock and choices before reporting to the
 * delegate.
 */
#include "commodity/ColorAndSizeView.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "platform/foundation/readings.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

#include <climits>
#include <cmath>

using namespace platform;

namespace {

const Color kSystemGrey = Color::gray();

// The cache columns and the "Skus" keys they come from.
constexpr std::array<std::pair<const char*, const char*>, 12> kCacheColumns { {
    { "goods_id", "Goods_Id" },
    { "sku_id", "Id" },
    { "stock", "Stock" },
    { "color_id", "Color_Id" },
    { "color_title", "Color_Title" },
    { "color_basetitle", "Color_Basetitle" },
    { "unit_id", "Unit_Id" },
    { "unit_title", "Unit_Title" },
    { "unit_basetitle", "Unit_Basetitle" },
    { "package_id", "Package_Id" },
    { "package_title", "Package_Title" },
    { "package_basetitle", "Package_Basetitle" },
} };

// Both arrays are indexed by Component, so Color, Unit and Package read index 0, 1 and 2 in each.
constexpr std::array<const char*, 3> kTitleColumn { "color_title", "unit_title", "package_title" };
constexpr std::array<UserSqlList::OptionDimension, 3> kDimension {
    UserSqlList::OptionDimension::Color, UserSqlList::OptionDimension::Unit, UserSqlList::OptionDimension::Package
};

// Sizes of the 320-point design.
constexpr double kPanelTop = 168;
// Used unscaled on a 480-point-high screen, in place of kPanelTop times the screen factor.
constexpr double kPanelTopOn480 = 80;
constexpr double kAreaTop = 114;
constexpr double kAreaHeight = 240;
constexpr double kSectionHeading = 38;
// This is the vertical distance between successive lines of value buttons. Each button is
// kButtonHeight tall, which leaves 10 points between lines.
constexpr double kRowPitch = 40;
constexpr double kButtonHeight = 30;

double panelFactor()
{
    return screenFactor();
}

double textWidth(const std::string& text, const Font& font)
{
    // Empty text measures 0 without calling TextMeasure.
    return text.empty() ? 0 : TextMeasure::lineSize(text, font).width;
}

// Returns the label already added to parent, so the caller can keep adjusting it.
std::shared_ptr<Label> addLabel(View& parent, Rect frame, std::string text, Font font, Color color)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(std::move(text));
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    parent.addSubview(label);
    return label;
}

std::shared_ptr<Button> addBorderedButton(View& parent, Rect frame, std::string title)
{
    auto button = std::make_shared<Button>(frame);
    button->setTitle(std::move(title));
    button->setFont(Font::systemFont(13));
    button->setTitleColor(colorFromHexString("000000"));
    button->setBackgroundColor(Color::clear());
    button->setCornerRadius(5);
    button->setBorderWidth(1);
    button->setBorderColor(kSystemGrey);
    parent.addSubview(button);
    return button;
}

}

// m_dict and m_nType are set in the initialiser list because initColorAndSizeView reads both.
ColorAndSizeView::ColorAndSizeView(const Rect& frame, Value dict, int type)
    : View(frame)
    , m_dict(std::move(dict))
    , m_nType(type)
{
    initColorAndSizeView();
}

bool ColorAndSizeView::hasAnyDimension() const
{
    return !m_totals[Color].empty() || !m_totals[Unit].empty() || !m_totals[Package].empty();
}

void ColorAndSizeView::initColorAndSizeData()
{
    auto& store = UserSqlList::shareUserSqlList();
    // The cache is emptied first so that rows of a previously shown commodity cannot match this
    // one's choices.
    store.deleteAllNewsRecord();
    const Value& skus = m_dict["Skus"];
    // Without options every m_totals entry stays empty. The sheet then shows no dimension, and
    // IAmSure later reports option id 0.
    if (!skus.isArray() || skus.size() == 0)
        return;
    for (const auto& sku : skus.asArray()) {
        Value record = Value::object();
        for (const auto& [column, key] : kCacheColumns) {
            // A key missing from a sku leaves its column out of the record.
            if (const Value* value = sku.find(key))
                record.set(column, *value);
        }
        store.addNewsOneRecord(record);
    }
    for (int c = Color; c <= Package; ++c) {
        Array rows = store.selectAllDistinctRecordByDimension(kDimension[c]);
        // A dimension is kept only when its first distinct row has a non-zero "distinct_id".
        // Otherwise it stays empty and is neither shown nor required.
        if (!rows.empty() && integerValue(rows.front()["distinct_id"]) != 0)
            m_totals[c] = std::move(rows);
    }
}

void ColorAndSizeView::initColorAndSizeView()
{
    Rect screen = Screen::main().bounds();
    double s = panelFactor();
    setBackgroundColor(Color::clear());
    auto endEditingTap = std::make_shared<TapGestureRecognizer>();
    // Any tap on the sheet ends editing of the quantity field.
    endEditingTap->onAction = [this](GestureRecognizer&) { endEditing(true); };
    addGestureRecognizer(endEditingTap);

    // The panel fills the view below top. With factor 1, in a view 568 points tall, it starts at
    // 168 and is 400 tall.
    double top = screen.height == 480 ? kPanelTopOn480 : kPanelTop * s;
    contentView = std::make_shared<View>(Rect { 0, top, bounds().width, bounds().height - top });
    contentView->setBackgroundColor(Color::white());
    addSubview(contentView);
    auto& panel = *contentView;

    // The heading depends on type: 0 means adding to the cart, and any other value means buying at
    // once.
    auto heading = addLabel(panel, { 0, 0, 320, 37 }, m_nType == 0 ? "加入购物车" : "立即购买", Font::systemFont(17),
        theme::bodyText);
    heading->setTextAlignment(TextAlignment::Center);
    auto closeIcon = std::make_shared<ImageView>(Rect { 295, 15, 11.5, 11.5 });
    closeIcon->setImage(Image::named("comm_detail_exit.png"));
    panel.addSubview(closeIcon);
    auto close = std::make_shared<Button>(Rect { 270, 0, 50, 50 });
    close->setBackgroundColor(Color::clear());
    close->addTarget(ControlEvent::TouchUpInside, [this](Control&) { btnExit(); });
    panel.addSubview(close);
    auto hairline = std::make_shared<View>(Rect { 0, 37, 320, 0.5 });
    hairline->setBackgroundColor(kSystemGrey);
    panel.addSubview(hairline);

    auto picture = std::make_shared<ImageView>(Rect { 11, 52.5, 50, 50 });
    ImageCache::shared().setImage(picture, stringOrEmpty(m_dict["Image_300_300"]), Image::named("icon.png"));
    panel.addSubview(picture);
    double nameX = picture->frame().maxX() + 10;
    m_nameL = addLabel(panel, { nameX, 52.5, 240, 13 }, stringOrEmpty(m_dict["ProductName"]), Font::systemFont(12),
        Color::black());
    // The price label is as wide as the price text measured in the regular 12-point font, plus one
    // point. The stock label is placed right after it.
    std::string price = format("¥%@", m_dict["SellPrice"]);
    m_priceL = addLabel(panel, { nameX, m_nameL->frame().maxY() + 7, textWidth(price, Font::systemFont(12)) + 1, 13 },
        price, Font::boldSystemFont(12), theme::accent);
    m_priceL->setAdjustsFontSizeToFitWidth(true);
    m_priceL->setMinimumScaleFactor(0.5);
    std::string stock = stringOrEmpty(m_dict["Stock"]);
    m_stockL = addLabel(panel, { m_priceL->frame().maxX() + 7, m_nameL->frame().maxY() + 5, 100, 13 },
        format("(库存%@件)", stock), Font::systemFont(12), Color::black());
    m_stockL->setAdjustsFontSizeToFitWidth(true);
    // m_stock starts with the commodity's own stock and is replaced by the option's stock once an
    // option is fully chosen.
    m_stock = intValue(stock);
    auto choose = addLabel(panel, { nameX, m_stockL->frame().maxY() + 7, 40, 13 }, "请选择", Font::systemFont(12),
        Color::lightGray());
    // The label is hidden further down when the commodity has no dimension.
    choose->setTag(kChooseLabelTag);
    m_colorAndSizeL = addLabel(panel, { nameX + 40, choose->frame().y, 240, 13 }, "", Font::systemFont(12),
        theme::accent);

    // The grey backdrop shares the scroll view's frame, so the area looks grey even where the
    // clear scroll view has no content.
    auto backdrop = std::make_shared<View>(Rect { 0, kAreaTop, 320, kAreaHeight });
    backdrop->setBackgroundColor(colorFromHexString("f1f1f1"));
    panel.addSubview(backdrop);
    m_scroll = std::make_shared<ScrollView>(Rect { 0, kAreaTop, 320, kAreaHeight });
    m_scroll->setBackgroundColor(Color::clear());
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    panel.addSubview(m_scroll);

    // The confirm button sits 8 points below the options area, at y 362 before scaling.
    auto confirm = std::make_shared<Button>(Rect { 120, kAreaTop + kAreaHeight + 8, 80, 30 });
    confirm->setTitle("确定");
    confirm->setFont(Font::systemFont(13));
    confirm->setTitleColor(theme::textOnAccent);
    confirm->setBackgroundColor(theme::accent);
    confirm->setCornerRadius(2);
    confirm->addTarget(ControlEvent::TouchUpInside, [this](Control&) { IAmSure(); });
    panel.addSubview(confirm);

    // Scaling runs before the options area has any content; buildOptionsArea scales the scroll
    // view's children itself.
    scaleSubviewsForScreen(panel);

    // The data must be loaded before the hint and the buttons, because both read m_totals.
    initColorAndSizeData();
    choose->setHidden(!hasAnyDimension());
    std::string hint;
    // The hint joins each present dimension's base title in quotes, for example “Colour”“Size”
    // when Package is absent.
    for (int c = Color; c <= Package; ++c) {
        if (m_totals[c].empty())
            continue;
        hint += format("“%@”", m_totals[c].front()["distinct_basetitle"]);
    }
    m_colorAndSizeL->setText(hint);
    buildOptionsArea();
}

void ColorAndSizeView::buildOptionsArea()
{
    auto& area = *m_scroll;
    // top is the y at which the next section starts. Each section begins at the bottom of the
    // previous section's last button.
    double top = 0;
    for (int c = Color; c <= Package; ++c) {
        const auto& values = m_totals[c];
        if (values.empty())
            continue;
        auto heading = addLabel(area, { 13, top, 240, kSectionHeading }, stringOrEmpty(values.front()["distinct_basetitle"]),
            Font::systemFont(14), Color::black());
        heading->setAdjustsFontSizeToFitWidth(true);
        // Package values are wider and sit three to a line; the other dimensions sit four to a
        // line.
        int perLine = c == Package ? 3 : 4;
        double pitch = c == Package ? 100 : 75;
        double width = c == Package ? 95 : 70;
        double bottom = top;
        for (std::size_t i = 0; i < values.size(); ++i) {
            int index = static_cast<int>(i);
            Rect frame { 13 + (index % perLine) * pitch, top + kSectionHeading + (index / perLine) * kRowPitch, width, kButtonHeight };
            auto button = std::make_shared<Button>(frame);
            button->setTitle(stringOrEmpty(values[i]["distinct_title"]));
            button->setFont(Font::systemFont(13));
            // The tag encodes dimension and index, so valueButton can find the button without the
            // sheet holding it.
            button->setTag(kFirstButtonTag[c] + index);
            button->addTarget(ControlEvent::TouchUpInside, [this, c, index](Control&) {
                btnValueAction(static_cast<Component>(c), index);
            });
            area.addSubview(button);
            setButtonType(*button, Look::Normal);
            // After the loop, bottom is the floor of the last button's bottom edge, which is the
            // lowest in the section.
            bottom = std::floor(frame.maxY());
        }
        auto hairline = std::make_shared<View>(Rect { 13, bottom + 5, 320, 0.5 });
        hairline->setBackgroundColor(kSystemGrey);
        hairline->setTag(kHairlineTag[c]);
        area.addSubview(hairline);
        // A lone value is chosen at once. refreshButtons skips the buttons of later sections,
        // which do not exist yet.
        if (values.size() == 1)
            btnValueAction(static_cast<Component>(c), 0);
        top = bottom;
    }

    // The quantity row follows the last section, or starts at 0 when there is no section.
    addLabel(area, { 13, top, 240, kSectionHeading }, "数量", Font::systemFont(14), Color::black());
    m_decreaseBtn = addBorderedButton(area, { 13, top + kSectionHeading, 30, 30 }, "-");
    m_decreaseBtn->addTarget(ControlEvent::TouchUpInside, [this](Control&) { btnDecreaseAction(); });
    m_buy_numL = std::make_shared<TextField>(Rect { 48, top + kSectionHeading, 70, 30 });
    m_buy_numL->setText("1");
    m_buy_numL->setFont(Font::systemFont(14));
    m_buy_numL->setTextColor(Color::black());
    m_buy_numL->setTextAlignment(TextAlignment::Center);
    m_buy_numL->setAdjustsFontSizeToFitWidth(true);
    m_buy_numL->setBorderWidth(1);
    m_buy_numL->setBorderColor(kSystemGrey);
    m_buy_numL->setCornerRadius(5);
    m_buy_numL->setKeyboardType(KeyboardType::PhonePad);
    m_buy_numL->setReturnKeyType(ReturnKeyType::Done);
    area.addSubview(m_buy_numL);
    m_increaseBtn = addBorderedButton(area, { 123, top + kSectionHeading, 30, 30 }, "+");
    m_increaseBtn->addTarget(ControlEvent::TouchUpInside, [this](Control&) { btnIncreaseAction(); });

    scaleSubviewsForScreen(area);
    double s = panelFactor();
    // The content is as tall as the scaled area, or the bottom of the quantity field plus 20
    // scaled points when that is lower. With factor 1, a field ending at 300 gives 320, and one
    // ending at 200 gives 240.
    double y = std::floor(m_buy_numL->frame().maxY() * s);
    double height = y > kAreaHeight * s ? y + 20 * s : kAreaHeight * s;
    area.setContentSize({ Screen::main().bounds().width, height });
}

std::shared_ptr<Button> ColorAndSizeView::valueButton(Component component, int index) const
{
    // A tag that matches no view, or a view that is not a Button, gives null.
    return std::dynamic_pointer_cast<Button>(m_scroll->viewWithTag(kFirstButtonTag[component] + index));
}

void ColorAndSizeView::btnValueAction(Component component, int index)
{
    const auto& values = m_totals[component];
    // An index outside the dimension's values is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= values.size())
        return;
    std::string title = stringOrEmpty(values[static_cast<std::size_t>(index)]["distinct_title"]);
    // Tapping the chosen value clears the choice; tapping any other value replaces it.
    m_choices[component] = m_choices[component] == title ? std::string() : title;
    refreshButtons();
}

Array ColorAndSizeView::rowsMatchingChoices(int except)
{
    UserSqlList::OptionFilter filter;
    // A dimension adds to the filter only when it has a choice and is not the excluded one.
    auto chosen = [&](int c) -> std::optional<std::string> {
        if (c == except || m_choices[c].empty())
            return std::nullopt;
        return m_choices[c];
    };
    filter.colorTitle = chosen(Color);
    filter.unitTitle = chosen(Unit);
    filter.packageTitle = chosen(Package);
    return UserSqlList::shareUserSqlList().selectAllNewsRecordByFilter(filter);
}

void ColorAndSizeView::refreshButtons()
{
    for (int c = Color; c <= Package; ++c) {
        const auto& values = m_totals[c];
        if (values.empty())
            continue;
        // Each dimension is judged without its own choice; otherwise choosing one colour would
        // leave every other colour unavailable.
        Array rows = rowsMatchingChoices(c);
        for (std::size_t i = 0; i < values.size(); ++i) {
            auto button = valueButton(static_cast<Component>(c), static_cast<int>(i));
            if (!button)
                continue;
            std::string title = stringOrEmpty(values[i]["distinct_title"]);
            // A value is available when any cache row that matches the other dimensions' choices
            // carries its title.
            bool available = std::any_of(rows.begin(), rows.end(), [&](const Value& row) {
                return stringOrEmpty(row[kTitleColumn[c]]) == title;
            });
            if (!available)
                setButtonType(*button, Look::Unavailable);
            else
                setButtonType(*button, title == m_choices[c] ? Look::Chosen : Look::Normal);
        }
    }
}

void ColorAndSizeView::setButtonType(Button& button, Look look)
{
    // Corner and border are set on every call because a button changes look repeatedly.
    button.setCornerRadius(5);
    button.setBorderWidth(1);
    switch (look) {
    case Look::Normal:
        button.setEnabled(true);
        button.setBackgroundColor(Color::clear());
        button.setBorderColor(kSystemGrey);
        button.setTitleColor(colorFromHexString("000000"));
        break;
    case Look::Chosen:
        button.setEnabled(true);
        button.setBackgroundColor(theme::accent);
        button.setBorderColor(Color::clear());
        button.setTitleColor(theme::textOnAccent);
        // Every chosen button restyled here updates the stock and price again.
        updateStockAndPrice();
        break;
    case Look::Unavailable:
        button.setEnabled(false);
        button.setBackgroundColor(Color::clear());
        button.setBorderColor(Color::lightGray());
        button.setTitleColor(Color::lightGray());
        button.setTitleColor(Color::lightGray(), ControlState::Disabled);
        break;
    }
}

void ColorAndSizeView::updateStockAndPrice()
{
    if (!hasAnyDimension())
        return;
    for (int c = Color; c <= Package; ++c) {
        // Nothing changes until every present dimension has a choice.
        if (!m_totals[c].empty() && m_choices[c].empty())
            return;
    }
    Array rows = rowsMatchingChoices();
    if (rows.empty())
        return;
    // Only the first matching row supplies the stock and the option id.
    const Value& row = rows.front();
    std::string stock = stringOrEmpty(row["stock"]);
    m_stockL->setText(format("(库存%@件)", stock));
    m_stock = intValue(stock);

    std::string skuId = stringOrEmpty(row["sku_id"]);
    std::string price;
    const Value& skus = m_dict["Skus"];
    if (skus.isArray()) {
        for (const auto& sku : skus.asArray()) {
            // The price comes from the sku in m_dict whose "Id" equals the row's "sku_id". When
            // none matches, the label shows just the currency sign.
            if (stringOrEmpty(sku["Id"]) == skuId) {
                price = stringOrEmpty(sku["Price"]);
                break;
            }
        }
    }
    std::string text = format("¥%@", price);
    m_priceL->setText(text);
    Rect name = m_nameL->frame();
    // The price label is resized to the new text, but the stock label keeps its position.
    m_priceL->setFrame({ name.x, name.maxY() + 7, textWidth(text, Font::systemFont(12)) + 1, m_priceL->frame().height });
}

void ColorAndSizeView::btnDecreaseAction()
{
    m_count = intValue(m_buy_numL->text());
    // This button never takes the count below 1; at 1 or less the text stays as it is.
    if (m_count <= 1) {
        presentMessageAlert("不可以再减少了～");
        return;
    }
    m_buy_numL->setText(format("%d", m_count - 1));
}

void ColorAndSizeView::btnIncreaseAction()
{
    m_count = intValue(m_buy_numL->text());
    // At INT_MAX the count stays where it is instead of overflowing.
    m_buy_numL->setText(format("%d", m_count == INT_MAX ? m_count : m_count + 1));
}

void ColorAndSizeView::IAmSure()
{
    int count = intValue(m_buy_numL->text());
    m_count = count;
    // A count under 1 is reset to 1 in the field before the alert.
    if (count < 1) {
        m_buy_numL->setText("1");
        presentMessageAlert("输入的数目不合法～");
        return;
    }
    // Stock is checked before the choices, so a count above stock is reported even while a
    // dimension is still unchosen.
    if (count > m_stock) {
        presentMessageAlert("亲，库存不足哦～");
        return;
    }
    for (int c = Color; c <= Package; ++c) {
        if (!m_totals[c].empty() && m_choices[c].empty()) {
            // The alert names the first unchosen dimension by its base title.
            presentMessageAlert(format("请选择%@", m_totals[c].front()["distinct_basetitle"]));
            return;
        }
    }
    int skuId = 0;
    Array rows = rowsMatchingChoices();
    if (!rows.empty())
        skuId = intValue(rows.front()["sku_id"]);
    else if (hasAnyDimension())
        return;
    m_buy_numL->endEditing(true);
    // m_sku_id keeps the reported id for the owner to read.
    m_sku_id = skuId;
    if (auto delegate = m_delegate.lock())
        delegate->goConfirmVC(skuId, count, *this);
}

void ColorAndSizeView::btnExit()
{
    // The sheet stays in place; the delegate decides how to remove it.
    if (auto delegate = m_delegate.lock())
        delegate->removeself(*this);
}
