/*
 * A single-threaded event loop that gathers posted tasks, timers, descriptor watches, real-time
 * deadlines, outside poll sources and turn observers around one poll() call, with an eventfd that
 * other threads write to in order to wake it. Other threads hand in work through post() or the
 * lazily started worker thread, whose completion callbacks come back as posted tasks. Each runOnce
 * turn works out the wait and polls, then runs the outside sources, the watches, one batch of
 * posted tasks, the due timers and the due deadlines, and ends with the observers if anything ran.
 * Timers fire in fire-date order, with scheduling order breaking ties; under a manual clock they
 * fire only through advance().
 */
#include "platform/foundation/run_loop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

namespace {

// A repeating interval is raised to at least this, so the catch-up arithmetic in fireTimerFromLoop
// never divides by zero.
constexpr double kMinimumRepeatInterval = 0.0001;
constexpr double kLongestPollWait = 86400;   // one day; run() simply turns again

// True only for a weak_ptr that never shared ownership (default-constructed), unlike one whose
// owner has expired: owner_before fails both ways against an empty weak_ptr. A timer given an
// already expired owner therefore counts as owned and is invalidated at its first check.
bool isEmptyOwner(const std::weak_ptr<void>& owner)
{
    std::weak_ptr<void> none;
    return !owner.owner_before(none) && !none.owner_before(owner);
}

}

// Wall-clock seconds since the epoch, as a double with a fractional part.
double SystemClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// ---- Timer ----

Timer::Timer(RunLoop& loop, std::weak_ptr<void> owner, bool hasOwner, double interval, bool repeats,
             std::function<void(Timer&)> callback)
    : m_loop(loop)
    , m_owner(std::move(owner))
    , m_hasOwner(hasOwner)
    , m_interval(interval)
    , m_repeats(repeats)
    , m_callback(std::move(callback))
{
}

// While a callback is running (m_firing > 0), the callback is kept, so the running lambda's
// captures survive; the FiringScope of the outermost firing releases it.
void Timer::invalidate()
{
    m_valid = false;
    if (m_firing == 0) {
        // Release the captures only after our own state is consistent: their destructors may call back in.
        auto released = std::move(m_callback);
        // A moved-from std::function is only valid but unspecified, so it is emptied explicitly.
        m_callback = nullptr;
    }
}

void Timer::setFireDate(double date)
{
    m_fireDate = date;
    // A fresh order puts a rescheduled timer after the timers already set for the same date.
    m_order = m_loop.nextOrder();
}

void Timer::fire()
{
    if (!m_valid)
        return;
    // Keeps the timer alive even if its callback drops the last outside reference; needs the Timer
    // to be owned by a shared_ptr, as scheduleTimer makes it.
    auto self = shared_from_this();
    runCallback();
    if (!m_repeats)
        invalidate();
}

void Timer::runCallback()
{
    // The owner stays locked for the whole callback, so it cannot be destroyed in the middle; an
    // expired owner invalidates the timer without calling it.
    std::shared_ptr<void> keepOwner;
    if (m_hasOwner) {
        keepOwner = m_owner.lock();
        if (!keepOwner) {
            invalidate();
            return;
        }
    }
    if (!m_callback)
        return;
    // Counts nested firings (a callback may fire its own timer again); the last one to leave
    // releases the callback of a timer invalidated meanwhile.
    struct FiringScope {
        Timer& timer;
        explicit FiringScope(Timer& t) : timer(t) { ++timer.m_firing; }
        ~FiringScope()
        {
            if (--timer.m_firing == 0 && !timer.m_valid) {
                auto released = std::move(timer.m_callback);
                timer.m_callback = nullptr;
            }
        }
    } scope(*this);
    m_callback(*this);
}

// ---- RunLoop ----

RunLoop::RunLoop()
    : m_clock(std::make_unique<SystemClock>())
{
    // Non-blocking so that clearWakeup's read loop ends instead of blocking; each write adds to
    // the counter and one read resets it.
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0)
        throw std::runtime_error("RunLoop: eventfd failed");
}

RunLoop::~RunLoop()
{
    {
        std::lock_guard lock(m_workerLock);
        // Set under the lock so that the worker's wait predicate sees it; the worker finishes its
        // current item first, and queued items are dropped.
        m_workerStop = true;
    }
    m_workerWake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    close(m_wakeFd);
}

