/*
 * Tests the album picker, camera, photo browser and image picker through HostPage. HostPage opens
 * each page the way the app's pages do and stores whatever the delegates report. SetUp replaces
 * the library's pictures with five solid-colour 640 x 480 images. hasColor samples the middle
 * pixel, so each test can tell which picture came back. driverAdvance is wired to advance the
 * driver by the transition duration, so animated presentations finish before the test continues.
 * Other tests point the library at temporary folders through a setting or XDG_CONFIG_HOME and call
 * resetForTests so it reads them again.
 */
#include "ui_screen_fixture.h"

#include "platform/foundation/files.h"
#include "platform/foundation/settings.h"
#include "platform/testing/photo_picker_driver.h"
#include "platform/ui/image_drawing.h"
#include "platform/ui/photo_library.h"
#include "support/scoped_environment.h"

#include <cairo.h>
#include <gmock/gmock.h>

#include <filesystem>

using namespace platform;
using test_support::ScreenTest;

namespace {

// The colours are far apart, so a middle pixel identifies its picture.
const Color kColors[] = { Color::rgb255(200, 40, 40), Color::rgb255(40, 160, 60), Color::rgb255(40, 60, 200),
    Color::rgb255(230, 200, 40), Color::rgb255(120, 40, 160) };

// The fixture album: five one-colour pictures of 640 x 480, the n-th in kColors[n].
std::vector<std::shared_ptr<Image>> fixturePictures()
{
    std::vector<std::shared_ptr<Image>> pictures;
    for (const Color& c : kColors)
        pictures.push_back(Image::withColor(c, { 640, 480 }));
    return pictures;
}

::testing::AssertionResult hasColor(const std::shared_ptr<Image>& image, const Color& color)
{
    if (!image)
        return ::testing::AssertionFailure() << "no image";
    Color px = image->pixelColor(image->pixelWidth() / 2, image->pixelHeight() / 2);
    // The tolerance is 0.03 per channel on the 0 to 1 scale. rgb255(200, 40, 40) has r of about
    // 0.784, so a JPEG-decoded 0.77 still matches.
    if (std::fabs(px.r - color.r) < 0.03 && std::fabs(px.g - color.g) < 0.03 && std::fabs(px.b - color.b) < 0.03)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "middle pixel " << px.r << "," << px.g << "," << px.b;
}

// A page that opens the pickers the way the app's pages do, and keeps what they report.
class HostPage
    : public ViewController
    , public AlbumPickerDelegate
    , public CameraViewControllerDelegate
    , public PhotoBrowserDelegate
    , public ImagePickerControllerDelegate {
public:
    // static_pointer_cast requires the page to be owned by a shared_ptr.
    std::shared_ptr<HostPage> self() { return std::static_pointer_cast<HostPage>(shared_from_this()); }

    void openAlbum(int limit)
    {
        auto picker = std::make_shared<AlbumPickerViewController>();
        picker->maximumNumberOfSelection = limit;
        picker->delegate = self();
        presentViewController(picker, true);
        // driverAdvance does nothing until the fixture sets it. Outside the fixture, presenting
        // does not advance time.
        driverAdvance();
    }
    void openCamera()
    {
        auto camera = std::make_shared<CameraViewController>();
        camera->delegate = self();
        presentViewController(camera, true);
        driverAdvance();
    }
    void openBrowser(size_t index)
    {
        std::vector<PhotoBrowserItem> items;
        for (auto& photo : photos)
            items.push_back({ photo, photo });
        auto browser = std::make_shared<PhotoBrowserViewController>(items, index, true);
        browser->delegate = self();
        presentViewController(browser, true);
        driverAdvance();
    }
    void openImagePicker(ImagePickerSourceType source, bool editing, bool keepDefaultCancel = true)
    {
        auto picker = std::make_shared<ImagePickerController>();
        picker->sourceType = source;
        picker->allowsEditing = editing;
        picker->delegate = self();
        // Stored before presenting because imagePickerControllerDidCancel reads it later.
        dismissOnCancel = keepDefaultCancel;
        presentViewController(picker, true);
        driverAdvance();
    }

    void albumPickerDidFinishPicking(AlbumPickerViewController&, const std::vector<std::shared_ptr<PhotoAsset>>& assets) override
    {
        for (auto& asset : assets) {
            picked.push_back(asset);
            // The full images are appended to photos so that openBrowser can show what was picked.
            photos.push_back(asset->fullResolutionImage());
        }
    }
    void albumPickerDidCancel(AlbumPickerViewController&) override { ++cancels; }
    void cameraDidFinishShooting(CameraViewController&, const std::vector<CameraShot>& s) override
    {
        shots.insert(shots.end(), s.begin(), s.end());
    }
    void cameraDidCancel(CameraViewController&) override { ++cancels; }
    void photoBrowserDidDeletePhotoAtIndex(PhotoBrowserViewController&, size_t index) override
    {
        // Erases at the browser's index so that photos stays in step with the browser's items.
        photos.erase(photos.begin() + static_cast<std::ptrdiff_t>(index));
        deleted.push_back(index);
    }
    void didFinishPickingMediaWithInfo(ImagePickerController& picker, const ImagePickerMediaInfo& info) override
    {
        media = info;
        // The host stores the info and then dismisses the picker itself.
        picker.dismissViewControllerAnimated(true);
    }
    void imagePickerControllerDidCancel(ImagePickerController& picker) override
    {
        ++cancels;
        // The base implementation is called only when dismissOnCancel is set. The last test shows
        // that without it the picker stays up.
        if (dismissOnCancel)
            ImagePickerControllerDelegate::imagePickerControllerDidCancel(picker);
    }

    std::function<void()> driverAdvance = [] { };
    bool dismissOnCancel { true };
    std::vector<std::shared_ptr<PhotoAsset>> picked;
    std::vector<std::shared_ptr<Image>> photos;
    std::vector<CameraShot> shots;
    std::vector<size_t> deleted;
    std::optional<ImagePickerMediaInfo> media;
    int cancels { 0 };
};

class PhotoPickerTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        PhotoLibrary::shared().setPictures(fixturePictures());
        host = std::make_shared<HostPage>();
        // The lambda captures the fixture, which outlives host.
        host->driverAdvance = [this] { driver.advance(ViewController::transitionDuration); };
        window->setRootViewController(host);
    }

    std::shared_ptr<HostPage> host;
    PhotoPickerDriver pickers { driver };
};

}

