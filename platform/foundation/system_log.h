#pragma once

// The system log: one sink for every log line of the app. Lines go to stderr and, while a test captures,
// also to a capture buffer. Every line is masked first: the values of secret fields become "***". A long
// line (a whole reply) is neither masked nor written while stderr leads nowhere (closed or /dev/null)
// and nothing captures.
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
// Thread-safe: lines may be written from any thread.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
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

    // The names whose values are masked; empty by default. `names` match in any letter case,
    // `exactCaseNames` only as written (a name that differs from a harmless field only by case).
    // Names longer than kLongestSecretName are ignored.
    void setSecretFields(std::set<std::string> names, std::set<std::string> exactCaseNames = {});
    static constexpr std::size_t kLongestSecretName = 64;
    std::string mask(std::string_view text) const;

    // Tests: keep the (masked) lines written from now on, without their trailing line break.
    void startCapture();
    std::vector<std::string> captured() const;
    void stopCapture();   // stops and forgets the captured lines

private:
    SystemLog() = default;
    // Appends the masked text to `out`; false (out untouched) when there is nothing to mask.
    bool maskLocked(std::string_view text, std::string& out) const;
    bool endMayBeSecret(std::string_view text, std::size_t end, std::size_t floor) const;
    bool mayBeSecret(std::string_view raw) const;
    bool isSecretLocked(std::string_view decoded) const;
    std::size_t formSecretBefore(std::string_view text, std::size_t end, std::size_t floor) const;
    bool jsonSecretBefore(std::string_view text, std::size_t colon, std::size_t floor) const;

    mutable std::mutex m_lock;
    struct SecretField {
        std::string name;   // in lower case when it matches in any case
        bool anyCase;
    };
    std::vector<SecretField> m_secretFields;
    // By name length - 1: the first and last letters of the names of that length (see letterBit).
    std::array<std::uint32_t, kLongestSecretName> m_firstLetters {};
    std::array<std::uint32_t, kLongestSecretName> m_lastLetters {};
    // By the letters (or not-a-letter, 26) of a name's last two characters: whether a name may end so.
    std::bitset<27 * 27> m_nameEnds;
    std::size_t m_longestName { 0 };
    bool m_capturing { false };
    std::vector<std::string> m_captured;
};

}
