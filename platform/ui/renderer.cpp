#include "platform/ui/renderer.h"

#include "platform/foundation/files.h"
#include "platform/ui/image.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/view.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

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

// The largest font a text uses: its ink may stand out of its lines' boxes by about that much.
double largestFontSize(const DrawOp& op)
{
    double size = op.textOptions.defaultFont.pointSize;
    for (const auto& run : op.text.runs()) {
        if (run.attributes.font)
            size = std::max(size, run.attributes.font->pointSize);
    }
    return size;
}

// Whether a text may put ink inside the clip. A text whose rectangle meets the clip is drawn at once.
// One whose rectangle misses it can still reach in (a line wider than the rectangle, lines below it), so
// it is measured first (measurements are cached) and skipped only when none of its lines, with a margin
// of its largest font for the ink, comes near. A long scrolling chart thus lays out only the labels on
// screen.
bool textMayShow(const DrawOp& op, const Rect& clip)
{
    const Rect& r = op.rect;
    if (r.intersects(clip))
        return true;
    TextLayoutOptions options = op.textOptions;
    options.width = r.width;
    TextLayout measured = TextMeasure::layout(op.text, options);
    double margin = largestFontSize(op) + 2;
    for (const TextLine& line : measured.lines) {
        // Left, centred or right: the line lies within the rectangle's width, or overhangs it on either side.
        double overhang = std::max(0.0, line.width - r.width);
        Rect reach { r.x - overhang - margin, r.y + line.y - margin, r.width + 2 * overhang + 2 * margin,
            line.height + 2 * margin };
        if (reach.intersects(clip))
            return true;
    }
    return false;
}

Rect clipExtents(cairo_t* cr)
{
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    return { x0, y0, x1 - x0, y1 - y0 };
}

void replay(cairo_t* cr, const Graphics& graphics)
{
    std::optional<Rect> clip;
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
            if (!clip)
                clip = clipExtents(cr);
            if (textMayShow(op, *clip))
                TextMeasure::draw(cr, op.text, op.rect, op.textOptions);
            break;
        case DrawOp::Kind::Image:
            if (op.image)
                drawImage(cr, *op.image, op.rect);
            break;
        }
    }
}

void drawView(cairo_t* cr, const View& view, bool root = false);

// What a view shows, in its own bounds' coordinates, which the caller has set up: background, own
// drawing, subviews and border.
void drawContent(cairo_t* cr, const View& view)
{
    Rect bounds = view.bounds();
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
}

// Three box blurs in a row come close to a Gaussian blur of deviation sigma; values are alphas 0..1.
void blur(std::vector<float>& alpha, int width, int height, double sigma)
{
    int radius = static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    if (radius < 1)
        return;
    std::vector<float> line(static_cast<size_t>(std::max(width, height)));
    auto pass = [&](int count, int length, auto at) {
        for (int i = 0; i < count; ++i) {
            for (int round = 0; round < 3; ++round) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    if (k >= 0 && k < length)
                        sum += at(i, k);
                }
                for (int j = 0; j < length; ++j) {
                    line[static_cast<size_t>(j)] = sum / static_cast<float>(2 * radius + 1);
                    if (j + radius + 1 < length)
                        sum += at(i, j + radius + 1);
                    if (j - radius >= 0)
                        sum -= at(i, j - radius);
                }
                for (int j = 0; j < length; ++j)
                    at(i, j) = line[static_cast<size_t>(j)];
            }
        }
    };
    auto index = [width](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); };
    pass(height, width, [&](int y, int x) -> float& { return alpha[index(x, y)]; });
    pass(width, height, [&](int x, int y) -> float& { return alpha[index(x, y)]; });
}

// The shadow of a picture: its alpha, blurred, in the shadow's colour and opacity.
cairo_surface_t* shadowOf(cairo_surface_t* picture, const Color& color, double opacity, double sigma)
{
    int width = cairo_image_surface_get_width(picture);
    int height = cairo_image_surface_get_height(picture);
    int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    std::vector<float> alpha(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = static_cast<float>(row[x] >> 24) / 255.0f;
    }
    blur(alpha, width, height, sigma);

    cairo_surface_t* shadow = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    int shadowStride = cairo_image_surface_get_stride(shadow);
    unsigned char* out = cairo_image_surface_get_data(shadow);
    double strength = std::clamp(opacity, 0.0, 1.0) * std::clamp(color.a, 0.0, 1.0);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * shadowStride);
        for (int x = 0; x < width; ++x) {
            double a = std::clamp(static_cast<double>(alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]) * strength, 0.0, 1.0);
            // Premultiplied, as cairo keeps its pixels.
            auto channel = [a](double c) { return static_cast<uint32_t>(std::lround(std::clamp(c, 0.0, 1.0) * a * 255)); };
            row[x] = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | (channel(color.r) << 16) | (channel(color.g) << 8) | channel(color.b);
        }
    }
    cairo_surface_mark_dirty(shadow);
    return shadow;
}

