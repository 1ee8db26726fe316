/*
 * Supplies the behaviour every page shares. viewDidLoad paints the background and builds the title
 * bar, whose views are later found again by tag rather than by stored pointers. Requests go
 * through a RequestSlot with the page as a weakly held delegate. Reply handlers pass through
 * endedReply and acceptReply, which send an expired session to sessionExpired and other failures
 * to a message alert. Observer tokens and timers are kept in vectors so that the destructor can
 * remove and invalidate all of them.
 */
#include "core/xBaseViewController.h"

#include "core/TitleBar.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

bool isSystemVersion7OrLater()
{
    return Device::current().systemVersionNumber() >= 7;
}

// The status strip covers the status bar, which is taller on the larger screens.
double statusStripHeight(double screenHeight)
{
    // Screen heights other than these two exact values get 20 points.
    if (screenHeight == 667)
        return 23.4375;
    if (screenHeight == 736)
        return 25.875;
    return 20;
}

}

xBaseViewController::~xBaseViewController()
{
    auto& center = NotificationCenter::defaultCenter();
    // Only tokens still in m_observations are removed here, since stopObserving has already
    // removed the others.
    for (auto token : m_observations)
        center.removeObserver(token);
    for (auto& timer : m_timers)
        timer->invalidate();
    // m_requests cancels the running request silently on its own.
}

void xBaseViewController::viewDidLoad()
{
    // The base runs first so the view exists before its colour is set and the bar is added.
    ViewController::viewDidLoad();
    view()->setBackgroundColor(theme::pageBackground);
    createTitle();
}

void xBaseViewController::createTitle()
{
    Rect screen = Screen::main().bounds();
    bool version7 = isSystemVersion7OrLater();
    auto pageView = view();

    // A y of 20 leaves room for the status strip added next. Before version 7 the bar sits at the
    // top and no strip is made.
    auto bar = std::make_shared<TitleBar>(Rect { 0, version7 ? 20.0 : 0.0, screen.width, kTitleBarHeight });
    bar->setTag(kTitleBarTag);
    bar->setUserInteractionEnabled(true);
    bar->setBackgroundColor(theme::surface);
    pageView->addSubview(bar);

    if (version7) {
        auto strip = std::make_shared<ImageView>(Rect { 0, 0, screen.width, statusStripHeight(screen.height) });
        strip->setTag(kStatusStripTag);
        strip->setBackgroundColor(theme::surface);
        pageView->addSubview(strip);
    }

    // At y 43.5 with a height of 0.5, the line fills the last half point of the 44-point bar.
    auto line = std::make_shared<View>(Rect { 0, 43.5, screen.width, 0.5 });
    line->setBackgroundColor(theme::accent);
    bar->addSubview(line);

    auto title = std::make_shared<Label>(Rect { 0, 12, screen.width, 16 });
    title->setFont(theme::titleFont);
    title->setBackgroundColor(Color::clear());
    title->setTextColor(theme::titleText);
    title->setTextAlignment(TextAlignment::Center);
    title->setText("");
    title->setTag(kTitleLabelTag);
    title->setUserInteractionEnabled(true);
    bar->addSubview(title);
    bar->setTitleLabel(title);

    auto arrow = std::make_shared<ImageView>(Rect { 15, 11, 22, 22 });
    arrow->setImage(Image::named("ws_back.png"));
    bar->addSubview(arrow);

    // The 100-point button spans the bar's full height over the arrow. It captures the page
    // weakly, so the bar does not keep the page alive.
    auto back = std::make_shared<Button>(Rect { 0, 0, 100, kTitleBarHeight });
    back->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf()](Control&) {
        if (auto page = weak.lock())
            page->clickBackBtnDown();
    });
    bar->addSubview(back);
}

void xBaseViewController::setTitleName(const std::string& title)
{
    // The label is looked up by tag each time, and a missing view or one that is not a Label
    // leaves the call doing nothing.
    if (auto label = std::dynamic_pointer_cast<Label>(view()->viewWithTag(kTitleLabelTag)))
        label->setText(title);
}

void xBaseViewController::clickBackBtnDown()
{
    if (auto nav = navigationControllerIfOnTop())
        nav->popViewControllerAnimated(true);
}

