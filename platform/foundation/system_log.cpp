#include "platform/foundation/system_log.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>

#if defined(__SSE2__)
#    include <emmintrin.h>
#endif

namespace platform {

namespace {

constexpr std::string_view kMask = "***";

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == '.';
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Letters (either case) 0 to 25, everything else kNotALetter.
constexpr unsigned kNotALetter = 26;

constexpr auto kLetterIndex = [] {
    std::array<unsigned char, 256> table {};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(kNotALetter);
    for (int i = 0; i < 26; ++i) {
        table[static_cast<std::size_t>('a' + i)] = static_cast<unsigned char>(i);
        table[static_cast<std::size_t>('A' + i)] = static_cast<unsigned char>(i);
    }
    return table;
}();

unsigned letterIndex(char c)
{
    return kLetterIndex[static_cast<unsigned char>(c)];
}

// One bit per letter, one for everything else.
std::uint32_t letterBit(char c)
{
    return std::uint32_t(1) << letterIndex(c);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Finds the '=' and ':' of a text, the only places where a secret value can start. Looks at 64 bytes at a
// time and keeps their positions as bits, so the many separators of a JSON text cost a bit each.
class SeparatorFinder {
public:
    explicit SeparatorFinder(std::string_view text)
        : m_text(text.data())
        , m_size(text.size())
    {
    }

    // The first separator at or after `from` that `passOver` does not pass over; the text's size when
    // there is none. `from` never goes back.
    template<typename PassOver>
    std::size_t next(std::size_t from, PassOver&& passOver)
    {
        for (;;) {
            if (from >= m_size)
                return m_size;
            if (from - m_block >= 64)
                load(from);
            std::uint64_t bits = m_bits & (~std::uint64_t(0) << (from - m_block));
            while (bits != 0) {
                std::size_t at = m_block + static_cast<std::size_t>(__builtin_ctzll(bits));
                if (!passOver(at))
                    return at;
                bits &= bits - 1;
            }
            from = m_block + 64;
        }
    }

private:
    void load(std::size_t from)
    {
        m_block = from;
        m_bits = 0;
        const char* p = m_text + from;
        std::size_t length = std::min<std::size_t>(64, m_size - from);
#if defined(__SSE2__)
        if (length == 64) {
            const __m128i equals = _mm_set1_epi8('=');
            const __m128i colon = _mm_set1_epi8(':');
            for (int lane = 0; lane < 4; ++lane) {
                __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * lane));
                auto hits = static_cast<unsigned>(_mm_movemask_epi8(
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, equals), _mm_cmpeq_epi8(bytes, colon))));
                m_bits |= std::uint64_t(hits) << (16 * lane);
            }
            return;
        }
#endif
        for (std::size_t k = 0; k < length; ++k) {
            if (p[k] == '=' || p[k] == ':')
                m_bits |= std::uint64_t(1) << k;
        }
    }

    const char* m_text;
    std::size_t m_size;
    std::size_t m_block { ~std::size_t(0) / 2 };   // the start of the loaded block (none yet)
    std::uint64_t m_bits { 0 };                      // its separators, bit k for m_block + k
};

