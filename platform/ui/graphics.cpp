/*
 * Each drawing call appends one DrawOp to m_ops, setting only the fields its kind uses and leaving
 * the rest at their defaults. The list therefore keeps drawing order. Nothing is rasterised here;
 * clear() empties the record for a fresh draw.
 */
#include "platform/ui/graphics.h"

#include <algorithm>

namespace platform {

void Graphics::fillRect(const Rect& rect, const Color& color)
{
    DrawOp op;
    op.kind = DrawOp::Kind::FillRect;
    op.rect = rect;
    op.color = color;
    m_ops.push_back(std::move(op));
}

void Graphics::strokeRect(const Rect& rect, const Color& color, double lineWidth, std::vector<double> dashes)
{
    DrawOp op;
    op.kind = DrawOp::Kind::StrokeRect;
    op.rect = rect;
    op.color = color;
    op.lineWidth = lineWidth;
    // The dash pattern is moved into the op, so a caller's temporary costs no copy.
    op.dashes = std::move(dashes);
    m_ops.push_back(std::move(op));
}

void Graphics::strokeLine(Point from, Point to, const Color& color, double lineWidth, std::vector<double> dashes)
{
    DrawOp op;
    op.kind = DrawOp::Kind::StrokeLine;
    op.from = from;
    op.to = to;
    op.color = color;
    op.lineWidth = lineWidth;
    op.dashes = std::move(dashes);
    m_ops.push_back(std::move(op));
}

void Graphics::fillEllipse(const Rect& rect, const Color& color)
{
    DrawOp op;
    op.kind = DrawOp::Kind::FillEllipse;
    op.rect = rect;
    op.color = color;
    m_ops.push_back(std::move(op));
}

void Graphics::drawText(const AttributedString& text, const Rect& rect, const TextLayoutOptions& options)
{
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.rect = rect;
    op.text = text;
    op.textOptions = options;
    // Copying the default colour into op.color lets readers that look only at color see the text's
    // colour.
    op.color = options.defaultColor;
    m_ops.push_back(std::move(op));
}

void Graphics::drawImage(std::shared_ptr<const Image> image, const Rect& rect)
{
    // A null image records nothing, so count(Image) counts only ops that carry a picture.
    if (!image)
        return;
    DrawOp op;
    op.kind = DrawOp::Kind::Image;
    op.rect = rect;
    op.image = std::move(image);
    m_ops.push_back(std::move(op));
}

size_t Graphics::count(DrawOp::Kind kind) const
{
    // A linear scan over every recorded op, counted at each call.
    return static_cast<size_t>(std::count_if(m_ops.begin(), m_ops.end(), [&](const DrawOp& op) { return op.kind == kind; }));
}

}
