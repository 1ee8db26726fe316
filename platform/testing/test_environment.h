#pragma once

// One test's world, set up and taken down in one call each, so that no test can leave state behind for the
// next: a fresh home folder, the app clock on manual time, a screen of the chosen size with a key window,
// the scripted transport in the network's place, and every app-wide object back in its first state before
// and after.
//
// App-wide objects above the platform (the app's session store and the like) register their own reset once
// with addSharedStateReset(); resetSharedStateForTests() runs those too.
//
// Everything here is for tests; the app never calls it.

#include "platform/testing/scripted_transport.h"
#include "platform/testing/test_driver.h"
#include "platform/ui/geometry.h"
#include "platform/ui/window.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// A temporary home folder: the setting "home" points at it and the user defaults and the secure store start
// empty from it; destruction removes it with whatever the test wrote. While it lives, the keyring is off,
// the photo album is the sample photos and http(s) addresses go to a URL opener that does nothing.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& relative) const { return m_path + "/" + relative; }

private:
    std::string m_path;
};

// Puts every app-wide object back in its first state: alerts, sheets, toasts and overlay, animations,
// status indicator and bar, application object, image cache, notification centre, text input and keyboard,
// the outside clients (push, share, payment, pasteboard, message composer), the random source (seeded
// with 0), the localised texts (read from the resources again), the main loop
// (timers, posted tasks, back to the system clock), screen and device, the device time zone, the HTTP
// transport (the network again), then the registered resets.
void resetSharedStateForTests();
void addSharedStateReset(std::function<void()> reset);

class TestEnvironment {
public:
    // Resets everything, makes a fresh home, puts the clock on manual time at `clockStart` (seconds since
    // 1970) with background work run on the loop, installs a scripted transport and shows a key window on a
    // screen of `screen`.
    explicit TestEnvironment(Size screen = { 320, 568 }, double clockStart = 1000);
    // Drops the window and resets everything; the home goes last.
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // A new key window on a screen of this size (the old window and its pages are let go first).
    void setScreenSize(Size screen);

    const std::shared_ptr<Window>& window() const { return m_window; }
    const std::shared_ptr<ScriptedTransport>& transport() const { return m_transport; }
    TemporaryHome& home() { return *m_home; }
    TestDriver& driver() { return m_driver; }

private:
    std::unique_ptr<TemporaryHome> m_home;
    std::shared_ptr<ScriptedTransport> m_transport;
    std::shared_ptr<Window> m_window;
    std::string m_resourceDirectory;
    TestDriver m_driver;
};

}
