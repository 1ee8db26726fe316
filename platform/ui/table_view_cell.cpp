/*
 * Builds a table row: a white cell that owns a content view, fills it on demand with
 * style-dependent labels and an image view, and adds separator lines, a drawn accessory and a
 * selection fill. Each accessor creates its subview on first request and marks the cell for
 * layout. layoutSubviews then attaches the content view if it is not yet attached and narrows it
 * to leave room for any accessory. It frames the style views according to the cell's style, and
 * adds, moves or removes the separator lines. drawRect paints the highlight and the chevron or
 * checkmark into the strip that the content view leaves free.
 */
#include "platform/ui/table_view_cell.h"

#include "platform/ui/screen.h"

#include <algorithm>

namespace platform {

namespace {

constexpr Color highlightColor = Color::rgb255(217, 217, 217);
constexpr Color chevronColor = Color::rgb255(199, 199, 204);
constexpr Color checkmarkColor = Color::rgb255(0, 122, 255);
constexpr Color detailGray = Color::rgb255(142, 142, 147);

std::shared_ptr<Label> makeLabel(const Font& font, const Color& color)
{
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

}

// Delegates with the Default style and an empty reuse identifier.
TableViewCell::TableViewCell()
    : TableViewCell(TableViewCellStyle::Default, {})
{
}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect { 0, 0, 320, 44 })
    , m_style(style)
    , m_reuseIdentifier(std::move(reuseIdentifier))
{
    setBackgroundColor(Color::white());
    // The content view is not inserted yet, because weak_from_this() is still expired inside the
    // constructor; attachContentView does it later.
    m_contentView = std::make_shared<View>(Rect { 0, 0, 320, 44 });
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::attachContentView()
{
    // Returns early when the content view is already attached, so repeated calls do nothing. It
    // also returns while no shared_ptr owns the cell. Index 0 puts the content view beneath the
    // separator lines and any views added to the cell itself.
    if (m_contentView->superview().get() == this || weak_from_this().expired())
        return;
    insertSubview(m_contentView, 0);
}

std::shared_ptr<View> TableViewCell::contentView()
{
    attachContentView();
    return m_contentView;
}

std::shared_ptr<Label> TableViewCell::textLabel()
{
    // Created once and returned on every later call; setNeedsLayout makes the next layout pass
    // frame it.
    if (!m_textLabel) {
        m_textLabel = makeLabel(Font::systemFont(17), Color::black());
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel()
{
    // The Default style never gets a detail label, so callers must handle null here.
    if (m_style == TableViewCellStyle::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        // Value1 gives a grey, right-aligned 17-point label and Value2 a black 15-point one. The
        // default branch can only be Subtitle, which gets a black 12-point label.
        switch (m_style) {
        case TableViewCellStyle::Value1:
            m_detailTextLabel = makeLabel(Font::systemFont(17), detailGray);
            m_detailTextLabel->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            m_detailTextLabel = makeLabel(Font::systemFont(15), Color::black());
            break;
        default:
            m_detailTextLabel = makeLabel(Font::systemFont(12), Color::black());
            break;
        }
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

std::shared_ptr<ImageView> TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = std::make_shared<ImageView>();
        // Index 0 keeps the image beneath any labels already in the content view.
        m_contentView->insertSubview(m_imageView, 0);
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    // The accessory changes both the content view's width (layout) and the drawn glyph (display).
    m_accessoryType = type;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    setNeedsDisplay();
}

// The animation flag is ignored; the equality check skips redundant redraws.
void TableViewCell::setSelected(bool selected, bool)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void TableViewCell::prepareForReuse()
{
    // Only highlight and selection are reset; labels, image and accessory keep their values.
    setHighlighted(false);
    setSelected(false);
}

void TableViewCell::setSeparators(const Separators& separators)
{
    // Tables set them on every scroll step; only a change needs the lines laid out again.
    if (m_separators == separators)
        return;
    m_separators = separators;
    setNeedsLayout();
}

void TableViewCell::didMoveToSuperview()
{
    View::didMoveToSuperview();
    // A cell that has a superview is normally owned by then, so the attach can succeed here if it
    // failed earlier.
    attachContentView();
}

void TableViewCell::layoutSubviews()
{
    View::layoutSubviews();
    attachContentView();
    Rect b = bounds();
    // For example, a 320-wide cell with a checkmark gets a 287-wide content view, leaving the
    // 33-point strip where drawRect draws the accessory.
    double reserved = m_accessoryType == TableViewCellAccessoryType::None ? 0 : accessoryWidth;
    m_contentView->setFrame({ 0, 0, std::max(0.0, b.width - reserved), b.height });
    layoutStyleViews(m_contentView->bounds());

    // One device pixel: a scale of 2 gives 0.5 points, and scales below 1 clamp to a full point.
    double thickness = 1 / std::max(1.0, Screen::main().scale());
    // Creates, reframes or removes one separator view. `view` refers to the member, so the result
    // persists between layouts. The line ignores touches so that touches reach the cell instead.
    auto line = [&](std::shared_ptr<View>& view, bool shown, const Rect& frame) {
        if (!shown) {
            if (view)
                view->removeFromSuperview();
            view = nullptr;
            return;
        }
        if (!view) {
            view = std::make_shared<View>();
            view->setUserInteractionEnabled(false);
        }
        view->setFrame(frame);
        view->setBackgroundColor(m_separators.color);
        // The lines stay above whatever else the cell holds.
        if (view->superview().get() == this)
            bringSubviewToFront(view.get());
        else
            addSubview(view);
    };
    const EdgeInsets& inset = m_separators.inset;
    // For example, with width 320, inset.left 15 and inset.right 0, the bottom line runs from x 15
    // and is 305 wide; insets wider than the cell give a zero-width line.
    line(m_bottomLine, m_separators.bottom,
        { inset.left, b.height - thickness, std::max(0.0, b.width - inset.left - inset.right), thickness });
    line(m_topLine, m_separators.top, { 0, 0, b.width, thickness });
}

void TableViewCell::layoutStyleViews(const Rect& area)
{
    // x is where text starts: at the margin, or past an image plus another margin.
    double x = margin;
    if (m_imageView) {
        auto& image = m_imageView->image();
        if (image) {
            // The image is scaled to the area's height, never up, keeping its aspect ratio. In a
            // 44-high area a 60x40 image stays 60x40 at y 2, while an 80x80 image becomes 44x44
            // and moves text to x 74.
            Size size = image->size();
            double h = std::min(size.height, area.height);
            double w = size.height > 0 ? size.width * h / size.height : 0;
            m_imageView->setFrame({ margin, (area.height - h) / 2, w, h });
            x = margin + w + margin;
        } else {
            // Without an image, the frame is a zero-size point at the vertical middle and takes no
            // horizontal room.
            m_imageView->setFrame({ margin, area.height / 2, 0, 0 });
        }
    }
    double right = area.width - margin;
    double width = std::max(0.0, right - x);
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (m_textLabel)
            m_textLabel->setFrame({ x, 0, width, area.height });
        break;
    case TableViewCellStyle::Value1: {
        double detailWidth = 0;
        if (m_detailTextLabel) {
            // The detail label is sized to its text, capped at the available width, and
            // right-aligned to `right`. The text label gets the rest minus a 10-point gap. For
            // example, width 290 and a detail 80 wide leave the text 200.
            detailWidth = std::min(width, m_detailTextLabel->sizeThatFits({ width, area.height }).width);
            m_detailTextLabel->setFrame({ right - detailWidth, 0, detailWidth, area.height });
        }
        if (m_textLabel)
            m_textLabel->setFrame({ x, 0, std::max(0.0, width - detailWidth - (detailWidth > 0 ? 10 : 0)), area.height });
        break;
    }
    case TableViewCellStyle::Value2: {
        // The text label gets at most 76 points, right-aligned; the detail label starts 6 points
        // after it.
        double labelWidth = std::min(width, 76.0);
        if (m_textLabel) {
            m_textLabel->setTextAlignment(TextAlignment::Right);
            m_textLabel->setFrame({ x, 0, labelWidth, area.height });
        }
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame({ x + labelWidth + 6, 0, std::max(0.0, width - labelWidth - 6), area.height });
        break;
    }
    case TableViewCellStyle::Subtitle: {
        // Only non-empty labels are measured; an empty one gets zero height. The pair is centred
        // vertically, so a 44-high area with heights 20 and 15 starts at y 4.5.
        double textHeight = m_textLabel && !m_textLabel->text().empty()
            ? m_textLabel->sizeThatFits({ width, area.height }).height
            : 0;
        double detailHeight = m_detailTextLabel && !m_detailTextLabel->text().empty()
            ? m_detailTextLabel->sizeThatFits({ width, area.height }).height
            : 0;
        double y = (area.height - textHeight - detailHeight) / 2;
        if (m_textLabel)
            m_textLabel->setFrame({ x, y, width, textHeight });
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame({ x, y + textHeight, width, detailHeight });
        break;
    }
    }
}

void TableViewCell::drawRect(Graphics& graphics, const Rect& rect)
{
    // Any selection style other than None gets the same grey fill, whether the cell is selected or
    // only highlighted.
    if ((m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None)
        graphics.fillRect(rect, highlightColor);
    double midY = rect.midY();
    // The accessory is placed from rect, with its right end `margin` in from rect's right edge.
    double x = rect.maxX() - margin;
    switch (m_accessoryType) {
    case TableViewCellAccessoryType::None:
        break;
    case TableViewCellAccessoryType::DisclosureIndicator:
        // A chevron 8 wide and 13 high, its point at the right margin.
        graphics.strokeLine({ x - 8, midY - 6.5 }, { x, midY }, chevronColor, 2);
        graphics.strokeLine({ x, midY }, { x - 8, midY + 6.5 }, chevronColor, 2);
        break;
    case TableViewCellAccessoryType::Checkmark:
        // A short stroke runs down-right, then a longer one runs up to the right margin, ending 6
        // above the middle.
        graphics.strokeLine({ x - 14, midY }, { x - 9, midY + 5 }, checkmarkColor, 2);
        graphics.strokeLine({ x - 9, midY + 5 }, { x, midY - 6 }, checkmarkColor, 2);
        break;
    }
}

}
