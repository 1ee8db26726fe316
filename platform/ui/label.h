#pragma once

// A view that shows a read-only text: plain (one font, colour and alignment) or attributed. It draws the
// text through drawTextInRect, which subclasses may extend, vertically centred in its bounds. Like the
// platform's, a label starts with interaction off and one line.

#include "platform/ui/attributed_string.h"
#include "platform/ui/font.h"
#include "platform/ui/text_style.h"
#include "platform/ui/view.h"

#include <optional>
#include <string>

namespace platform {

class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);

    // Setting the text drops an attributed text.
    const std::string& text() const { return m_text; }
    virtual void setText(std::string text);
    // Setting an attributed text also sets the plain text to its characters.
    const std::optional<AttributedString>& attributedText() const { return m_attributedText; }
    void setAttributedText(std::optional<AttributedString> text);

    // Font, colour and alignment also apply over a whole attributed text, as on the platform.
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);

    // 0 means as many lines as the height allows.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);

    // Shrinks the font, down to minimumScaleFactor of its size, until the text fits; never below
    // smallestShrunkFontSize (a smaller font stays as it is). What still does not fit is cut by the line
    // break mode, with "…" by default.
    static constexpr double smallestShrunkFontSize = 10;
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(double factor);
    // The factor applied to the fonts when the text is drawn (1 unless shrinking).
    double fontScaleForDrawing() const;

    // Space kept free of text at the edges of the bounds (none by default): the text is laid out, centred
    // and truncated within the rest, as if the label were that small.
    const EdgeInsets& textInsets() const { return m_textInsets; }
    void setTextInsets(const EdgeInsets& insets);

    // The text as drawn: the attributed text, or the plain text in the label's font and colour.
    AttributedString displayedText() const;
    // The text's size in the label's font: within `size`'s width when it may wrap, on one line
    // otherwise; taken up to whole device pixels. An empty label is (0, 0).
    Size sizeThatFits(Size size) const override;

    void drawRect(Graphics& graphics, const Rect& rect) override;
    // Draws the text vertically centred in `rect`; subclasses may draw more around it.
    virtual void drawTextInRect(Graphics& graphics, const Rect& rect);

    // How the text is laid out in a width.
    TextLayoutOptions layoutOptions(double width, double fontScale = 1) const;

private:
    void changed();

    std::string m_text;
    std::optional<AttributedString> m_attributedText;
    Font m_font { Font::defaultLabelFont() };
    Color m_textColor { Color::black() };
    TextAlignment m_alignment { TextAlignment::Natural };
    int m_numberOfLines { 1 };
    LineBreakMode m_lineBreakMode { LineBreakMode::TruncatingTail };
    bool m_adjustsFontSize { false };
    double m_minimumScaleFactor { 0 };
    EdgeInsets m_textInsets;
};

}
