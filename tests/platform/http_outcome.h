#pragma once

// What one HTTP transfer reported, in order, for the tests of the client and its transports.

#include "platform/foundation/http_client.h"

#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct HttpOutcome {
    std::vector<std::string> events; // "started", "finished", "failed"
    std::optional<platform::HttpResponse> response;
    std::optional<platform::HttpError> error;

    bool done() const { return response || error; }

    // Starts the request on the shared client, recording into this outcome.
    std::shared_ptr<platform::HttpTransfer> start(platform::HttpRequest request)
    {
        platform::HttpCallbacks callbacks;
        callbacks.started = [this] { events.push_back("started"); };
        callbacks.finished = [this](platform::HttpResponse received) {
            events.push_back("finished");
            response = std::move(received);
        };
        callbacks.failed = [this](platform::HttpError received) {
            events.push_back("failed");
            error = std::move(received);
        };
        return platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
    }
};

}