RunLoop& RunLoop::main()
{
    // Never destroyed: timers and tasks may still hold objects whose destructors reach other singletons.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

// Earlier fire date first; on equal dates the lower order: two timers at 10.0 with orders 3 and 5
// fire 3 first.
bool RunLoop::firesBefore(const Timer& a, const Timer& b)
{
    if (a.m_fireDate != b.m_fireDate)
        return a.m_fireDate < b.m_fireDate;
    return a.m_order < b.m_order;
}

// Monotonic time for deadlines and runUntil, unaffected by the manual clock.
double RunLoop::steadyNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void RunLoop::useManualClock(double start)
{
    auto clock = std::make_unique<ManualClock>(start);
    // Non-owning pointer to the clock that m_clock owns; existing timers keep the fire dates
    // computed from the previous clock.
    m_manualClock = clock.get();
    m_clock = std::move(clock);
}

void RunLoop::useSystemClock()
{
    m_manualClock = nullptr;
    m_clock = std::make_unique<SystemClock>();
}

// Fires each timer due by the end in order, setting the clock to its fire date first. From now 0,
// advance(5) with a repeating 2 s timer fires at 2 and 4, then sets 5.
void RunLoop::advance(double seconds)
{
    if (!m_manualClock)
        throw std::logic_error("RunLoop::advance needs the manual clock");
    double end = now() + std::max(0.0, seconds);
    drainPosted();
    // Checked on every pass because a callback may switch back to the system clock.
    while (m_manualClock) {
        auto timer = earliestTimer(end);
        if (!timer)
            break;
        // The clock never moves backward: an overdue timer fires at the current time.
        if (timer->fireDate() > m_manualClock->now())
            m_manualClock->set(timer->fireDate());
        fireTimerFromLoop(timer);
        drainPosted();
    }
    if (m_manualClock && end > m_manualClock->now())
        m_manualClock->set(end);
}

// ---- posted tasks ----

void RunLoop::post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_postedLock);
        m_posted.push_back(std::move(task));
    }
    // Any thread may post; the eventfd write wakes a loop blocked in poll.
    std::uint64_t one = 1;
    if (write(m_wakeFd, &one, sizeof one) < 0) {
        // EAGAIN: the counter is saturated, so the loop is awake anyway.
    }
}

bool RunLoop::hasPosted()
{
    std::lock_guard lock(m_postedLock);
    return !m_posted.empty();
}

bool RunLoop::runPostedBatch()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_postedLock);
        // The whole queue is swapped out, so tasks posted while this batch runs wait for the next
        // batch, and the lock is not held while tasks run.
        batch.swap(m_posted);
    }
    if (batch.empty())
        return false;
    while (!batch.empty()) {
        auto task = std::move(batch.front());
        batch.pop_front();
        if (task)
            task();
    }
    return true;
}

void RunLoop::drainPosted()
{
    // Repeats until a swap finds the queue empty.
    while (runPostedBatch()) {
    }
}

void RunLoop::clearWakeup()
{
    std::uint64_t count;
    while (read(m_wakeFd, &count, sizeof count) > 0) {
    }
}

// ---- background queue ----

void RunLoop::runInBackground(std::function<void()> work, std::function<void()> done)
{
    // Inline mode keeps everything on the loop thread: the work runs as a posted task and its
    // completion as a later, separate post.
    if (m_backgroundInline) {
        post([this, work = std::move(work), done = std::move(done)]() mutable {
            if (work)
                work();
            if (done)
                post(std::move(done));
        });
        return;
    }
    {
        std::lock_guard lock(m_workerLock);
        // The worker thread starts at the first background call.
        if (!m_worker.joinable())
            m_worker = std::thread(&RunLoop::workerMain, this);
        ++m_backgroundPending;
        // The completion is wrapped so that the pending count drops on the loop thread, after the
        // completion has run.
        m_workerQueue.push_back({ std::move(work), [this, done = std::move(done)] {
                                     if (done)
                                         done();
                                     --m_backgroundPending;
                                 } });
    }
    m_workerWake.notify_one();
}