// Whether the quote at `quote` is escaped: an odd run of backslashes before it (not before `floor`).
bool isEscapedQuote(std::string_view text, std::size_t quote, std::size_t floor)
{
    std::size_t backslashes = 0;
    while (quote > floor + backslashes && text[quote - 1 - backslashes] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

}

// The secret fields and the tables that let the masker pass most names over at a glance. Built once by
// setSecretFields and never changed, so lines queued for the writer are masked with the fields of their
// time without holding the log's lock.
class SystemLog::Masker {
public:
    Masker(const std::set<std::string>& names, const std::set<std::string>& exactCaseNames);

    bool empty() const { return m_secretFields.empty(); }
    // Appends the masked text to `out`; false (out untouched) when there is nothing to mask.
    bool maskInto(std::string_view text, std::string& out) const;

private:
    bool endMayBeSecret(std::string_view text, std::size_t end, std::size_t floor) const;
    bool mayBeSecret(std::string_view raw) const;
    bool isSecret(std::string_view decoded) const;
    std::size_t formSecretBefore(std::string_view text, std::size_t end, std::size_t floor) const;
    bool jsonSecretBefore(std::string_view text, std::size_t colon, std::size_t floor) const;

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
};

SystemLog& SystemLog::shared()
{
    static SystemLog* log = new SystemLog;
    return *log;
}

SystemLog::Masker::Masker(const std::set<std::string>& names, const std::set<std::string>& exactCaseNames)
{
    for (unsigned i = 0; i <= kNotALetter; ++i) {
        m_nameEnds.set(kNotALetter * (kNotALetter + 1) + i);
        m_nameEnds.set(i * (kNotALetter + 1) + kNotALetter);
    }
    auto add = [this](const std::string& name, bool anyCase) {
        if (name.empty() || name.size() > kLongestSecretName)
            return;
        m_longestName = std::max(m_longestName, name.size());
        m_firstLetters[name.size() - 1] |= letterBit(name.front());
        m_lastLetters[name.size() - 1] |= letterBit(name.back());
        unsigned last = letterIndex(name.back());
        for (unsigned before = 0; before <= kNotALetter; ++before) {
            if (name.size() == 1 || before == letterIndex(name[name.size() - 2]))
                m_nameEnds.set(before * (kNotALetter + 1) + last);
        }
        std::string folded(name);
        if (anyCase)
            std::transform(folded.begin(), folded.end(), folded.begin(), lower);
        m_secretFields.push_back({ std::move(folded), anyCase });
    };
    for (const auto& name : names)
        add(name, true);
    for (const auto& name : exactCaseNames)
        add(name, false);
}

// The quickest look, at the last two characters of a name ending before `end`: false when no secret
// name ends so. Any character but a letter may be part of an escape, so it lets the name pass.
bool SystemLog::Masker::endMayBeSecret(std::string_view text, std::size_t end, std::size_t floor) const
{
    if (end == floor)
        return false;   // an empty name
    unsigned last = letterIndex(text[end - 1]);
    unsigned beforeLast = end - floor >= 2 ? letterIndex(text[end - 2]) : kNotALetter;
    return m_nameEnds[beforeLast * (kNotALetter + 1) + last];
}

// A quick look at a name as written: false when it cannot name a secret field whatever its escapes
// (by its length and its first and last letters).
bool SystemLog::Masker::mayBeSecret(std::string_view raw) const
{
    if (raw.empty())
        return false;
    for (char c : raw) {
        if (c == '\\' || c == '%')
            return true;
    }
    std::size_t length = raw.size();
    return length <= kLongestSecretName && (m_firstLetters[length - 1] & letterBit(raw.front()))
        && (m_lastLetters[length - 1] & letterBit(raw.back()));
}

bool SystemLog::Masker::isSecret(std::string_view decoded) const
{
    char folded[kLongestSecretName];
    for (std::size_t i = 0; i < decoded.size(); ++i)
        folded[i] = lower(decoded[i]);
    for (const auto& field : m_secretFields) {
        if (field.name == (field.anyCase ? std::string_view(folded, decoded.size()) : decoded))
            return true;
    }
    return false;
}

// The name ending just before `end` in a form text or address (letters, digits, "_-." and percent
// escapes), when it is a whole name: at `floor` or after a character that is not part of a name.
// Returns its start, or npos when it is no secret field.
std::size_t SystemLog::Masker::formSecretBefore(std::string_view text, std::size_t end, std::size_t floor) const
{
    const std::size_t limit = 3 * m_longestName;   // every character percent-escaped
    if (!endMayBeSecret(text, end, floor))
        return std::string_view::npos;
    std::size_t start = end;
    while (start > floor && end - start <= limit && (isNameCharacter(text[start - 1]) || text[start - 1] == '%'))
        --start;
    if (start == end || end - start > limit || !mayBeSecret(text.substr(start, end - start)))
        return std::string_view::npos;
    char decoded[kLongestSecretName];
    std::size_t length = 0;
    for (std::size_t i = start; i < end; ++i) {
        char c = text[i];
        if (c == '%' && end - i >= 3) {
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                c = static_cast<char>(high * 16 + low);
                i += 2;
            }
        }
        if (length == m_longestName)
            return std::string_view::npos;
        decoded[length++] = c;
    }
    return isSecret(std::string_view(decoded, length)) ? start : std::string_view::npos;
}

