/*
 * Checks the persistent key-value store returned by UserDefaults::standard(), its companion
 * SecureStore, and the file helpers in platform::files. Each test runs against a temporary home
 * held by the fixture. Setters change memory at once, and a task posted to the main run loop
 * writes the JSON file on the next turn. synchronize() writes immediately, and process exit writes
 * whatever is still pending. reloadForTests() drops the in-memory state and reads the file again,
 * which is how the tests show that values reached disk. Damaged files are moved aside, and the
 * secure store's file and folder are held to owner-only modes.
 */
#include "platform/foundation/files.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/system_log.h"
#include "platform/foundation/user_defaults.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using platform::SecureStore;
using platform::UserDefaults;
using platform::Value;
namespace fs = std::filesystem;

namespace {

// Each test gets its own TempHome before its body runs, and the singleton returned by standard()
// is expected to place its file under that home, as the first test checks with filePath().
class UserDefaultsTest : public ::testing::Test {
protected:
    test_support::TempHome home;
    static UserDefaults& defaults() { return UserDefaults::standard(); }
    // Gives the path of the store's JSON file inside the temporary home, so tests can read the raw
    // file to see what was or was not written.
    std::string defaultsFile() const { return home.file("Library/Preferences/defaults.json"); }
};

// Keeps only the permission bits, so a regular file reported as 0100600 gives 0600 and comparisons
// ignore the file-type bits; a failed stat is recorded as a test failure and leaves the
// zero-initialised info, giving 0.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// Stores one value of each kind, forces a write, then reads the file back; the object checks show
// that non-ASCII text and member insertion order both survive the JSON round trip.
TEST_F(UserDefaultsTest, ValuesSurviveAReloadFromDisk)
{
    EXPECT_EQ(defaults().filePath(), defaultsFile());
    defaults().setString("token", "abc");
    defaults().setBool("ISLOGIN", true);
    defaults().setInteger("gotoPage", 3);
    defaults().setDouble("ratio", 0.25);
    defaults().setValue("default_addr", Value::object({ { "name", "张三" }, { "id", 12 } }));
    EXPECT_TRUE(defaults().synchronize());

    // Discards the in-memory copy, so every read below comes from the file just written.
    defaults().reloadForTests();
    EXPECT_EQ(defaults().stringForKey("token"), "abc");
    EXPECT_TRUE(defaults().boolForKey("ISLOGIN"));
    EXPECT_EQ(defaults().integerForKey("gotoPage"), 3);
    EXPECT_DOUBLE_EQ(defaults().doubleForKey("ratio"), 0.25);
    const Value& address = defaults().objectForKey("default_addr");
    EXPECT_EQ(address["name"].asString(), "张三");
    EXPECT_EQ(address["id"].asInteger(), 12);
    EXPECT_EQ(address.asObject().begin()->first, "name");   // order kept
}

// Reading a missing key must not create an entry: each getter returns its default (false, nullopt,
// 0, null) without inserting anything, so the file stays byte-identical and later writes still
// leave those keys out.
TEST_F(UserDefaultsTest, ReadingNeverChangesTheStore)
{
    defaults().setValue("default_addr", Value::object({ { "name", "张三" } }));
    ASSERT_TRUE(defaults().synchronize());
    auto before = platform::files::readFile(defaultsFile());

    // A value handed out stays whole however many missing keys are read afterwards.
    Value address = defaults().objectForKey("default_addr");
    // A hundred distinct missing keys are read, so any per-read insertion would show up in the
    // saved file or in hasKey below, while the copy taken above must keep its member.
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(defaults().objectForKey("missing" + std::to_string(i)).isNull());
        EXPECT_FALSE(defaults().boolForKey("ISLOGIN"));
        EXPECT_EQ(defaults().stringForKey("token"), std::nullopt);
        EXPECT_EQ(defaults().integerForKey("gotoPage"), 0);
        EXPECT_EQ(defaults().doubleForKey("ratio"), 0);
    }
    EXPECT_EQ(address["name"].asString(), "张三");
    for (const char* key : { "missing0", "ISLOGIN", "token", "gotoPage", "ratio" })
        EXPECT_FALSE(defaults().hasKey(key)) << key;

    // Nothing was written, and nothing is after the next change either.
    platform::RunLoop::main().drainPosted();
    // Draining first runs any write that the reads might have posted; the file must still match
    // the snapshot.
    EXPECT_EQ(platform::files::readFile(defaultsFile()), before);
    defaults().setString("USER", "13800000000");
    ASSERT_TRUE(defaults().synchronize());
    // After a real change is saved, the keys that were only read above must still be absent from
    // the file.
    EXPECT_EQ(platform::files::readFile(defaultsFile())->find("ISLOGIN"), std::string::npos);
}