std::shared_ptr<ImageView> xBaseViewController::titleBar()
{
    if (!isViewLoaded())
        return nullptr;
    return std::dynamic_pointer_cast<ImageView>(view()->viewWithTag(kTitleBarTag));
}

std::shared_ptr<Label> xBaseViewController::titleLabel()
{
    if (!isViewLoaded())
        return nullptr;
    return std::dynamic_pointer_cast<Label>(view()->viewWithTag(kTitleLabelTag));
}

std::shared_ptr<NavigationController> xBaseViewController::navigationControllerIfOnTop() const
{
    auto nav = navigationController();
    // The top page is compared by address with this page, so a covered or popped page gets null
    // and its back action pops nothing.
    if (!nav || nav->topViewController().get() != this)
        return nullptr;
    return nav;
}

const NetWebServiceRequest::Pointer& xBaseViewController::startRequest(NetWebServiceRequest::Pointer request,
    std::int64_t tag)
{
    return m_requests.keep(std::move(request), tag, delegateSelf());
}

const NetWebServiceRequest::Pointer& xBaseViewController::startRequestWithoutCancelling(
    NetWebServiceRequest::Pointer request, std::int64_t tag)
{
    return m_requests.keepWithoutCancelling(std::move(request), tag, delegateSelf());
}

std::weak_ptr<NetWebServiceRequestDelegate> xBaseViewController::delegateSelf()
{
    // Converts the page to the delegate base before weakening it. The weak pointer lasts only
    // while the page is owned elsewhere.
    std::shared_ptr<NetWebServiceRequestDelegate> delegate = self();
    return delegate;
}

ServerReply xBaseViewController::endedReply(const NetWebServiceRequest& request, std::string_view text)
{
    // The request is forgotten before the reply is read, so a handler that returns early on an
    // expired session leaves no request kept.
    requestEnded(request);
    auto reply = ServerReply::fromText(text);
    if (reply.sessionExpired())
        sessionExpired();
    return reply;
}

bool xBaseViewController::acceptReply(const ServerReply& reply, std::string_view networkText)
{
    if (reply.succeeded())
        return true;
    // A failed reply that flags an expired session never shows an alert. Any other failure shows
    // its message, or networkText when it has none.
    if (reply.sessionExpired())
        sessionExpired();
    else
        presentMessageAlert(reply.messageOr(networkText));
    return false;
}

void xBaseViewController::sessionExpired()
{
    // GETSESSION goes out first, then the progress indicator is hidden, so an indicator shown for
    // the failed request does not stay up.
    NotificationCenter::defaultCenter().post("GETSESSION");
    postHudHidden();
}

void xBaseViewController::postHudShow()
{
    NotificationCenter::defaultCenter().post("HUD_SHOW_NOTIFICATION");
}

void xBaseViewController::postHudHidden()
{
    NotificationCenter::defaultCenter().post("HUD_HIDDEN_NOTIFICATION");
}

NotificationCenter::Token xBaseViewController::observe(std::string name,
    std::function<void(const Notification&)> callback)
{
    auto token = NotificationCenter::defaultCenter().addObserver(weak_from_this(), std::move(name), std::move(callback));
    m_observations.push_back(token);
    return token;
}

void xBaseViewController::stopObserving(NotificationCenter::Token token)
{
    NotificationCenter::defaultCenter().removeObserver(token);
    std::erase(m_observations, token);
}

std::shared_ptr<Timer> xBaseViewController::scheduleTimer(double interval, bool repeats,
    std::function<void(Timer&)> callback)
{
    // Timers no longer valid are pruned first, so m_timers holds only live timers plus the new
    // one.
    std::erase_if(m_timers, [](auto& timer) { return !timer->isValid(); });
    auto timer = RunLoop::main().scheduleTimer(weak_from_this(), interval, repeats, std::move(callback));
    m_timers.push_back(timer);
    return timer;
}

std::shared_ptr<Timer> xBaseViewController::callAfter(double delay, std::function<void()> callback)
{
    std::erase_if(m_timers, [](auto& timer) { return !timer->isValid(); });
    auto timer = RunLoop::main().callAfter(weak_from_this(), delay, std::move(callback));
    m_timers.push_back(timer);
    return timer;
}
