#pragma once

// The option picker: the sheet in which the user picks one option of a commodity (a combination of
// colour, unit and package with its own id, stock and price) and a quantity before the commodity goes
// into the cart (type 0) or straight to the confirm-order page (any other type).
//
// The sheet copies the commodity's "Skus" into the local option cache of the session store and narrows
// the choices with queries on it: a value that no option with the other chosen values has is shown
// unavailable. A choice is held as the value's title, so values of one dimension that share a title are
// chosen together. Once every dimension has a choice, the stock and price lines show that option.
//
// The sheet never removes itself: the owner slides it in and out, hears the confirmation or the close
// through ColorAndSizeDelegate, and empties the cache after a close.

#include "platform/foundation/value.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

#include <array>
#include <memory>
#include <string>

class ColorAndSizeView;

class ColorAndSizeDelegate {
public:
    virtual ~ColorAndSizeDelegate() = default;
    // A valid confirmation: the option id (0 for a commodity without options) and the quantity.
    virtual void goConfirmVC(int skuId, int count, ColorAndSizeView& view) = 0;
    // The close button.
    virtual void removeself(ColorAndSizeView& view) = 0;
};

class ColorAndSizeView : public platform::View {
public:
    enum Component { Color = 0, Unit = 1, Package = 2 };

    // Tags of the value buttons (plus the value's index), the "请选择" label and the section hairlines.
    static constexpr std::array<int, 3> kFirstButtonTag { 100, 1000, 2000 };
    static constexpr int kChooseLabelTag = 1215;
    static constexpr std::array<int, 3> kHairlineTag { 1216, 1217, 1218 };

    // Builds the whole sheet: fills the cache, finds the dimensions, lays out the views and chooses the
    // values that are alone in their dimension.
    ColorAndSizeView(const platform::Rect& frame, platform::Value dict, int type);

    void setDelegate(std::weak_ptr<ColorAndSizeDelegate> delegate) { m_delegate = std::move(delegate); }

    // Actions (the buttons' targets).
    void btnValueAction(Component component, int index);
    void btnDecreaseAction();
    void btnIncreaseAction();
    void IAmSure();
    void btnExit();

    // A dimension's values: dictionaries with "distinct_id", "distinct_title", "distinct_basetitle".
    const platform::Array& values(Component component) const { return m_totals[component]; }
    const std::string& choice(Component component) const { return m_choices[component]; }
    // The value button of a dimension, or null.
    std::shared_ptr<platform::Button> valueButton(Component component, int index) const;

    platform::Value m_dict;
    int m_nType;
    int m_sku_id { 0 };
    int m_count { 1 };
    int m_stock { 0 };

    std::shared_ptr<platform::View> contentView;
    std::shared_ptr<platform::ScrollView> m_scroll;
    std::shared_ptr<platform::Label> m_nameL, m_priceL, m_stockL, m_colorAndSizeL;
    std::shared_ptr<platform::TextField> m_buy_numL;
    std::shared_ptr<platform::Button> m_decreaseBtn, m_increaseBtn;

private:
    enum class Look { Normal, Chosen, Unavailable };

    void initColorAndSizeData();
    void initColorAndSizeView();
    void buildOptionsArea();
    void refreshButtons();
    void setButtonType(platform::Button& button, Look look);
    void updateStockAndPrice();
    bool hasAnyDimension() const;
    // The cache rows that agree with the chosen values; `except` leaves one dimension's choice out.
    platform::Array rowsMatchingChoices(int except = -1);

    std::array<platform::Array, 3> m_totals;
    std::array<std::string, 3> m_choices;
    std::weak_ptr<ColorAndSizeDelegate> m_delegate;
};