void RunLoop::workerMain()
{
    for (;;) {
        BackgroundItem item;
        {
            std::unique_lock lock(m_workerLock);
            // Stop wins over queued items.
            m_workerWake.wait(lock, [this] { return m_workerStop || !m_workerQueue.empty(); });
            if (m_workerStop)
                return;
            item = std::move(m_workerQueue.front());
            m_workerQueue.pop_front();
        }
        if (item.work)
            item.work();
        // Destroys the work's captures on the worker thread, before the completion is handed to
        // the loop.
        item.work = nullptr;
        if (item.done)
            post(std::move(item.done));
    }
}

// ---- timers ----

std::shared_ptr<Timer> RunLoop::scheduleTimer(std::weak_ptr<void> owner, double interval, bool repeats,
                                              std::function<void(Timer&)> callback)
{
    // A one-shot delay below zero becomes 0; a repeating interval gets the minimum.
    if (repeats)
        interval = std::max(interval, kMinimumRepeatInterval);
    else
        interval = std::max(interval, 0.0);
    bool hasOwner = !isEmptyOwner(owner);
    std::shared_ptr<Timer> timer(new Timer(*this, std::move(owner), hasOwner, interval, repeats, std::move(callback)));
    // The fire date comes from the loop's current clock, manual or system.
    timer->m_fireDate = now() + interval;
    timer->m_order = nextOrder();
    m_timers.push_back(timer);
    return timer;
}

std::shared_ptr<Timer> RunLoop::callAfter(std::weak_ptr<void> owner, double delay, std::function<void()> callback)
{
    // A one-shot timer; an empty callback makes it fire without effect.
    return scheduleTimer(std::move(owner), delay, false, [callback = std::move(callback)](Timer&) {
        if (callback)
            callback();
    });
}

void RunLoop::fireTimerFromLoop(const std::shared_ptr<Timer>& timer)
{
    if (!timer->m_valid)
        return;
    if (timer->m_repeats) {
        // Next firing counts from the fire date, not from now, so the timer does not drift.
        double interval = timer->m_interval;
        double next = timer->m_fireDate + interval;
        double current = now();
        // Missed periods are skipped and the callback runs once: interval 2, fire date 10, now
        // 15.5 gives next 12, then 12 + 2 * (floor(1.75) + 1) = 16.
        if (next <= current)
            next += interval * (std::floor((current - next) / interval) + 1);
        timer->m_fireDate = next;
        timer->m_order = nextOrder();
    }
    // The new date is set before the callback, so a setFireDate inside the callback takes
    // precedence.
    timer->runCallback();
    if (!timer->m_repeats)
        timer->invalidate();
}

std::shared_ptr<Timer> RunLoop::earliestTimer(double notAfter)
{
    std::shared_ptr<Timer> best;
    // Index loop: invalidating may release captures whose destructors schedule or invalidate timers.
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        // A copy, not a reference, because callbacks run from invalidate may append to m_timers
        // and move its storage.
        auto timer = m_timers[i];
        if (!timer->m_valid)
            continue;
        // An owner that has gone invalidates the timer here, so it is never returned.
        if (timer->m_hasOwner && timer->m_owner.expired()) {
            timer->invalidate();
            continue;
        }
        if (timer->m_fireDate > notAfter)
            continue;
        if (!best || firesBefore(*timer, *best))
            best = timer;
    }
    pruneTimers();
    return best;
}

bool RunLoop::fireDueTimers()
{
    bool fired = false;
    // Time is read once: timers scheduled during this turn's callbacks are not in the list and
    // wait for the next turn.
    double current = now();
    std::vector<std::shared_ptr<Timer>> due;
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        auto& timer = m_timers[i];
        if (timer->m_valid && timer->m_fireDate <= current)
            due.push_back(timer);
    }
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return firesBefore(*a, *b);
    });
    for (auto& timer : due) {
        // Checked again because an earlier callback in the list may have invalidated or
        // rescheduled this timer.
        if (timer->m_valid && timer->m_fireDate <= current) {
            fireTimerFromLoop(timer);
            fired = true;
        }
    }
    pruneTimers();
    return fired;
}

void RunLoop::pruneTimers()
{
    // Rebuilds the list with only the valid timers; clear() makes the moved-from vector surely
    // empty.
    auto old = std::move(m_timers);
    m_timers.clear();
    for (auto& timer : old) {
        if (timer->m_valid)
            m_timers.push_back(timer);
    }
}

// ---- I/O and real-time deadlines ----

