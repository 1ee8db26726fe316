/*
 * Holds a web view in a table row and turns what the page reports into a row height. setModel
 * starts a load when the address is new. The delegate methods then read a height from a navigated
 * address or, once loading ends, from the page script. updateWebViewHeight resizes the web view
 * and passes the height to tuwenBlock. m_isLoad links the two delegate methods: after an address
 * has stated a height, the finished-load measurement is skipped.
 */
#include "commodity/S_CommodityTuwenCell.h"

#include "core/WebAddress.h"
#include "platform/foundation/readings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/ui/screen.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* kIdentifier = "TuwenCell";
constexpr const char* kHeightScript = "document.body.scrollHeight";
constexpr std::size_t kDefaultMaxHeight = 20000;

// The height an address states after its last "#": digits only, from 1 up to the bound.
std::optional<int> statedHeight(const std::string& url)
{
    auto hash = url.rfind('#');
    if (hash == std::string::npos)
        return std::nullopt;
    std::string digits = url.substr(hash + 1);
    // Leading zeros pass, and at most nine digits keep stoul in range: "#0640" gives 640, "#0" is
    // refused by the lower bound below and "#12px" by the digit check.
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    auto height = static_cast<std::size_t>(std::stoul(digits));
    if (height < 1 || height > Settings::current().count("max_web_row_height", kDefaultMaxHeight))
        return std::nullopt;
    return static_cast<int>(height);
}

}

S_CommodityTuwenCell::S_CommodityTuwenCell()
    : TableViewCell(TableViewCellStyle::Default, kIdentifier)
{
    Rect screen = Screen::main().bounds();
    m_webView = std::make_shared<WebView>(Rect { 0, 0, screen.width, screen.height });
    m_webView->setScalesPageToFit(true);
    m_webView->setBackgroundColor(Color::clear());
    m_webView->setScrollEnabled(false);
    contentView()->addSubview(m_webView);
    setClipsToBounds(true);
}

std::shared_ptr<S_CommodityTuwenCell> S_CommodityTuwenCell::CommodityTuwenCellWithTableView(TableView& tableView)
{
    if (auto cell = std::dynamic_pointer_cast<S_CommodityTuwenCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier)))
        return cell;
    return std::make_shared<S_CommodityTuwenCell>();
}

void S_CommodityTuwenCell::setModel(std::shared_ptr<S_CommodityMsgModel> model)
{
    m_model = std::move(model);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_webView->setDelegate(std::weak_ptr<WebViewDelegate>(std::static_pointer_cast<S_CommodityTuwenCell>(shared_from_this())));
    std::string address = m_model ? stringOrEmpty(m_model->url) : std::string();
    // m_loadedAddress starts as nullopt, so the first call proceeds even with an empty address,
    // which then reports 0 below.
    if (m_loadedAddress == address)
        return;
    m_loadedAddress = address;
    if (!isWebAddress(address)) {
        // Nothing to show: the row closes, after the table has finished asking for its rows.
        RunLoop::main().post([weak = std::weak_ptr<S_CommodityTuwenCell>(std::static_pointer_cast<S_CommodityTuwenCell>(shared_from_this()))] {
            if (auto cell = weak.lock())
                cell->updateWebViewHeight(0);
        });
        return;
    }
    m_webView->loadRequest(address);
}

void S_CommodityTuwenCell::updateWebViewHeight(int height)
{
    m_webView->setFrame({ 0, 0, Screen::main().bounds().width, static_cast<double>(height) });
    // Without a callback only the web view's frame changes, and the row is not told.
    if (tuwenBlock)
        tuwenBlock(height);
}

bool S_CommodityTuwenCell::shouldStartLoadWithRequest(WebView&, const std::string& url, WebViewNavigationType)
{
    if (auto height = statedHeight(url)) {
        m_isLoad = true;
        updateWebViewHeight(*height);
    }
    // Navigation always proceeds; an address stating a height only adds a report and sets
    // m_isLoad.
    return true;
}

void S_CommodityTuwenCell::webViewDidFinishLoad(WebView& webView)
{
    // Once any address has stated a height, this returns, so the script's value never replaces it.
    if (m_isLoad)
        return;
    updateWebViewHeight(intValue(webView.stringByEvaluatingJavaScriptFromString(kHeightScript)));
}
