#pragma once

// "已返利": a list of goods already rebated, two sample rows, over a bar with the button "银行卡信息"
// (which has no action). It sends no request.

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <string>

namespace platform {
class Button;
}

class SellerHaveRebateVC
    : public platform::ViewController
    , public platform::TableViewDataSource
    , public platform::TableViewDelegate {
public:
    void viewDidLoad() override;

    void loadData() { }
    void creatTableView();
    void addFooterView();

    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    std::shared_ptr<platform::TableView> tableView;
    std::shared_ptr<platform::Button> bankCardButton;
};
