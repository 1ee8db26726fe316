/*
 * Builds the head of the commodity page: a square carousel as wide as the screen, with a white
 * panel 10 points below it. The panel's labels, bars and badge buttons are made once in the
 * constructor and kept as members. setModel is the only path that fills them: it keeps the model,
 * feeds the carousel from the model's albums, writes every text and then calls layoutPanel.
 * layoutPanel sizes each label to its measured text and places each frame from the one before, so
 * texts must be set before it runs. Taps on the heart and on the count beside it both go to
 * btnClickFavAction, which reports to the weakly held delegate.
 */
#include "commodity/S_CommodityHeadView.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

#include <algorithm>

using namespace platform;

namespace {

const Color kGrey234 = Color::rgb255(234, 234, 234);
constexpr double kCarouselInterval = 5;
constexpr double kGapUnderCarousel = 10;
// Picture views are tagged from this value up by their carousel index, so the picture at index 2
// gets 4123.
constexpr int kFirstPictureTag = 4121;
constexpr double kHeartX = 310;
constexpr double kPriceRowGap = 15;

// Font sizes of the two designs: rule A for 320-point layouts, rule B for 375-point ones.
double ruleA(double size) { return size * screenFactor(); }
double ruleB(double size) { return size * screenFactor375(); }
// layoutPanel measures widths with fonts 1.104 times larger on a 736-point-high screen and
// unscaled on any other.
double measureFactor() { return Screen::main().bounds().height == 736 ? 1.104 : 1; }

// Width of a label's text in a font, plus 2 (an empty text measures 0).
double textWidth(const std::string& text, const Font& font)
{
    // Because 2 is added after the check, an empty text still gets a frame 2 points wide.
    return (text.empty() ? 0 : TextMeasure::lineSize(text, font).width) + 2;
}

std::shared_ptr<Label> makeLabel(View& parent, const Font& font, const Color& color, Rect frame = {})
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    parent.addSubview(label);
    return label;
}

// A label with no text and only a background colour, used for the thin dividers whose sizes
// layoutPanel sets.
std::shared_ptr<Label> makeBar(View& parent, const Color& color)
{
    auto bar = std::make_shared<Label>();
    bar->setBackgroundColor(color);
    parent.addSubview(bar);
    return bar;
}

// The same image for the normal and highlighted states keeps the badge unchanged while touched;
// setModel later swaps both states together for the return badge.
std::shared_ptr<Button> makeBadgeIcon(View& parent, const char* image)
{
    auto icon = std::make_shared<Button>();
    icon->setImage(Image::named(image));
    icon->setImage(Image::named(image), ControlState::Highlighted);
    parent.addSubview(icon);
    return icon;
}

}