TEST_F(PhotoPickerTest, AlbumHandsBackTheTickedPicturesInTickingOrderAndCloses)
{
    host->openAlbum(3);
    auto picker = pickers.albumPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->grid()->count(), 5u);
    // Done is disabled while nothing is ticked.
    EXPECT_FALSE(picker->doneButton()->isEnabled());

    // Ticks 3, 0 and 4 in that order. The picked colours follow the ticking order, not the grid
    // order.
    ASSERT_TRUE(pickers.pickFromAlbum({ 3, 0, 4 }));
    ASSERT_EQ(host->picked.size(), 3u);
    EXPECT_TRUE(hasColor(host->picked[0]->fullResolutionImage(), kColors[3]));
    EXPECT_TRUE(hasColor(host->picked[1]->fullResolutionImage(), kColors[0]));
    EXPECT_TRUE(hasColor(host->picked[2]->fullResolutionImage(), kColors[4]));
    // Each album photo also gives a square thumbnail.
    auto thumbnail = host->picked[0]->thumbnail();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), (Size { PhotoAsset::thumbnailSide, PhotoAsset::thumbnailSide }));
    EXPECT_TRUE(hasColor(thumbnail, kColors[3]));

    EXPECT_FALSE(driver.presentedPage());
    EXPECT_EQ(host->appearance(), ViewController::Appearance::Appeared);
}

