// loopback_server: serves reply files on 127.0.0.1 for running the app against a local stand-in server.
//
//   loopback_server --port N --replies DIR [--prefix /api/1.0/] [--files DIR]
//
// A request for "<prefix>Store/Shop/List" is answered with DIR/Store.Shop.List.json (the action path with "/"
// replaced by "."), read afresh for every request, or with a variant of it chosen by the request's fields
// ("Store.Shop.List@pageindex=2.json"); a path outside the prefix is looked up the same way from its first
// segment. "${BASE}" in a reply becomes the server's own address. Other GET requests are answered with the
// file at that path below the files folder (default: the replies folder's "files" folder, when there is
// one), so pictures and pages named in replies load; the UnionPay front page without an amount is sent on to
// the one with the amount of its hand-over reply (tools/sample_unionpay.h). Paths without a file get 404. Every request's path and
// fields are printed, secret values (passwords, the token, codes)
// masked as the app masks its own log. tools/sample-replies/README.md describes the conventions.

#include "tools/loopback_server.h"
#include "tools/sample_cart.h"
#include "tools/sample_unionpay.h"

#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>

namespace {

void usage()
{
    std::cerr << "usage: loopback_server --port N --replies DIR [--prefix /api/1.0/] [--files DIR]\n";
}

}

int main(int argc, char** argv)
{
    int port = 0;
    std::filesystem::path replies;
    std::string prefix = "/api/1.0/";
    std::filesystem::path files;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        if (argument == "--port") {
            port = std::atoi(argv[++i]);
        } else if (argument == "--replies") {
            replies = argv[++i];
        } else if (argument == "--prefix") {
            prefix = argv[++i];
        } else if (argument == "--files") {
            files = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    if (replies.empty() || !std::filesystem::is_directory(replies)) {
        usage();
        return 2;
    }

    // Signals are taken by sigwait below; server threads inherit the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    if (files.empty() && std::filesystem::is_directory(replies / "files"))
        files = replies / "files";

    tools::LoopbackServer server;
    // The replies name the server's own address: known before it listens when the port is given, else
    // once it listens.
    auto serveFilesAt = [&](const std::string& base) {
        auto replyFiles = tools::replyFilesProvider(replies, prefix, base);
        auto staticFiles = files.empty() ? nullptr : tools::staticFilesProvider(files);
        // The cart follows what the app changes while it runs; the UnionPay front page shows the amount of
        // the hand-over reply sent before it.
        auto cart = std::make_shared<tools::SampleCart>(replies, prefix, base);
        auto unionPay = std::make_shared<tools::SampleUnionPay>();
        server.setReplyProvider([replyFiles, staticFiles, cart, unionPay](const tools::LoopbackRequest& request) {
            auto reply = cart->handle(request);
            if (!reply) {
                reply = replyFiles(request);
                if (reply)
                    unionPay->noteReply(*reply);
            }
            if (!reply)
                reply = unionPay->handle(request);
            if (!reply && staticFiles)
                reply = staticFiles(request);
            return reply;
        });
    };
    if (port != 0)
        serveFilesAt("http://127.0.0.1:" + std::to_string(port));

    std::mutex outputMutex;
    server.setRequestObserver([&](const tools::LoopbackRequest& request) {
        std::lock_guard lock(outputMutex);
        std::cout << tools::describeRequest(request);
        std::cout << std::flush;
    });

    if (!server.start(port)) {
        std::cerr << "loopback_server: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    if (port == 0)
        serveFilesAt(server.baseUrl());
    std::cout << "listening on " << server.baseUrl() << ", replies from " << replies.string();
    if (!files.empty())
        std::cout << ", files from " << files.string();
    std::cout << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
