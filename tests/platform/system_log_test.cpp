/*
 * Tests a shared log that masks the values of secret fields before a line is written or captured.
 * Secret names come in two lists: the first matches in any letter case, the second only in its
 * exact case. Masking covers name:value lines, JSON members with string, number, object or array
 * values, and query, fragment and path parameters, with JSON and percent escapes decoded before
 * names are compared. Lines keep their order across threads, and each is masked with the fields
 * set when it was written. They go to stderr, another FILE, or nowhere, and capture still works in
 * every case. Because the log is a process-wide singleton, the fixture restores fields, capture
 * and output after every test.
 */
#include "platform/foundation/system_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using platform::SystemLog;

namespace {

class SystemLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log().flush();   // lines of earlier tests are out before a test looks at stderr
        // The last cases show that "data" from the second list matches only in lower case, while
        // the first-list names match "Token", "TOKEN" and "VCODE" as well.
        log().setSecretFields({ "password", "token", "key", "vcode" }, { "data" });
    }
    void TearDown() override
    {
        // Clears the fields so that a later test or gtest output is not masked by this test's
        // fields.
        log().setSecretFields({});
        log().stopCapture();
        log().setOutput(stderr);
    }
    static SystemLog& log() { return SystemLog::shared(); }
};

TEST_F(SystemLogTest, MasksSecretValuesInTheThreeForms)
{
    struct Case {
        const char* line;
        const char* masked;
    };
    // A line-start name must begin the line, so " password:kept" is unchanged. A name must match
    // whole, so "keyword", "tokens" and "mytoken" are left alone. An unterminated JSON string is
    // masked to the end of the line. A malformed escape such as "%6" is not decoded and does not
    // match. Colons and equals signs outside a field, as in "10:20:30", change nothing.
    const Case cases[] = {
        // A logged request field at the start of a line.
        { "password:hunter2", "password:***" },
        { "token:", "token:***" },
        { "userName:shop", "userName:shop" },
        { "keyword:shoes", "keyword:shoes" },
        { "Token:abc", "Token:***" },
        { "VCODE:1\nPassword:x", "VCODE:***\nPassword:***" },
        { "first:1\nvcode:123456\nlast:2", "first:1\nvcode:***\nlast:2" },
        { " password:kept", " password:kept" },
        // JSON text.
        { R"({"token":"abc","name":"x"})", R"({"token":"***","name":"x"})" },
        { R"({"token" :  "a\"b\\", "n":1})", R"({"token" :  "***", "n":1})" },
        { R"({"key":123456,"ok":true})", R"({"key":***,"ok":true})" },
        { R"({"data":{"a":"}","b":[1,2]},"z":0})", R"({"data":***,"z":0})" },
        { R"({"data":[{"x":1}]})", R"({"data":***})" },
        { R"(reply: {"ResultCode":1000,"Data":{"token":"t-1"}})", R"(reply: {"ResultCode":1000,"Data":{"token":"***"}})" },
        { R"({"name":"token","tokens":"x"})", R"({"name":"token","tokens":"x"})" },
        { R"({"token":"unterminated)", R"({"token":"***)" },
        // Addresses and query texts.
        { "http://h.example/a?token=abc&page=1", "http://h.example/a?token=***&page=1" },
        { "http://h.example/a?page=1&token=abc", "http://h.example/a?page=1&token=***" },
        { "--http://h.example/a?x=1&token=abc def", "--http://h.example/a?x=1&token=*** def" },
        { "password=p&vcode=1&n=2", "password=***&vcode=***&n=2" },
        { "http://h.example/a?mytoken=abc", "http://h.example/a?mytoken=abc" },
        { R"({"url":"http://h.example/?token=abc"})", R"({"url":"http://h.example/?token=***"})" },
        // Other letter cases, escaped names and other separators.
        { R"({"Token":"abc","TOKEN":1})", R"({"Token":"***","TOKEN":***})" },
        { R"({"tok\u0065n":"abc"})", R"({"tok\u0065n":"***"})" },
        { R"({"\u0074\u006F\u006B\u0065\u006E" : "abc"})", R"({"\u0074\u006F\u006B\u0065\u006E" : "***"})" },
        { R"({"tok\u0065ns":"abc","to\"ken":"x"})", R"({"tok\u0065ns":"abc","to\"ken":"x"})" },
        { R"({"note":"say \"token\":1","a":"b:c"})", R"({"note":"say \"token\":1","a":"b:c"})" },
        { "http://h.example/a#token=abc", "http://h.example/a#token=***" },
        { "http://h.example/a;token=abc;b=1", "http://h.example/a;token=***" },
        { "http://h.example/a?Token=abc&PassWord=p", "http://h.example/a?Token=***&PassWord=***" },
        { "http://h.example/a?tok%65n=abc&%74oken=d", "http://h.example/a?tok%65n=***&%74oken=***" },
        { "http://h.example/a?tok%6=abc&x.token=1", "http://h.example/a?tok%6=abc&x.token=1" },
        { "time 10:20:30 a=b", "time 10:20:30 a=b" },
        { "\":x", "\":x" },
        { "=:\"\":", "=:\"\":" },
        // A name given in its exact case matches only so.
        { R"({"Data":{"x":1},"d\u0061ta":"c"})", R"({"Data":{"x":1},"d\u0061ta":"***"})" },
        { "Data:1\ndata:2", "Data:1\ndata:***" },
    };
    // Streams the failing input next to the mismatch, so a single failing case can be identified
    // in a long table.
    for (const auto& c : cases)
        EXPECT_EQ(log().mask(c.line), c.masked) << c.line;
}

