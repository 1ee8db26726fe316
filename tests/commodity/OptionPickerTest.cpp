/*
 * Exercises ColorAndSizeView, the option picker, on its own. sheet builds one from a product
 * dictionary, a recording delegate collects each confirmed sku id and count and each close, and
 * look reads a value button's state from its enabled flag and background colour. The tests cover
 * how a choice disables values in the other dimension, how single values are chosen at once, and
 * the order in which the quantity and the choices are checked before a confirmation goes out.
 */
#include "commodity_fixture.h"

#include "commodity/ColorAndSizeView.h"
#include "core/UIHelpers.h"
#include "platform/ui/screen.h"

#include <gtest/gtest.h>

#include <climits>

using namespace platform;
using test_support::sku;

namespace {

// Records goConfirmVC calls as (sku id, count) pairs and counts removeself calls.
struct Confirmation : ColorAndSizeDelegate {
    void goConfirmVC(int skuId, int count, ColorAndSizeView&) override { confirmed.push_back({ skuId, count }); }
    void removeself(ColorAndSizeView&) override { ++closed; }
    std::vector<std::pair<int, int>> confirmed;
    int closed { 0 };
};

class OptionPickerTest : public test_support::CommodityPageTest {
protected:
    // The product's own stock defaults to 50, and no image is given.
    std::shared_ptr<ColorAndSizeView> sheet(Value skus, Value stock = 50)
    {
        Value dict = Value::object({ { "ProductName", "纯棉四件套" }, { "SellPrice", "89.00" }, { "Stock", stock },
            { "Image_300_300", "" }, { "Skus", std::move(skus) } });
        auto view = std::make_shared<ColorAndSizeView>(Screen::main().bounds(), dict, 0);
        view->setDelegate(delegate);
        window->addSubview(view);
        return view;
    }

    enum class Look { Normal, Chosen, Unavailable };
    // A disabled button reads as unavailable whatever its colour; otherwise the background colour
    // f02896 marks a chosen value.
    static Look look(const std::shared_ptr<Button>& button)
    {
        if (!button->isEnabled())
            return Look::Unavailable;
        return button->backgroundColor() == colorFromHexString("f02896") ? Look::Chosen : Look::Normal;
    }

    // Writes the count straight into the field before confirming, bypassing the increase and
    // decrease buttons.
    void confirmWith(ColorAndSizeView& view, const std::string& count)
    {
        view.m_buy_numL->setText(count);
        view.IAmSure();
    }

    std::shared_ptr<Confirmation> delegate = std::make_shared<Confirmation>();
};

}

TEST_F(OptionPickerTest, WithoutOptionsTheQuantityRowStandsAloneAndConfirmsOptionZero)
{
    auto view = sheet(Value::array());
    EXPECT_TRUE(view->values(ColorAndSizeView::Color).empty());
    EXPECT_TRUE(view->contentView->viewWithTag(ColorAndSizeView::kChooseLabelTag)->isHidden());
    EXPECT_EQ(view->m_colorAndSizeL->text(), "");
    // Without options, the quantity row moves up to y 38.
    EXPECT_EQ(view->m_buy_numL->frame().y, 38);
    confirmWith(*view, "2");
    EXPECT_EQ(delegate->confirmed, (std::vector<std::pair<int, int>> { { 0, 2 } }));

    // One option without any dimension hands on its own id.
    auto single = sheet(Value::array({ sku(77, "", "", "", 5, "10.00", 0, 0, 0) }));
    confirmWith(*single, "1");
    EXPECT_EQ(delegate->confirmed.back(), (std::pair<int, int> { 77, 1 }));
}

