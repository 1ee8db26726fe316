/*
 * Makes new bitmap pictures with cairo and encodes pictures as JPEG through libjpeg.
 * namedImageByDrawing is the common path: it turns points into pixels, creates an ARGB32 surface,
 * scales the context to points, runs the caller's drawing and wraps the surface with
 * Image::fromSurface. Scaling, square cropping and tinting are drawings onto that path. jpegData
 * unpacks cairo's pixels into packed RGB rows, encodeRgb compresses them with libjpeg errors
 * turned into a longjmp, and writeJpegFile writes the result in one piece.
 */
#include "platform/ui/image_drawing.h"

#include "platform/foundation/files.h"
#include "platform/ui/screen.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// libjpeg's headers need <cstdio> first.
#include <jpeglib.h>

namespace platform {

namespace {

// Pixels for `points` at `scale`, or -1 when the size cannot make a bitmap.
int pixelsFor(double points, double scale)
{
    // The tiny subtraction keeps float noise from adding a pixel: 33.333… times 3 can come out
    // just above 100 and would otherwise round up to 101. 10.1 points at 2 give 21, and NaN fails
    // the check below.
    double pixels = std::ceil(points * scale - 1e-9);
    if (!(pixels >= 1) || pixels > maxPixelSide)
        return -1;
    return static_cast<int>(pixels);
}

// libjpeg's default error handling prints and calls exit(); this one jumps back to the encoder.
struct JpegEncoderErrors {
    // The manager must be the first member: libjpeg hands back a pointer to it, and
    // jpegEncoderFail casts that pointer to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpegEncoderFail(j_common_ptr info)
{
    // libjpeg requires error_exit never to return, so it jumps back to the setjmp in encodeRgb.
    std::longjmp(reinterpret_cast<JpegEncoderErrors*>(info->err)->jump, 1);
}

// Drops libjpeg's warnings and trace messages instead of printing them.
void jpegEncoderQuiet(j_common_ptr, int) { }

// Encodes packed RGB rows. Only plain C objects live across the setjmp, so the jump skips no destructors.
bool encodeRgb(const unsigned char* rgb, int width, int height, int quality, unsigned char** out, unsigned long* size)
{
    jpeg_compress_struct info;
    JpegEncoderErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegEncoderFail;
    errors.manager.emit_message = jpegEncoderQuiet;
    // setjmp returns nonzero when an error jumps back; destroying the compressor frees libjpeg's
    // own memory, while the caller still frees the output buffer.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // jpeg_mem_dest allocates and grows the buffer behind *out and sets *size; the caller frees it
    // with free.
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE forces baseline-compatible quantization tables.
    jpeg_set_quality(&info, quality, TRUE);
    // Setting every component's sampling factor to 1 gives 4:4:4 instead of the defaults' 4:2:0.
    if (quality >= 90) {
        // Keep colour at full resolution for the best qualities.
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are width × 3 bytes apart; the const_cast is needed only because libjpeg's API
        // takes non-const rows.
        auto* row = const_cast<JSAMPLE*>(rgb + static_cast<size_t>(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}

std::shared_ptr<Image> Image::fromSurface(_cairo_surface* surface, double scale, std::string name)
{
    if (!surface)
        return nullptr;
    // The surface belongs to this call, so a failed one is destroyed here.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Finishes any drawing cairo has pending before the surface becomes a picture.
    cairo_surface_flush(surface);
    return std::shared_ptr<Image>(new Image(surface, scale > 0 ? scale : 1, std::move(name), {}));
}

namespace {

std::shared_ptr<Image> namedImageByDrawing(Size size, double scale, const std::function<void(_cairo*)>& draw, std::string name)
{
    // Zero, negative or NaN scales all fall back to the screen's scale, and at least 1.
    if (!(scale > 0))
        scale = std::max(1.0, Screen::main().scale());
    int w = pixelsFor(size.width, scale);
    int h = pixelsFor(size.height, scale);
    if (w < 0 || h < 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    // Scaling lets draw work in points whatever the pixel scale.
    cairo_scale(cr, scale, scale);
    if (draw)
        draw(cr);
    cairo_destroy(cr);
    return Image::fromSurface(surface, scale, std::move(name));
}

}

std::shared_ptr<Image> imageByDrawing(Size size, double scale, const std::function<void(_cairo*)>& draw)
{
    return namedImageByDrawing(size, scale, draw, {});
}

std::shared_ptr<Image> imageScaledToSize(const Image& image, Size size, double scale)
{
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return nullptr;
    return imageByDrawing(size, scale, [&](cairo_t* cr) {
        // Maps the source's pixels onto the target's points: 400 x 200 pixels into 100 x 100
        // points scales x by 0.25 and y by 0.5, and the outer point scale then applies on top.
        cairo_scale(cr, size.width / image.pixelWidth(), size.height / image.pixelHeight());
        cairo_set_source_surface(cr, image.surface(), 0, 0);
        cairo_pattern_t* pattern = cairo_get_source(cr);
        // Pad the edges so that stretching does not fade the border into transparency.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        // Given in source pixels, this rectangle covers the whole bitmap after the scaling.
        cairo_rectangle(cr, 0, 0, image.pixelWidth(), image.pixelHeight());
        cairo_fill(cr);
    });
}

Rect centredSquare(Size size)
{
    double side = std::max(0.0, std::min(size.width, size.height));
    // Example: 300 x 200 gives side 200 at x 50, y 0; for 301 x 200, 50.5 rounds down to 50.
    return { std::floor((size.width - side) / 2), std::floor((size.height - side) / 2), side, side };
}

std::shared_ptr<Image> imageCroppedToSquare(const Image& image)
{
    Rect square = centredSquare({ static_cast<double>(image.pixelWidth()), static_cast<double>(image.pixelHeight()) });
    double side = square.width;
    if (side <= 0)
        return nullptr;
    double left = square.x;
    double top = square.y;
    double scale = image.scale();
    // Example: 600 x 400 pixels at scale 2 give a 400-pixel square at offset 100, as a 200 x 200
    // point picture at scale 2.
    return imageByDrawing({ side / scale, side / scale }, scale, [&](cairo_t* cr) {
        // Undoing the point scale lets the drawing work in source pixels, and the negative offset
        // brings the square's corner to the origin.
        cairo_scale(cr, 1 / scale, 1 / scale);
        cairo_set_source_surface(cr, image.surface(), -left, -top);
        cairo_paint(cr);
    });
}

std::shared_ptr<Image> imageTinted(const Image& image, const Color& color)
{
    double scale = image.scale();
    return namedImageByDrawing(image.size(), scale, [&](cairo_t* cr) {
        cairo_scale(cr, 1 / scale, 1 / scale);
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        // The picture's alpha masks the colour, so each pixel keeps the picture's opacity times
        // the colour's.
        cairo_mask_surface(cr, image.surface(), 0, 0);
    }, image.name());
}

std::vector<uint8_t> jpegData(const Image& image, double quality)
{
    int width = image.pixelWidth();
    int height = image.pixelHeight();
    if (width <= 0 || height <= 0)
        return {};
    // NaN and negatives become 0; the clamp then maps 0 to 1, 0.85 to 85 and 1.7 to 100.
    if (!(quality >= 0))
        quality = 0;
    int libjpegQuality = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);

    cairo_surface_t* surface = image.surface();
    cairo_format_t format = cairo_image_surface_get_format(surface);
    // The loop below reads 4 bytes a pixel, which only these two formats have; the copy is ARGB32,
    // so the recursion stops after one level.
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        // Other pixel layouts are drawn into the usual one first.
        auto copy = imageByDrawing(image.size(), image.scale(), [&](cairo_t* cr) {
            cairo_scale(cr, 1 / image.scale(), 1 / image.scale());
            cairo_set_source_surface(cr, surface, 0, 0);
            cairo_paint(cr);
        });
        return copy ? jpegData(*copy, quality) : std::vector<uint8_t>();
    }
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Cairo keeps colours premultiplied by alpha: taking them as they are lays the picture over black.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t px;
            // Cairo stores each pixel as a native 32-bit word with red in bits 16 to 23, so the
            // shifts pick red, green and blue whatever the byte order.
            std::memcpy(&px, data + static_cast<size_t>(y) * stride + x * 4, 4);
            unsigned char* out = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            out[0] = static_cast<unsigned char>((px >> 16) & 0xFF);
            out[1] = static_cast<unsigned char>((px >> 8) & 0xFF);
            out[2] = static_cast<unsigned char>(px & 0xFF);
        }
    }

    // Starting from null makes jpeg_mem_dest allocate the buffer.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = encodeRgb(rgb.data(), width, height, libjpegQuality, &buffer, &size);
    std::vector<uint8_t> result;
    if (ok && buffer)
        result.assign(buffer, buffer + size);
    // Runs on failure too; free does nothing with a null pointer.
    std::free(buffer);
    return result;
}

bool writeJpegFile(const Image& image, double quality, const std::string& path)
{
    auto jpeg = jpegData(image, quality);
    // Empty means the picture had no pixels or the encoder failed.
    if (jpeg.empty())
        return false;
    return files::atomicWrite(path, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
}

}