RunLoop::WatchId RunLoop::watchFd(int fd, short events, std::function<void(short revents)> callback)
{
    // Watches, deadlines, observers and poll sources draw ids from one counter, starting at 1.
    WatchId id = ++m_nextId;
    m_watches[id] = std::make_shared<Watch>(Watch { fd, events, std::move(callback) });
    return id;
}

void RunLoop::changeWatch(WatchId id, short events)
{
    if (auto it = m_watches.find(id); it != m_watches.end())
        it->second->events = events;
}

void RunLoop::unwatch(WatchId id)
{
    auto it = m_watches.find(id);
    if (it == m_watches.end())
        return;
    auto watch = std::move(it->second);
    m_watches.erase(it);
    // A watch list captured by a runOnce in progress sees this flag and skips the callback.
    watch->active = false;
}

RunLoop::WatchId RunLoop::armRealtime(double seconds, std::function<void()> callback)
{
    WatchId id = ++m_nextId;
    // Deadlines use the steady clock, so the manual clock never affects them.
    m_deadlines[id] = Deadline { steadyNow() + std::max(0.0, seconds), std::move(callback) };
    return id;
}

void RunLoop::cancelRealtime(WatchId id)
{
    auto it = m_deadlines.find(id);
    if (it == m_deadlines.end())
        return;
    // The callback is destroyed only after the entry is erased, so its destructor finds the map
    // consistent.
    auto callback = std::move(it->second.callback);
    m_deadlines.erase(it);
}

bool RunLoop::fireDueDeadlines()
{
    if (m_deadlines.empty())
        return false;
    double current = steadyNow();
    std::vector<std::pair<double, WatchId>> due;
    for (auto& [id, deadline] : m_deadlines) {
        if (deadline.due <= current)
            due.emplace_back(deadline.due, id);
    }
    // Due time first, then id.
    std::sort(due.begin(), due.end());
    for (auto& [when, id] : due) {
        auto it = m_deadlines.find(id);
        if (it == m_deadlines.end())
            continue;
        // Erased before the call, so the callback may arm a new deadline or cancel others.
        auto callback = std::move(it->second.callback);
        m_deadlines.erase(it);
        if (callback)
            callback();
    }
    // True when any deadline was due, even if an earlier callback cancelled it.
    return !due.empty();
}

RunLoop::WatchId RunLoop::addTurnObserver(std::function<void()> callback)
{
    WatchId id = ++m_nextId;
    m_turnObservers[id] = std::move(callback);
    return id;
}

void RunLoop::removeTurnObserver(WatchId id)
{
    m_turnObservers.erase(id);
}

RunLoop::WatchId RunLoop::addPollSource(PollSource source)
{
    WatchId id = ++m_nextId;
    // Shared so that runOnce's copy keeps a removed source alive until its dispatch ends.
    m_pollSources[id] = std::make_shared<PollSource>(std::move(source));
    return id;
}

void RunLoop::removePollSource(WatchId id)
{
    m_pollSources.erase(id);
}

// ---- driving ----