TEST_F(OptionPickerTest, ChoicesNarrowTheOtherDimension)
{
    // Blue exists only in M, and red in both S and M.
    auto view = sheet(Value::array({ sku(1, "红", "S", "", 5, "10.00", 1, 1), sku(2, "红", "M", "", 6, "11.00", 1, 2),
        sku(3, "蓝", "M", "", 7, "12.00", 2, 2) }));
    EXPECT_EQ(view->m_colorAndSizeL->text(), "“颜色”“尺码”");
    auto blue = view->valueButton(ColorAndSizeView::Color, 1);
    auto small = view->valueButton(ColorAndSizeView::Unit, 0);
    view->btnValueAction(ColorAndSizeView::Color, 1);
    EXPECT_EQ(look(blue), Look::Chosen);
    // Choosing blue disables S, which no blue option has; choosing blue again releases S.
    EXPECT_EQ(look(small), Look::Unavailable);
    view->btnValueAction(ColorAndSizeView::Color, 1);
    EXPECT_EQ(look(small), Look::Normal);
    view->btnValueAction(ColorAndSizeView::Unit, 0);
    // Choosing S in turn disables blue.
    EXPECT_EQ(look(blue), Look::Unavailable);
    // Only a colour missing: its base title is asked for; no confirmation.
    confirmWith(*view, "1");
    EXPECT_EQ(alertText(), "请选择颜色");
    EXPECT_TRUE(delegate->confirmed.empty());
    dismissAlerts();

    // Red with S matches option 1, whose stock and price then show.
    view->btnValueAction(ColorAndSizeView::Color, 0);
    EXPECT_EQ(view->m_stockL->text(), "(库存5件)");
    EXPECT_EQ(view->m_priceL->text(), "¥10.00");
    // Un-choosing keeps the option's stock until a full choice is made again.
    view->btnValueAction(ColorAndSizeView::Unit, 0);
    EXPECT_EQ(view->m_stockL->text(), "(库存5件)");
    EXPECT_EQ(view->m_stock, 5);
}

TEST_F(OptionPickerTest, SingleValuesAreChosenAtOnceAndTitlesMatchExactly)
{
    // With one option, each dimension has a single value that is chosen on opening. The colour
    // title with its quote and apostrophe must match character for character.
    auto view = sheet(Value::array({ sku(9, "5'8\" 红", "L", "礼盒", 3, "66.00", 4, 5, 6) }));
    EXPECT_EQ(view->choice(ColorAndSizeView::Color), "5'8\" 红");
    EXPECT_EQ(view->choice(ColorAndSizeView::Package), "礼盒");
    EXPECT_EQ(view->m_stockL->text(), "(库存3件)");
    EXPECT_EQ(view->m_priceL->text(), "¥66.00");
    confirmWith(*view, "3");
    EXPECT_EQ(delegate->confirmed.back(), (std::pair<int, int> { 9, 3 }));

    // Two colour values with the same title go together.
    auto twins = sheet(Value::array({ sku(1, "红", "S", "", 5, "1", 1, 1), sku(2, "红", "M", "", 5, "1", 7, 2) }));
    // Tapping either button titled 红 lights up both.
    twins->btnValueAction(ColorAndSizeView::Color, 0);
    EXPECT_EQ(look(twins->valueButton(ColorAndSizeView::Color, 1)), Look::Chosen);
}

TEST_F(OptionPickerTest, QuantityIsCheckedBeforeTheChoices)
{
    // The product stock is 4 while each option has 5, and nothing is chosen yet, so the product's
    // 4 is the limit here.
    auto view = sheet(Value::array({ sku(1, "红", "S", "", 5, "10.00", 1, 1), sku(2, "蓝", "S", "", 5, "10.00", 2, 1) }), 4);
    struct Case {
        const char* typed;
        const char* alert;
        const char* fieldAfter;
    };
    // Zero, empty and non-numeric counts reset the field to 1. 5 is over the stock of 4 and stays
    // typed. A valid 2 passes, and only then is the missing colour asked for.
    for (auto& c : std::vector<Case> { { "0", "输入的数目不合法～", "1" }, { "", "输入的数目不合法～", "1" },
             { "abc", "输入的数目不合法～", "1" }, { "5", "亲，库存不足哦～", "5" }, { "2", "请选择颜色", "2" } }) {
        SCOPED_TRACE(c.typed);
        confirmWith(*view, c.typed);
        EXPECT_EQ(alertText(), c.alert);
        EXPECT_EQ(view->m_buy_numL->text(), c.fieldAfter);
        dismissAlerts();
    }
    EXPECT_TRUE(delegate->confirmed.empty());

    // Decreasing from 1, or from 0, is refused and leaves the field as it was.
    for (const char* start : { "1", "0" }) {
        view->m_buy_numL->setText(start);
        view->btnDecreaseAction();
        EXPECT_EQ(alertText(), "不可以再减少了～");
        EXPECT_EQ(view->m_buy_numL->text(), start);
        dismissAlerts();
    }
    view->m_buy_numL->setText("99");
    view->btnIncreaseAction();
    EXPECT_EQ(view->m_buy_numL->text(), "100");
    // A count past int range is clamped, so increasing from 99999999999 gives INT_MAX.
    view->m_buy_numL->setText("99999999999");
    view->btnIncreaseAction();
    EXPECT_EQ(view->m_buy_numL->text(), std::to_string(INT_MAX));

    // Exit closes through the delegate exactly once.
    view->btnExit();
    EXPECT_EQ(delegate->closed, 1);
}
