#pragma once

// The first-run guide: four full-screen pictures paged sideways, shown once on the very first start.
// A tap on the last picture, or pulling the last page more than 10 points further left, pushes the login
// page, once. While "boot_animation" is "1" the launch picture lies over the guide at load and slides out
// to the left.

#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <string>

class BootPageViewController
    : public platform::ViewController
    , public platform::ScrollViewDelegate {
public:
    static constexpr int kPageCount = 4;
    static constexpr int kCoverTag = 211;
    static constexpr double kCoverSlideDuration = 0.8;
    // How far past the last page a pull must go to start the app.
    static constexpr double kPullPastEnd = 10;

    void viewDidLoad() override;

    // The picture of a base name for the screen's height: "_4" (480), "_5" (568), "_6" (667) or "_6p"
    // (any other height) and ".jpg".
    static std::string fullScreenImageName(const std::string& base);

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void startUse();
    void BootAnimation();

    std::shared_ptr<platform::ScrollView> myScroll;
    bool m_bPushed { false };
};