TEST_F(SystemLogTest, WithoutSecretFieldsNothingChanges)
{
    log().setSecretFields({});
    // With both lists empty, mask must return its input byte for byte, whatever the form.
    EXPECT_EQ(log().mask(R"(password:x {"token":"y"} ?key=z)"), R"(password:x {"token":"y"} ?key=z)");
}

TEST_F(SystemLogTest, LongLinesAreMaskedCompletely)
{
    std::string line = "{";
    std::string expected = "{";
    // Each member adds about 30 bytes, so 5000 of them pass 100000 bytes. The last token must be
    // masked as surely as the first.
    for (int i = 0; i < 5000; ++i) {
        line += R"("n":"value","token":"t)" + std::to_string(i) + R"(",)";
        expected += R"("n":"value","token":"***",)";
    }
    line += R"("end":""})";
    expected += R"("end":""})";
    EXPECT_GT(line.size(), 100000u);
    EXPECT_EQ(log().mask(line), expected);

    // A line made only of quotes contains no name, so it must come back unchanged.
    std::string quotes(200000, '"');
    EXPECT_EQ(log().mask(quotes), quotes);
}

TEST_F(SystemLogTest, CaptureKeepsMaskedLinesUntilStopped)
{
    // Written before capture starts, so it must not appear in captured().
    log().write("before capture");
    log().startCapture();
    log().write("--http://h.example/p?token=abc");
    log().write("Message sent\n");
    // The trailing newline of "Message sent\n" is not kept in the captured line.
    EXPECT_EQ(log().captured(), (std::vector<std::string> { "--http://h.example/p?token=***", "Message sent" }));
    log().stopCapture();
    log().write("after");
    // Stopping capture also empties the captured lines.
    EXPECT_TRUE(log().captured().empty());
}

TEST_F(SystemLogTest, LongLinesAreWrittenMaskedWhereverStderrLeadsAndCapturedEvenFromDevNull)
{
    std::string line = R"({"token":"t-1","list":")" + std::string(10000, 'x') + R"("})";
    std::string masked = R"({"token":"***","list":")" + std::string(10000, 'x') + R"("})";

    ::testing::internal::CaptureStderr();
    log().write(line);
    log().flush();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), masked + "\n");

    // Flushes buffered stderr bytes to the real stream before descriptor 2 is swapped. Otherwise
    // they would be lost into /dev/null.
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    ASSERT_GE(null, 0);
    dup2(null, STDERR_FILENO);
    close(null);
    log().startCapture();
    log().write(line);
    auto captured = log().captured();
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The capture is read and descriptor 2 is restored before the check, so a failing EXPECT still
    // prints to the real stderr.
    EXPECT_EQ(captured, std::vector<std::string> { masked });
}

TEST_F(SystemLogTest, LinesGoToTheOutputSetOrNowhereWhileCapturingStillWorks)
{
    const std::string longSecret = R"({"token":"t-1","list":")" + std::string(5000, 'x') + R"("})";
    const std::string longMasked = R"({"token":"***","list":")" + std::string(5000, 'x') + R"("})";
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(file);

    ::testing::internal::CaptureStderr();
    log().write("to stderr");
    // The lines written before a change of output still go where they were meant to.
    log().setOutput(file);
    log().write("one token=t-2");
    log().write(longSecret);
    log().setOutput(nullptr);   // returns once the file has every line written before
    std::rewind(file);
    std::string inFile;
    for (int c; (c = std::fgetc(file)) != EOF;)
        inFile += static_cast<char>(c);
    std::fclose(file);
    EXPECT_EQ(inFile, "one token=***\n" + longMasked + "\n");

    // Nowhere: nothing is written, but a test still captures what the app logs.
    log().write("dropped");
    // With no output set, both the short and the long line are dropped. The final stderr check
    // proves this, since only "to stderr" and "back on stderr" may appear.
    log().write(longSecret);
    log().startCapture();
    log().write("captured token=t-3");
    EXPECT_EQ(log().captured(), std::vector<std::string> { "captured token=***" });
    log().stopCapture();
    log().setOutput(stderr);
    log().write("back on stderr");
    log().flush();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "to stderr\nback on stderr\n");
}