S_CommodityHeadView::S_CommodityHeadView(const Rect& frame, bool hasTuneodou)
    : View(frame)
    , m_hasTuneodou(hasTuneodou)
{
    double width = Screen::main().bounds().width;
    setBackgroundColor(kGrey234);

    // The carousel is a square as wide as the screen and starts with no pages; updateAdBanner
    // gives it its page and count callbacks.
    mainScorllView = CycleScrollView::create({ 0, 0, width, width }, kCarouselInterval);
    mainScorllView->setBackgroundColor(Color::clear());
    addSubview(mainScorllView);

    // The panel starts kGapUnderCarousel below the carousel, so the grey background shows as a
    // 10-point strip between them; its height is the same panelHeight that headViewHeight adds up.
    detailInfoView = std::make_shared<View>(Rect { 0, width + kGapUnderCarousel, width, panelHeight() });
    detailInfoView->setBackgroundColor(Color::white());
    addSubview(detailInfoView);
    auto& panel = *detailInfoView;
    Color pink = theme::accent;

    // Only the name and the like count use ruleA sizes; every other panel text uses ruleB.
    productNameLabel = makeLabel(panel, Font::systemFont(ruleA(14)), Color::rgb255(135, 135, 135), { 10, 16, 355, 40 });
    productNameLabel->setNumberOfLines(2);
    productNameLabel->setLineBreakMode(LineBreakMode::TruncatingTail);
    priceLabel = makeLabel(panel, Font::boldSystemFont(ruleB(14)), pink);
    rebateLabel = makeLabel(panel, Font::boldSystemFont(ruleB(14)), pink);
    originalPrice = std::make_shared<LPLabel>();
    originalPrice->setFont(Font::systemFont(ruleB(12)));
    originalPrice->setTextColor(Color::rgb255(184, 184, 184));
    originalPrice->setStrikeThroughColor(Color::rgb255(184, 184, 184));
    originalPrice->setBackgroundColor(Color::clear());
    panel.addSubview(originalPrice);
    totalLimitLabel = makeLabel(panel, Font::systemFont(ruleB(12)), Color::white());
    totalLimitLabel->setTextAlignment(TextAlignment::Center);
    totalLimitLabel->setBackgroundColor(pink);
    totalLimitLabel->setCornerRadius(8);
    totalLimitLabel->setClipsToBounds(true);
    postageLabel = makeLabel(panel, Font::systemFont(ruleB(10)), Color::black());
    verLine = makeBar(panel, Color::black());
    reserveLabel = makeLabel(panel, Font::systemFont(ruleB(10)), theme::primaryText);
    verLine1 = makeBar(panel, Color::black());
    saledLabel = makeLabel(panel, Font::systemFont(ruleB(10)), theme::primaryText);

    loveBtn = std::make_shared<Button>(Rect { kHeartX, 64, 31.5, 31.5 });
    loveBtn->setImage(Image::named("bigHeart.png"));
    loveBtn->setImage(Image::named("bigHeart_h.png"), ControlState::Selected);
    // The heart and the count label beside it lead to the same action, so a tap on either selects
    // the heart and reports to the delegate.
    loveBtn->addTarget(ControlEvent::TouchUpInside, [this](Control&) { btnClickFavAction(); });
    panel.addSubview(loveBtn);
    likeLabel = makeLabel(panel, Font::systemFont(ruleA(12)), Color::black(), { kHeartX + 31.5 + 3, 64, 63, 31.5 });
    // Enabled so that the tap recognizer added below can receive touches on the count.
    likeLabel->setUserInteractionEnabled(true);
    auto likeTap = std::make_shared<TapGestureRecognizer>();
    likeTap->onAction = [this](GestureRecognizer&) { btnClickFavAction(); };
    likeLabel->addGestureRecognizer(likeTap);

    seperateLine = makeBar(panel, Color::rgb255(223, 223, 223));
    authenticImageView = makeBadgeIcon(panel, "icon_zheng.png");
    authenticLabel = makeLabel(panel, Font::systemFont(ruleB(10)), theme::secondaryText);
    authenticLabel->setText("正品保证");
    tureImageView = makeBadgeIcon(panel, "icon_no.png");
    waitLabel = makeLabel(panel, Font::systemFont(ruleB(10)), theme::secondaryText);
    waitLabel->setText("不支持7天退换货");
    // The bean icon and label exist only when the flag is set; setModel and layoutPanel test the
    // pointers, which otherwise stay empty.
    if (m_hasTuneodou) {
        tuneodouIcon = std::make_shared<ImageView>();
        tuneodouIcon->setImage(Image::named("icon_gife.png"));
        panel.addSubview(tuneodouIcon);
        tuneodouLable = makeLabel(panel, Font::systemFont(ruleB(10)), theme::secondaryText);
    }
}

// Because of this order, a 320-point-wide screen gets 128 whatever its height, and the 736 check
// applies only to other widths.
double S_CommodityHeadView::panelHeight()
{
    Rect screen = Screen::main().bounds();
    if (screen.width == 320)
        return 128;
    if (screen.height == 736)
        return 165.6;
    return 150;
}

double S_CommodityHeadView::headViewHeight(bool)
{
    return Screen::main().bounds().width + kGapUnderCarousel + panelHeight();
}

