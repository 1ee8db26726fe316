/*
 * Builds a 50-point table row whose views are made once per cell and rearranged by setModel for
 * each model. The icon sits at a scaled left margin, and the constructor pins the arrow and its
 * hint near the right edge. The title fills the space between, ending before the hint or before
 * the screen edge. Because CommodityMsgCellWithTableView reuses queued cells, setModel must reset
 * everything an earlier model changed.
 */
#include "commodity/S_CommodityMsgCell.h"

#include "core/UIHelpers.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

constexpr const char* kIdentifier = "S_CommodityMsgCell";
constexpr double kRowHeight = 50;
constexpr double kIconSide = 30;
constexpr double kIconX = 7;      // scaled
constexpr double kIconY = 10;
constexpr double kGap = 7;        // scaled, between icon and title
constexpr double kRightMargin = 14; // scaled
constexpr double kArrowSide = 23;
constexpr double kHintWidth = 40;

}

S_CommodityMsgCell::S_CommodityMsgCell()
    : TableViewCell(TableViewCellStyle::Default, kIdentifier)
{
    double s = screenFactor();
    double width = Screen::main().bounds().width;
    auto content = contentView();
    content->setBackgroundColor(Color::clear());

    iconImageView = std::make_shared<ImageView>(Rect { kIconX * s, kIconY, kIconSide, kIconSide });
    content->addSubview(iconImageView);

    titleLabel = std::make_shared<Label>();
    titleLabel->setFont(Font::boldSystemFont(14));
    titleLabel->setTextColor(Color::black());
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    content->addSubview(titleLabel);

    // The arrow ends 27 plus the scaled margin from the right and is centred in the row at y =
    // 13.5; the 40-wide hint ends where the arrow starts.
    double arrowX = width - kRightMargin * s - 27;
    arrowView = std::make_shared<ImageView>(Rect { arrowX, (kRowHeight - kArrowSide) / 2, kArrowSide, kArrowSide });
    arrowView->setImage(Image::named("Store_detail_arrow.png"));
    content->addSubview(arrowView);

    guangguangL = std::make_shared<Label>(Rect { arrowX - kHintWidth, 0, kHintWidth, kRowHeight });
    guangguangL->setText("进店逛逛");
    guangguangL->setTextAlignment(TextAlignment::Right);
    guangguangL->setFont(Font::systemFont(10));
    guangguangL->setTextColor(Color::lightGray());
    content->addSubview(guangguangL);
}

std::shared_ptr<S_CommodityMsgCell> S_CommodityMsgCell::CommodityMsgCellWithTableView(TableView& tableView)
{
    // If the queued cell is of another class, the cast yields null and a new cell is made.
    if (auto cell = std::dynamic_pointer_cast<S_CommodityMsgCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier)))
        return cell;
    return std::make_shared<S_CommodityMsgCell>();
}

void S_CommodityMsgCell::setModel(std::shared_ptr<S_CommodityMsgModel> model)
{
    m_model = std::move(model);
    if (!m_model)
        return;
    double s = screenFactor();
    double width = Screen::main().bounds().width;
    setSelectionStyle(TableViewCellSelectionStyle::None);
    titleLabel->setText(m_model->titleName);
    iconImageView->setImage(Image::named(m_model->iconName));

    double titleX = kIconX * s + kIconSide + kGap * s;
    // With s = 1 on a 375-point screen, the title starts at 7 + 30 + 7 = 44. With an arrow it ends
    // 14 before the hint at 294, so at 280 and 236 wide; without one it ends at 361 and is 317
    // wide. The max keeps the width from going negative.
    double titleRight = m_model->hasArrow ? guangguangL->frame().x - kRightMargin * s : width - kRightMargin * s;
    titleLabel->setFrame({ titleX, 0, std::max(0.0, titleRight - titleX), kRowHeight });
    // The font, arrow and hint are set both ways on every call, so a reused cell drops the look of
    // its previous row.
    titleLabel->setFont(m_model->hasArrow ? Font::boldSystemFont(14) : Font::systemFont(14));
    arrowView->setHidden(!m_model->hasArrow);
    guangguangL->setHidden(!m_model->hasArrow);
}
