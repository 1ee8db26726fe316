#pragma once

#include "core/NetWebServiceRequestDelegate.h"
#include "core/RequestSlot.h"
#include "core/ServerReply.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/view_controller.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ImageView;
class Label;
class NavigationController;
class Timer;
}

// The page every screen of the app builds on: a light grey page with a white title bar along the top
// (a pink accent line at its bottom, a centred title and a back arrow at the left). The back arrow calls
// clickBackBtnDown(), which pops the page; pages replace it by overriding.
//
// A page also owns what it starts:
//  - its server request (startRequest); the page is the request's delegate, so a page that sends
//    requests overrides netRequestFinished (and netRequestFailed where it reports failures) and tells
//    them apart by tag;
//  - its notification observers (observe) and its timers and delayed calls (scheduleTimer, callAfter).
// When the page is destroyed its request is cancelled without a callback, its observers are removed and
// its timers invalidated.
//
// Pages are made with std::make_shared and set up in viewDidLoad, after calling this class's one:
//
//     void MyPage::viewDidLoad()
//     {
//         xBaseViewController::viewDidLoad();
//         setTitleName("我的页面");
//         ...
//     }
class xBaseViewController
    : public platform::ViewController
    , public NetWebServiceRequestDelegate {
public:
    // Tags of the title bar's views.
    static constexpr int kTitleBarTag = 300;
    static constexpr int kStatusStripTag = 299;
    static constexpr int kTitleLabelTag = 298;

    // Height of the title bar, and of the area (status bar and title bar) above a page's content on
    // system version 7 and later.
    static constexpr double kTitleBarHeight = 44;
    static constexpr double kTopAreaHeight = 64;

    xBaseViewController() = default;
    ~xBaseViewController() override;

    // The page's background becomes "f4f4f4", then the title bar is built.
    void viewDidLoad() override;

    // Builds the title bar: the bar (tag 300; at y 20 on system version 7 and later, else at y 0), the
    // white status strip above it (tag 299, version 7 and later only), the accent line, the title label
    // (tag 298), the back arrow "ws_back.png" and the back button over it.
    virtual void createTitle();

    // Shows the text in the title label (loading the view first when needed). The text is not kept
    // anywhere else.
    void setTitleName(const std::string& title);

    // The back button's action: pops this page, animated, when it is the top page of its navigation
    // stack; otherwise nothing.
    virtual void clickBackBtnDown();

    // The views of the title bar; null before the view is loaded.
    std::shared_ptr<platform::ImageView> titleBar();
    std::shared_ptr<platform::Label> titleLabel();

    // The request the page keeps, if any.
    const NetWebServiceRequest::Pointer& runningRequest() const { return m_requests.runningRequest(); }

    // Requests: nothing happens unless the page overrides these.
    void netRequestFinished(NetWebServiceRequest&, const std::string&, const std::string&) override { }

protected:
    // The navigation controller whose top page this page is; none when the page is not on a navigation
    // stack (or no longer: popped pages keep their link until the transition ends) or is covered by
    // another page. Back actions go through it so that a late call never takes other pages away.
    std::shared_ptr<platform::NavigationController> navigationControllerIfOnTop() const;

    // Cancels the kept request, then keeps `request` with the tag and this page as its delegate.
    const NetWebServiceRequest::Pointer& startRequest(NetWebServiceRequest::Pointer request, std::int64_t tag);
    // For the pages whose behaviour is to start a request without cancelling the one running.
    const NetWebServiceRequest::Pointer& startRequestWithoutCancelling(NetWebServiceRequest::Pointer request,
        std::int64_t tag);
    // Cancels the kept request, if any.
    void cancelRequest() { m_requests.clearRequest(); }
    // Forgets a request that has ended; reply handlers call it first.
    void requestEnded(const NetWebServiceRequest& request) { m_requests.finished(request); }
    // The opening of every reply handler (RequestSlot::endedReply): forgets the request and reads its
    // reply; on an expired session it has asked for a new login already, and the handler only returns.
    ServerReply endedReply(const NetWebServiceRequest& request, std::string_view text, ReplyOpening how = {})
    {
        return m_requests.endedReply(request, text, how);
    }

    // The reply conventions. acceptReply returns true for result code 1000. For any other code it
    // applies the convention and returns false: 1009 calls sessionExpired(); every other code shows the
    // reply's Message in the one-button message alert (the page's network text when it has none).
    bool acceptReply(const ServerReply& reply, std::string_view networkText = kNetworkPoorText);
    // The session has expired: posts "GETSESSION" and "HUD_HIDDEN_NOTIFICATION". The request that met
    // it is not repeated.
    void sessionExpired();

    // The app's progress indicator, shown and hidden by the application delegate.
    static void postHudShow();
    static void postHudHidden();

    // Observes a notification for as long as the page lives. The callback may use the page freely.
    platform::NotificationCenter::Token observe(std::string name,
        std::function<void(const platform::Notification&)> callback);
    void stopObserving(platform::NotificationCenter::Token token);

    // A timer and a delayed call that end with the page.
    std::shared_ptr<platform::Timer> scheduleTimer(double interval, bool repeats,
        std::function<void(platform::Timer&)> callback);
    std::shared_ptr<platform::Timer> callAfter(double delay, std::function<void()> callback);

    // This page as a shared pointer of its own class.
    template<typename T = xBaseViewController>
    std::shared_ptr<T> self()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template<typename T = xBaseViewController>
    std::weak_ptr<T> weakSelf()
    {
        return self<T>();
    }

private:
    std::weak_ptr<NetWebServiceRequestDelegate> delegateSelf();

    RequestSlot m_requests;
    std::vector<platform::NotificationCenter::Token> m_observations;
    std::vector<std::shared_ptr<platform::Timer>> m_timers;
};
