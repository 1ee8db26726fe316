#pragma once

// The phone's pictures and camera as the picker pages see them.
//
// Album: in the running app, the JPEG and PNG pictures of one folder, in file-name order (at most
// kMostPictures of them), read on first use: the folder named by the setting "photo_album_folder"; when that
// is empty, the user's pictures folder (files::userPicturesFolder()) when it has pictures, else the
// "sample_photos" folder of the resources. The folder's names are taken with care: hidden files, files that
// are not plain files, links that lead out of the folder and files over kMostPictureBytes are passed over;
// a file must start as a JPEG or PNG does and decode, or it is left out. Only the thumbnails stay in
// memory; the full picture is read again from its file when asked for. Tests put pictures of their own in
// with setPictures().
//
// Camera: there is one unless the setting "camera_available" is "0", or a test says otherwise. Each shot is
// the next of the pictures given by setCameraPictures(), or else of the album's pictures, in turn.

#include "platform/ui/image.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One picture of the album: the picture as stored and a square thumbnail cut from its middle.
class PhotoAsset {
public:
    static constexpr double thumbnailSide = 75;

    // A picture held in memory.
    explicit PhotoAsset(std::shared_ptr<Image> image);
    // A picture in a file, already decoded once as `image` (which it keeps only as the thumbnail).
    PhotoAsset(const std::shared_ptr<Image>& image, std::string path);

    // The picture as stored; one in a file is read again (its thumbnail when the file is gone or damaged now).
    std::shared_ptr<Image> fullResolutionImage() const;
    // thumbnailSide points square at the main screen's scale; made on first use.
    std::shared_ptr<Image> thumbnail() const;
    // The file it was read from; empty for a picture given by a test.
    const std::string& path() const { return m_path; }

private:
    std::shared_ptr<Image> m_image;
    std::string m_path;
    mutable std::shared_ptr<Image> m_thumbnail;
};

// What the camera page hands back for one shot: a thumbnail and the picture fitted to the screen.
struct CameraShot {
    std::shared_ptr<Image> thumbnail;
    std::shared_ptr<Image> fullScreenImage;
};

class PhotoLibrary {
public:
    static constexpr std::size_t kMostPictures = 60;
    static constexpr std::size_t kMostPictureBytes = 40u << 20;

    static PhotoLibrary& shared();

    std::vector<std::shared_ptr<PhotoAsset>> assets();
    // The folder the album is read from.
    static std::string albumFolder();
    // Tests: the album's pictures (an empty list makes an empty album).
    void setPictures(const std::vector<std::shared_ptr<Image>>& pictures);

    bool isCameraAvailable() const;
    // Tests: whether there is a camera; nullopt goes back to the setting.
    void setCameraAvailable(std::optional<bool> available) { m_cameraAvailable = available; }
    // Tests: what the camera sees, shot after shot (then round again).
    void setCameraPictures(std::vector<std::shared_ptr<Image>> pictures);
    // The picture the camera sees now; a grey picture when there is nothing to see.
    std::shared_ptr<Image> cameraPicture();
    // Takes what the camera sees and moves on to the next picture.
    std::shared_ptr<Image> takePicture();
    static CameraShot shotFromPicture(const std::shared_ptr<Image>& picture);

    // Tests: back to the setting-driven album and camera.
    void resetForTests();

private:
    PhotoLibrary() = default;
    void loadFolderIfNeeded();
    std::vector<std::shared_ptr<Image>> cameraSource();

    bool m_loaded { false };
    std::vector<std::shared_ptr<PhotoAsset>> m_assets;
    std::optional<bool> m_cameraAvailable;
    std::vector<std::shared_ptr<Image>> m_cameraPictures;
    size_t m_nextShot { 0 };
};

}
