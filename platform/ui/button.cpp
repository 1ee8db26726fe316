/*
 * Stores a title, title colour, image and background image per control state in maps, and resolves
 * each one by the exact state, falling back to Normal. Setters and state changes all go through
 * updateContent. It mirrors the current title and image into a label and image view made on
 * demand, then asks for layout and display. layoutSubviews takes the content rectangle from the
 * bounds and places the two views with the overridable rect methods, which set image and title
 * side by side. drawRect paints only the background image.
 */
#include "platform/ui/button.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Keys match exactly, so a combined state not stored as such uses the Normal value; nullptr means
// neither is set.
template<typename T>
const T* lookup(const std::map<unsigned, T>& values, unsigned state)
{
    if (auto it = values.find(state); it != values.end())
        return &it->second;
    if (auto it = values.find(ControlState::Normal); it != values.end())
        return &it->second;
    return nullptr;
}

// An empty optional erases the state's entry, so lookups for that state fall back to Normal again.
template<typename T>
void store(std::map<unsigned, T>& values, unsigned state, std::optional<T> value)
{
    if (value)
        values[state] = std::move(*value);
    else
        values.erase(state);
}

// The top and height of content of the given height placed in region by the alignment (Fill takes the
// region's whole height).
std::pair<double, double> verticalPlacement(ContentVerticalAlignment alignment, const Rect& region, double height)
{
    // Example: a region at y 0 with height 40 and content 20 high, centred, gives top 10 and
    // height 20.
    switch (alignment) {
    case ContentVerticalAlignment::Center:
        return { region.midY() - height / 2, height };
    case ContentVerticalAlignment::Top:
        return { region.minY(), height };
    case ContentVerticalAlignment::Bottom:
        return { region.maxY() - height, height };
    case ContentVerticalAlignment::Fill:
        return { region.minY(), region.height };
    }
    // Reached only for a value outside the enumerators.
    return { 0, height };
}

}

Button::Button(ButtonType type)
    : m_type(type)
{
}

Button::Button(const Rect& frame, ButtonType type)
    : Control(frame)
    , m_type(type)
{
}

void Button::setTitle(std::optional<std::string> title, unsigned state)
{
    store(m_titles, state, std::move(title));
    updateContent();
}

void Button::setTitleColor(std::optional<Color> color, unsigned state)
{
    store(m_titleColors, state, color);
    updateContent();
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state)
{
    if (image)
        m_images[state] = std::move(image);
    else
        m_images.erase(state);
    updateContent();
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state)
{
    if (image)
        m_backgroundImages[state] = std::move(image);
    else
        m_backgroundImages.erase(state);
    updateContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const
{
    if (auto* title = lookup(m_titles, state))
        return *title;
    return std::nullopt;
}

Color Button::titleColorForState(unsigned state) const
{
    if (auto* color = lookup(m_titleColors, state))
        return *color;
    // Default when neither the state nor Normal has a colour: System buttons get the fixed blue,
    // Custom ones white.
    return m_type == ButtonType::System ? Color::rgb255(0, 122, 255) : Color::white();
}

std::shared_ptr<Image> Button::imageForState(unsigned state) const
{
    auto* image = lookup(m_images, state);
    return image ? *image : nullptr;
}

std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const
{
    auto* image = lookup(m_backgroundImages, state);
    return image ? *image : nullptr;
}

std::string Button::currentTitle() const
{
    return titleForState(state()).value_or(std::string());
}

Color Button::currentTitleColor() const
{
    return titleColorForState(state());
}

std::shared_ptr<Image> Button::currentImage() const
{
    return imageForState(state());
}

std::shared_ptr<Image> Button::currentBackgroundImage() const
{
    return backgroundImageForState(state());
}

const Font& Button::font() const
{
    // Once the label exists its font is read back, since it can be changed directly through
    // titleLabel().
    return m_titleLabel ? m_titleLabel->font() : m_font;
}

void Button::setFont(const Font& font)
{
    m_font = font;
    if (m_titleLabel)
        m_titleLabel->setFont(font);
    setNeedsLayout();
}

LineBreakMode Button::lineBreakMode() const
{
    return m_titleLabel ? m_titleLabel->lineBreakMode() : m_lineBreakMode;
}

void Button::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    if (m_titleLabel)
        m_titleLabel->setLineBreakMode(mode);
    setNeedsLayout();
}

std::shared_ptr<Label> Button::titleLabel()
{
    // The new label starts from the stored font and line breaking and the current title and
    // colour, hidden while the title is empty.
    if (!m_titleLabel) {
        m_titleLabel = std::make_shared<Label>();
        m_titleLabel->setFont(m_font);
        m_titleLabel->setLineBreakMode(m_lineBreakMode);
        m_titleLabel->setTextColor(currentTitleColor());
        m_titleLabel->setText(currentTitle());
        m_titleLabel->setHidden(currentTitle().empty());
        addSubview(m_titleLabel);
    }
    return m_titleLabel;
}

std::shared_ptr<ImageView> Button::imageView()
{
    if (!m_imageView) {
        m_imageView = std::make_shared<ImageView>();
        m_imageView->setImage(currentImage());
        m_imageView->setHidden(!currentImage());
        // The image sits below the title.
        insertSubview(m_imageView, 0);
    }
    return m_imageView;
}

void Button::setContentEdgeInsets(const EdgeInsets& insets)
{
    m_contentInsets = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets)
{
    m_titleInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets)
{
    m_imageInsets = insets;
    setNeedsLayout();
}

