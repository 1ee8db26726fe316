#include "platform/ui/image.h"
#include "platform/ui/image_decoding.h"
#include "platform/ui/recent_pictures.h"

#include "platform/foundation/bundle.h"
#include "platform/foundation/settings.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>

// libjpeg's headers need <cstdio> first.
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <sys/mman.h>

namespace platform {

namespace {

std::optional<std::string>& resourceOverride()
{
    static std::optional<std::string> dir;
    return dir;
}

// Named pictures are shared between calls while anything holds them. Small ones (up to kKeptPictureBytes
// decoded: icons) are kept for the life of the process; larger ones (covers, guide pages, backgrounds)
// while they are among the most recently used (Image::kRecentPictureBytes), and are decoded again once
// nothing shows them and they have left those.
constexpr std::size_t kKeptPictureBytes = 256 * 1024;
struct NamedPicture {
    std::weak_ptr<Image> shown;
    std::shared_ptr<Image> kept;   // small pictures
};

std::map<std::string, NamedPicture>& namedCache()
{
    static std::map<std::string, NamedPicture> cache;
    return cache;
}

RecentPictures& recentLargePictures()
{
    static RecentPictures recent(Image::kRecentPictureBytes);
    return recent;
}

bool endsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The picture file types a resource name may end in; a name without one means PNG.
constexpr const char* kPictureExtensions[] = { ".png", ".jpg", ".jpeg" };

// The extension of a resource name (".png", ".jpg" or ".jpeg"), or empty.
std::string pictureExtension(const std::string& name)
{
    for (const char* extension : kPictureExtensions) {
        if (endsWith(name, extension))
            return extension;
    }
    return {};
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

double scaleOfFile(const std::string& path)
{
    std::string stem = std::filesystem::path(path).stem().string();
    if (endsWith(stem, "@3x"))
        return 3;
    if (endsWith(stem, "@2x"))
        return 2;
    return 1;
}

bool isRegularFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

struct PngReader {
    const std::vector<uint8_t>* data;
    size_t offset;
};

cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->offset + length > reader->data->size())
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data->data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Decodes PNG data with cairo's reader; null when it is damaged. Data from outside passes
// pngWithinPixelBudget first.
cairo_surface_t* decodePng(const std::vector<uint8_t>& data)
{
    PngReader reader { &data, 0 };
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readChunk, &reader);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

bool hasPrefix(const std::vector<uint8_t>& data, std::initializer_list<uint8_t> prefix)
{
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

bool isPngData(const std::vector<uint8_t>& data)
{
    return hasPrefix(data, { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' });
}

bool isJpegData(const std::vector<uint8_t>& data)
{
    return hasPrefix(data, { 0xFF, 0xD8, 0xFF });
}

// libjpeg's default error handling prints and calls exit(); this one jumps back to the decoder instead and
// prints nothing.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void jpegMessage(j_common_ptr info, int level)
{
    // Data that ends early would be padded with grey; a picture cut short is no picture. Other warnings
    // (stray bytes between markers and the like) are recovered from by the library.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        jpegFail(info);
}

// True when a picture of this size may be decoded: within the pixel budget (`budget`, 0 for none) and
// within what a cairo surface can hold.
bool withinPixelBudget(std::uint64_t width, std::uint64_t height, std::uint64_t budget)
{
    if (width == 0 || height == 0 || width > 32767 || height > 32767)
        return false;
    return budget == 0 || width * height <= budget;
}

// The options of a decode at full size within the pixel budget only.
ImageDecodeOptions settingOnly()
{
    return { {}, Settings::current().maxImagePixels(), 0 };
}

// True when `bytes` of data can fill a picture of this size.
bool dataCanFill(std::uint64_t width, std::uint64_t height, std::size_t bytes)
{
    return width * height <= kMaxImagePixelsPerByte * static_cast<std::uint64_t>(bytes);
}

// The size PNG data announces in its header chunk, checked before anything is allocated for it.
bool pngWithinPixelBudget(const std::vector<uint8_t>& data, const ImageDecodeOptions& options)
{
    if (data.size() < 24 || std::memcmp(data.data() + 12, "IHDR", 4) != 0)
        return false;
    auto bigEndian = [&](std::size_t at) {
        return (std::uint64_t(data[at]) << 24) | (std::uint64_t(data[at + 1]) << 16) | (std::uint64_t(data[at + 2]) << 8)
            | std::uint64_t(data[at + 3]);
    };
    std::uint64_t width = bigEndian(16);
    std::uint64_t height = bigEndian(20);
    return withinPixelBudget(width, height, options.maxPixels) && withinPixelBudget(width, height, options.maxDecodedPixels)
        && dataCanFill(width, height, data.size());
}

// The smallest reduction n/8 at which a picture of this size still covers `shown` both ways (8: none).
unsigned jpegReduction(std::uint64_t width, std::uint64_t height, Size shown)
{
    if (shown.width <= 0 || shown.height <= 0)
        return 8;
    for (unsigned n = 1; n < 8; ++n) {
        if (static_cast<double>((width * n + 7) / 8) >= shown.width && static_cast<double>((height * n + 7) / 8) >= shown.height)
            return n;
    }
    return 8;
}

// The start of row y of a surface; sizes cannot wrap for any picture a surface can hold.
unsigned char* rowOf(unsigned char* pixels, int stride, int y)
{
    return pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
}

uint32_t opaquePixel(unsigned r, unsigned g, unsigned b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Pixels of a picture at least this large get a mapping of their own on huge pages where the system offers
// them: a full-screen picture (4 MB at 2x) filled page by page takes about a thousand page faults, which on
// a virtual machine costs more than decoding it.
constexpr std::size_t kHugePageBytes = 2 * 1024 * 1024;
constexpr std::size_t kSmallPageBytes = 4096;

struct MappedPixels {
    void* start;
    std::size_t length;
};

void releaseMappedPixels(void* closure)
{
    auto* mapped = static_cast<MappedPixels*>(closure);
    munmap(mapped->start, mapped->length);
    delete mapped;
}

// At least `bytes` of pixel memory starting on a huge-page boundary, the whole huge pages in it advised as
// such; rounded up to whole huge pages when that adds at most an eighth (a 2x full-screen picture of 4.0 MB
// takes two). The memory reads as zero until written. Null when the system gives no mapping.
MappedPixels* mapPixels(std::size_t bytes)
{
    std::size_t length = (bytes + kSmallPageBytes - 1) / kSmallPageBytes * kSmallPageBytes;
    std::size_t wholeHugePages = (length + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    if (wholeHugePages - length <= length / 8)
        length = wholeHugePages;
    std::size_t reserved = length + kHugePageBytes;
    void* base = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    auto address = reinterpret_cast<std::uintptr_t>(base);
    auto start = (address + kHugePageBytes - 1) & ~std::uintptr_t(kHugePageBytes - 1);
    std::size_t head = start - address;
    if (head)
        munmap(base, head);
    if (std::size_t tail = reserved - head - length)
        munmap(reinterpret_cast<void*>(start + length), tail);
    // Only advice: without huge pages the mapping works page by page.
    madvise(reinterpret_cast<void*>(start), length / kHugePageBytes * kHugePageBytes, MADV_HUGEPAGE);
    return new MappedPixels { reinterpret_cast<void*>(start), length };
}

// An RGB24 surface whose pixels are left as the allocator or the system gives them, for a decoder that
// writes every row: cairo's own clears them first, which for a full-screen picture costs as much as
// decoding it. Null when there is no memory for it.
cairo_surface_t* unclearedRgb24Surface(int width, int height)
{
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    if (stride <= 0 || height <= 0)
        return nullptr;
    std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    void* owner = nullptr;
    cairo_destroy_func_t release = nullptr;
    unsigned char* pixels = nullptr;
    if (bytes >= kHugePageBytes) {
        if (auto* mapped = mapPixels(bytes)) {
            owner = mapped;
            release = releaseMappedPixels;
            pixels = static_cast<unsigned char*>(mapped->start);
        }
    }
    if (!pixels) {
        pixels = static_cast<unsigned char*>(std::malloc(bytes));
        if (!pixels)
            return nullptr;
        owner = pixels;
        release = std::free;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, width, height, stride);
    static cairo_user_data_key_t ownedPixels;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_set_user_data(surface, &ownedPixels, owner, release) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        release(owner);
        return nullptr;
    }
    return surface;
}

[[noreturn]] void pngFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) { }

void pngReadData(png_structp png, png_bytep out, size_t length)
{
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (reader->offset + length > reader->data->size())
        png_error(png, "data ends early");
    std::memcpy(out, reader->data->data() + reader->offset, length);
    reader->offset += length;
}

// True when the header announces an 8-bit palette picture that is not interlaced.
bool isPlainPalettePng(const std::vector<uint8_t>& data)
{
    constexpr std::size_t kDepth = 24, kColourType = 25, kInterlace = 28;
    return isPngData(data) && data.size() > kInterlace && std::memcmp(data.data() + 12, "IHDR", 4) == 0
        && data[kDepth] == 8 && data[kColourType] == PNG_COLOR_TYPE_PALETTE && data[kInterlace] == PNG_INTERLACE_NONE;
}

// Decodes an opaque 8-bit palette PNG (the launch cover is stored so) straight into the rows of an RGB24
// surface through a table of its colours: a third of the data of a true-colour picture to inflate, and no
// conversion pass. The pixels are those cairo's reader gives. Null for any other PNG (one with transparency
// among them) and for damaged data; only plain C objects live across the setjmp.
cairo_surface_t* decodeOpaquePalettePng(const std::vector<uint8_t>& data)
{
    if (!isPlainPalettePng(data))
        return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarning);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    PngReader reader { &data, 0 };
    cairo_surface_t* volatile surface = nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (surface)
            cairo_surface_destroy(surface);
        return nullptr;
    }
    png_set_read_fn(png, &reader, pngReadData);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS) || !png_get_PLTE(png, info, &palette, &entries)
        || !withinPixelBudget(width, height, 0))
        png_error(png, "not an opaque palette picture");
    // An index past the palette reads as black, as libpng's own expansion gives it.
    uint32_t colours[256];
    std::fill(std::begin(colours), std::end(colours), opaquePixel(0, 0, 0));
    for (int i = 0; i < entries && i < 256; ++i)
        colours[i] = opaquePixel(palette[i].red, palette[i].green, palette[i].blue);

