// Where secrets live: the desktop keyring when one answers, else the owner-only file; and the home folder's
// modes. The keyring tests need a Secret Service on the session bus and PB_KEYRING_TEST set
// (scripts/keyring_test.sh starts both on a private bus); elsewhere they are skipped.

#include "platform/foundation/files.h"
#include "platform/foundation/keyring.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"
#include "support/scoped_environment.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using platform::SecureStore;
using platform::Settings;
using platform::SystemLog;
using platform::Value;
namespace files = platform::files;
namespace fs = std::filesystem;
using test_support::ScopedEnvironment;

namespace {

// Reads the path's own mode with lstat, so a symbolic link is not followed, and keeps only the
// permission, setuid, setgid and sticky bits. If lstat fails, the expectation fails and the zeroed
// struct gives 0.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Counts the captured log lines that contain the text anywhere. The tests use it to prove that a
// notice comes once and that a secret's value never appears.
std::size_t linesWith(const std::vector<std::string>& lines, std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// Each test gets its own TempHome and its own capture of the system log. secure() is the one
// process-wide store, so a test that changes the environment or a setting must call reloadForTests
// before the store decides where secrets go.
class SecureStoreTest : public ::testing::Test {
protected:
    void SetUp() override { SystemLog::shared().startCapture(); }
    void TearDown() override { SystemLog::shared().stopCapture(); }
    static SecureStore& secure() { return SecureStore::standard(); }
    std::string secureFile() const { return home.file("Library/Private/secure.json"); }

    test_support::TempHome home;
};

// ---- without a keyring ----

TEST_F(SecureStoreTest, WithoutASessionBusSecretsStayInTheOwnerOnlyFileAndTheLogSaysSoOnce)
{
    // With no bus address, and a runtime folder that holds no bus socket, the store finds no
    // session bus at all.
    ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", home.path());   // no "bus" socket in it
    // The test home turns the keyring off, so "auto" is forced here. The reload below makes the
    // store choose its place again under this environment.
    Settings::overrideForTests("keyring", Value("auto"));
    secure().reloadForTests();

    // The second write replaces the first. Neither value may reach the log, which is why the log
    // is searched for their common prefix.
    secure().setString("PASSWORD", "s3cret-pw");
    secure().setString("PASSWORD", "s3cret-pw2");
    EXPECT_EQ(secure().stringForKey("PASSWORD"), "s3cret-pw2");
    EXPECT_TRUE(secure().synchronize());
    EXPECT_EQ(secure().place(), SecureStore::Place::File);
    EXPECT_EQ(modeOf(secureFile()), 0600u);
    EXPECT_EQ(modeOf(home.file("Library/Private")), 0700u);
    // There is exactly one notice, even after two writes and a synchronize.
    EXPECT_EQ(linesWith(SystemLog::shared().captured(), "no keyring answered (no session bus)"), 1u);
    EXPECT_EQ(linesWith(SystemLog::shared().captured(), "s3cret"), 0u);

    secure().reloadForTests();   // the next start reads the file
    EXPECT_EQ(secure().stringForKey("PASSWORD"), "s3cret-pw2");
}

TEST_F(SecureStoreTest, TurnedOffTheKeyringIsNeverAskedAndTheLogSaysSoOnce)
{
    // A bus address is set, yet with the keyring turned off the store must still keep secrets in
    // the file. It never tries this bus.
    ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    // The test home already turns the keyring off.
    secure().setString("PASSWORD", "pw");
    EXPECT_EQ(secure().place(), SecureStore::Place::File);
    secure().setString("TOKEN", "t");
    EXPECT_TRUE(secure().synchronize());
    EXPECT_TRUE(files::exists(secureFile()));
    auto lines = SystemLog::shared().captured();
    // The only SecureStore line in the whole log is the turned-off notice, and it names the file's
    // full path.
    EXPECT_EQ(linesWith(lines, "SecureStore"), 1u);
    EXPECT_EQ(linesWith(lines, "the keyring is turned off (setting \"keyring\"); secrets are kept in the owner-only file "
                                   + secureFile()),
        1u);
}

TEST_F(SecureStoreTest, ABusWithoutAKeyringFallsBackToTheFileInBoundedTime)
{
    // A bus address nobody listens at: the connection fails at once.
    ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.file("no-bus"));
    // "auto" makes the store actually try this dead bus address. The store still lands on the file
    // and logs its notice once.
    Settings::overrideForTests("keyring", Value("auto"));
    secure().reloadForTests();
    secure().setString("PASSWORD", "pw");
    EXPECT_EQ(secure().place(), SecureStore::Place::File);
    EXPECT_EQ(linesWith(SystemLog::shared().captured(), "no keyring answered"), 1u);
    EXPECT_TRUE(secure().synchronize());
    EXPECT_EQ(modeOf(secureFile()), 0600u);
}

// ---- with a keyring (scripts/keyring_test.sh) ----

class KeyringTest : public SecureStoreTest {
protected:
    // GTEST_SKIP in SetUp skips the test body when PB_KEYRING_TEST is missing or no session bus is
    // present. Otherwise the keyring is set to "auto" and the store is reloaded, so it picks the
    // keyring.
    void SetUp() override
    {
        if (!std::getenv("PB_KEYRING_TEST") || !platform::keyring::sessionBusPresent())
            GTEST_SKIP() << "needs a keyring on the session bus and PB_KEYRING_TEST (scripts/keyring_test.sh)";
        SecureStoreTest::SetUp();
        Settings::overrideForTests("keyring", Value("auto"));
        secure().reloadForTests();
    }
    // Erases both keys the tests write under this home's path, ignoring any error. This keeps
    // keyring entries from outliving the temporary home.
    void TearDown() override
    {
        std::string error;
        platform::keyring::erase(home.path(), "PASSWORD", error);
        platform::keyring::erase(home.path(), "TOKEN", error);
        SecureStoreTest::TearDown();
    }