// The base runs first so that state() already reports the new state when the content is refreshed.
void Button::stateDidChange()
{
    Control::stateDidChange();
    updateContent();
}

void Button::updateContent()
{
    std::string title = currentTitle();
    // The label is only created once a title appears; after that it stays and is hidden when the
    // title becomes empty.
    if (!title.empty() || m_titleLabel) {
        auto label = titleLabel();
        label->setText(title);
        label->setTextColor(currentTitleColor());
        label->setHidden(title.empty());
    }
    auto image = currentImage();
    // Same pattern for the image view: made on the first image, kept and hidden afterwards.
    if (image || m_imageView) {
        auto view = imageView();
        view->setImage(image);
        view->setHidden(!image);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

// Measures the label's text, so it returns zero until updateContent has made the label. The width
// is capped at maxWidth and never below 0.
Size Button::titleSize(double maxWidth) const
{
    if (!m_titleLabel || m_titleLabel->text().empty())
        return {};
    Size size = m_titleLabel->sizeThatFits({ maxWidth, 1e9 });
    size.width = std::min(size.width, std::max(0.0, maxWidth));
    return size;
}

Size Button::imageSize(const Rect& region) const
{
    auto image = currentImage();
    if (!image)
        return {};
    // Shrinks but never enlarges: a 100×50 image in a 40×40 region gets scale min(1, 0.4, 0.8) =
    // 0.4, giving 40×20.
    Size size = image->size();
    if (size.width <= 0 || size.height <= 0)
        return {};
    // Too large an image shrinks to the region, keeping its proportions.
    double scale = std::min({ 1.0, std::max(0.0, region.width) / size.width, std::max(0.0, region.height) / size.height });
    return { size.width * scale, size.height * scale };
}

Rect Button::backgroundRectForBounds(const Rect& bounds) const
{
    return bounds;
}

Rect Button::contentRectForBounds(const Rect& bounds) const
{
    return bounds.insetBy(m_contentInsets);
}

// The title's width is limited to what the image leaves of the title region, and the image and
// title are aligned as one block. Centred, in a region at x 0 that is 100 wide with a 20 wide
// image and a 40 wide title, the title starts at 50 − 30 + 20 = 40.
Rect Button::titleRectForContentRect(const Rect& content) const
{
    Rect region = content.insetBy(m_titleInsets);
    Size image = imageSize(content.insetBy(m_imageInsets));
    Size title = titleSize(region.width - image.width);
    double x = 0;
    double width = title.width;
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Center:
        x = region.midX() - (image.width + title.width) / 2 + image.width;
        break;
    case ContentHorizontalAlignment::Left:
        x = region.minX() + image.width;
        break;
    case ContentHorizontalAlignment::Right:
        x = region.maxX() - title.width;
        break;
    // Fill stretches the title over all the width right of the image.
    case ContentHorizontalAlignment::Fill:
        x = region.minX() + image.width;
        width = std::max(0.0, region.width - image.width);
        break;
    }
    // A title taller than its region is cut to the region's height before vertical placement.
    double fitted = std::min(title.height, std::max(0.0, region.height));
    auto [y, height] = verticalPlacement(contentVerticalAlignment(), region, fitted);
    return { x, y, width, height };
}

// Measures the title the same way titleRectForContentRect does, so the two rects line up. With the
// numbers there, a centred image starts at 50 − 30 = 20, just left of the title.
Rect Button::imageRectForContentRect(const Rect& content) const
{
    Rect region = content.insetBy(m_imageInsets);
    Size image = imageSize(region);
    Rect titleRegion = content.insetBy(m_titleInsets);
    Size title = titleSize(titleRegion.width - image.width);
    double x = 0;
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Center:
        x = region.midX() - (image.width + title.width) / 2;
        break;
    case ContentHorizontalAlignment::Left:
    case ContentHorizontalAlignment::Fill:
        x = region.minX();
        break;
    case ContentHorizontalAlignment::Right:
        x = region.maxX() - title.width - image.width;
        break;
    }
    // With Fill the height becomes the region's, while the width stays the image's.
    auto [y, height] = verticalPlacement(contentVerticalAlignment(), region, image.height);
    return { x, y, image.width, height };
}

// Places only the views already made; the image view is positioned before the title label.
void Button::layoutSubviews()
{
    Control::layoutSubviews();
    Rect content = contentRectForBounds(bounds());
    if (m_imageView)
        m_imageView->setFrame(imageRectForContentRect(content));
    if (m_titleLabel)
        m_titleLabel->setFrame(titleRectForContentRect(content));
}

// Ignores the size offered. It uses the image's natural size without shrinking and the title's
// unconstrained width, and adds only the content insets.
Size Button::sizeThatFits(Size) const
{
    auto image = currentImage();
    Size i = image ? image->size() : Size {};
    Size t = titleSize(1e9);
    return { i.width + t.width + m_contentInsets.left + m_contentInsets.right,
        std::max(i.height, t.height) + m_contentInsets.top + m_contentInsets.bottom };
}

// Draws the current background image over the given rect as mapped by backgroundRectForBounds;
// with none set, nothing is drawn.
void Button::drawRect(Graphics& graphics, const Rect& rect)
{
    if (auto background = currentBackgroundImage())
        graphics.drawImage(background, backgroundRectForBounds(rect));
}

}
