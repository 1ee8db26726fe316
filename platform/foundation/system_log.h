#pragma once

// The system log: one sink for every log line of the app. Lines go to stderr (or another output, or
// nowhere: setOutput) and, while a test captures, also to a capture buffer. Every line is masked first:
// the values of secret fields become "***". A long line (a whole reply) is neither masked nor written
// while the output leads nowhere (closed or /dev/null) and nothing captures; with no output at all, no
// line is.
//
// Secret fields are matched by their decoded name in any letter case ("Token", "tok\u0065n" in JSON,
// "tok%65n" in an address all name the field "token"), in three forms:
//   name:value        at the start of a line (a logged request field)   -> name:***  (to the end of the line)
//   "name" : value    inside JSON text, any whitespace around the colon -> "name":"***" for a string value,
//                     "name":*** for a number, literal, object or array
//   name=value        where the name is a whole word: at the start of a line or after any character that
//                     cannot be part of a name ('?', '&', '#', ';', '/', a space ...) in addresses, query
//                     and form texts -> name=***  (up to the next '&', '"', whitespace or the end)
// The masker makes one pass over the line, stopping only at '=' and ':' and looking back no further
// than the longest secret name could be written, so long lines cost linear time.
//
// Thread-safe: lines may be written from any thread. Masking and writing happen on a writer thread of
// the log, in the order the lines were written, so a large reply costs its writer only a copy; each line
// is masked with the secret fields set when it was written. flush() waits for every line written before
// it, and lines still waiting are written when the program exits normally. While a test captures, lines
// are masked at once so that captured() holds them as soon as write() returns.

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SystemLog {
public:
    static SystemLog& shared();

    // Masks and writes one line (a trailing line break is added when missing). Embedded line breaks are kept.
    void write(std::string_view line);
    // Returns once every line written before the call is out.
    void flush();

    // Where lines go from now on: stderr unless set; null for nowhere (benchmarks, whose own output would
    // drown in the app's). The lines written before the call go out first, where they were meant to go.
    // The caller keeps the file open while it is set.
    void setOutput(std::FILE* output);
    std::FILE* output() const;

    // The names whose values are masked; empty by default. `names` match in any letter case,
    // `exactCaseNames` only as written (a name that differs from a harmless field only by case).
    // Names longer than kLongestSecretName are ignored.
    void setSecretFields(std::set<std::string> names, std::set<std::string> exactCaseNames = {});
    static constexpr std::size_t kLongestSecretName = 64;
    std::string mask(std::string_view text) const;

    // A text from outside (an address a web page navigates to, say) as a log line shows it: at most
    // kClipBytes of it, cut at a character boundary, followed by its whole length when it was cut, so that
    // a page cannot flood the log with one long address.
    static constexpr std::size_t kClipBytes = 300;
    static std::string clipped(std::string_view text, std::size_t limit = kClipBytes);

    // Tests: keep the (masked) lines written from now on, without their trailing line break.
    void startCapture();
    std::vector<std::string> captured() const;
    void stopCapture();   // stops and forgets the captured lines

private:
    class Masker;
    struct Entry {
        std::string line;                         // without its trailing line break
        std::shared_ptr<const Masker> masker;     // null: nothing to mask (or masked already)
    };

    SystemLog() = default;
    std::shared_ptr<const Masker> currentMasker() const;
    void startWriterLocked();
    void runWriter();
    void prepareFork();
    void resetAfterFork();

    mutable std::mutex m_lock;
    std::shared_ptr<const Masker> m_masker;
    std::FILE* m_output { stderr };
    bool m_capturing { false };
    std::vector<std::string> m_captured;

    // Lines waiting for the writer thread, and the bytes of those and of the batch it is writing.
    std::deque<Entry> m_queue;
    std::size_t m_queuedBytes { 0 };
    bool m_writerStarted { false };
    bool m_writerBusy { false };
    std::condition_variable m_wake;      // the writer: lines arrived
    std::condition_variable m_written;   // writers and flush(): a batch is out
    // The writer thread's own: the batch it writes and its buffers.
    std::deque<Entry> m_batch;
    std::string m_out;
    std::string m_masked;
};

}
