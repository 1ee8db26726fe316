#pragma once

// The app's one main loop: posted tasks, timers and delayed calls on the app clock, file-descriptor watches
// and real-time deadlines for I/O libraries, and a background queue that hands results back to the loop.
//
// Threads: post() may be called from any thread. Everything else belongs to the main thread.
//
// Times are seconds since the Unix epoch ("dates"); intervals are seconds.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct pollfd;

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

// The real wall clock.
class SystemClock final : public Clock {
public:
    double now() const override;
};

// A clock that only moves when told to; used by tests through RunLoop::useManualClock() and advance().
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0) : m_now(start) {}
    double now() const override { return m_now; }
    void set(double t) { m_now = t; }

private:
    double m_now;
};

class RunLoop;

// A timer scheduled on the main loop. Created only through RunLoop::scheduleTimer() / callAfter().
// The loop keeps a timer alive until it is invalidated; a one-shot timer invalidates itself after firing.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    void invalidate();
    bool isValid() const { return m_valid; }
    double fireDate() const { return m_fireDate; }
    // Moves the next firing. Pause by setting a far-future date; resume with now() + interval.
    void setFireDate(double date);
    double timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    // Runs the callback now. A repeating timer keeps its schedule; a one-shot timer is invalidated afterwards.
    void fire();

private:
    friend class RunLoop;
    Timer(RunLoop& loop, std::weak_ptr<void> owner, bool hasOwner, double interval, bool repeats,
          std::function<void(Timer&)> callback);

    // Runs the callback unless the owner has gone (then the timer invalidates itself silently).
    void runCallback();

    RunLoop& m_loop;
    std::weak_ptr<void> m_owner;
    bool m_hasOwner { false };
    double m_interval { 0 };
    bool m_repeats { false };
    std::function<void(Timer&)> m_callback;
    double m_fireDate { 0 };
    std::uint64_t m_order { 0 };  // ties between equal fire dates go to the earlier scheduled
    bool m_valid { true };
    int m_firing { 0 };
};

class RunLoop {
public:
    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The one main loop, created on first use and never destroyed (work still queued at exit is dropped).
    static RunLoop& main();

    // Clock: every app time and every timer reads this clock.
    double now() const { return m_clock->now(); }
    const Clock& clock() const { return *m_clock; }
    // Tests: switch to a manual clock starting at `start`. Timers keep their fire dates.
    void useManualClock(double start);
    void useSystemClock();
    bool hasManualClock() const { return m_manualClock != nullptr; }
    // Manual clock only (throws std::logic_error otherwise). Moves time forward to now() + seconds step by step:
    // runs the posted tasks, then fires each due timer and delayed call in time order (ties in scheduling
    // order), running posted tasks after each. Timers scheduled meanwhile that fall due before the end fire too.
    // While a callback runs, the clock reads that timer's fire date; at the end it reads now() + seconds.
    void advance(double seconds);

    // Tasks: thread-safe; the task runs on the loop's next turn, in posting order.
    void post(std::function<void()> task);

    // Background queue. By default `work` runs on a worker thread (one worker, in submission order) and `done`
    // is handed back through post(). With setBackgroundInline(true) (for tests), `work` instead runs as a
    // posted main-loop task, and `done` is posted after it; drainPosted() then runs both.
    void runInBackground(std::function<void()> work, std::function<void()> done = {});
    void setBackgroundInline(bool inlineWork) { m_backgroundInline = inlineWork; }
    // Background items handed to the worker whose `done` has not yet run on the loop (a tour waits for them).
    int backgroundPending() const { return m_backgroundPending.load(); }
    bool backgroundInline() const { return m_backgroundInline; }

    // Runs posted tasks now until none is left, including tasks they post and background hand-backs that are
    // already posted. It does not wait for background work still running.
    void drainPosted();

    // Timers on the app clock. `owner` (any shared_ptr converted to weak_ptr<void>): once it has expired the
    // callback is never run and the timer invalidates itself. An empty weak_ptr means "no owner".
    // A repeating timer fires every `interval` from its fire date (missed firings are skipped, not bunched);
    // repeating intervals below 0.1 ms are raised to 0.1 ms.
    std::shared_ptr<Timer> scheduleTimer(std::weak_ptr<void> owner, double interval, bool repeats,
                                         std::function<void(Timer&)> callback);
    // One-shot delayed call (a one-shot timer).
    std::shared_ptr<Timer> callAfter(std::weak_ptr<void> owner, double delay, std::function<void()> callback);

