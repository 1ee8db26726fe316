#pragma once

// The partner-beans promotion the main container lays over itself after a login: a dim layer (reaching
// 100 points below the pop-up, over the tab bar) with the promotion picture in the middle, on it a close
// button, a go button that opens the beans guide and a no-more-tips box. Closing with the box ticked stores
// "tuneo_tips_show" = "0" at once, so the promotion never comes back on this phone; go pushes the guide
// and closes the pop-up half a second later behind it, honouring the box the same way.
//
// The pop-up holds the container weakly. The delayed close ends with the pop-up and does nothing once
// the pop-up has been taken off the screen.

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

#include <memory>

namespace platform {
class Timer;
class ViewController;
}

class TuneoTipsView : public platform::View {
public:
    static constexpr double kCloseDelay = 0.5;
    static constexpr const char* kTipsShowKey = "tuneo_tips_show";

    explicit TuneoTipsView(const platform::Rect& frame);
    ~TuneoTipsView() override;

    // The container whose navigation stack receives the guide.
    std::weak_ptr<platform::ViewController> parentController;
    void setParentController(std::weak_ptr<platform::ViewController> parent) { parentController = std::move(parent); }

    // Ticks or clears the no-more-tips box.
    void noTipsAction();
    // Closes the pop-up, storing the refusal when the box is ticked.
    void exitBtnAction();
    // Opens the guide, then closes the pop-up after kCloseDelay.
    void goCategoryBtnAction();

    std::shared_ptr<platform::View> dimLayer;
    std::shared_ptr<platform::ImageView> pictureView;
    std::shared_ptr<platform::Button> closeButton;
    std::shared_ptr<platform::Button> goButton;
    std::shared_ptr<platform::Button> m_noTipsBtn;

private:
    std::shared_ptr<platform::Timer> m_closeTimer;
};
