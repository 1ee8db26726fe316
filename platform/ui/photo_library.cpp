/*
 * The shared photo library is built from a folder of .jpg, .jpeg and .png files on first use, and
 * a camera is faked from preset pictures or from the library's own. picturesIn filters the folder,
 * and readPicture checks and decodes each file. Each PhotoAsset from the folder keeps only a
 * thumbnail and its path, and reads the full picture again on demand. setPictures and
 * resetForTests replace or clear the loaded state.
 */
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
    // The extension is lower-cased so that .JPG and .Png match too.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

bool startsAsPicture(const std::string& bytes)
{
    // The file's opening bytes are checked against the two accepted picture signatures.
    return bytes.starts_with("\xFF\xD8\xFF") || bytes.starts_with("\x89PNG\r\n\x1A\n");
}

// The picture files of `folder` that may be read, in name order: plain files named as pictures, not hidden,
// not too large; a link counts only when it leads to such a file inside the folder (the path kept is the
// file it leads to).
std::vector<std::filesystem::path> picturesIn(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> paths;
    std::error_code ec;
    fs::path root = fs::canonical(folder, ec);
    if (ec)
        return paths;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        std::string name = entry.filename().string();
        if (name.empty() || name.front() == '.' || !isPictureFile(entry))
            continue;
        std::error_code problem;
        fs::path file = entry;
        if (it->is_symlink(problem)) {
            file = fs::canonical(entry, problem);
            // A link counts only when it leads straight into the folder, not into a subfolder or
            // elsewhere.
            if (problem || file.parent_path() != root)
                continue;
        }
        // Only regular files pass, and this check does not follow a further link.
        if (!fs::is_regular_file(fs::symlink_status(file, problem)) || problem)
            continue;
        auto size = fs::file_size(file, problem);
        // Empty files and files over kMostPictureBytes are skipped.
        if (problem || size == 0 || size > PhotoLibrary::kMostPictureBytes)
            continue;
        paths.push_back(file);
    }
    // Sorting uses the kept path's file name, which for a link is the name of the file it leads
    // to.
    std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    return paths;
}

std::shared_ptr<Image> readPicture(const std::string& path)
{
    auto bytes = files::readFile(path);
    // The size and signature are checked again on the bytes actually read, because the file can
    // change after the folder was listed.
    if (!bytes || bytes->size() > PhotoLibrary::kMostPictureBytes || !startsAsPicture(*bytes))
        return nullptr;
    return Image::fromData(std::vector<uint8_t>(bytes->begin(), bytes->end()), 1, std::filesystem::path(path).filename().string());
}

std::string sampleAlbum()
{
    return files::join(Image::resourceDirectory(), "sample_photos");
}

}

PhotoAsset::PhotoAsset(std::shared_ptr<Image> image)
    : m_image(std::move(image))
{
}

PhotoAsset::PhotoAsset(const std::shared_ptr<Image>& image, std::string path)
    : m_path(std::move(path))
{
    // The picture is held only long enough to make the thumbnail, then dropped, so
    // fullResolutionImage reads the file again when asked.
    m_image = image;
    thumbnail();
    m_image.reset();
}

std::shared_ptr<Image> PhotoAsset::fullResolutionImage() const
{
    if (m_image || m_path.empty())
        return m_image;
    if (auto image = readPicture(m_path))
        return image;
    return m_thumbnail;   // the file went away since the album was read: what is left of it
}

std::shared_ptr<Image> PhotoAsset::thumbnail() const
{
    if (!m_thumbnail && m_image) {
        // The thumbnail is cropped to a square, scaled to thumbnailSide on each side, and made
        // only once.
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
    // A configured folder wins without being checked.
    std::string folder = Settings::current().text("photo_album_folder");
    if (!folder.empty())
        return folder;
    auto pictures = files::userPicturesFolder();
    // The user's pictures folder is used only when at least one of its files reads as a picture;
    // otherwise the bundled sample album is used.
    for (auto& path : picturesIn(pictures)) {
        if (readPicture(path.string()))
            return pictures;
    }
    return sampleAlbum();
}

void PhotoLibrary::loadFolderIfNeeded()
{
    if (m_loaded)
        return;
    // The library is marked loaded before reading. Files that fail to read are left out, and at
    // most kMostPictures assets are kept.
    m_loaded = true;
    m_assets.clear();
    for (auto& path : picturesIn(albumFolder())) {
        if (m_assets.size() == kMostPictures)
            break;
        if (auto image = readPicture(path.string()))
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
    // Marking the library loaded keeps assets() from reading the folder over these pictures; null
    // pictures are skipped.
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
    // Without an override, any setting value other than "0" counts as available.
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
    // With nothing to show, the camera returns a plain grey 640 by 480 picture.
    if (source.empty())
        return Image::withColor(Color::rgb255(90, 90, 90), { 640, 480 });
    // Shots cycle through the source: with 3 pictures, the fourth shot is picture 0 again.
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
        // The picture is scaled to fit the screen with its proportions kept: a 640 by 480 picture
        // on a 320 by 480 screen gets fit 0.5 and becomes 320 by 240.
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
