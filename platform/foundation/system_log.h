#pragma once

// The system log: one sink for every log line of the app. Lines go to stderr and, while a test captures,
// also to a capture buffer. Every line is masked first: the values of secret fields become "***".
//
// Secret fields (an exact, case-sensitive name match) are recognised in three forms:
//   name:value        at the start of a line (a logged request field)   -> name:***  (to the end of the line)
//   "name" : value    inside JSON text, any whitespace around the colon -> "name":"***" for a string value,
//                     "name":*** for a number, literal, object or array
//   name=value        after '?' or '&' or at the start of a line (addresses, query and form texts)
//                     -> name=***  (up to the next '&', '"', whitespace or the end of the line)
// The masker makes one pass over the line and looks at no more than the longest secret name per
// candidate, so long lines cost linear time.
//
// Thread-safe: lines may be written from any thread.

#include <cstddef>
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

    // The names whose values are masked; empty by default.
    void setSecretFields(std::set<std::string> names);
    std::string mask(std::string_view text) const;

    // Tests: keep the (masked) lines written from now on, without their trailing line break.
    void startCapture();
    std::vector<std::string> captured() const;
    void stopCapture();   // stops and forgets the captured lines

private:
    SystemLog() = default;
    std::string maskLocked(std::string_view text) const;

    mutable std::mutex m_lock;
    std::set<std::string, std::less<>> m_secretFields;
    std::size_t m_longestName { 0 };
    bool m_capturing { false };
    std::vector<std::string> m_captured;
};

}
