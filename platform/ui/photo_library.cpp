#include "platform/ui/photo_library.h"

#include "platform/foundation/files.h"
#include "platform/foundation/settings.h"
#include "platform/ui/image_drawing.h"
#include "platform/ui/screen.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace platform {

namespace {

bool isPictureFile(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

}

PhotoAsset::PhotoAsset(std::shared_ptr<Image> image, std::string path)
    : m_image(std::move(image))
    , m_path(std::move(path))
{
}

std::shared_ptr<Image> PhotoAsset::thumbnail() const
{
    if (!m_thumbnail && m_image) {
        if (auto square = imageCroppedToSquare(*m_image))
            m_thumbnail = imageScaledToSize(*square, { thumbnailSide, thumbnailSide }, 0);
    }
    return m_thumbnail;
}

PhotoLibrary& PhotoLibrary::shared()
{
    static PhotoLibrary library;
    return library;
}

std::string PhotoLibrary::albumFolder()
{
    std::string folder = Settings::current().text("photo_album_folder");
    if (!folder.empty())
        return folder;
    return files::join(Image::resourceDirectory(), "sample_photos");
}

void PhotoLibrary::loadFolderIfNeeded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_assets.clear();
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(albumFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && isPictureFile(it->path()))
            paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    for (auto& path : paths) {
        auto bytes = files::readFile(path.string());
        if (!bytes)
            continue;
        if (auto image = Image::fromData(std::vector<uint8_t>(bytes->begin(), bytes->end()), 1, path.filename().string()))
            m_assets.push_back(std::make_shared<PhotoAsset>(image, path.string()));
    }
}

std::vector<std::shared_ptr<PhotoAsset>> PhotoLibrary::assets()
{
    loadFolderIfNeeded();
    return m_assets;
}

void PhotoLibrary::setPictures(const std::vector<std::shared_ptr<Image>>& pictures)
{
    m_loaded = true;
    m_assets.clear();
    for (auto& picture : pictures) {
        if (picture)
            m_assets.push_back(std::make_shared<PhotoAsset>(picture));
    }
}

bool PhotoLibrary::isCameraAvailable() const
{
    if (m_cameraAvailable)
        return *m_cameraAvailable;
    return Settings::current().text("camera_available") != "0";
}

void PhotoLibrary::setCameraPictures(std::vector<std::shared_ptr<Image>> pictures)
{
    m_cameraPictures = std::move(pictures);
    m_nextShot = 0;
}

std::vector<std::shared_ptr<Image>> PhotoLibrary::cameraSource()
{
    if (!m_cameraPictures.empty())
        return m_cameraPictures;
    std::vector<std::shared_ptr<Image>> pictures;
    for (auto& asset : assets())
        pictures.push_back(asset->fullResolutionImage());
    return pictures;
}

std::shared_ptr<Image> PhotoLibrary::cameraPicture()
{
    auto source = cameraSource();
    if (source.empty())
        return Image::withColor(Color::rgb255(90, 90, 90), { 640, 480 });
    return source[m_nextShot % source.size()];
}

std::shared_ptr<Image> PhotoLibrary::takePicture()
{
    auto picture = cameraPicture();
    ++m_nextShot;
    return picture;
}

CameraShot PhotoLibrary::shotFromPicture(const std::shared_ptr<Image>& picture)
{
    CameraShot shot;
    if (!picture)
        return shot;
    Size screen = Screen::main().bounds().size();
    Size size = picture->size();
    if (size.width > 0 && size.height > 0) {
        double fit = std::min(screen.width / size.width, screen.height / size.height);
        shot.fullScreenImage = imageScaledToSize(*picture, { size.width * fit, size.height * fit }, 0);
    }
    shot.thumbnail = PhotoAsset(picture).thumbnail();
    return shot;
}

void PhotoLibrary::resetForTests()
{
    m_loaded = false;
    m_assets.clear();
    m_cameraAvailable.reset();
    m_cameraPictures.clear();
    m_nextShot = 0;
}

}
