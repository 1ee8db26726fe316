#pragma once

// The home page's activity blocks. home99ActivityCell is the first activity: its cover picture over a
// strip of product tiles (activity99ProductView) ending in a "more" tile. homeActivityCell is every further
// activity: a title bar in the row's colour, the first product's big picture, and a strip of the other
// products (activityProductView) ending in a "more" tile. Cells only show; every tap is reported through
// the blocks the page sets (products through productBlock, the activity itself through coverBlock).
//
// Layouts are drawn for a 375-point-wide screen and scaled per screen (storefront::scaleSubviewsFor375).

#include "storefront/ActivitiesList.h"

#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"

#include <functional>
#include <memory>

namespace platform {
class Button;
class ImageView;
class Label;
class ScrollView;
}
class LPLabel;

using ProductBlock = std::function<void(const ActivitiesProducts::Pointer&)>;
using CoverBlock = std::function<void(const ActivitiesList::Pointer&)>;

// One product tile: picture, name and the price pair centred under it; a tap anywhere reports the product.
class ActivityTileBase : public platform::View {
public:
    struct Metrics {
        platform::Size size;
        platform::Size picture;
        platform::Size name;
        double gapUnderPicture;
        double gapUnderName;
        double priceWidth;
        double oldPriceWidth;
        platform::Color priceColor;
        double nameFontSize;
    };

    void setActProductModel(ActivitiesProducts::Pointer model);
    void setModelBlock(ProductBlock block) { modelBlock = std::move(block); }

    ActivitiesProducts::Pointer actProductModel;
    ProductBlock modelBlock;
    std::shared_ptr<platform::ImageView> comImageVIew;
    std::shared_ptr<platform::Label> comName;
    std::shared_ptr<platform::Label> comPrice;
    std::shared_ptr<LPLabel> comMarketPrice;

protected:
    ActivityTileBase(const platform::Rect& frame, const Metrics& metrics);

private:
    Metrics m_metrics;
    double m_priceTop { 0 };
};

class activity99ProductView final : public ActivityTileBase {
public:
    explicit activity99ProductView(const platform::Rect& frame);
};

class activityProductView final : public ActivityTileBase {
public:
    explicit activityProductView(const platform::Rect& frame);
};

// What both cells share: the activity, the two blocks and the strip.
class ActivityCellBase : public platform::TableViewCell {
public:
    void setProductBlock(ProductBlock block) { productBlock = std::move(block); }
    void setCoverBlock(CoverBlock block) { coverBlock = std::move(block); }

    ActivitiesList::Pointer actModel;
    ProductBlock productBlock;
    CoverBlock coverBlock;
    std::shared_ptr<platform::ImageView> m_imgCover;
    std::shared_ptr<platform::ScrollView> m_srv;

protected:
    explicit ActivityCellBase(std::string reuseIdentifier);
    void reportProduct(const ActivitiesProducts::Pointer& product) const;
    void reportCover() const;
    // A white "more" tile of the size at x in the strip, reporting the activity; its label and lines at
    // the given 375-design places.
    void addMoreTile(double x, platform::Size size, platform::Rect label, double lineWidth, double lineTop,
        double lineBottom);
    // Empties the strip and puts it back at its start, with this content size.
    void resetStrip(platform::Size contentSize);
};

class home99ActivityCell final : public ActivityCellBase {
public:
    static constexpr double kRowHeight = 270;
    explicit home99ActivityCell(std::string reuseIdentifier);
    void setActModel(ActivitiesList::Pointer model);
};

class homeActivityCell final : public ActivityCellBase {
public:
    static constexpr double kRowHeight = 550;
    explicit homeActivityCell(std::string reuseIdentifier);
    void setActModel(ActivitiesList::Pointer model);

    std::shared_ptr<platform::View> m_colorLine;
    std::shared_ptr<platform::Label> m_title;
};