    surface = unclearedRgb24Surface(static_cast<int>(width), static_cast<int>(height));
    if (!surface)
        png_error(png, "no memory for the picture");
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // The indices of a row go to the end of the row's own pixels, and each pixel is written at or before
    // the index it comes from, so no index is overwritten before it is read.
    for (png_uint_32 y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(rowOf(pixels, stride, static_cast<int>(y)));
        auto* indices = reinterpret_cast<png_bytep>(out) + 3 * static_cast<std::size_t>(width);
        png_read_row(png, indices, nullptr);
        for (png_uint_32 x = 0; x < width; ++x)
            out[x] = colours[indices[x]];
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Decodes baseline and progressive JPEG (RGB, grey, CMYK and YCCK) into an opaque RGB24 surface, reduced
// toward options.shownPixels (`fullWidth` gets the picture's own width); null when the data is not a whole
// JPEG picture or is refused. Only plain C objects live across the setjmp, so the jump skips no destructors.
cairo_surface_t* decodeJpeg(const std::vector<uint8_t>& data, const ImageDecodeOptions& options, int* fullWidth = nullptr)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.emit_message = jpegMessage;
    cairo_surface_t* volatile surface = nullptr;

    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        if (surface)
            cairo_surface_destroy(surface);
        return nullptr;
    }

    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Refused before the decoder allocates anything for the picture (a progressive picture's whole
    // coefficient store is allocated at the start).
    if (!withinPixelBudget(info.image_width, info.image_height, options.maxPixels)
        || !dataCanFill(info.image_width, info.image_height, data.size()))
        jpegFail(reinterpret_cast<j_common_ptr>(&info));
    if (fullWidth)
        *fullWidth = static_cast<int>(info.image_width);
    info.scale_num = jpegReduction(info.image_width, info.image_height, options.shownPixels);
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    if (!withinPixelBudget(info.output_width, info.output_height, options.maxDecodedPixels))
        jpegFail(reinterpret_cast<j_common_ptr>(&info));
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Adobe's writers store CMYK inverted (0 is full ink) and mark the file; others store plain ink amounts.
    bool inverted = cmyk && info.saw_Adobe_marker;
    // Colour and grey pictures are decoded straight into the surface's rows, in its own pixel layout
    // (blue, green, red and a filler byte of 0xFF in memory order on a little-endian machine).
#if defined(JCS_EXTENSIONS) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr bool kDirect = true;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
#else
    constexpr bool kDirect = false;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
#endif
    jpeg_start_decompress(&info);

    int width = static_cast<int>(info.output_width);
    int height = static_cast<int>(info.output_height);
    surface = unclearedRgb24Surface(width, height);
    if (!surface)
        jpegFail(reinterpret_cast<j_common_ptr>(&info));

    unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    if (kDirect && !cmyk) {
        while (info.output_scanline < info.output_height) {
            JSAMPROW target = rowOf(pixels, stride, static_cast<int>(info.output_scanline));
            jpeg_read_scanlines(&info, &target, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        cairo_surface_mark_dirty(surface);
        return surface;
    }
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
        info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height) {
        int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, row, 1);
        auto* out = reinterpret_cast<uint32_t*>(rowOf(pixels, stride, y));
        const JSAMPLE* in = row[0];
        for (int x = 0; x < width; ++x) {
            if (cmyk) {
                const JSAMPLE* p = in + static_cast<std::size_t>(x) * 4;
                unsigned c = inverted ? p[0] : 255u - p[0];
                unsigned m = inverted ? p[1] : 255u - p[1];
                unsigned yel = inverted ? p[2] : 255u - p[2];
                unsigned k = inverted ? p[3] : 255u - p[3];
                out[x] = opaquePixel((c * k + 127) / 255, (m * k + 127) / 255, (yel * k + 127) / 255);
            } else {
                const JSAMPLE* p = in + static_cast<std::size_t>(x) * 3;
                out[x] = opaquePixel(p[0], p[1], p[2]);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The name of a missing picture, in dark grey on a white band across the middle, so that a person looking
// at a screen sees which picture a page asked for.
void drawPlaceholderName(cairo_t* cr, const std::string& name, double scale, Rect bounds)
{
    if (name.empty() || bounds.width < 4 || bounds.height < 4)
        return;
    double fontSize = std::clamp(std::min(bounds.width, bounds.height) / 4, 4.0, 12.0);
    TextLayoutOptions options;
    options.width = bounds.width - 2;
    options.maxHeight = bounds.height - 2;
    options.lineBreakMode = LineBreakMode::CharWrap;
    options.defaultFont = Font::systemFont(fontSize);
    options.defaultColor = Color::rgb255(74, 74, 74);
    options.alignment = TextAlignment::Center;
    AttributedString text(name);
    Size used = TextMeasure::layout(text, options).size;
    double top = bounds.y + std::max(1.0, (bounds.height - used.height) / 2);
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_rectangle(cr, bounds.x, top - 1, bounds.width, std::min(used.height + 2, bounds.height));
    cairo_fill(cr);
    TextMeasure::draw(cr, text, { bounds.x + 1, top, bounds.width - 2, used.height }, options);
    cairo_restore(cr);
}

}

Image::Image(_cairo_surface* surface, double scale, std::string name, std::string path)
    : m_surface(surface)
    , m_pixelWidth(cairo_image_surface_get_width(surface))
    , m_pixelHeight(cairo_image_surface_get_height(surface))
    , m_scale(scale)
    , m_name(std::move(name))
    , m_path(std::move(path))
{
}

Image::~Image()
{
    cairo_surface_destroy(m_surface);
}

std::string Image::resourceDirectory()
{
    if (resourceOverride())
        return *resourceOverride();
    return bundle::resourceDirectory();
}

void Image::setResourceDirectory(std::string directory)
{
    resourceOverride() = std::move(directory);
    clearCache();
}

void Image::clearCache()
{
    namedCache().clear();
    recentLargePictures().clear();
}

void Image::letGoOfRecentUse(const Image& picture)
{
    recentLargePictures().letGo(picture.name(), picture);
}

std::optional<std::string> Image::pathForResource(const std::string& name, const std::string& type)
{
    if (name.empty())
        return std::nullopt;
    std::string file = type.empty() ? name : name + "." + type;
    std::string path = resourceDirectory() + "/" + file;
    if (isRegularFile(path))
        return path;
    return std::nullopt;
}

std::shared_ptr<Image> Image::named(const std::string& name)
{
    if (name.empty())
        return nullptr;
    auto& cache = namedCache();
    if (auto it = cache.find(name); it != cache.end()) {
        if (auto image = it->second.shown.lock()) {
            if (!it->second.kept)
                recentLargePictures().use(name, image);
            return image;
        }
        cache.erase(it);
    }

    std::string extension = pictureExtension(name);
    std::string base = name.substr(0, name.size() - extension.size());
    std::string type = extension.empty() ? ".png" : extension;
    int screenScale = static_cast<int>(std::lround(Screen::main().scale()));
    std::vector<std::string> candidates;
    if (screenScale > 1)
        candidates.push_back(base + "@" + std::to_string(screenScale) + "x" + type);
    candidates.push_back(base + type);
    candidates.push_back(base + "@2x" + type);
    candidates.push_back(base + "@3x" + type);
    if (extension.empty())
        candidates.push_back(name);

    std::string dir = resourceDirectory();
    for (auto& file : candidates) {
        std::string path = dir + "/" + file;
        if (!isRegularFile(path))
            continue;
        auto data = readFile(path);
        cairo_surface_t* surface = nullptr;
        if (type == ".png") {
            surface = decodeOpaquePalettePng(data);
            if (!surface)
                surface = decodePng(data);
        } else if (isJpegData(data)) {
            surface = decodeJpeg(data, settingOnly());
        }
        if (surface) {
            std::shared_ptr<Image> image(new Image(surface, scaleOfFile(path), name, path));
            bool small = image->pixelBytes() <= kKeptPictureBytes;
            cache[name] = NamedPicture { image, small ? image : nullptr };
            if (!small)
                recentLargePictures().use(name, image);
            return image;
        }
    }
    // Not cached, so a file that appears later is found.
    return placeholder(name, kMissingPictureSize);
}

std::string Image::nameForScreen(const std::string& base)
{
    double height = Screen::main().bounds().height;
    std::string suffix = height == 480 ? "_4" : height == 568 ? "_5" : height == 667 ? "_6" : "_6p";
    std::string extension = pictureExtension(base);
    return base.substr(0, base.size() - extension.size()) + suffix + extension;
}

std::shared_ptr<Image> Image::namedForScreen(const std::string& base)
{
    return named(nameForScreen(base));
}

std::shared_ptr<Image> Image::withColor(const Color& color, Size size)
{
    int w = std::max(0, static_cast<int>(std::ceil(size.width)));
    int h = std::max(0, static_cast<int>(std::ceil(size.height)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return std::shared_ptr<Image>(new Image(surface, 1, {}, {}));
}

std::shared_ptr<Image> Image::placeholder(const std::string& name, Size size)
{
    double scale = std::max(1.0, Screen::main().scale());
    int w = std::max(1, static_cast<int>(std::ceil(size.width * scale)));
    int h = std::max(1, static_cast<int>(std::ceil(size.height * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.86, 0.86, 0.86);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_set_line_width(cr, scale);
    cairo_rectangle(cr, scale / 2, scale / 2, w - scale, h - scale);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, h);
    cairo_move_to(cr, w, 0);
    cairo_line_to(cr, 0, h);
    cairo_stroke(cr);
    drawPlaceholderName(cr, name, scale, { 0, 0, w / scale, h / scale });
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::shared_ptr<Image> image(new Image(surface, scale, name, {}));
    image->m_placeholder = true;
    return image;
}

ImageDecodeOptions ImageDecodeOptions::forScreen(Size shownPixels)
{
    const Screen& screen = Screen::main();
    double scale = std::max(1.0, screen.scale());
    double screenPixels = screen.bounds().width * scale * screen.bounds().height * scale;
    return { shownPixels, Settings::current().maxImagePixels(),
        static_cast<std::uint64_t>(std::max(1.0, screenPixels)) * kScreensPerPicture };
}

namespace {

DecodedImage decode(const std::vector<uint8_t>& data, const ImageDecodeOptions& options, double scale, std::string name)
{
    if (!(scale > 0))
        scale = 1;
    if (isPngData(data)) {
        if (!pngWithinPixelBudget(data, options))
            return {};
        return { Image::fromSurface(decodePng(data), scale, std::move(name)), false };
    }
    if (!isJpegData(data))
        return {};
    int fullWidth = 0;
    cairo_surface_t* surface = decodeJpeg(data, options, &fullWidth);
    if (!surface)
        return {};
    int width = cairo_image_surface_get_width(surface);
    bool reduced = width < fullWidth;
    return { Image::fromSurface(surface, reduced ? scale * width / fullWidth : scale, std::move(name)), reduced };
}

}

DecodedImage decodeImage(const std::vector<uint8_t>& data, const ImageDecodeOptions& options, double scale)
{
    return decode(data, options, scale, {});
}

std::shared_ptr<Image> Image::fromPngData(const std::vector<uint8_t>& data, double scale, std::string name)
{
    if (!isPngData(data))
        return nullptr;
    return decode(data, settingOnly(), scale, std::move(name)).image;
}

std::shared_ptr<Image> Image::fromData(const std::vector<uint8_t>& data, double scale, std::string name)
{
    return decode(data, settingOnly(), scale, std::move(name)).image;
}

std::vector<uint8_t> Image::pngData() const
{
    std::vector<uint8_t> out;
    if (!m_path.empty() && endsWith(m_path, ".png")) {
        out = readFile(m_path);
        if (!out.empty())
            return out;
    }
    cairo_surface_write_to_png_stream(m_surface, writeChunk, &out);
    return out;
}

Color Image::pixelColor(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_pixelWidth || y >= m_pixelHeight)
        return Color::clear();
    cairo_surface_flush(m_surface);
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    uint32_t px;
    std::memcpy(&px, rowOf(data, stride, y) + static_cast<std::size_t>(x) * 4, 4);
    bool hasAlpha = cairo_image_surface_get_format(m_surface) == CAIRO_FORMAT_ARGB32;
    double a = hasAlpha ? ((px >> 24) & 0xFF) / 255.0 : 1.0;
    auto channel = [&](int shift) {
        double v = ((px >> shift) & 0xFF) / 255.0;
        return a > 0 ? std::min(1.0, v / a) : 0.0;
    };
    return { channel(16), channel(8), channel(0), a };
}

}