// For a colon at `colon`: whether a JSON key that names a secret field ends before it ("key" and
// whitespace), the key read with its escapes.
bool SystemLog::Masker::jsonSecretBefore(std::string_view text, std::size_t colon, std::size_t floor) const
{
    std::size_t close = colon;
    while (close > floor && isJsonSpace(text[close - 1]))
        --close;
    if (close == floor || text[--close] != '"' || !endMayBeSecret(text, close, floor)
        || isEscapedQuote(text, close, floor))
        return false;
    const std::size_t limit = 6 * m_longestName;   // every character written as \u00XX
    std::size_t open = close;
    for (;;) {
        if (open == floor || close - open > limit + 1)
            return false;
        --open;
        if (text[open] == '"' && !isEscapedQuote(text, open, floor))
            break;
    }
    if (!mayBeSecret(text.substr(open + 1, close - open - 1)))
        return false;
    char decoded[kLongestSecretName];
    std::size_t length = 0;
    for (std::size_t i = open + 1; i < close; ++i) {
        char c = text[i];
        if (c == '\\') {
            // Only \u00XX can stand for a letter of a field name.
            if (close - i < 6 || text[i + 1] != 'u' || text[i + 2] != '0' || text[i + 3] != '0')
                return false;
            int high = hexValue(text[i + 4]);
            int low = hexValue(text[i + 5]);
            if (high < 0 || low < 0)
                return false;
            c = static_cast<char>(high * 16 + low);
            i += 5;
        }
        if (length == m_longestName)
            return false;
        decoded[length++] = c;
    }
    return isSecret(std::string_view(decoded, length));
}

bool SystemLog::Masker::maskInto(std::string_view text, std::string& out) const
{
    const std::size_t size = text.size();
    if (m_secretFields.empty())
        return false;

    std::size_t copied = 0;   // text before this is in `out` (or masked away)
    bool reserved = false;
    auto keep = [&](std::size_t until) {
        if (!reserved) {
            out.reserve(out.size() + size + 8);
            reserved = true;
        }
        out.append(text.data() + copied, until - copied);
    };
    auto lineEnd = [&](std::size_t from) {
        auto end = text.find('\n', from);
        return end == std::string_view::npos ? size : end;
    };
    // The end of an unquoted value in an address or form text.
    auto formValueEnd = [&](std::size_t i) {
        while (i < size && text[i] != '&' && text[i] != '"' && !isJsonSpace(text[i]))
            ++i;
        return i;
    };

    // Most separators are the colons after JSON keys: a key whose last two characters end no secret name
    // is passed over at once, before any closer look.
    auto plainKey = [&](std::size_t at) {
        return text[at] == ':' && at > copied && text[at - 1] == '"' && !endMayBeSecret(text, at - 1, copied);
    };
    SeparatorFinder separators(text);
    std::size_t i = 0;
    while (i < size) {
        std::size_t at = separators.next(i, plainKey);
        if (at == size)
            break;
        i = at + 1;

        if (text[at] == '=') {
            if (formSecretBefore(text, at, copied) == std::string_view::npos)
                continue;
            keep(at + 1);
            out.append(kMask);
            copied = i = formValueEnd(at + 1);
            continue;
        }

        // A request field at the start of a line: masked to the end of the line.
        std::size_t start = at > copied && isNameCharacter(text[at - 1]) ? formSecretBefore(text, at, copied)
                                                                         : std::string_view::npos;
        if (start != std::string_view::npos && (start == 0 || text[start - 1] == '\n')
            && text.substr(start, at - start).find('%') == std::string_view::npos) {
            keep(at + 1);
            out.append(kMask);
            copied = i = lineEnd(at);
            continue;
        }

        if (!jsonSecretBefore(text, at, copied))
            continue;
        std::size_t value = at + 1;
        while (value < size && isJsonSpace(text[value]))
            ++value;
        keep(value);
        i = value;
        if (i >= size) {
            copied = i;
            continue;
        }
        if (text[i] == '"') {
            // A string: keep the quotes, skip the content with its escapes.
            ++i;
            while (i < size && text[i] != '"')
                i += text[i] == '\\' ? 2 : 1;
            out += '"';
            out.append(kMask);
            if (i < size) {
                out += '"';
                ++i;
            }
            i = std::min(i, size);
        } else if (text[i] == '{' || text[i] == '[') {
            // A nested object or list: skip to its balancing bracket, strings included.
            int depth = 0;
            bool inString = false;
            while (i < size) {
                char d = text[i];
                if (inString) {
                    if (d == '\\')
                        ++i;
                    else if (d == '"')
                        inString = false;
                } else if (d == '"') {
                    inString = true;
                } else if (d == '{' || d == '[') {
                    ++depth;
                } else if (d == '}' || d == ']') {
                    if (--depth == 0) {
                        ++i;
                        break;
                    }
                }
                ++i;
            }
            i = std::min(i, size);
            out.append(kMask);
        } else {
            // A number or a literal: up to the next delimiter.
            while (i < size && text[i] != ',' && text[i] != '}' && text[i] != ']' && !isJsonSpace(text[i]))
                ++i;
            out.append(kMask);
        }
        copied = i;
    }
    if (copied == 0)
        return false;
    keep(size);
    return true;
}