// Setters update memory and post one write for the current loop turn; the file appears only when
// drainPosted() runs that task, and it then holds all three changes in the order they were set.
TEST_F(UserDefaultsTest, ChangesOfOneTurnAreWrittenTogetherOnTheNextTurn)
{
    auto& loop = platform::RunLoop::main();
    defaults().setString("token", "abc");
    defaults().setBool("ISLOGIN", true);
    defaults().setInteger("gotoPage", 3);
    // Neither synchronize() nor the posted write has run yet, so the file is absent, but reads
    // already see the new value.
    EXPECT_FALSE(fs::exists(defaultsFile())) << "nothing is written while the turn runs";
    EXPECT_TRUE(defaults().boolForKey("ISLOGIN"));

    loop.drainPosted();
    auto written = platform::Value::parse(*platform::files::readFile(defaultsFile()));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, Value::object({ { "token", "abc" }, { "ISLOGIN", true }, { "gotoPage", 3 } }));

    // Setting the values the keys already have, or removing a missing key, writes nothing.
    ASSERT_TRUE(platform::files::removeFile(defaultsFile()));
    // With the file deleted, any posted write would create it again, so its absence after draining
    // shows that equal values and removing an absent key post nothing.
    defaults().setString("token", "abc");
    defaults().setBool("ISLOGIN", true);
    defaults().removeObjectForKey("absent");
    loop.drainPosted();
    EXPECT_FALSE(fs::exists(defaultsFile()));
    // A value of another kind is a change.
    defaults().setInteger("ISLOGIN", 1);
    loop.drainPosted();
    // Integer 1 replacing bool true counts as a change even though a bool read would give the same
    // answer, so the file is written.
    EXPECT_TRUE(fs::exists(defaultsFile()));
}

