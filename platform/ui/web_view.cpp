#include "platform/ui/web_view.h"

#include "platform/foundation/run_loop.h"
#include "platform/ui/text_measure.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool s_autoFinish = false;

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool isAddressCharacter(char c)
{
    if (std::isalnum(static_cast<unsigned char>(c)))
        return true;
    switch (c) {
    // Unreserved and reserved characters.
    case '-': case '.': case '_': case '~':
    case ':': case '/': case '?': case '#': case '[': case ']': case '@':
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
        return true;
    default:
        return false;
    }
}

// An absolute address: a scheme, a colon, then address characters and well-formed escapes only.
bool isLoadableAddress(const std::string& url)
{
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    for (size_t i = colon + 1; i < url.size(); ++i) {
        char c = url[i];
        if (c == '%') {
            if (i + 2 >= url.size() || !isHexDigit(url[i + 1]) || !isHexDigit(url[i + 2]))
                return false;
            i += 2;
            continue;
        }
        if (!isAddressCharacter(c))
            return false;
    }
    return true;
}

}

WebView::WebView() = default;

WebView::WebView(const Rect& frame)
    : View(frame)
{
}

void WebView::setAutoFinish(bool on) { s_autoFinish = on; }

bool WebView::autoFinish() { return s_autoFinish; }

std::shared_ptr<View> WebView::keepAlive() { return weak_from_this().lock(); }

void WebView::loadRequest(const std::string& url) { navigate(url, WebViewNavigationType::Other, std::nullopt); }

bool WebView::simulateNavigation(const std::string& url, WebViewNavigationType type)
{
    return navigate(url, type, std::nullopt);
}

bool WebView::navigate(const std::string& url, WebViewNavigationType type, std::optional<int> historyTarget)
{
    if (!isLoadableAddress(url))
        return false;
    auto guard = keepAlive();
    std::uint64_t id = ++m_navigationCount;
    if (auto delegate = m_delegate.lock(); delegate && !delegate->shouldStartLoadWithRequest(*this, url, type))
        return false;
    // The delegate started another navigation meanwhile: that one wins.
    if (m_navigationCount != id)
        return false;
    m_pending = PendingLoad { id, url, historyTarget };
    m_loadedAddresses.push_back(url);
    setNeedsDisplay();
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidStartLoad(*this);
    if (s_autoFinish && m_pending && m_pending->id == id) {
        if (auto weak = weak_from_this(); !weak.expired()) {
            RunLoop::main().post([weak, id] {
                auto view = std::static_pointer_cast<WebView>(weak.lock());
                if (view && view->m_pending && view->m_pending->id == id)
                    view->finishLoad();
            });
        }
    }
    return true;
}

bool WebView::finishLoad()
{
    if (!m_pending)
        return false;
    PendingLoad load = std::move(*m_pending);
    m_pending.reset();
    if (load.historyTarget) {
        m_historyIndex = *load.historyTarget;
    } else {
        m_history.resize(static_cast<size_t>(m_historyIndex + 1));
        m_history.push_back(load.url);
        m_historyIndex = static_cast<int>(m_history.size()) - 1;
    }
    setNeedsDisplay();
    auto guard = keepAlive();
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFinishLoad(*this);
    return true;
}

bool WebView::failLoad(int code, std::string description)
{
    if (!m_pending)
        return false;
    m_pending.reset();
    setNeedsDisplay();
    auto guard = keepAlive();
    if (auto delegate = m_delegate.lock())
        delegate->didFailLoadWithError(*this, WebLoadError { code, std::move(description) });
    return true;
}

void WebView::stopLoading()
{
    if (m_pending) {
        m_pending.reset();
        setNeedsDisplay();
    }
}

std::string WebView::requestURL() const
{
    if (m_pending)
        return m_pending->url;
    if (m_historyIndex >= 0)
        return m_history[static_cast<size_t>(m_historyIndex)];
    return {};
}

void WebView::reload()
{
    if (m_historyIndex >= 0)
        navigate(m_history[static_cast<size_t>(m_historyIndex)], WebViewNavigationType::Reload, m_historyIndex);
}

bool WebView::canGoBack() const { return m_historyIndex > 0; }

bool WebView::canGoForward() const
{
    return m_historyIndex >= 0 && static_cast<size_t>(m_historyIndex) + 1 < m_history.size();
}

void WebView::goBack()
{
    if (canGoBack())
        navigate(m_history[static_cast<size_t>(m_historyIndex - 1)], WebViewNavigationType::BackForward,
            m_historyIndex - 1);
}

void WebView::goForward()
{
    if (canGoForward())
        navigate(m_history[static_cast<size_t>(m_historyIndex + 1)], WebViewNavigationType::BackForward,
            m_historyIndex + 1);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script)
{
    m_evaluatedScripts.push_back(script);
    auto it = m_scriptResults.find(script);
    return it == m_scriptResults.end() ? std::string() : it->second;
}

void WebView::setScriptResult(const std::string& script, std::string result)
{
    m_scriptResults[script] = std::move(result);
}

void WebView::drawRect(Graphics& graphics, const Rect& rect)
{
    graphics.fillRect(rect, Color::white());
    std::string address = requestURL();
    if (address.empty() || rect.width <= 16)
        return;
    TextLayoutOptions options;
    options.width = rect.width - 16;
    options.maxHeight = std::max(rect.height - 16, 0.0);
    options.lineBreakMode = LineBreakMode::CharWrap;
    options.defaultFont = Font::systemFont(10);
    options.defaultColor = Color::gray();
    AttributedString text(address);
    Size size = TextMeasure::layout(text, options).size;
    graphics.drawText(text, { rect.x + 8, rect.y + 8, options.width, size.height }, options);
}

}
