#pragma once

// A picture: loaded by name from the app's resources (PNG and JPEG files in <repo>/resources, or the folder
// named by PB_RESOURCES), filled with one colour, decoded from PNG or JPEG data, or a drawn placeholder.
//
// Names are looked up as the platform does: with or without ".png", or with ".jpg"/".jpeg" for a JPEG
// picture; on a 2x screen "<name>@2x.png" first, then "<name>.png", then "<name>@3x.png" (likewise for
// JPEG); a file's "@2x"/"@3x" gives its scale. A name without a file gives a drawn placeholder that shows
// the name, so a screen shows which picture is missing and tests can read what a page asked for.

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _cairo_surface;

namespace platform {

class Image {
public:
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A resource picture, shared between calls with the same name; a placeholder (isPlaceholder(), the
    // size below) when the resources lack it; nothing for an empty name.
    static std::shared_ptr<Image> named(const std::string& name);
    static constexpr Size kMissingPictureSize { 60, 60 };
    // Large named pictures (backgrounds, headers, cards) that nothing shows any more stay decoded while
    // they are among the most recently used ones that fit in this many bytes of pixels, so that a page
    // built again does not decode them again. 2 MB holds the large pictures of one page at 2x (the main
    // container's Mine header and store background, 1.6 MB; the three gift-package cards, 1 MB) and leaves
    // out the full-screen pictures shown once at start-up (the launch cover, 4 MB; the start picture's
    // default, 2.9 MB): whatever it holds may add to the app's peak memory, which is near its budget.
    static constexpr std::size_t kRecentPictureBytes = 2 * 1024 * 1024;
    // Takes a named picture out of the recently used ones (a placeholder a loaded picture has replaced):
    // it is let go once nothing shows it, and decoded again when next asked for.
    static void letGoOfRecentUse(const Image& picture);
    // The variant of a picture for the main screen's height: "_4" (480), "_5" (568), "_6" (667) or "_6p"
    // (any other height) before the extension (".png", ".jpg" or ".jpeg", or none).
    static std::shared_ptr<Image> namedForScreen(const std::string& base);
    static std::string nameForScreen(const std::string& base);
    // A picture of one colour, at scale 1.
    static std::shared_ptr<Image> withColor(const Color& color, Size size);
    // A grey picture with a frame, a cross and the name, standing for a picture the resources lack.
    static std::shared_ptr<Image> placeholder(const std::string& name, Size size);
    // Pictures decoded from data are refused (no image) when their header announces more pixels than the
    // "max_image_pixels" setting allows, before anything is allocated for them.
    //
    // Decodes PNG data; no image when it is not PNG.
    static std::shared_ptr<Image> fromPngData(const std::vector<uint8_t>& data, double scale = 1, std::string name = {});
    // Decodes PNG or JPEG data, told apart by their first bytes. JPEG may be colour, grey or CMYK (also
    // Adobe's inverted CMYK); its orientation tag is not applied. No image for other data, or for damaged
    // or cut-short data.
    static std::shared_ptr<Image> fromData(const std::vector<uint8_t>& data, double scale = 1, std::string name = {});

    // The full path of a resource file ("name" plus "." plus type when a type is given), if it exists.
    static std::optional<std::string> pathForResource(const std::string& name, const std::string& type = {});
    // The folder pictures come from; set by tests, else PB_RESOURCES, else the repository's resources.
    static std::string resourceDirectory();
    static void setResourceDirectory(std::string directory);
    static void clearCache();
    // Takes over a cairo image surface (ARGB32 or RGB24) as a picture of `scale` pixels per point; for the
    // drawing helpers of image_drawing.h. No picture for a null or failed surface.
    static std::shared_ptr<Image> fromSurface(_cairo_surface* surface, double scale, std::string name = {});

    // The name it was asked for (named, also when a placeholder stands in; placeholder) or given; empty for
    // other images.
    const std::string& name() const { return m_name; }
    // The file it came from, if any.
    const std::string& path() const { return m_path; }
    // Size in points and pixels.
    Size size() const { return { m_pixelWidth / m_scale, m_pixelHeight / m_scale }; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    // The bytes its pixels take, 4 a pixel.
    std::size_t pixelBytes() const { return static_cast<std::size_t>(m_pixelWidth) * static_cast<std::size_t>(m_pixelHeight) * 4; }
    double scale() const { return m_scale; }
    bool isPlaceholder() const { return m_placeholder; }

    // The picture encoded as PNG (the file's own bytes for a loaded PNG picture).
    std::vector<uint8_t> pngData() const;
    // The colour of a pixel, for tests.
    Color pixelColor(int x, int y) const;

    // The pixels as a cairo image surface (ARGB32, or RGB24 for opaque decoded pictures), owned by the image.
    _cairo_surface* surface() const { return m_surface; }

private:
    Image(_cairo_surface* surface, double scale, std::string name, std::string path);

    _cairo_surface* m_surface { nullptr };
    int m_pixelWidth { 0 };
    int m_pixelHeight { 0 };
    double m_scale { 1 };
    std::string m_name;
    std::string m_path;
    bool m_placeholder { false };
};

}
