#pragma once

// A drawing context that records what is drawn into it, in the drawing view's coordinates. Views draw
// their content into one (drawRect); tests count and read the primitives; the renderer replays them.

#include "platform/ui/attributed_string.h"
#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_measure.h"

#include <memory>
#include <vector>

namespace platform {

class Image;

struct DrawOp {
    enum class Kind {
        FillRect,
        StrokeRect,
        StrokeLine,
        FillEllipse,
        Text,
        Image,
    };

    Kind kind { Kind::FillRect };
    // The rectangle filled, stroked, written into or drawn into.
    Rect rect;
    // Ends of a line.
    Point from;
    Point to;
    Color color;
    double lineWidth { 1 };
    // Dash and gap lengths of a stroke; empty for a solid stroke.
    std::vector<double> dashes;
    // A text with its layout; its lines start at the top of `rect`.
    AttributedString text;
    TextLayoutOptions textOptions;
    std::shared_ptr<const Image> image;
};

class Graphics {
public:
    void fillRect(const Rect& rect, const Color& color);
    void strokeRect(const Rect& rect, const Color& color, double lineWidth = 1, std::vector<double> dashes = {});
    void strokeLine(Point from, Point to, const Color& color, double lineWidth = 1, std::vector<double> dashes = {});
    void fillEllipse(const Rect& rect, const Color& color);
    // A text laid out at the rectangle's width, its first line at the rectangle's top.
    void drawText(const AttributedString& text, const Rect& rect, const TextLayoutOptions& options);
    // An image stretched into the rectangle.
    void drawImage(std::shared_ptr<const Image> image, const Rect& rect);

    const std::vector<DrawOp>& ops() const { return m_ops; }
    size_t count(DrawOp::Kind kind) const;
    void clear() { m_ops.clear(); }

private:
    std::vector<DrawOp> m_ops;
};

}
