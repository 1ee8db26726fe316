/*
 * Gives each test a fresh world and takes it down again. TemporaryHome makes a unique folder with
 * mkdtemp, points the home, keyring, URL opener and photo album settings at test values, and
 * reloads the user defaults and secure store; its destructor reloads them again, clears those
 * overrides and deletes the folder. resetSharedStateForTests puts the platform's shared objects
 * back, runs the resets registered through addSharedStateReset, and then clears the notification
 * centre, the main loop, the time zone, the screen and the HTTP transport. TestEnvironment's
 * constructor resets everything, then builds the home, manual clock, scripted transport and key
 * window in that order. Its destructor lets the window go, resets again and removes the home last.
 */
#include "platform/testing/test_environment.h"

#include "platform/foundation/bundle.h"
#include "platform/foundation/files.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/random.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/keyboard_manager.h"
#include "platform/ui/message_compose_view_controller.h"
#include "platform/ui/overlay_window.h"
#include "platform/ui/photo_library.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/photo_library.h"
#include "platform/ui/screen.h"
#include "platform/ui/status_indicator.h"
#include "platform/ui/text_input.h"
#include "platform/ui/web_view.h"
#include "platform/vendors/alipay_client.h"
#include "platform/vendors/push_client.h"
#include "platform/vendors/share_kit.h"
#include "platform/vendors/stand_in_answers.h"
#include "platform/vendors/unionpay_plugin.h"
#include "platform/vendors/wechat_client.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace platform {

namespace {

// Built on first use, so resets added from other static initialisers find the list already
// constructed.
std::vector<std::function<void()>>& registeredResets()
{
    // Never emptied, and entries are not checked for duplicates: a reset added twice runs twice on
    // every reset.
    static std::vector<std::function<void()>> resets;
    return resets;
}

void reloadStores()
{
    UserDefaults::standard().reloadForTests();
    SecureStore::standard().reloadForTests();
}

}

// ---- TemporaryHome ----

TemporaryHome::TemporaryHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pockabell-home-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable, NUL-terminated copy
    // above. On failure the errno is thrown and no setting has been overridden yet.
    if (!mkdtemp(name.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    m_path = name.data();
    Settings::overrideForTests("home", m_path);
    // Tests never reach the user's keyring or pictures: secrets stay in the home, the album is the samples.
    Settings::overrideForTests("keyring", Value("off"));
    // Nor a browser: http(s) addresses go to a program that does nothing (tests read Application::openedURLs).
    Settings::overrideForTests("url_opener", Value("true"));
    Settings::overrideForTests("photo_album_folder", Value(files::join(Image::resourceDirectory(), "sample_photos")));
    // The stores are reloaded only after every override above is in place.
    reloadStores();
}

TemporaryHome::~TemporaryHome()
{
    // The stores are reloaded while the overrides still hold, and only then are the overrides
    // cleared.
    reloadStores();
    Settings::clearOverrideForTests("home");
    Settings::clearOverrideForTests("keyring");
    Settings::clearOverrideForTests("url_opener");
    Settings::clearOverrideForTests("photo_album_folder");
    std::error_code ignored;
    // The error_code form keeps the destructor from throwing; a folder that cannot be removed is
    // left behind.
    std::filesystem::remove_all(m_path, ignored);
}

// ---- shared state ----

void addSharedStateReset(std::function<void()> reset)
{
    // Registered resets run in the order they were added.
    registeredResets().push_back(std::move(reset));
}

void resetSharedStateForTests()
{
    // The platform objects are reset first and the registered resets after them. The notification
    // centre and main loop are cleared only after both, so anything those resets post or schedule
    // is dropped as well.
    Animation::resetForTests();
    AlertView::resetForTests();
    ActionSheet::resetForTests();
    StatusIndicator::shared().resetForTests();
    OverlayWindow::resetForTests();
    TextInput::resetForTests();
    Pasteboard::general().resetForTests();
    MessageComposeViewController::resetForTests();
    // A fixed seed makes every test see the same random sequence.
    RandomSource::shared().seed(0);
    bundle::setLocalizedTableForTests(std::nullopt);
    Keyboard::shared().resetForTests();
    KeyboardManager::shared().resetForTests();
    Application::shared().resetForTests();
    ImageCache::shared().resetForTests();
    PhotoLibrary::shared().resetForTests();
    WebView::setAutoFinish(false);
    WebView::setPhoneLinkHandler(nullptr);
    PushClient::shared().resetForTests();
    ShareKit::shared().resetForTests();
    AlipayClient::shared().resetForTests();
    WeChatApi::shared().resetForTests();
    UPPayPlugin::resetForTests();
    for (auto& reset : registeredResets())
        reset();
    NotificationCenter::defaultCenter().resetForTests();
    RunLoop::main().resetForTests();
    TimeZone::setDeviceForTests(std::nullopt);
    resetScreenAndDevice();
    // With a null transport, requests go back to the network.
    HttpClient::shared().setTransport(nullptr);
}

// ---- TestEnvironment ----

TestEnvironment::TestEnvironment(Size screen, double clockStart)
{
    // Shared objects are reset before the settings, and the settings before any override below, so
    // nothing from an earlier test survives into these steps.
    resetSharedStateForTests();
    Settings::resetForTests();
    // Outside apps wait for the test instead of answering by themselves.
    for (const char* key : stand_ins::kAllKeys)
        Settings::overrideForTests(key, "");
    // Kept so the destructor can restore it if a test points images elsewhere.
    m_resourceDirectory = Image::resourceDirectory();
    m_home = std::make_unique<TemporaryHome>();
    // From here the app clock starts at `clockStart` (1000 seconds by default) and moves only
    // through advance().
    RunLoop::main().useManualClock(clockStart);
    RunLoop::main().setBackgroundInline(true);
    // The returned transport is kept so tests can script answers through transport().
    m_transport = ScriptedTransport::install();
    // The window comes last, after the home, clock and transport it may use.
    setScreenSize(screen);
}

TestEnvironment::~TestEnvironment()
{
    // The root page is detached before the window is dropped, so the pages are let go even if
    // something else still holds the window.
    if (m_window)
        m_window->setRootViewController(nullptr);
    m_window.reset();
    // Reset runs after the window is gone, so anything its pages left open or scheduled is cleared
    // too.
    resetSharedStateForTests();
    Settings::resetForTests();
    Image::setResourceDirectory(m_resourceDirectory);
    // The home goes last, because its destructor reloads the stores and deletes the folder after
    // everything else is back in place.
    m_home.reset();
}

void TestEnvironment::setScreenSize(Size screen)
{
    if (m_window)
        m_window->setRootViewController(nullptr);
    m_window.reset();
    // The size is set before the new window is made.
    Screen::main().setSize(screen);
    m_window = std::make_shared<Window>();
    m_window->makeKeyAndVisible();
}

}