TEST_F(PhotoPickerTest, AlbumTicksNoMoreThanTheLimitAndUntickingFreesAPlace)
{
    host->openAlbum(2);
    // The limit is 2, so the third tick is refused with a toast and the done button shows the
    // count of 2.
    ASSERT_TRUE(pickers.tickInAlbum({ 0, 1, 2 }));
    auto picker = pickers.albumPicker();
    EXPECT_THAT(picker->selectedIndexes(), ::testing::ElementsAre(0u, 1u));
    EXPECT_FALSE(picker->grid()->isTicked(2));
    ASSERT_EQ(driver.toasts().size(), 1u);
    EXPECT_EQ(driver.toasts()[0]->text(), "最多只能选择2张照片");
    EXPECT_EQ(TestDriver::text(*picker->doneButton()), "完成(2)");

    // Tapping 0 again unticks it and frees a place, so 2 can be ticked, giving 1 then 2.
    ASSERT_TRUE(pickers.tickInAlbum({ 0, 2 }));
    EXPECT_THAT(picker->selectedIndexes(), ::testing::ElementsAre(1u, 2u));
}

TEST_F(PhotoPickerTest, AlbumCancelReportsNothingPicked)
{
    host->openAlbum(3);
    ASSERT_TRUE(pickers.tickInAlbum({ 1 }));
    ASSERT_TRUE(pickers.cancelAlbum());
    EXPECT_EQ(host->cancels, 1);
    EXPECT_TRUE(host->picked.empty());
    EXPECT_FALSE(driver.presentedPage());
}

TEST_F(PhotoPickerTest, AnEmptyAlbumSaysSoAndCannotFinish)
{
    PhotoLibrary::shared().setPictures({});
    host->openAlbum(3);
    EXPECT_TRUE(driver.viewWithText("相册里没有照片"));
    // With no pictures, nothing can be finished and the pick is expected to fail.
    EXPECT_FALSE(pickers.pickFromAlbum({}));
}

TEST_F(PhotoPickerTest, PickersOutliveTheirDelegateWithoutCallingIt)
{
    auto picker = std::make_shared<AlbumPickerViewController>();
    {
        auto gone = std::make_shared<HostPage>();
        // gone is destroyed at the end of the block. The picker is still expected to finish and
        // close without calling it.
        picker->delegate = gone;
    }
    host->presentViewController(picker, false);
    EXPECT_TRUE(pickers.pickFromAlbum({ 0 }));
    EXPECT_FALSE(driver.presentedPage());
}

TEST_F(PhotoPickerTest, AlbumIsReadFromTheFolderSetting)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps concurrent runs from sharing a folder.
    fs::path folder = fs::temp_directory_path() / ("pockabell-album-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(files::atomicWrite((folder / name).string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    };
    write("b.jpg", jpegData(*Image::withColor(kColors[1], { 40, 30 }), 0.9));
    write("a.JPG", jpegData(*Image::withColor(kColors[0], { 40, 30 }), 0.9));
    write("c.png", Image::withColor(kColors[2], { 20, 20 })->pngData());
    // A truncated JPEG header and a text file must be passed over, leaving three pictures ordered
    // by name. The uppercase .JPG still counts.
    write("broken.jpg", { 0xFF, 0xD8, 0xFF, 0x00 });
    write("notes.txt", { 'h', 'i' });

    Settings::overrideForTests("photo_album_folder", Value(folder.string()));
    PhotoLibrary::shared().resetForTests();
    auto assets = PhotoLibrary::shared().assets();
    // The override and folder are cleared before any ASSERT below can return early from the test.
    Settings::clearOverrideForTests("photo_album_folder");
    fs::remove_all(folder);

    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(fs::path(assets[0]->path()).filename(), "a.JPG");
    EXPECT_TRUE(hasColor(assets[0]->fullResolutionImage(), kColors[0]));
    EXPECT_TRUE(hasColor(assets[1]->fullResolutionImage(), kColors[1]));
    EXPECT_TRUE(hasColor(assets[2]->fullResolutionImage(), kColors[2]));
}

