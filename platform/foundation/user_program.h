#pragma once

// Programs the app starts for the user (the desktop's URL opener, platform/ui/application.h). They start as
// the user would have started them, not as the app runs, and the app reaps them without waiting for them.
//
// Such a program gets:
// - the user's file-mode mask (files::userUmask()), not the app's 077;
// - every signal at its default disposition and none blocked, not the app's ignored SIGPIPE;
// - the app's environment without any PB_ variable (the app's settings, some of them secret);
// - /dev/null as its input and both outputs: what it prints (and a browser it starts may print for hours)
//   reaches neither the app's output nor a pipe the app would have to keep draining;
// - none of the app's other descriptors, and a session of its own, so it may outlive the app.
// It runs without a shell, with `arguments` after its name; `program` is looked up in PATH when it names no
// folder.
//
// Reaping: one poll source on the main loop watches every such program through a process descriptor
// (pidfd_open); no thread waits. When one ends, `ended` runs on the main loop with why it failed ("exit
// status 1", "ended by signal 9"), empty for a success. Where the system gives no process descriptor, the
// loop looks at least once a second.
//
// Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Starts the program; empty when it started, else why not ("No such file or directory").
std::string startUserProgram(const std::string& program, const std::vector<std::string>& arguments,
    std::function<void(const std::string& failure)> ended);

}