// The part of the view's coordinates that its content may cover: its bounds, and its subviews' frames
// unless it clips them.
Rect contentExtent(const View& view)
{
    Rect extent = view.bounds();
    if (view.clipsToBounds())
        return extent;
    for (auto& sub : view.subviews()) {
        if (!sub->isHidden())
            extent = extent.united(sub->frame());
    }
    return extent;
}

// Draws the view's content into a picture of its own (in device pixels), then its blurred shadow and the
// picture over it.
void drawWithShadow(cairo_t* cr, const View& view)
{
    double pixels = view.shadowRadius();
    double unused = 0;
    cairo_user_to_device_distance(cr, &pixels, &unused);
    double sigma = std::fabs(pixels) / 2;
    double pad = std::ceil(3 * sigma) + 2;

    Rect extent = contentExtent(view);
    double xs[] = { extent.minX(), extent.maxX() };
    double ys[] = { extent.minY(), extent.maxY() };
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (double x : xs) {
        for (double y : ys) {
            double dx = x, dy = y;
            cairo_user_to_device(cr, &dx, &dy);
            x0 = std::min(x0, dx), y0 = std::min(y0, dy), x1 = std::max(x1, dx), y1 = std::max(y1, dy);
        }
    }
    double offsetX = view.shadowOffset().width, offsetY = view.shadowOffset().height;
    cairo_user_to_device_distance(cr, &offsetX, &offsetY);

    // Only what can show inside the clip (and its shadow) is drawn.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_restore(cr);
    double margin = pad + std::max(std::fabs(offsetX), std::fabs(offsetY));
    int left = static_cast<int>(std::floor(std::max(x0 - pad, cx0 - margin)));
    int top = static_cast<int>(std::floor(std::max(y0 - pad, cy0 - margin)));
    int right = static_cast<int>(std::ceil(std::min(x1 + pad, cx1 + margin)));
    int bottom = static_cast<int>(std::ceil(std::min(y1 + pad, cy1 + margin)));
    if (right <= left || bottom <= top)
        return;

    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top);
    cairo_t* pictureContext = cairo_create(picture);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    matrix.x0 -= left;
    matrix.y0 -= top;
    cairo_set_matrix(pictureContext, &matrix);
    drawContent(pictureContext, view);
    cairo_destroy(pictureContext);
    cairo_surface_flush(picture);
    cairo_surface_t* shadow = shadowOf(picture, view.shadowColor(), view.shadowOpacity(), sigma);

    cairo_save(cr);
    cairo_identity_matrix(cr);
    bool group = view.alpha() < 1;
    if (group)
        cairo_push_group(cr);
    cairo_set_source_surface(cr, shadow, left + offsetX, top + offsetY);
    cairo_paint(cr);
    cairo_set_source_surface(cr, picture, left, top);
    cairo_paint(cr);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
    cairo_restore(cr);
    cairo_surface_destroy(shadow);
    cairo_surface_destroy(picture);
}

// Draws a view in its own bounds' coordinates, which the caller has set up. The view asked for is drawn
// even when hidden (a window before it is shown); hidden views below it are not.
void drawView(cairo_t* cr, const View& view, bool root)
{
    if ((view.isHidden() && !root) || view.alpha() <= 0)
        return;
    if (view.hasShadow()) {
        drawWithShadow(cr, view);
        return;
    }
    bool group = view.alpha() < 1;
    cairo_save(cr);
    if (group)
        cairo_push_group(cr);
    drawContent(cr, view);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
    cairo_restore(cr);
}

}

namespace {

cairo_status_t writeToDescriptor(void* closure, const unsigned char* data, unsigned int length)
{
    int fd = *static_cast<int*>(closure);
    while (length > 0) {
        auto written = write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return CAIRO_STATUS_WRITE_ERROR;
        data += written;
        length -= static_cast<unsigned int>(written);
    }
    return CAIRO_STATUS_SUCCESS;
}

// Writes the surface as a PNG file. A picture is made for the user, outside the app's home: a new file gets
// the user's mode (files::userFileMode(), 0644 under the usual mask 022), not the app's owner-only one; a
// file that is there keeps its mode.
bool writePicture(cairo_surface_t* surface, const std::string& path)
{
    mode_t mode = files::userFileMode();
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    bool ok = true;
    if (fd >= 0)
        ok = fchmod(fd, mode) == 0;   // open leaves out what the process's mask removes
    else if (errno == EEXIST)
        fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    ok = ok && cairo_surface_write_to_png_stream(surface, writeToDescriptor, &fd) == CAIRO_STATUS_SUCCESS;
    ok = close(fd) == 0 && ok;
    return ok;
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
    bool ok = writePicture(surface, path);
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
    bool ok = writePicture(surface, path);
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
    bool ok = writePicture(surface, path);
    cairo_surface_destroy(surface);
    return ok;
}

}
