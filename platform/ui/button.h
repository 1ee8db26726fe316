#pragma once

// A push button with a title, title colour, image and background image per control state. A value not
// set for the current state falls back to the normal state's. The title and the image are shown by a
// label and an image view inside the button, placed side by side (image first) in the content rectangle.

#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class ButtonType {
    // No decoration, white titles.
    Custom,
    // Titles in the system tint colour.
    System,
};

class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom);
    explicit Button(const Rect& frame, ButtonType type = ButtonType::Custom);

    ButtonType buttonType() const { return m_type; }

    // Per-state values; no value removes the state's own one.
    void setTitle(std::optional<std::string> title, unsigned state = ControlState::Normal);
    void setTitleColor(std::optional<Color> color, unsigned state = ControlState::Normal);
    void setImage(std::shared_ptr<Image> image, unsigned state = ControlState::Normal);
    void setBackgroundImage(std::shared_ptr<Image> image, unsigned state = ControlState::Normal);

    // The value shown in a state: its own, else the normal state's.
    std::optional<std::string> titleForState(unsigned state) const;
    Color titleColorForState(unsigned state) const;
    std::shared_ptr<Image> imageForState(unsigned state) const;
    std::shared_ptr<Image> backgroundImageForState(unsigned state) const;

    // What the button shows now.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    std::shared_ptr<Image> currentImage() const;
    std::shared_ptr<Image> currentBackgroundImage() const;

    // The title's font (system 15 by default) and line breaking (middle truncation by default).
    const Font& font() const;
    void setFont(const Font& font);
    LineBreakMode lineBreakMode() const;
    void setLineBreakMode(LineBreakMode mode);

    // The views inside, made on first use.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    const EdgeInsets& contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const EdgeInsets& insets);

    // Layout, overridable as on the platform.
    virtual Rect backgroundRectForBounds(const Rect& bounds) const;
    virtual Rect contentRectForBounds(const Rect& bounds) const;
    virtual Rect titleRectForContentRect(const Rect& contentRect) const;
    virtual Rect imageRectForContentRect(const Rect& contentRect) const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void drawRect(Graphics& graphics, const Rect& rect) override;

protected:
    void stateDidChange() override;

private:
    void updateContent();
    Size titleSize(double maxWidth) const;
    Size imageSize(const Rect& region) const;

    ButtonType m_type;
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, Color> m_titleColors;
    std::map<unsigned, std::shared_ptr<Image>> m_images;
    std::map<unsigned, std::shared_ptr<Image>> m_backgroundImages;
    Font m_font { Font::systemFont(15) };
    LineBreakMode m_lineBreakMode { LineBreakMode::TruncatingMiddle };
    EdgeInsets m_contentInsets;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
};

}