TEST_F(SystemLogTest, LongLinesBetweenShortOnesKeepTheirPlaceAndTheirBytes)
{
    // Long lines leave the writer on their own, short ones in one batch: the order must not change.
    const std::string plain = "[" + std::string(5000, 'a') + "]";
    const std::string secret = R"({"token":"t-9","list":")" + std::string(5000, 'b') + R"("})";
    const std::string secretMasked = R"({"token":"***","list":")" + std::string(5000, 'b') + R"("})";

    ::testing::internal::CaptureStderr();
    log().write("one");
    log().write(plain);
    log().write("two token=t-2");
    log().write(secret);
    log().write(secret + "\n");
    log().write("three");
    log().flush();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
        "one\n" + plain + "\ntwo token=***\n" + secretMasked + "\n" + secretMasked + "\nthree\n");
}

TEST_F(SystemLogTest, WriterThreadKeepsEveryLineInOrderAndMasksWithTheFieldsOfItsTime)
{
    ::testing::internal::CaptureStderr();
    log().write("first token=t-1");
    // Fields changed right after a write must not unmask the line still waiting for the writer.
    log().setSecretFields({});
    log().write("second token=t-2");
    log().setSecretFields({ "token" });
    // Four threads write 500 numbered lines each at the same time. The checks below need each line
    // whole and each thread's lines in order, though threads may interleave.
    std::vector<std::thread> writers;
    for (int thread = 0; thread < 4; ++thread) {
        writers.emplace_back([thread] {
            for (int i = 0; i < 500; ++i)
                SystemLog::shared().write("w" + std::to_string(thread) + " " + std::to_string(i));
        });
    }
    for (auto& writer : writers)
        writer.join();
    log().write(R"({"token":"t-3"})");
    log().flush();
    std::string out = ::testing::internal::GetCapturedStderr();

    // Position 0 means these two lines open the output. The first is masked with the fields of its
    // write, and the second stays unmasked because no fields were set when it was written.
    EXPECT_EQ(out.find("first token=***\nsecond token=t-2\n"), 0u) << out.substr(0, 80);
    EXPECT_TRUE(out.ends_with("{\"token\":\"***\"}\n"));
    // Each thread's lines arrive whole, once and in the order written.
    for (int thread = 0; thread < 4; ++thread) {
        std::string prefix = "\nw" + std::to_string(thread) + " ";
        int expected = 0;
        // Searches for "\nwN " from one past the previous hit. Each match must carry the next
        // number, so 0, 1, 2 and so on, which catches a lost, split, repeated or reordered line. A
        // count of 500 at the end confirms that none is missing.
        for (std::size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1)) {
            std::size_t end = out.find('\n', at + 1);
            ASSERT_EQ(out.substr(at + prefix.size(), end - at - prefix.size()), std::to_string(expected));
            ++expected;
        }
        EXPECT_EQ(expected, 500) << "thread " << thread;
    }
}

TEST_F(SystemLogTest, ForkedChildWritesItsOwnLinesBeforeItExits)
{
    log().write("parent line before the fork");
    // The child has no writer thread of the parent; its lines still come out when it exits.
    EXPECT_EXIT(
        {
            SystemLog::shared().write("child line password=p-1");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "child line password=\\*\\*\\*");
    // Shows that the parent still writes and flushes after the death test's fork.
    log().write("parent line after the fork");
    log().flush();
}

}

TEST_F(SystemLogTest, ClippedKeepsShortTextsAndCutsLongOnesAtACharacterWithTheirLength)
{
    struct Case {
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    const Case cases[] = {
        { "tel:400", 10, "tel:400" },
        { "0123456789", 10, "0123456789" },
        { "0123456789A", 10, "0123456789…(11 bytes)" },
        // "前" is three bytes: a cut inside it backs off to before it.
        { "ab前端返回", 4, "ab…(14 bytes)" },
        { "ab前端返回", 5, "ab前…(14 bytes)" },
    };
    // "ab前端返回" is 2 ASCII bytes plus four 3-byte characters, 14 in all. With limit 4 the cut lands
    // inside 前, at bytes 2 to 4, so only "ab" stays. With limit 5 前 ends exactly at the limit and
    // is kept. Text at or under the limit comes back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(SystemLog::clipped(c.text, c.limit), c.expected) << c.text << " " << c.limit;
    // With the default limit, 102400 bytes are cut to kClipBytes plus the suffix. The expected
    // size counts "…" as the same UTF-8 bytes the function appends.
    EXPECT_EQ(SystemLog::clipped(std::string(100 * 1024, 'x')).size(), SystemLog::kClipBytes + std::string("…(102400 bytes)").size());
}
