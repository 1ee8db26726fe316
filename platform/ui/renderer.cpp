#include "platform/ui/renderer.h"

#include "platform/ui/image.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/view.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double pi = 3.14159265358979323846;

void setColor(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, const Rect& r, double radius)
{
    radius = std::min({ radius, r.width / 2, r.height / 2 });
    if (radius <= 0) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -pi / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, pi / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, pi / 2, pi);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void drawImage(cairo_t* cr, const Image& image, const Rect& rect)
{
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0 || rect.width <= 0 || rect.height <= 0)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
    cairo_translate(cr, rect.x, rect.y);
    cairo_scale(cr, rect.width / image.pixelWidth(), rect.height / image.pixelHeight());
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void stroke(cairo_t* cr, const DrawOp& op)
{
    setColor(cr, op.color);
    cairo_set_line_width(cr, op.lineWidth);
    if (!op.dashes.empty())
        cairo_set_dash(cr, op.dashes.data(), static_cast<int>(op.dashes.size()), 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void replay(cairo_t* cr, const Graphics& graphics)
{
    for (const DrawOp& op : graphics.ops()) {
        switch (op.kind) {
        case DrawOp::Kind::FillRect:
            setColor(cr, op.color);
            cairo_rectangle(cr, op.rect.x, op.rect.y, op.rect.width, op.rect.height);
            cairo_fill(cr);
            break;
        case DrawOp::Kind::StrokeRect:
            cairo_rectangle(cr, op.rect.x, op.rect.y, op.rect.width, op.rect.height);
            stroke(cr, op);
            break;
        case DrawOp::Kind::StrokeLine:
            cairo_move_to(cr, op.from.x, op.from.y);
            cairo_line_to(cr, op.to.x, op.to.y);
            stroke(cr, op);
            break;
        case DrawOp::Kind::FillEllipse:
            if (op.rect.width > 0 && op.rect.height > 0) {
                cairo_save(cr);
                cairo_translate(cr, op.rect.midX(), op.rect.midY());
                cairo_scale(cr, op.rect.width / 2, op.rect.height / 2);
                cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
                cairo_restore(cr);
                setColor(cr, op.color);
                cairo_fill(cr);
            }
            break;
        case DrawOp::Kind::Text:
            TextMeasure::draw(cr, op.text, op.rect, op.textOptions);
            break;
        case DrawOp::Kind::Image:
            if (op.image)
                drawImage(cr, *op.image, op.rect);
            break;
        }
    }
}

// Draws a view in its own bounds' coordinates, which the caller has set up. The view asked for is drawn
// even when hidden (a window before it is shown); hidden views below it are not.
void drawView(cairo_t* cr, const View& view, bool root = false)
{
    if ((view.isHidden() && !root) || view.alpha() <= 0)
        return;
    Rect bounds = view.bounds();
    bool group = view.alpha() < 1;
    cairo_save(cr);
    if (group)
        cairo_push_group(cr);

    if (auto background = view.backgroundColor(); background && !background->isClear()) {
        roundedRect(cr, bounds, view.cornerRadius());
        setColor(cr, *background);
        cairo_fill(cr);
    }

    // A view's own drawing never leaves its bounds.
    cairo_save(cr);
    if (view.clipsToBounds())
        roundedRect(cr, bounds, view.cornerRadius());
    else
        cairo_rectangle(cr, bounds.x, bounds.y, bounds.width, bounds.height);
    cairo_clip(cr);
    replay(cr, view.drawing());
    cairo_restore(cr);

    cairo_save(cr);
    if (view.clipsToBounds()) {
        roundedRect(cr, bounds, view.cornerRadius());
        cairo_clip(cr);
    }
    for (auto& sub : view.subviews()) {
        cairo_save(cr);
        Point c = sub->center();
        const AffineTransform& t = sub->transform();
        cairo_translate(cr, c.x, c.y);
        if (!t.isIdentity()) {
            cairo_matrix_t m;
            cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
            if (t.determinant() != 0)
                cairo_transform(cr, &m);
        }
        Rect sb = sub->bounds();
        cairo_translate(cr, -sb.width / 2 - sb.x, -sb.height / 2 - sb.y);
        if (sub->transform().determinant() != 0)
            drawView(cr, *sub);
        cairo_restore(cr);
    }
    cairo_restore(cr);

    if (view.borderWidth() > 0) {
        double w = view.borderWidth();
        // The border lies inside the bounds.
        roundedRect(cr, bounds.insetBy(w / 2, w / 2), std::max(0.0, view.cornerRadius() - w / 2));
        setColor(cr, view.borderColor());
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }

    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
    cairo_restore(cr);
}

}

bool renderToPng(const View& constView, const std::string& path, double scale)
{
    // The display pass changes what is due, not what is shown.
    View& view = const_cast<View&>(constView);
    view.layoutIfNeeded();
    view.displayIfNeeded();

    Rect bounds = view.bounds();
    int width = std::max(1, static_cast<int>(std::ceil(bounds.width * scale - 1e-9)));
    int height = std::max(1, static_cast<int>(std::ceil(bounds.height * scale - 1e-9)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -bounds.x, -bounds.y);
    drawView(cr, view, true);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

namespace {

// Draws the layers one over the other into a cairo context whose origin is the first layer's frame origin.
void drawLayers(cairo_t* cr, const std::vector<const View*>& layers, double scale)
{
    Rect frame = layers.front()->frame();
    cairo_scale(cr, scale, scale);
    for (const View* layer : layers) {
        if (!layer || layer->isHidden())
            continue;
        View& view = const_cast<View&>(*layer);
        view.layoutIfNeeded();
        view.displayIfNeeded();
        Rect f = view.frame();
        Rect b = view.bounds();
        cairo_save(cr);
        cairo_translate(cr, f.x - frame.x - b.x, f.y - frame.y - b.y);
        drawView(cr, view, true);
        cairo_restore(cr);
    }
}

}

bool renderLayersToPng(const std::vector<const View*>& layers, const std::string& path, double scale)
{
    if (layers.empty() || !layers.front())
        return false;
    Rect frame = layers.front()->frame();
    int width = std::max(1, static_cast<int>(std::ceil(frame.width * scale - 1e-9)));
    int height = std::max(1, static_cast<int>(std::ceil(frame.height * scale - 1e-9)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    drawLayers(cr, layers, scale);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool renderLayersInto(const std::vector<const View*>& layers, const PixelBuffer& target, double scale)
{
    if (layers.empty() || !layers.front() || !target.pixels || target.width <= 0 || target.height <= 0
        || target.stride < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, target.width))
        return false;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        target.pixels, CAIRO_FORMAT_ARGB32, target.width, target.height, target.stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, target.background.r, target.background.g, target.background.b, target.background.a);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    drawLayers(cr, layers, scale);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool writePixelsToPng(const PixelBuffer& source, const std::string& path)
{
    if (!source.pixels || source.width <= 0 || source.height <= 0
        || source.stride < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, source.width))
        return false;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        source.pixels, CAIRO_FORMAT_ARGB32, source.width, source.height, source.stride);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}
