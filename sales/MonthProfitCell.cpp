/*
 * Builds one row of the monthly rebate timeline and lays it out from its flags. create constructs
 * the row and then runs build, which adds the line, the dot, three labels and a clear button.
 * build runs after construction because it needs shared_from_this. The caller sets isLeft, isBlank
 * and isLastDot and then calls updateProfitCell. A tap on the button passes m_index to the weak
 * delegate unless the row is blank.
 */
#include "sales/MonthProfitCell.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/image.h"

using namespace platform;

namespace {

constexpr double kLeftX = 10;
constexpr double kRightX = 167.5;
constexpr double kCoinSide = 10;

std::shared_ptr<Label> makeLabel(const Color& colour)
{
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(12));
    label->setTextColor(colour);
    label->setBackgroundColor(Color::clear());
    return label;
}

}

MonthProfitCell::MonthProfitCell(const Rect& frame)
    : View(frame)
{
}

std::shared_ptr<MonthProfitCell> MonthProfitCell::create(const Rect& frame)
{
    auto cell = std::make_shared<MonthProfitCell>(frame);
    cell->build();
    return cell;
}

void MonthProfitCell::build()
{
    // The line is 5 points wide at x 157.5, and the 10-point dot sits at x 155. Both are centred
    // on x 160, the middle of the 320-point design width.
    m_img_line = std::make_shared<ImageView>(Rect { 157.5, 0, 5, kHeight });
    m_img_line->setBackgroundColor(theme::accent);
    addSubview(m_img_line);
    m_img_dot = std::make_shared<ImageView>(Rect { 155, 2.5, 10, 10 });
    m_img_dot->setBackgroundColor(theme::accent);
    m_img_dot->setCornerRadius(5);
    m_img_dot->setClipsToBounds(true);
    addSubview(m_img_dot);
    m_lbl_date = makeLabel(Color::gray());
    addSubview(m_lbl_date);
    m_lbl_viewDetail = makeLabel(Color::black());
    m_lbl_viewDetail->setText("查看详情");
    addSubview(m_lbl_viewDetail);
    m_lbl_money = makeLabel(Color::black());
    addSubview(m_lbl_money);
    m_btn_detail = std::make_shared<Button>();
    m_btn_detail->setBackgroundColor(Color::clear());
    m_btn_detail->setExclusiveTouch(true);
    std::weak_ptr<MonthProfitCell> weak = std::static_pointer_cast<MonthProfitCell>(shared_from_this());
    m_btn_detail->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->btnDetailAction();
    });
    addSubview(m_btn_detail);
}

void MonthProfitCell::updateProfitCell()
{
    if (isBlank) {
        m_lbl_date->setHidden(true);
        m_lbl_viewDetail->setHidden(true);
        m_lbl_money->setHidden(true);
        m_img_line->setBackgroundColor(Color::lightGray());
        m_img_dot->setBackgroundColor(Color::lightGray());
        if (isLastDot)
            m_img_dot->setFrame({ 155, -2.5, 10, 10 });
    } else {
        // On a left row the labels start at x 10 and the coins go to the right of the line. On
        // other rows the labels start at x 167.5 and the coins go to the left of the line.
        const double x = isLeft ? kLeftX : kRightX;
        m_lbl_date->setFrame({ x, 0, 60, 13 });
        m_lbl_viewDetail->setFrame({ x + 70, 0, 60, 13 });
        m_lbl_money->setFrame({ x, 15, 100, 13 });
        // The clear button spans 157.5 points from the labels' x, covering the whole label side of
        // the row: 10 to 167.5 on the left, 167.5 to 325 on the right.
        m_btn_detail->setFrame({ x, 0, 157.5, 26 });
        // Coins are appended to m_golds, which is never cleared, so each update of a non-blank row
        // adds five more.
        showGoldsByNum(5);
    }
    // The frames are set on the 320-point design and scaled afterwards, so this runs after all
    // placement.
    scaleSubviewsForScreen(*this);
}

void MonthProfitCell::showGoldsByNum(int count)
{
    for (int k = 0; k < count; ++k) {
        // Coins step 6 points apart and are 10 wide, so they overlap. A left row puts them at x
        // 167.5, 173.5, up to 191.5, and a right row puts them at 137.5, 131.5, down to 113.5.
        const double x = isLeft ? kRightX + 6 * k : 137.5 - 6 * k;
        auto coin = std::make_shared<ImageView>(Rect { x, 2.5, kCoinSide, kCoinSide });
        coin->setImage(Image::named("铜板.png"));
        addSubview(coin);
        m_golds.push_back(coin);
    }
}

void MonthProfitCell::btnDetailAction()
{
    if (isBlank)
        return;
    if (auto target = delegate.lock())
        target->btnProfitCellViewDetail(m_index);
}