TEST_F(PhotoPickerTest, AlbumPicksFromTheUsersPicturesFolderAndPassesOverWhatIsNotAPictureInIt)
{
    namespace fs = std::filesystem;
    fs::path user = fs::temp_directory_path() / ("pockabell-user-" + std::to_string(::getpid()));
    fs::path pictures = user / "Bilder";
    auto write = [](const fs::path& path, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(files::atomicWrite(path.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    };
    auto png = [](const Color& color) { return Image::withColor(color, { 30, 20 })->pngData(); };
    // The user-dirs file under the config folder names the pictures folder that the library is
    // expected to use.
    ASSERT_TRUE(files::atomicWrite((user / "config/user-dirs.dirs").string(), "XDG_PICTURES_DIR=\"" + pictures.string() + "\"\n"));
    write(pictures / "b.png", png(kColors[1]));
    write(pictures / "a.jpg", jpegData(*Image::withColor(kColors[0], { 40, 30 }), 0.9));
    // Only b.png and a.jpg count. The hidden file, the text named .png, the symlink to a file
    // outside the folder and the folder named .png are all skipped, so the grid holds 2 and index
    // 1 is b.png.
    write(pictures / ".hidden.png", png(kColors[2]));
    write(pictures / "text.png", { 'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g' });
    write(user / "outside.png", png(kColors[4]));
    fs::create_symlink(user / "outside.png", pictures / "outside-link.png");
    fs::create_directory(pictures / "folder.png");
    test_support::ScopedEnvironment config("XDG_CONFIG_HOME", (user / "config").string());
    PhotoLibrary::shared().resetForTests();

    EXPECT_EQ(PhotoLibrary::albumFolder(), pictures.string());
    host->openAlbum(3);
    EXPECT_EQ(pickers.albumPicker()->grid()->count(), 2u);
    ASSERT_TRUE(pickers.pickFromAlbum({ 1 }));
    ASSERT_EQ(host->picked.size(), 1u);
    EXPECT_EQ(fs::path(host->picked[0]->path()).filename(), "b.png");
    EXPECT_TRUE(hasColor(host->picked[0]->fullResolutionImage(), kColors[1]));

    // Nothing in it that is a picture: the sample album.
    fs::remove(pictures / "a.jpg");
    fs::remove(pictures / "b.png");
    EXPECT_EQ(fs::path(PhotoLibrary::albumFolder()).filename(), "sample_photos");
    fs::remove_all(user);
}

TEST_F(PhotoPickerTest, TheShippedSampleAlbumHasPictures)
{
    // Without an override, the shipped sample album must hold at least three pictures, each wider
    // than 300 pixels.
    PhotoLibrary::shared().resetForTests();
    auto assets = PhotoLibrary::shared().assets();
    ASSERT_GE(assets.size(), 3u);
    for (auto& asset : assets)
        EXPECT_GT(asset->fullResolutionImage()->pixelWidth(), 300) << asset->path();
}

TEST_F(PhotoPickerTest, CameraHandsBackItsShotsAsThumbnailAndFullScreenPicture)
{
    PhotoLibrary::shared().setCameraPictures({ Image::withColor(kColors[4], { 1280, 960 }), Image::withColor(kColors[2], { 960, 1280 }) });
    host->openCamera();
    ASSERT_TRUE(pickers.camera());
    EXPECT_FALSE(pickers.camera()->doneButton()->isEnabled());
    ASSERT_TRUE(pickers.shootAndFinish(2));

    ASSERT_EQ(host->shots.size(), 2u);
    EXPECT_TRUE(hasColor(host->shots[0].thumbnail, kColors[4]));
    EXPECT_TRUE(hasColor(host->shots[1].fullScreenImage, kColors[2]));
    EXPECT_EQ(host->shots[0].thumbnail->size(), (Size { PhotoAsset::thumbnailSide, PhotoAsset::thumbnailSide }));
    // Fitted into the 320 x 568 screen at its scale of 2, proportions kept (rounded up to whole pixels).
    EXPECT_EQ(host->shots[0].fullScreenImage->size(), (Size { 320, 240 }));
    EXPECT_EQ(host->shots[1].fullScreenImage->pixelWidth(), 640);
    EXPECT_EQ(host->shots[1].fullScreenImage->pixelHeight(), 854);
    EXPECT_FALSE(driver.presentedPage());
}

TEST_F(PhotoPickerTest, CameraCancelHandsBackNothingAndTheShutterStopsAtItsLimit)
{
    host->openCamera();
    // The limit is set after opening, so the second shutter press is refused.
    pickers.camera()->maximumNumberOfShots = 1;
    ASSERT_TRUE(pickers.shoot(1));
    EXPECT_FALSE(pickers.shoot(1));
    EXPECT_EQ(pickers.camera()->shots().size(), 1u);
    ASSERT_TRUE(pickers.cancelCamera());
    EXPECT_EQ(host->cancels, 1);
    EXPECT_TRUE(host->shots.empty());
}

TEST_F(PhotoPickerTest, CameraAvailabilityFollowsTheSettingUnlessATestSetsIt)
{
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    Settings::overrideForTests("camera_available", Value("0"));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::SavedPhotosAlbum));
    // With the setting still saying 0, a value set by the test wins.
    PhotoLibrary::shared().setCameraAvailable(true);
    EXPECT_TRUE(PhotoLibrary::shared().isCameraAvailable());
    Settings::clearOverrideForTests("camera_available");
    PhotoLibrary::shared().setCameraAvailable(false);
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
}