namespace {

// Whether an output leads nowhere: closed, or the null device.
bool leadsNowhere(std::FILE* output)
{
    static const dev_t nullDevice = [] {
        struct stat null {};
        return stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) ? null.st_rdev : dev_t(~dev_t(0));
    }();
    struct stat target {};
    if (fstat(fileno(output), &target) != 0)
        return true;
    return S_ISCHR(target.st_mode) && target.st_rdev == nullDevice;
}

// Lines from this long on (whole replies) are only masked when someone will read them.
constexpr std::size_t kLongLine = 4096;

// Bytes of lines waiting for the writer thread beyond which write() waits for it: a flood of log lines
// slows its writers down instead of growing without bound.
constexpr std::size_t kMaxQueuedBytes = std::size_t(16) << 20;

}

void SystemLog::setSecretFields(std::set<std::string> names, std::set<std::string> exactCaseNames)
{
    auto masker = std::make_shared<const Masker>(names, exactCaseNames);
    std::lock_guard lock(m_lock);
    m_masker = masker->empty() ? nullptr : std::move(masker);
}

std::shared_ptr<const SystemLog::Masker> SystemLog::currentMasker() const
{
    std::lock_guard lock(m_lock);
    return m_masker;
}

std::string SystemLog::mask(std::string_view text) const
{
    std::string masked;
    auto masker = currentMasker();
    if (!masker || !masker->maskInto(text, masked))
        return std::string(text);
    return masked;
}

void SystemLog::write(std::string_view line)
{
    // A line that would go nowhere is not masked at all: none without an output, and a long one while the
    // output leads nowhere (it may be redirected at any time, so this is looked at for every long line).
    bool longLine = line.size() >= kLongLine;
    if (line.ends_with('\n'))
        line.remove_suffix(1);

    std::unique_lock lock(m_lock);
    bool unread = !m_output || (longLine && leadsNowhere(m_output));
    if (unread && !m_capturing)
        return;
    Entry entry;
    if (m_capturing) {
        // Captured lines are masked at once: a test reads them as soon as write() returns.
        if (!m_masker || !m_masker->maskInto(line, entry.line))
            entry.line = line;
        m_captured.push_back(entry.line);
        if (!m_output)
            return;
    } else {
        entry.line = line;
        entry.masker = m_masker;
    }
    m_written.wait(lock, [this] { return m_queuedBytes < kMaxQueuedBytes; });
    if (!m_output)
        return;   // the output was taken away while this waited
    m_queuedBytes += entry.line.size() + 1;
    m_queue.push_back(std::move(entry));
    if (!m_writerStarted)
        startWriterLocked();
    else if (m_queue.size() == 1)
        m_wake.notify_one();
}