void RunLoop::runOnce(double maxWaitSeconds)
{
    double wait = std::clamp(maxWaitSeconds, 0.0, kLongestPollWait);
    if (hasPosted())
        wait = 0;
    // Under the manual clock, timers do not shorten the wait, because that clock moves only in
    // advance().
    if (!m_manualClock) {
        double current = now();
        for (auto& timer : m_timers) {
            if (timer->m_valid)
                wait = std::min(wait, timer->m_fireDate - current);
        }
    }
    if (!m_deadlines.empty()) {
        double current = steadyNow();
        for (auto& [id, deadline] : m_deadlines)
            wait = std::min(wait, deadline.due - current);
    }

    std::vector<pollfd> fds;
    std::vector<std::pair<WatchId, std::shared_ptr<Watch>>> watched;
    fds.reserve(m_watches.size() + 1);
    watched.reserve(m_watches.size());
    // The wake descriptor sits at index 0 and watch k at index k + 1; outside sources' descriptors
    // follow.
    fds.push_back({ m_wakeFd, POLLIN, 0 });
    for (auto& [id, watch] : m_watches) {
        fds.push_back({ watch->fd, watch->events, 0 });
        watched.emplace_back(id, watch);
    }
    // Each outside loop's descriptors follow the watches: (source, first index, count).
    struct Prepared {
        std::shared_ptr<PollSource> source;
        std::size_t first;
        std::size_t count;
    };
    std::vector<Prepared> prepared;
    if (!m_pollSources.empty()) {
        // Copied: a source's callbacks may add or remove sources.
        std::vector<std::shared_ptr<PollSource>> sources;
        for (auto& [id, source] : m_pollSources)
            sources.push_back(source);
        for (auto& source : sources) {
            std::size_t first = fds.size();
            // A source appends its descriptors and may shorten the wait.
            source->prepare(fds, wait);
            prepared.push_back({ source, first, fds.size() - first });
        }
    }
    wait = std::max(wait, 0.0);
    // Rounded up so that a timer does not wake early: 0.0004 s waits 1 ms, not 0.
    int timeoutMs = static_cast<int>(std::ceil(wait * 1000));
    int ready = poll(fds.data(), fds.size(), timeoutMs);
    bool ran = false;
    // The outside loops first, before any callback of ours can turn this loop again in between.
    for (auto& [source, first, count] : prepared) {
        // After a failed poll the revents are cleared, so that sources see nothing ready.
        if (ready < 0) {
            for (std::size_t i = first; i < first + count; ++i)
                fds[i].revents = 0;
        }
        ran = source->dispatch(fds.data() + first, count) || ran;
    }
    if (ready > 0) {
        if (fds[0].revents)
            clearWakeup();
        for (std::size_t i = 1; i < watched.size() + 1; ++i) {
            if (!fds[i].revents)
                continue;
            auto& [id, watch] = watched[i - 1];
            // Skip watches removed by an earlier callback of this turn; the shared_ptr keeps the callback alive
            // even if it unwatches itself.
            if (!watch->active)
                continue;
            watch->callback(fds[i].revents);
            ran = true;
        }
    }

    // Only one batch per turn, so tasks that keep posting cannot starve timers and I/O.
    ran = runPostedBatch() || ran;
    if (!m_manualClock)
        ran = fireDueTimers() || ran;
    ran = fireDueDeadlines() || ran;
    // Observers run only after a turn in which something ran.
    if (ran && !m_turnObservers.empty()) {
        // Copied: an observer may add or remove observers.
        std::vector<std::function<void()>> observers;
        for (auto& [id, observer] : m_turnObservers)
            observers.push_back(observer);
        for (auto& observer : observers)
            observer();
    }
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double boundSeconds)
{
    // With a bound of 0 the condition is checked only once.
    double deadline = steadyNow() + std::max(0.0, boundSeconds);
    for (;;) {
        if (condition())
            return true;
        double left = deadline - steadyNow();
        if (left <= 0)
            return false;
        // Short turns so that a condition changed by another thread without a post is also seen.
        runOnce(std::min(left, 0.01));
    }
}

void RunLoop::run()
{
    // Reset on entry, so a quit() made before run() has no effect; reset on exit so that the next
    // run() works.
    m_quit = false;
    while (!m_quit)
        runOnce(kLongestPollWait);
    m_quit = false;
}

void RunLoop::quit()
{
    m_quit = true;
    // Wakes a loop blocked in poll so that it sees the flag.
    std::uint64_t one = 1;
    if (write(m_wakeFd, &one, sizeof one) < 0) {
    }
}

void RunLoop::resetForTests()
{
    // Everything is moved out of the loop before timers are invalidated or captures destroyed, so
    // that destructors calling back in find an empty loop; posted and queued work is dropped
    // without running.
    auto timers = std::move(m_timers);
    m_timers.clear();
    for (auto& timer : timers)
        timer->invalidate();

    std::deque<std::function<void()>> posted;
    {
        std::lock_guard lock(m_postedLock);
        posted.swap(m_posted);
    }
    std::deque<BackgroundItem> queued;
    {
        std::lock_guard lock(m_workerLock);
        queued.swap(m_workerQueue);
    }
    auto watches = std::move(m_watches);
    m_watches.clear();
    for (auto& [id, watch] : watches)
        watch->active = false;
    auto deadlines = std::move(m_deadlines);
    m_deadlines.clear();

    useSystemClock();
    m_backgroundInline = false;
    m_quit = false;
    // Drains wakeups left by posts that were dropped.
    clearWakeup();
}

}
