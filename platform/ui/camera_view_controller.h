#pragma once

// The camera page of the photo picker: what the camera sees fills the page; the round shutter button takes
// a shot (a thumbnail and the picture fitted to the screen, see PhotoLibrary), up to maximumNumberOfShots
// (0: no limit; the shutter turns off at the limit). "完成(n)" hands the shots back in the order taken,
// "取消" hands back none; either way the page then dismisses itself. Present it modally, and only when
// the camera is available; its delegate is held weakly.

#include "platform/ui/photo_grid_view.h"
#include "platform/ui/photo_library.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <vector>

namespace platform {

class CameraViewController;

class CameraViewControllerDelegate {
public:
    virtual ~CameraViewControllerDelegate() = default;
    virtual void cameraDidFinishShooting(CameraViewController&, const std::vector<CameraShot>&) { }
    virtual void cameraDidCancel(CameraViewController&) { }
};

class CameraViewController : public ViewController {
public:
    CameraViewController() = default;

    int maximumNumberOfShots { 0 };
    std::weak_ptr<CameraViewControllerDelegate> delegate;

    void viewDidLoad() override;

    const std::vector<CameraShot>& shots() const { return m_shots; }
    std::shared_ptr<Button> shutterButton() const { return m_shutter; }
    std::shared_ptr<Button> doneButton() const { return m_bar.right; }
    std::shared_ptr<Button> cancelButton() const { return m_bar.left; }

private:
    void shoot();
    void update();
    void finish();
    void cancel();

    PhotoPageBar m_bar;
    std::shared_ptr<ImageView> m_viewfinder;
    std::shared_ptr<ImageView> m_lastShot;
    std::shared_ptr<Button> m_shutter;
    std::vector<CameraShot> m_shots;
    bool m_closing { false };
};

}