void SystemLog::flush()
{
    std::unique_lock lock(m_lock);
    m_written.wait(lock, [this] { return m_queue.empty() && !m_writerBusy; });
}

void SystemLog::setOutput(std::FILE* output)
{
    std::unique_lock lock(m_lock);
    m_written.wait(lock, [this] { return m_queue.empty() && !m_writerBusy; });
    m_output = output;
}

std::FILE* SystemLog::output() const
{
    std::lock_guard lock(m_lock);
    return m_output;
}

void SystemLog::startWriterLocked()
{
    m_writerStarted = true;
    std::thread([this] { runWriter(); }).detach();
    static bool hooked = false;   // a forked child inherits the hooks with the flag
    if (hooked)
        return;
    hooked = true;
    // What is still queued when the program ends normally is written before it goes.
    std::atexit([] { SystemLog::shared().flush(); });
    // A forked child (a test's exit check) has no writer thread: the parent's queue is written before
    // the fork, and the child starts a writer of its own when it writes.
    pthread_atfork([] { SystemLog::shared().prepareFork(); }, [] { SystemLog::shared().m_lock.unlock(); },
        [] { SystemLog::shared().resetAfterFork(); });
}

void SystemLog::prepareFork()
{
    std::unique_lock lock(m_lock);
    m_written.wait(lock, [this] { return m_queue.empty() && !m_writerBusy; });
    lock.release();   // held across the fork; both sides unlock it
}

void SystemLog::resetAfterFork()
{
    // The parent's writer thread is not in this process; its wait is forgotten with the old conditions.
    m_writerStarted = false;
    m_writerBusy = false;
    new (&m_wake) std::condition_variable;
    new (&m_written) std::condition_variable;
    m_lock.unlock();
}

void SystemLog::runWriter()
{
    // The batch and its buffers are the log's, not this thread's: a forked child, which has no copy of
    // this thread, still reaches them.
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_queue.empty(); });
        m_batch.swap(m_queue);
        std::size_t bytes = m_queuedBytes;
        // Never null with lines queued; setOutput waits for the queue to be written, so this is the output
        // the batch was written for.
        std::FILE* output = m_output;
        m_writerBusy = true;
        lock.unlock();

        // One write for the short lines of the batch; a line with nothing to mask (nearly all of them,
        // large replies too) is copied as it is. A long line (a whole reply) is written from where it
        // lies and let go at once, so a large reply is not copied again into the batch's buffer.
        m_out.clear();
        for (Entry& entry : m_batch) {
            m_masked.clear();
            std::string_view text = entry.line;
            if (entry.masker && entry.masker->maskInto(entry.line, m_masked))
                text = m_masked;
            if (text.size() < kLongLine) {
                m_out += text;
                m_out += '\n';
                continue;
            }
            std::fwrite(m_out.data(), 1, m_out.size(), output);
            m_out.clear();
            std::fwrite(text.data(), 1, text.size(), output);
            std::fputc('\n', output);
            std::string().swap(entry.line);
        }
        std::fwrite(m_out.data(), 1, m_out.size(), output);
        std::fflush(output);   // a file's buffer too is out before flush() or setOutput returns
        m_batch.clear();
        constexpr std::size_t kKeptBuffer = std::size_t(1) << 20;
        if (m_out.capacity() > kKeptBuffer)
            std::string().swap(m_out);
        if (m_masked.capacity() > kKeptBuffer)
            std::string().swap(m_masked);

        lock.lock();
        m_queuedBytes -= bytes;
        m_writerBusy = false;
        m_written.notify_all();
    }
}

void SystemLog::startCapture()
{
    std::lock_guard lock(m_lock);
    m_capturing = true;
    m_captured.clear();
}

std::vector<std::string> SystemLog::captured() const
{
    std::lock_guard lock(m_lock);
    return m_captured;
}

void SystemLog::stopCapture()
{
    std::lock_guard lock(m_lock);
    m_capturing = false;
    m_captured.clear();
}

std::string SystemLog::clipped(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    std::size_t cut = limit;
    // Back off continuation bytes so that no character is cut in two.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "…(" + std::to_string(text.size()) + " bytes)";
}

}
