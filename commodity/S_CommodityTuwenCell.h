#pragma once

// The graphic-detail row of the commodity detail page: a web page inside the table, without scrolling of
// its own, that reports how high it is so that the page can give the row that height.
//
// The height comes from one of two places: a navigation to an address ending in "#<height>" (a page
// stating its own height), or, when a load finishes and no such address was seen, the page's
// "document.body.scrollHeight". Only a whole number from 1 up to the setting "max_web_row_height"
// (20000 when absent) counts as a stated height; any other "#..." is an ordinary address. The page is
// loaded again only when the row gets a new address, so reloading the table after a height report does
// not start another load. An address that is not an http or https address loads nothing and reports
// the height 0.

#include "commodity/S_CommodityDetailModel.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/web_view.h"

#include <functional>
#include <memory>

class S_CommodityTuwenCell
    : public platform::TableViewCell
    , public platform::WebViewDelegate {
public:
    S_CommodityTuwenCell();

    // A cell from the table's reuse queue under "TuwenCell", or a new one.
    static std::shared_ptr<S_CommodityTuwenCell> CommodityTuwenCellWithTableView(platform::TableView& tableView);

    // Keeps the model and loads its `url` when it differs from the address loaded last.
    void setModel(std::shared_ptr<S_CommodityMsgModel> model);
    const std::shared_ptr<S_CommodityMsgModel>& model() const { return m_model; }
    void setTuwenBlock(std::function<void(int)> block) { tuwenBlock = std::move(block); }

    // Gives the web view the height and reports it.
    void updateWebViewHeight(int height);

    bool shouldStartLoadWithRequest(platform::WebView& webView, const std::string& url,
        platform::WebViewNavigationType type) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;

    std::shared_ptr<platform::WebView> m_webView;
    bool m_isLoad { false };
    std::function<void(int)> tuwenBlock;

private:
    std::shared_ptr<S_CommodityMsgModel> m_model;
    std::optional<std::string> m_loadedAddress;
};
