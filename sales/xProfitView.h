#pragma once

// The profit page, fourth of the main container's tab pages. For now a stand-in: an empty page; the
// profit issue fills it. Only the pager owns it.

#include "platform/ui/view.h"

#include <memory>

class MyShop_1_ViewController;

class xProfitView : public platform::View {
public:
    explicit xProfitView(const platform::Rect& frame)
        : View(frame)
    {
        setBackgroundColor(platform::Color::clear());
    }

    std::string className() const override { return "xProfitView"; }

    void setParentController(std::weak_ptr<MyShop_1_ViewController> parent) { m_parentController = std::move(parent); }
    std::shared_ptr<MyShop_1_ViewController> parentController() const { return m_parentController.lock(); }

private:
    std::weak_ptr<MyShop_1_ViewController> m_parentController;
};
