#pragma once

#include <cstdint>
#include <string>

class NetWebServiceRequest;

// A transport failure or a reply with an HTTP status other than 200.
struct NetWebServiceError {
    static constexpr const char* kDomain = "NetWebServiceRequestErrorDomain";

    std::string domain { kDomain };
    std::int64_t code { 0 };
    std::string localizedDescription;
};

// What a page hears from its request. Finished is required; the others are optional and do
// nothing unless the page overrides them.
class NetWebServiceRequestDelegate {
public:
    virtual ~NetWebServiceRequestDelegate() = default;

    // The server answered with HTTP status 200. `responseData` is always empty.
    virtual void netRequestFinished(NetWebServiceRequest& request, const std::string& finishedInfoToResult,
        const std::string& responseData)
        = 0;

    virtual void netRequestFailed(NetWebServiceRequest& /*request*/, const NetWebServiceError& /*error*/) { }

    virtual void netRequestStarted(NetWebServiceRequest& /*request*/) { }
};