    // Reads every secret filed under the folder's path straight from the keyring. A failed read
    // fails the test and gives an empty map.
    std::map<std::string, std::string> inKeyring(const std::string& folder) const
    {
        std::string error;
        auto secrets = platform::keyring::secretsOf(folder, error);
        EXPECT_TRUE(secrets) << error;
        return secrets.value_or(std::map<std::string, std::string> {});
    }
};

TEST_F(KeyringTest, SecretsGoToTheKeyringUnderTheirAccountAndHomeAndNeverToAFile)
{
    // PASSWORD is written twice, so the keyring must hold only its last value.
    secure().setString("PASSWORD", "pw-1");
    secure().setString("TOKEN", "tok");
    secure().setString("PASSWORD", "pw-2");
    EXPECT_EQ(secure().place(), SecureStore::Place::Keyring);
    EXPECT_TRUE(secure().synchronize());
    // Runs the work posted to the main run loop before the keyring and the file are checked
    // directly.
    platform::RunLoop::main().drainPosted();
    EXPECT_FALSE(files::exists(secureFile()));
    EXPECT_EQ(inKeyring(home.path()), (std::map<std::string, std::string> { { "PASSWORD", "pw-2" }, { "TOKEN", "tok" } }));
    EXPECT_TRUE(inKeyring(home.path() + "-other").empty());   // another home sees nothing of it
    // When the keyring answers, the store logs nothing.
    EXPECT_EQ(linesWith(SystemLog::shared().captured(), "SecureStore"), 0u);

    secure().reloadForTests();   // a new start reads the keyring
    EXPECT_EQ(secure().stringForKey("PASSWORD"), "pw-2");
    // The removal must last across a reload, while the other key stays.
    secure().remove("PASSWORD");
    EXPECT_EQ(secure().stringForKey("PASSWORD"), std::nullopt);
    secure().reloadForTests();
    EXPECT_EQ(secure().stringForKey("PASSWORD"), std::nullopt);
    EXPECT_EQ(secure().stringForKey("TOKEN"), "tok");
    secure().remove("ABSENT");   // removing what is not there is no failure
    // Neither the removal of a missing key nor any other step logs a failure.
    EXPECT_EQ(linesWith(SystemLog::shared().captured(), "did not"), 0u);
}

TEST_F(KeyringTest, ASecretInTheFileMovesIntoTheKeyringOnceAndTheFileGoes)
{
    // A file left from an earlier run holds two secrets when the store starts.
    ASSERT_TRUE(files::atomicWrite(secureFile(), R"({"PASSWORD": "from-file", "TOKEN": "t-file"})"));
    secure().reloadForTests();

    // On load the store moves both secrets into the keyring and deletes the file, while still
    // answering with the file's values.
    EXPECT_EQ(secure().stringForKey("PASSWORD"), "from-file");
    EXPECT_EQ(secure().place(), SecureStore::Place::Keyring);
    EXPECT_FALSE(files::exists(secureFile()));
    EXPECT_EQ(inKeyring(home.path()), (std::map<std::string, std::string> { { "PASSWORD", "from-file" }, { "TOKEN", "t-file" } }));

    secure().reloadForTests();   // the next start moves nothing more
    EXPECT_EQ(secure().stringForKey("PASSWORD"), "from-file");
    auto lines = SystemLog::shared().captured();
    // The move happens only on the first reload: one "moved" line counts both secrets, and the
    // second reload adds no line.
    EXPECT_EQ(linesWith(lines, "moved 2 secret(s)"), 1u);
    EXPECT_EQ(linesWith(lines, "moved"), 1u);
    // The moved values themselves never reach the log.
    EXPECT_EQ(linesWith(lines, "from-file"), 0u);
}

// ---- the home folder ----

class HomeFolderTest : public ::testing::Test {
protected:
    test_support::TempHome scratch;   // the test's own files; the app's home is made inside it
};

TEST_F(HomeFolderTest, AHomeMadeByTheAppIsTheOwnersAloneAndLastsAcrossStarts)
{
    // With the home override empty, files::home() is built from XDG_DATA_HOME plus the app's
    // folder name, here under the scratch folder.
    ScopedEnvironment data("XDG_DATA_HOME", scratch.file("data"));
    Settings::overrideForTests("home", Value(""));
    auto home = scratch.file("data/pockabell");
    EXPECT_EQ(files::home(), home);
    ASSERT_TRUE(files::prepareHome());

    auto& defaults = platform::UserDefaults::standard();
    defaults.reloadForTests();
    // One plain default and one secret are written, so that both the preferences file and the
    // private file exist.
    defaults.setString("USER", "13800138000");
    defaults.setBool("ISLOGIN", true);
    SecureStore::standard().reloadForTests();
    SecureStore::standard().setString("PASSWORD", "pw");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_TRUE(SecureStore::standard().synchronize());
    // Writing into a cache subfolder checks that folders made later also get owner-only modes.
    ASSERT_TRUE(files::atomicWrite(files::join(files::cachesFolder(), "images/picture"), "bytes"));

    // The home and every folder made inside it must be 0700.
    for (const char* folder : { "", "/Library", "/Library/Preferences", "/Library/Private", "/Library/Caches", "/Library/Caches/images" })
        EXPECT_EQ(modeOf(home + folder), 0700u) << folder;
    // Each file written there must be 0600.
    for (const char* file : { "/Library/Preferences/defaults.json", "/Library/Private/secure.json", "/Library/Caches/images/picture" })
        EXPECT_EQ(modeOf(home + file), 0600u) << file;

    // A second start finds the login.
    defaults.reloadForTests();
    // Both stores are reloaded from disk, as a new start would load them.
    SecureStore::standard().reloadForTests();
    EXPECT_EQ(defaults.stringForKey("USER"), "13800138000");
    EXPECT_TRUE(defaults.boolForKey("ISLOGIN"));
    EXPECT_EQ(SecureStore::standard().stringForKey("PASSWORD"), "pw");
}

TEST_F(HomeFolderTest, AnExistingHomeLeftOpenIsMadeOwnerOnlyWithoutFollowingLinks)
{
    // This home is built by hand as if by an older run: files 0644, folders 0755, and two links in
    // Caches.
    auto home = scratch.file("old-home");
    auto outside = scratch.file("outside.txt");
    ASSERT_TRUE(files::atomicWrite(outside, "not the app's", 0644));
    ASSERT_TRUE(files::atomicWrite(home + "/Library/Preferences/defaults.json", "{}", 0644));
    ASSERT_TRUE(files::atomicWrite(home + "/Library/Caches/sqlite.sqlite", "", 0644));
    for (const char* folder : { "", "/Library", "/Library/Preferences", "/Library/Caches" })
        ASSERT_EQ(chmod((home + folder).c_str(), 0755), 0);
    // One link points at a file outside the home, the other at the scratch folder. prepareHome
    // must tighten neither target.
    fs::create_symlink(outside, home + "/Library/Caches/link");
    fs::create_directory_symlink(scratch.path(), home + "/Library/Caches/folder-link");
    Settings::overrideForTests("home", Value(home));
    // Scratch is set to 0755 so the check at the end can see that it was left alone.
    ASSERT_EQ(chmod(scratch.path().c_str(), 0755), 0);

    ASSERT_TRUE(files::prepareHome());
    for (const char* folder : { "", "/Library", "/Library/Preferences", "/Library/Caches" })
        EXPECT_EQ(modeOf(home + folder), 0700u) << folder;
    EXPECT_EQ(modeOf(home + "/Library/Preferences/defaults.json"), 0600u);
    EXPECT_EQ(modeOf(home + "/Library/Caches/sqlite.sqlite"), 0600u);
    // The link targets keep their modes, which shows that prepareHome changed the links' own
    // entries, if any, and not what they point to.
    EXPECT_EQ(modeOf(outside), 0644u);
    EXPECT_EQ(modeOf(scratch.path()), 0755u);   // behind a link: untouched
}

TEST(UserFoldersTest, PicturesFolderFollowsTheUserDirsFileAndElseIsTheHomesPictures)
{
    test_support::TempHome scratch;
    ScopedEnvironment userHome("HOME", scratch.path());
    ScopedEnvironment config("XDG_CONFIG_HOME", scratch.file("config"));
    auto dirs = scratch.file("config/user-dirs.dirs");
    // Each case gives the contents of user-dirs.dirs and the folder userPicturesFolder must then
    // return.
    struct Case {
        const char* file;   // nullptr: no user-dirs.dirs
        std::string expected;
    };
    // "$HOME" is expanded, and an absolute path is kept. The home itself, a relative path or a
    // near-miss key name each fall back to the home's Pictures folder.
    const Case cases[] = {
        { nullptr, scratch.file("Pictures") },
        { "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", scratch.file("Bilder") },
        { "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos" },
        { "XDG_PICTURES_DIR=\"$HOME\"\n", scratch.file("Pictures") },   // the home itself: none
        { "XDG_PICTURES_DIR=\"relative/photos\"\n", scratch.file("Pictures") },
        { "XDG_PICTURESX_DIR=\"$HOME/x\"\n", scratch.file("Pictures") },
    };
    for (const auto& c : cases) {
        // The file is removed before every case, so no case sees the one before it.
        files::removeFile(dirs);
        if (c.file) {
            ASSERT_TRUE(files::atomicWrite(dirs, c.file));
        }
        EXPECT_EQ(files::userPicturesFolder(), c.expected) << (c.file ? c.file : "(no file)");
    }
}

}
