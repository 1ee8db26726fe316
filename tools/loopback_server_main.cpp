// loopback_server: serves reply files on 127.0.0.1 for running the app against a local stand-in server.
//
//   loopback_server --port N --replies DIR [--prefix /api/1.0/]
//
// A request for "<prefix>Store/Shop/List" is answered with DIR/Store.Shop.List.json (the action path with "/"
// replaced by "."), read afresh for every request; a path outside the prefix is looked up the same way from
// its first segment. Paths without a file get 404. Every request's path and fields are printed.

#include "tools/loopback_server.h"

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
    std::cerr << "usage: loopback_server --port N --replies DIR [--prefix /api/1.0/]\n";
}

}

int main(int argc, char** argv)
{
    int port = 0;
    std::filesystem::path replies;
    std::string prefix = "/api/1.0/";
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

    tools::LoopbackServer server;
    server.setReplyProvider(tools::replyFilesProvider(replies, prefix));

    std::mutex outputMutex;
    server.setRequestObserver([&](const tools::LoopbackRequest& request) {
        std::lock_guard lock(outputMutex);
        std::cout << request.method << ' ' << request.path;
        if (!request.query.empty())
            std::cout << '?' << request.query;
        std::cout << '\n';
        for (const auto& [name, value] : request.fields)
            std::cout << "  " << name << ": " << value << '\n';
        for (const auto& part : request.parts) {
            if (part.isFile())
                std::cout << "  " << part.name << ": <file " << part.filename << ", " << part.contentType << ", "
                          << part.content.size() << " bytes>\n";
            else
                std::cout << "  " << part.name << ": " << part.content << '\n';
        }
        std::cout << std::flush;
    });

    if (!server.start(port)) {
        std::cerr << "loopback_server: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    std::cout << "listening on " << server.baseUrl() << ", replies from " << replies.string() << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