// EXPECT_EXIT runs the block in a child process that sets a value and exits without draining the
// loop, so the parent's reload finds the value only if pending changes are written at exit.
TEST_F(UserDefaultsTest, PendingChangesAreWrittenWhenTheProcessExits)
{
    // The child process shares this test's home; it exits without turning the loop.
    EXPECT_EXIT(
        {
            defaults().setString("USER", "13800000000");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    defaults().reloadForTests();
    EXPECT_EQ(defaults().stringForKey("USER"), "13800000000");
}

// Nothing is drained or synchronized before the reload, yet the set value must be read back and
// the removed key must stay gone.
TEST_F(UserDefaultsTest, ChangesAreWrittenThroughWithoutSynchronize)
{
    defaults().setString("userName", "shop");
    defaults().setString("gone", "x");
    defaults().removeObjectForKey("gone");
    defaults().reloadForTests();
    EXPECT_EQ(defaults().stringForKey("userName"), "shop");
    EXPECT_FALSE(defaults().hasKey("gone"));
}

// Storing a null Value removes the key, after which every typed getter gives its empty default.
TEST_F(UserDefaultsTest, AbsentKeysAndNullValues)
{
    defaults().setString("k", "v");
    defaults().setValue("k", Value());   // null removes
    EXPECT_EQ(defaults().stringForKey("k"), std::nullopt);
    EXPECT_FALSE(defaults().boolForKey("k"));
    EXPECT_EQ(defaults().integerForKey("k"), 0);
    EXPECT_EQ(defaults().doubleForKey("k"), 0);
    EXPECT_TRUE(defaults().objectForKey("k").isNull());
}

// Shows how each getter reads stored values of other kinds: texts read as integers with leading
// spaces and a sign allowed and stop at the first non-digit ("12abc" gives 12), a number too large
// saturates to INT64_MAX, a double is cut toward zero (2.9 gives 2), bools read as 1 and 0 or "1"
// and "0", and an array gives only defaults.
TEST_F(UserDefaultsTest, ReadingsAcrossKinds)
{
    struct Case {
        Value stored;
        bool asBool;
        std::int64_t asInteger;
        std::optional<std::string> asString;
    };
    const Case cases[] = {
        { Value("YES"), true, 0, "YES" },
        { Value("  true"), true, 0, "  true" },
        { Value("no"), false, 0, "no" },
        { Value("0"), false, 0, "0" },
        { Value("-007"), true, -7, "-007" },
        { Value("12abc"), true, 12, "12abc" },
        { Value(" +42"), true, 42, " +42" },
        { Value(""), false, 0, "" },
        { Value("99999999999999999999"), true, INT64_MAX, "99999999999999999999" },
        { Value(true), true, 1, "1" },
        { Value(false), false, 0, "0" },
        { Value(17), true, 17, "17" },
        { Value(2.9), true, 2, "2.9" },
        { Value::array({ 1 }), false, 0, std::nullopt },
    };
    for (const auto& c : cases) {
        // Labels any failure with the stored value's JSON, so the failing row can be found.
        SCOPED_TRACE(c.stored.dump());
        // Every row overwrites the same key, so each read sees only that row's value.
        defaults().setValue("key", c.stored);
        EXPECT_EQ(defaults().boolForKey("key"), c.asBool);
        EXPECT_EQ(defaults().integerForKey("key"), c.asInteger);
        EXPECT_EQ(defaults().stringForKey("key"), c.asString);
    }
}

// A truncated JSON text cannot be parsed on reload; the store must start empty, rename the file to
// a name starting with defaults.json.corrupt- with its bytes intact, and write to the system log,
// which the capture collects.
TEST_F(UserDefaultsTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty)
{
    ASSERT_TRUE(platform::files::atomicWrite(defaultsFile(), "{\"ISLOGIN\": tru"));
    platform::SystemLog::shared().startCapture();
    defaults().reloadForTests();

    EXPECT_FALSE(defaults().boolForKey("ISLOGIN"));
    std::vector<fs::path> aside;
    for (auto& entry : fs::directory_iterator(home.file("Library/Preferences")))
        if (entry.path().filename().string().starts_with("defaults.json.corrupt-"))
            aside.push_back(entry.path());
    // Exactly one moved-aside file must exist, holding the damaged text unchanged.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(platform::files::readFile(aside[0]), "{\"ISLOGIN\": tru");
    EXPECT_FALSE(platform::SystemLog::shared().captured().empty());
    platform::SystemLog::shared().stopCapture();

    // After recovery the store writes and rereads a new file normally.
    defaults().setBool("ISLOGIN", true);
    defaults().reloadForTests();
    EXPECT_TRUE(defaults().boolForKey("ISLOGIN"));
}

// Valid JSON whose top level is an array is treated like damage: no key is read from it and the
// file is moved away from its usual path.
TEST_F(UserDefaultsTest, FileThatIsNotAnObjectCountsAsDamaged)
{
    ASSERT_TRUE(platform::files::atomicWrite(defaultsFile(), "[1, 2]"));
    defaults().reloadForTests();
    EXPECT_TRUE(defaults().objectForKey("0").isNull());
    EXPECT_FALSE(fs::exists(defaultsFile()));
}

// The password goes to a separate file under Library/Private that must be mode 0600 inside a 0700
// folder, even after a second write replaces it; the defaults file must not contain any part of
// the secret, and the two stores keep separate keys.
TEST_F(UserDefaultsTest, SecureStoreKeepsThePasswordInItsOwnPrivateFile)
{
    auto& secure = SecureStore::standard();
    defaults().setString("userName", "shop");
    secure.setString("PASSWORD", "s3cret-pw");
    platform::RunLoop::main().drainPosted();
    secure.setString("PASSWORD", "s3cret-pw2");   // a rewrite keeps the mode
    platform::RunLoop::main().drainPosted();

    auto secureFile = home.file("Library/Private/secure.json");
    EXPECT_EQ(secure.filePath(), secureFile);
    EXPECT_EQ(modeOf(secureFile), 0600u);
    EXPECT_EQ(modeOf(home.file("Library/Private")), 0700u);
    // Draining ran both stores' posted writes, so the defaults file exists here and can be
    // searched for the secret.
    EXPECT_EQ(platform::files::readFile(defaultsFile())->find("s3cret"), std::string::npos);
    EXPECT_FALSE(defaults().hasKey("PASSWORD"));

    secure.reloadForTests();
    EXPECT_EQ(secure.stringForKey("PASSWORD"), "s3cret-pw2");
    // Removing the key and synchronizing must leave a file that no longer holds the password and
    // still has mode 0600.
    secure.remove("PASSWORD");
    EXPECT_TRUE(secure.synchronize());
    secure.reloadForTests();
    EXPECT_EQ(secure.stringForKey("PASSWORD"), std::nullopt);
    EXPECT_EQ(modeOf(secureFile), 0600u);
}

// A secure file written as 0644 in a 0755 folder must be tightened to 0600 and 0700 when the store
// next loads it, and its contents must still be read.
TEST_F(UserDefaultsTest, SecureStoreCorrectsModesLeftOpenWhenItIsOpened)
{
    auto folder = home.file("Library/Private");
    auto secureFile = folder + "/secure.json";
    ASSERT_TRUE(platform::files::atomicWrite(secureFile, R"({"PASSWORD": "s3cret-pw"})", 0644));
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(modeOf(secureFile), 0644u);

    auto& secure = SecureStore::standard();
    secure.reloadForTests();
    EXPECT_EQ(secure.stringForKey("PASSWORD"), "s3cret-pw");   // a read alone opens the store
    EXPECT_EQ(modeOf(secureFile), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
}

// atomicWrite creates missing parent folders, fully replaces a longer file with a shorter one, and
// leaves no temporary file beside it; removeFile succeeds when the file is already gone;
// cachesFolder() lies under the home and exists once it is asked for.
TEST(FilesTest, AtomicWriteReplacesWholeFilesAndLeavesNoTemporaries)
{
    test_support::TempHome home;
    auto path = home.file("a/b/c.txt");
    ASSERT_TRUE(platform::files::atomicWrite(path, "first version, longer"));
    ASSERT_TRUE(platform::files::atomicWrite(path, "second"));
    EXPECT_EQ(platform::files::readFile(path), "second");
    // Exactly one entry in the folder means no temporary file from either write remains.
    std::size_t entries = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator(home.file("a/b")))
        ++entries;
    EXPECT_EQ(entries, 1u);

    EXPECT_TRUE(platform::files::removeFile(path));
    EXPECT_TRUE(platform::files::removeFile(path));   // already gone
    EXPECT_EQ(platform::files::readFile(path), std::nullopt);

    auto caches = platform::files::cachesFolder();
    EXPECT_EQ(caches, home.file("Library/Caches"));
    EXPECT_TRUE(fs::is_directory(caches));
}

}