void S_CommodityHeadView::setModel(std::shared_ptr<S_CommodityDetailModel> model)
{
    m_model = std::move(model);
    // A null model is stored, but nothing is updated, so the texts and carousel keep what they
    // showed before.
    if (!m_model)
        return;
    const auto& m = *m_model;
    // Any nonzero like count shows the heart as selected; btnClickFavAction and likeNotCounted
    // change it later.
    loveBtn->setSelected(m.superb != 0);
    // Runs only after the null check above, because updateAdBanner reads the model's albums
    // without testing the pointer.
    updateAdBanner();

    productNameLabel->setText(stringOrEmpty(m.productName));
    rebateLabel->setText(format("返利:￥%@", m.Rebates));
    likeLabel->setText(format("%ld", m.superb));
    priceLabel->setText(format("￥%@", m.sellPrice));
    reserveLabel->setText(format("库存:%ld", m.stock));
    saledLabel->setText(format("已售:%ld", m.sales));
    originalPrice->setText(format("原价:%@", m.marketPrice));
    // Set only when the constructor built the bean badge.
    if (tuneodouLable)
        tuneodouLable->setText(m.integral + "个Tuneo豆");
    // Free postage turns the label into a white-on-accent tag; the other branch changes only the
    // text and keeps the black colour.
    if (m.isFreepost) {
        postageLabel->setText("包邮");
        postageLabel->setTextColor(Color::white());
        postageLabel->setBackgroundColor(theme::accent);
    } else {
        postageLabel->setText(format("运费：￥%@", m.postage));
    }
    // A zero limit hides the tag and never sets its text; layoutPanel then leaves it out of the
    // gap count.
    totalLimitLabel->setHidden(m.totalLimit == 0);
    if (m.totalLimit != 0)
        totalLimitLabel->setText(format("限购%ld件", m.totalLimit));
    // returnMoneydays picks both the icon and the wording, and any nonzero value counts as
    // supported.
    const char* returnIcon = m.returnMoneydays ? "th_register_read.png" : "icon_no.png";
    waitLabel->setText(m.returnMoneydays ? "支持7天退换货" : "不支持7天退换货");
    tureImageView->setImage(Image::named(returnIcon));
    tureImageView->setImage(Image::named(returnIcon), ControlState::Highlighted);

    // Comes last because layoutPanel sizes every frame from the texts set above.
    layoutPanel();
}

void S_CommodityHeadView::layoutPanel()
{
    double k = measureFactor();
    Rect screen = Screen::main().bounds();
    Font priceFont = Font::boldSystemFont(14 * k);
    Font smallFont = Font::systemFont(10 * k);

    // Price row.
    double rowHeight = screen.width == 320 ? 13.653333 : (screen.height == 736 ? 17.664 : 16);
    // The price row starts 12.5 below the name label's fixed frame, whether the name takes one
    // line or two.
    double y = productNameLabel->frame().maxY() + 12.5;
    // All four widths are measured with the same bold 14-point font times the measure factor,
    // whatever font each label draws with.
    double priceWidth = textWidth(priceLabel->text(), priceFont);
    double rebateWidth = textWidth(rebateLabel->text(), priceFont);
    double originalWidth = textWidth(originalPrice->text(), priceFont);
    double limitWidth = textWidth(totalLimitLabel->text(), priceFont);
    // The row keeps 15 between its parts; where the texts are too wide for that, the gaps shrink so the
    // purchase limit stays clear of the heart.
    double gap = kPriceRowGap;
    // With the limit hidden, there are only two gaps (between price, rebate and former price), and
    // the limit width is left out.
    int gaps = totalLimitLabel->isHidden() ? 2 : 3;
    double used = priceWidth + rebateWidth + originalWidth + (totalLimitLabel->isHidden() ? 0 : limitWidth);
    // Worked numbers: the row must end by 307 (310 minus 3). With the limit shown and widths
    // adding up to 260, 10 + 260 + 45 = 315 is too wide, so each gap becomes (307 - 10 - 260) / 3
    // ≈ 12.3. With widths of 300 the result would be negative, so the gap stops at 3.75 and the
    // row passes 307.
    if (10 + used + gaps * gap > kHeartX - kPriceRowGap / 5)
        gap = std::max(kPriceRowGap / 4, (kHeartX - kPriceRowGap / 5 - 10 - used) / gaps);
    priceLabel->setFrame({ 10, y, priceWidth, rowHeight });
    // Rebate, former price and limit hang off the previous frame's right edge, so a change in one
    // width shifts all that follow; they are 16 high, while the price takes the per-screen
    // rowHeight.
    rebateLabel->setFrame({ priceLabel->frame().maxX() + gap, y, rebateWidth, 16 });
    originalPrice->setFrame({ rebateLabel->frame().maxX() + gap, y, originalWidth, 16 });
    totalLimitLabel->setFrame({ originalPrice->frame().maxX() + gap, y, limitWidth, 16 });

    // Postage, stock and sold.
    y = priceLabel->frame().maxY() + 8.5;
    // Postage, stock and sold form a chain: each 0.5-wide bar sits 3 after a label, and the next
    // label starts 4 after the bar.
    postageLabel->setFrame({ 10, y, textWidth(postageLabel->text(), smallFont), 12 });
    verLine->setFrame({ postageLabel->frame().maxX() + 3, y, 0.5, 12 });
    reserveLabel->setFrame({ verLine->frame().maxX() + 4, y, textWidth(reserveLabel->text(), smallFont), 12 });
    verLine1->setFrame({ reserveLabel->frame().maxX() + 3, y, 0.5, 12 });
    saledLabel->setFrame({ verLine1->frame().maxX() + 4, y, textWidth(saledLabel->text(), smallFont), 12 });

    // The divider spans a fixed 355 in design units and starts 14 under the postage line.
    seperateLine->setFrame({ 10, postageLabel->frame().maxY() + 14, 355, 0.5 });

    // Badges.
    y = seperateLine->frame().maxY() + 10;
    // Each 10-point badge icon is followed 5 later by its label, and the next icon starts 10 after
    // that label.
    authenticImageView->setFrame({ 10, y, 10, 10 });
    authenticLabel->setFrame({ authenticImageView->frame().maxX() + 5, y, textWidth(authenticLabel->text(), smallFont), 12 });
    tureImageView->setFrame({ authenticLabel->frame().maxX() + 10, y, 10, 10 });
    waitLabel->setFrame({ tureImageView->frame().maxX() + 5, y, textWidth(waitLabel->text(), smallFont), 12 });
    if (tuneodouIcon) {
        tuneodouIcon->setFrame({ waitLabel->frame().maxX() + 10, y, 10, 10 });
        tuneodouLable->setFrame({ tuneodouIcon->frame().maxX() + 5, y, textWidth(tuneodouLable->text(), smallFont), 12 });
    }

    // Runs after every setFrame above, so the scaling applies to the whole finished layout.
    scaleSubviewsFor375(*detailInfoView);
}