TEST_F(PhotoPickerTest, BrowserDeletesThePhotoShownAndClosesAfterTheLast)
{
    host->photos = { Image::withColor(kColors[0], { 30, 30 }), Image::withColor(kColors[1], { 30, 30 }), Image::withColor(kColors[2], { 30, 30 }) };
    // Opening on index 2 shows "3/3".
    host->openBrowser(2);
    auto browser = pickers.browser();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentIndex(), 2u);
    EXPECT_TRUE(driver.viewWithText("3/3"));

    // Deleting at index 1 removes the middle picture. The host's photos, the browser's items and
    // the counter all shrink together.
    ASSERT_TRUE(pickers.deleteInBrowser(1));
    ASSERT_EQ(host->photos.size(), 2u);
    EXPECT_TRUE(hasColor(host->photos[0], kColors[0]));
    EXPECT_TRUE(hasColor(host->photos[1], kColors[2]));
    EXPECT_EQ(browser->items().size(), 2u);
    EXPECT_TRUE(driver.viewWithText("2/2"));

    ASSERT_TRUE(pickers.deleteInBrowser(1));
    ASSERT_TRUE(pickers.deleteInBrowser(0));
    // The third deletion empties the browser, which then closes.
    EXPECT_THAT(host->deleted, ::testing::ElementsAre(1u, 1u, 0u));
    EXPECT_FALSE(driver.presentedPage());
}

TEST_F(PhotoPickerTest, BrowserFollowsPagingAndOnlyEditingShowsDelete)
{
    host->photos = { Image::withColor(kColors[0], { 30, 30 }), Image::withColor(kColors[1], { 30, 30 }) };
    // An index of 9 is past the two items and ends on the last one. Without editing, there is no
    // delete button.
    auto browser = std::make_shared<PhotoBrowserViewController>(std::vector<PhotoBrowserItem> { { host->photos[0], nullptr }, { host->photos[1], nullptr } }, 9, false);
    host->presentViewController(browser, false);
    EXPECT_EQ(browser->currentIndex(), 1u);
    EXPECT_FALSE(browser->deleteButton());
    browser->pager()->setContentOffset({ 0, 0 });
    // Scrolling to offset 0 and reporting the end of deceleration by hand moves the index to 0 and
    // the counter to "1/2".
    browser->scrollViewDidEndDecelerating(*browser->pager());
    EXPECT_EQ(browser->currentIndex(), 0u);
    EXPECT_TRUE(driver.viewWithText("1/2"));
    ASSERT_TRUE(pickers.closeBrowser());
    EXPECT_FALSE(driver.presentedPage());
}

