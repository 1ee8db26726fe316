#pragma once

// The side menu of the main container: the store's logo and name above seven account entries (help,
// profile, feedback, password, version, cache, logout) on a dark background. Each entry calls an operation
// of the container, which does the rest; a tap on the logo opens the shop editor. Laid out in the
// 320-point design and scaled for the screen.

#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

#include <array>
#include <memory>
#include <string>

class MyShop_1_ViewController;

class xSidebarView
    : public platform::View
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    static constexpr int kEntryCount = 7;
    static constexpr int kLogoTag = 150;
    static constexpr int kNameTag = 926;
    static constexpr int kTableTag = 9500;
    static constexpr int kFirstButtonTag = 10000;
    static constexpr double kRowHeight = 45;

    // Made through create(), which builds the menu for the frame.
    static std::shared_ptr<xSidebarView> create(const platform::Rect& frame);

    void setParentController(std::weak_ptr<MyShop_1_ViewController> parent) { m_parentController = std::move(parent); }

    const std::array<std::string, kEntryCount> m_arrLeftMenuTitles { "新手帮助", "我的资料", "反馈咨询", "修改密码",
        "版本信息", "清除缓存", "注销账户" };
    const std::array<std::string, kEntryCount> m_arrLeftMenuImagesNormal { "新手帮助.png", "我的资料.png", "反馈.png",
        "修改密码.png", "在线升级.png", "清除缓存.png", "注销.png" };

    // Reads the logo and the name from the session store again.
    void updateHeadIcon();
    void editMyStore();
    // An entry's button: by its tag, 10000 to 10006, the container operation; other tags nothing.
    void btnMenuAction(int tag);

    std::shared_ptr<platform::TableView> table() const { return m_table; }

    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
        const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView& tableView, int section) override;

private:
    explicit xSidebarView(const platform::Rect& frame);
    void build();
    std::shared_ptr<platform::TableViewCell> cellforMenu(platform::TableView& tableView, const platform::IndexPath& indexPath);

    std::weak_ptr<MyShop_1_ViewController> m_parentController;
    std::shared_ptr<platform::TableView> m_table;
};