void S_CommodityHeadView::updateAdBanner()
{
    const auto& albums = m_model->albums;
    // A missing or non-array album list counts as empty; this hides the carousel and returns
    // before the page callbacks are replaced.
    std::size_t count = albums.isArray() ? albums.size() : 0;
    if (count == 0) {
        mainScorllView->setHidden(true);
        return;
    }
    mainScorllView->setHidden(false);
    double width = Screen::main().bounds().width;
    // Each call builds a new picture view: the carousel shows the same page in two slots when it has
    // two pictures.
    mainScorllView->setFetchContentViewAtIndex([albums, width](std::int64_t index) -> std::shared_ptr<View> {
        // Each page is placed at its index times the screen width, so page 2 on a 375-point screen
        // starts at x = 750.
        auto picture = std::make_shared<ImageView>(Rect { static_cast<double>(index) * width, 0, width, width });
        picture->setTag(kFirstPictureTag + static_cast<int>(index));
        picture->setUserInteractionEnabled(true);
        // The index is checked against the album list: an out-of-range index still yields a
        // picture, only without an image request; phone.png is passed as the placeholder.
        if (index >= 0 && static_cast<std::size_t>(index) < albums.size())
            ImageCache::shared().setImage(picture, stringOrEmpty(albums[static_cast<std::size_t>(index)]["original_path"]),
                Image::named("phone.png"));
        return picture;
    });
    // The count is the album count captured when the banner is set, and it is not read from the
    // model again.
    mainScorllView->setTotalPagesCount([count] { return static_cast<std::int64_t>(count); });
}

void S_CommodityHeadView::btnClickFavAction()
{
    // Selects the heart on every tap, even one already selected, and the delegate hears of each;
    // if the delegate is gone, only the heart changes.
    loveBtn->setSelected(true);
    if (auto delegate = m_delegate.lock())
        delegate->s_CommdityHeadViewloveBtnClick();
}
