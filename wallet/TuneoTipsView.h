#pragma once

// The partner-beans tips overlay the main container lays over itself after a login. For now a stand-in: a
// dimmed cover with a close button; the wallet issue fills the tips and the go button. Closing with the
// no-more-tips box ticked writes "tuneo_tips_show" = "0", so the overlay does not come back.

#include "platform/foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"

#include <memory>

class MyShop_1_ViewController;

class TuneoTipsView : public platform::View {
public:
    explicit TuneoTipsView(const platform::Rect& frame)
        : View(frame)
    {
        setBackgroundColor(platform::Color { 0, 0, 0, 0.6 });
        auto close = std::make_shared<platform::Button>(platform::Rect { frame.width - 60, 30, 44, 44 });
        close->setTitle("×");
        close->setTitleColor(platform::Color::white());
        close->setFont(platform::Font::systemFont(28));
        close->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Control&) { this->close(); });
        addSubview(close);
    }

    std::string className() const override { return "TuneoTipsView"; }

    void setParentController(std::weak_ptr<MyShop_1_ViewController> parent) { m_parentController = std::move(parent); }

    // The no-more-tips box.
    bool m_noMoreTips { false };

    void close()
    {
        if (m_noMoreTips) {
            auto& defaults = platform::UserDefaults::standard();
            defaults.setString("tuneo_tips_show", "0");
            defaults.synchronize();
        }
        removeFromSuperview();
    }

private:
    std::weak_ptr<MyShop_1_ViewController> m_parentController;
};
