// Pockabell: until the start-up and the screens arrive, the app performs one signed exchange with
// the configured server and leaves the request log on the terminal.

#include "core/NetWebServiceRequest.h"
#include "core/SecurityUtil.h"
#include "core/ServerReply.h"
#include "platform/crypto.h"
#include "platform/readings.h"
#include "platform/run_loop.h"
#include "platform/system_log.h"

#include <cstdio>
#include <memory>

namespace {

class ExchangeReporter final : public NetWebServiceRequestDelegate {
public:
    bool done { false };
    int exitCode { 0 };

    void netRequestFinished(NetWebServiceRequest&, const std::string& text, const std::string&) override
    {
        auto reply = ServerReply::fromText(text);
        if (reply.succeeded() && reply.data().isString()) {
            auto cipher = platform::base64Decode(reply.data().asString());
            auto time = cipher ? SecurityUtil::decryptAESData(*cipher, SecurityUtil::appAESKey()) : std::nullopt;
            std::printf("server time: %s\n", time ? time->c_str() : "(unreadable)");
        } else {
            std::printf("server answered with result code %lld\n", static_cast<long long>(reply.code));
            exitCode = 1;
        }
        done = true;
    }

    void netRequestFailed(NetWebServiceRequest&, const NetWebServiceError& error) override
    {
        std::printf("request failed: %s %lld %s\n", error.domain.c_str(), static_cast<long long>(error.code),
            error.localizedDescription.c_str());
        exitCode = 1;
        done = true;
    }
};

}

int main()
{
    auto reporter = std::make_shared<ExchangeReporter>();
    auto request = NetWebServiceRequest::requestActionURL("SoapApiServer/AppStart/ServerTime", platform::Value::object());
    request->setTag(1);
    request->setDelegate(reporter);
    platform::RunLoop::main().runUntil([&] { return reporter->done; }, 60);
    if (!reporter->done) {
        std::printf("no answer from the server\n");
        return 1;
    }
    return reporter->exitCode;
}
