#pragma once

// A canned reply of the test peers: what the scripted transport (inside the test process) or the loopback
// server (on a socket) does with one request. Both read the same reply; a peer that cannot do what a kind
// asks does the nearest thing it can, as said at the kind.
//
//     CannedReply::text(R"({"ResultCode":1000})")            // 200 with a JSON body
//     CannedReply::withStatus(500, "Server Broke")           // another status, with a reason of its own
//     CannedReply::noConnection()                            // a transport failure
//     CannedReply::text("{}").after(2)                       // the same, two seconds later

#include "platform/foundation/http_client.h"

#include <string>

namespace platform {

struct CannedReply {
    enum class Kind {
        Answer,  // a response with status, headers and body
        Failure, // a transport failure with `error` (the loopback server closes the connection instead)
        Stall,   // no answer: the scripted transport fails with a time-out once the request's own timeout
                 // has passed on the app clock; the loopback server closes the connection when it stops
        Drop,    // the connection closes without an answer (the scripted transport: a connection lost)
    };

    Kind kind = Kind::Answer;
    int status = 200;
    std::string reason; // empty: the usual phrase of the status (the loopback server writes any other raw)
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    HttpTextPairs headers; // further response headers
    HttpError error;       // of a failure
    bool connects = true;  // a failure after the connection was made ("started" is reported first)
    double delay = 0;      // seconds before the answer or failure (on the app clock in the scripted transport)
    double trickle = 0;    // loopback server: seconds between single bytes of the body (the reply then goes out raw)
    bool raw = false;      // loopback server: written to the connection as given, never compressed

    static CannedReply text(std::string body, std::string contentType = "application/json; charset=utf-8");
    static CannedReply withStatus(int status, std::string reason = {}, std::string body = {});
    // The server cannot be reached: code 1, before any connection.
    static CannedReply noConnection();
    // The connection breaks before the reply is complete: code 1, after "started".
    static CannedReply connectionLost();
    static CannedReply failure(HttpError error);
    static CannedReply stall();
    static CannedReply drop();
    CannedReply after(double seconds) &&;
    // Sends the body one byte at a time, `seconds` apart.
    CannedReply trickled(double seconds) &&;
    // Packs the body with gzip and says so in "Content-Encoding".
    CannedReply gzipped() &&;
};

}