    // I/O: watch a file descriptor; the callback gets the poll() revents.
    using WatchId = std::uint64_t;
    WatchId watchFd(int fd, short events, std::function<void(short revents)> callback);
    void changeWatch(WatchId id, short events);
    void unwatch(WatchId id);
    // Real-time deadline (not on the app clock): fires once after `seconds` of real time. Every call arms a new
    // deadline with a new id; to re-arm, cancel the old id and arm again. cancelRealtime() of a fired or
    // unknown id does nothing.
    WatchId armRealtime(double seconds, std::function<void()> callback);
    void cancelRealtime(WatchId id);

    // End of turn: called, in the order added, at the end of every runOnce() turn that ran something (I/O,
    // a task, a timer or a deadline); the display pass hangs here. They stay across resetForTests().
    WatchId addTurnObserver(std::function<void()> callback);
    void removeTurnObserver(WatchId id);

    // Another event loop turned inside this one (the web engine's): before each wait `prepare` appends the
    // descriptors it waits on and may shorten the wait (seconds); after the wait `dispatch` gets back its
    // part of the descriptors with their revents and runs what became ready, returning whether it ran
    // anything. Both may be entered again from inside `dispatch` when a callback turns the loop.
    struct PollSource {
        std::function<void(std::vector<pollfd>& fds, double& wait)> prepare;
        std::function<bool(pollfd* fds, std::size_t count)> dispatch;
    };
    WatchId addPollSource(PollSource source);
    void removePollSource(WatchId id);

    // Real time in seconds on a clock that never jumps (not the app clock), for measuring waits.
    static double steadyNow();

    // Driving the loop.
    // Waits up to maxWaitSeconds of real time for something to do (no wait when something is ready), then runs
    // ready I/O callbacks, posted tasks, due timers (system clock only) and due real-time deadlines.
    void runOnce(double maxWaitSeconds);
    // Turns the loop until `condition` holds or `boundSeconds` of real time have passed; true if it holds.
    bool runUntil(const std::function<bool()>& condition, double boundSeconds);
    void run();   // until quit()
    void quit();

    // Tests: invalidates every timer and drops posted tasks, watches and deadlines; back to the system clock
    // and a background worker thread. Background work already running still posts its `done`.
    void resetForTests();

private:
    friend class Timer;
    struct Watch {
        int fd;
        short events;
        std::function<void(short)> callback;
        bool active { true };
    };
    struct Deadline {
        double due;   // steady seconds
        std::function<void()> callback;
    };
    struct BackgroundItem {
        std::function<void()> work;
        std::function<void()> done;
    };

    static bool firesBefore(const Timer& a, const Timer& b);
    std::uint64_t nextOrder() { return ++m_orderCounter; }
    bool hasPosted();
    bool runPostedBatch();   // true if it ran anything
    void fireTimerFromLoop(const std::shared_ptr<Timer>& timer);
    bool fireDueTimers();     // true if it fired any
    bool fireDueDeadlines();  // true if it ran any
    std::shared_ptr<Timer> earliestTimer(double notAfter);
    void pruneTimers();
    void clearWakeup();
    void workerMain();

    std::unique_ptr<Clock> m_clock;
    ManualClock* m_manualClock { nullptr };
    std::uint64_t m_orderCounter { 0 };
    std::vector<std::shared_ptr<Timer>> m_timers;

    std::mutex m_postedLock;
    std::deque<std::function<void()>> m_posted;
    int m_wakeFd { -1 };

    std::uint64_t m_nextId { 0 };
    std::map<WatchId, std::shared_ptr<Watch>> m_watches;
    std::map<WatchId, Deadline> m_deadlines;
    std::map<WatchId, std::function<void()>> m_turnObservers;
    std::map<WatchId, std::shared_ptr<PollSource>> m_pollSources;

    bool m_quit { false };
    bool m_backgroundInline { false };

    std::mutex m_workerLock;
    std::condition_variable m_workerWake;
    std::deque<BackgroundItem> m_workerQueue;
    bool m_workerStop { false };
    std::atomic<int> m_backgroundPending { 0 };
    std::thread m_worker;
};

}
