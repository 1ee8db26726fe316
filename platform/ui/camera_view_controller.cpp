/*
 * Builds the camera page and keeps its controls in step with the shots taken. A black root holds a
 * viewfinder between the page bar and the controls strip, a shutter button, a small bordered
 * thumbnail of the latest shot, and the page bar, whose left and right buttons cancel or finish.
 * Each shot is appended to m_shots and followed by update, which refreshes the viewfinder picture
 * and the shutter, thumbnail and done-button states from that list. finish and cancel both go
 * through reportAndClose with m_closing, and shoot returns while m_closing is set.
 */
#include "platform/ui/camera_view_controller.h"

#include "platform/foundation/readings.h"

namespace platform {

namespace {

const char* const kTitle = "拍照";
const char* const kCancel = "取消";
const char* const kDone = "完成";

}

void CameraViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::black());
    Rect b = root->bounds();

    // The viewfinder fills what is left between the bar and the controls: for a bounds height of
    // 800, a bar of 64 and controls of 120 it would be 616 tall, starting at y 64.
    double finderHeight = b.height - PhotoPageBar::height - cameraControlsHeight;
    m_viewfinder = std::make_shared<ImageView>(Rect { 0, PhotoPageBar::height, b.width, finderHeight });
    m_viewfinder->setContentMode(ContentMode::ScaleAspectFill);
    m_viewfinder->setClipsToBounds(true);
    root->addSubview(m_viewfinder);

    double controlsY = b.height - cameraControlsHeight;
    m_shutter = addShutterButton(*root);
    m_shutter->addTarget(ControlEvent::TouchUpInside, [this](Control&) { shoot(); });

    m_lastShot = std::make_shared<ImageView>(Rect { 20, controlsY + 25, 50, 50 });
    m_lastShot->setBorderWidth(1);
    m_lastShot->setBorderColor(Color::white());
    m_lastShot->setHidden(true);
    root->addSubview(m_lastShot);

    m_bar = addPhotoPageBar(*root, kTitle, std::string(kCancel), std::string(kDone), true);
    m_bar.left->addTarget(ControlEvent::TouchUpInside, [this](Control&) { cancel(); });
    m_bar.right->addTarget(ControlEvent::TouchUpInside, [this](Control&) { finish(); });
    // Runs once at load, so the viewfinder gets its picture and, with no shots yet, the thumbnail
    // stays hidden and the done button starts disabled.
    update();
}

void CameraViewController::shoot()
{
    // The same limit test as in update: with a maximum of 3 and 3 shots taken it returns, and a
    // maximum of 0 never limits.
    if (m_closing || (maximumNumberOfShots > 0 && static_cast<int>(m_shots.size()) >= maximumNumberOfShots))
        return;
    m_shots.push_back(PhotoLibrary::shotFromPicture(PhotoLibrary::shared().takePicture()));
    update();
}

void CameraViewController::update()
{
    m_viewfinder->setImage(PhotoLibrary::shared().cameraPicture());
    bool full = maximumNumberOfShots > 0 && static_cast<int>(m_shots.size()) >= maximumNumberOfShots;
    m_shutter->setEnabled(!full);
    m_shutter->setAlpha(full ? 0.4 : 1);
    m_lastShot->setHidden(m_shots.empty());
    if (!m_shots.empty())
        m_lastShot->setImage(m_shots.back().thumbnail);
    m_bar.right->setEnabled(!m_shots.empty());
    // The done title carries the count, e.g. two shots give kDone followed by "(2)"; with none it
    // is the bare kDone.
    m_bar.right->setTitle(m_shots.empty() ? std::string(kDone) : format("%s(%d)", kDone, static_cast<int>(m_shots.size())));
}

void CameraViewController::finish()
{
    // Nothing to hand back, which matches the done button that update disables when the list is
    // empty.
    if (m_shots.empty())
        return;
    reportAndClose(*this, m_closing, [this] {
        if (auto d = delegate.lock())
            d->cameraDidFinishShooting(*this, m_shots);
    });
}

void CameraViewController::cancel()
{
    reportAndClose(*this, m_closing, [this] {
        if (auto d = delegate.lock())
            d->cameraDidCancel(*this);
    });
}

}