TEST_F(PhotoPickerTest, ImagePickerWithEditingHandsBackTheMiddleSquare)
{
    // A landscape picture whose middle square is blue between red sides.
    auto picture = imageByDrawing({ 400, 200 }, 1, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.1, 0.2, 0.8);
        cairo_rectangle(cr, 100, 0, 200, 200);
        cairo_fill(cr);
    });
    PhotoLibrary::shared().setPictures({ Image::withColor(kColors[0], { 10, 10 }), picture });
    host->openImagePicker(ImagePickerSourceType::PhotoLibrary, true);
    ASSERT_TRUE(pickers.pickImage(1));
    auto picker = pickers.imagePicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->stage(), ImagePickerController::Stage::Editing);
    // Picking with editing only moves the picker to the editing stage; nothing is reported until
    // the edited image is chosen.
    EXPECT_FALSE(host->media);

    ASSERT_TRUE(pickers.chooseEditedImage());
    ASSERT_TRUE(host->media);
    EXPECT_EQ(host->media->originalImage, picture);
    ASSERT_TRUE(host->media->editedImage);
    EXPECT_EQ(host->media->editedImage->pixelWidth(), 200);
    EXPECT_EQ(host->media->editedImage->pixelHeight(), 200);
    // Equal opposite corners show that no red side was left in the crop.
    EXPECT_EQ(host->media->editedImage->pixelColor(0, 0), host->media->editedImage->pixelColor(199, 199));
    EXPECT_TRUE(hasColor(host->media->editedImage, Color { 0.1, 0.2, 0.8, 1 }));
    EXPECT_EQ(host->media->cropRect, (Rect { 100, 0, 200, 200 }));
    EXPECT_FALSE(driver.presentedPage());
}

TEST_F(PhotoPickerTest, ImagePickerRetakeGoesBackAndNoEditingReportsAtOnce)
{
    host->openImagePicker(ImagePickerSourceType::SavedPhotosAlbum, true);
    ASSERT_TRUE(pickers.pickImage(0));
    ASSERT_TRUE(driver.tap(*pickers.imagePicker()->retakeButton()).hitView);
    // Retake goes back from editing to choosing.
    EXPECT_EQ(pickers.imagePicker()->stage(), ImagePickerController::Stage::Choosing);
    ASSERT_TRUE(pickers.cancelImagePicker());
    EXPECT_EQ(host->cancels, 1);
    EXPECT_FALSE(driver.presentedPage());

    PhotoLibrary::shared().setCameraPictures({ Image::withColor(kColors[3], { 64, 48 }) });
    host->openImagePicker(ImagePickerSourceType::Camera, false);
    ASSERT_TRUE(pickers.pickImage());
    // Without editing, picking reports straight away. Advancing lets the dismissal transition
    // finish.
    driver.advance(ViewController::transitionDuration);
    ASSERT_TRUE(host->media);
    EXPECT_TRUE(hasColor(host->media->originalImage, kColors[3]));
    EXPECT_FALSE(host->media->editedImage);
    EXPECT_FALSE(driver.presentedPage());
}

TEST_F(PhotoPickerTest, ImagePickerCancelWithoutDismissLeavesThePickerUp)
{
    // The third argument turns off the default dismissal, so cancelling counts but leaves the
    // picker presented.
    host->openImagePicker(ImagePickerSourceType::PhotoLibrary, false, false);
    ASSERT_TRUE(pickers.cancelImagePicker());
    EXPECT_EQ(host->cancels, 1);
    EXPECT_TRUE(pickers.imagePicker());
}
