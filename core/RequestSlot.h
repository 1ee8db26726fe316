#pragma once

#include "core/NetWebServiceRequest.h"
#include "core/ServerReply.h"

#include <memory>
#include <string_view>

// How a reply handler opens its reply (RequestSlot::endedReply).
struct ReplyOpening {
    // The app's progress indicator goes as soon as the reply arrives: the page showed it for the request.
    bool hideHud = false;
    // An expired session asks for a new login ("GETSESSION") and hides the progress indicator; pages
    // that leave the indicator alone only ask for the login.
    bool hideHudOnExpiry = true;
};

// The steps every page repeats for its one request: cancel the kept request, build the new one,
// tag it, make the page its delegate and keep it. Destroying the slot cancels the request silently.
class RequestSlot {
public:
    RequestSlot() = default;
    RequestSlot(const RequestSlot&) = delete;
    RequestSlot& operator=(const RequestSlot&) = delete;
    ~RequestSlot() { clearRequest(); }

    // Cancels and forgets the running request, if any.
    void clearRequest()
    {
        if (m_runningRequest) {
            m_runningRequest->cancel();
            m_runningRequest.reset();
        }
    }

    // Keeps `request` as the running one after cancelling the previous one.
    const NetWebServiceRequest::Pointer& keep(NetWebServiceRequest::Pointer request, std::int64_t tag,
        std::weak_ptr<NetWebServiceRequestDelegate> delegate)
    {
        clearRequest();
        request->setTag(tag);
        request->startAsynchronous();
        request->setDelegate(std::move(delegate));
        m_runningRequest = std::move(request);
        return m_runningRequest;
    }

    // Keeps `request` without cancelling the one already running (pages that allow that keep only
    // the newest reference; the older transfer still ends in its callback).
    const NetWebServiceRequest::Pointer& keepWithoutCancelling(NetWebServiceRequest::Pointer request,
        std::int64_t tag, std::weak_ptr<NetWebServiceRequestDelegate> delegate)
    {
        request->setTag(tag);
        request->startAsynchronous();
        request->setDelegate(std::move(delegate));
        if (m_runningRequest)
            m_overtaken.push_back(std::move(m_runningRequest));
        m_runningRequest = std::move(request);
        return m_runningRequest;
    }

    // Forgets a request that has ended (called from the reply handlers).
    void finished(const NetWebServiceRequest& request)
    {
        if (m_runningRequest.get() == &request) {
            m_runningRequest.reset();
            return;
        }
        std::erase_if(m_overtaken, [&](const auto& kept) { return kept.get() == &request; });
    }

    // The opening of every reply handler: forgets the ended request, hides the progress indicator when
    // asked to and reads the reply. An expired session asks for a new login here already; the handler
    // then only does its own clean-up and returns (reply.sessionExpired()).
    ServerReply endedReply(const NetWebServiceRequest& request, std::string_view text, ReplyOpening how = {});

    const NetWebServiceRequest::Pointer& runningRequest() const { return m_runningRequest; }

private:
    NetWebServiceRequest::Pointer m_runningRequest;
    std::vector<NetWebServiceRequest::Pointer> m_overtaken;
};
