/*
 * Tests the main run loop. Under a manual clock that moves only on advance, timers and delayed
 * calls fire in fire-date order. It covers repeating timers and their fire dates, and weakly held
 * owners whose expiry cancels a timer. Other threads feed a post queue that runUntil waits on, and
 * background work returns its completion through that queue. File descriptor watches, real-time
 * deadlines and quit are tested too. Each test resets the shared loop and starts a manual clock at
 * 1000, so expected times are that start plus the elapsed seconds.
 */
#include "platform/foundation/run_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::RunLoop;
using platform::Timer;

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop().resetForTests();
        loop().useManualClock(1000);
    }
    void TearDown() override { loop().resetForTests(); }
    static RunLoop& loop() { return RunLoop::main(); }
};

TEST_F(RunLoopTest, AdvanceFiresTimersInTimeOrderIncludingOnesScheduledMeanwhile)
{
    std::vector<std::pair<std::string, double>> fired;
    // record stores the loop's clock as each callback runs, so the expectations check fire time as
    // well as order.
    auto record = [&](std::string name) { fired.emplace_back(std::move(name), loop().now()); };

    loop().callAfter({}, 3, [&] { record("c3"); });
    // This callback runs at 1001. The nested 0.5-second call lands at 1001.5, inside the advance
    // to 1004 and before c3 at 1003, while the 10-second one lands at 1011.
    loop().callAfter({}, 1, [&] {
        record("a1");
        // Falls due inside the same advance, before c3.
        loop().callAfter({}, 0.5, [&] { record("b1.5"); });
        // Falls due after the end of the advance.
        loop().callAfter({}, 10, [&] { record("late"); });
    });
    loop().callAfter({}, 1, [&] { record("a1-second"); });   // same date: scheduling order
    loop().post([&] { record("posted"); });

    // The posted task runs first at the starting time 1000, before any timer. Each timer then sees
    // now() equal to its own fire date, not the end of the advance, and the two calls due at 1001
    // run in scheduling order.
    loop().advance(4);

    std::vector<std::pair<std::string, double>> expected {
        { "posted", 1000 }, { "a1", 1001 }, { "a1-second", 1001 }, { "b1.5", 1001.5 }, { "c3", 1003 },
    };
    EXPECT_EQ(fired, expected);
    EXPECT_DOUBLE_EQ(loop().now(), 1004);

    // The next advance moves the clock from 1004 to 1011, which reaches the late call exactly.
    loop().advance(7);
    ASSERT_EQ(fired.size(), 6u);
    EXPECT_EQ(fired.back(), std::make_pair(std::string("late"), 1011.0));
}

TEST_F(RunLoopTest, RepeatingTimerKeepsItsScheduleAndCanInvalidateItself)
{
    std::vector<double> ticks;
    // With a 1-second repeat, ticks fall at 1001, 1002 and 1003. Invalidating inside the third
    // callback stops later ticks within the same 10-second advance.
    auto timer = loop().scheduleTimer({}, 1, true, [&](Timer& t) {
        ticks.push_back(loop().now());
        if (ticks.size() == 3)
            t.invalidate();
    });
    loop().advance(0.5);
    EXPECT_TRUE(ticks.empty());
    loop().advance(10);
    EXPECT_EQ(ticks, (std::vector<double> { 1001, 1002, 1003 }));
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, FireDatePausesAndResumesAndFireKeepsTheSchedule)
{
    int ticks = 0;
    auto timer = loop().scheduleTimer({}, 3, true, [&](Timer&) { ++ticks; });
    loop().advance(3);
    EXPECT_EQ(ticks, 1);

    // A fire date far in the future keeps the timer valid but idle. fire() runs the callback at
    // once without moving that date, so advancing still gives no ticks.
    timer->setFireDate(1e300);   // paused
    loop().advance(30);
    EXPECT_EQ(ticks, 1);

    timer->fire();               // fire now; still paused
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(timer->isValid());
    loop().advance(30);
    EXPECT_EQ(ticks, 2);

    // The timer resumes at now plus its 3-second interval: 2.9 seconds is not enough, the tick
    // comes at 3.0, and the next comes 3 seconds after that, so the repeat counts from the new
    // date.
    timer->setFireDate(loop().now() + timer->timeInterval());   // resume one interval later
    loop().advance(2.9);
    EXPECT_EQ(ticks, 2);
    loop().advance(0.1);
    EXPECT_EQ(ticks, 3);
    loop().advance(3);
    EXPECT_EQ(ticks, 4);
}

TEST_F(RunLoopTest, OneShotTimerIsInvalidAfterFiringAndCancelledOnesNeverRun)
{
    int runs = 0;
    auto once = loop().callAfter({}, 1, [&] { ++runs; });
    auto cancelled = loop().callAfter({}, 1, [&] { runs += 100; });
    // A timer invalidated before its date never runs its callback. A one-shot timer that has fired
    // is no longer valid, and fire() on it does nothing.
    cancelled->invalidate();
    loop().advance(5);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(once->isValid());
    once->fire();
    EXPECT_EQ(runs, 1);
}

TEST_F(RunLoopTest, ExpiredOwnerGetsNothingAndTheTimerInvalidatesItself)
{
    auto owner = std::make_shared<int>(7);
    int runs = 0;
    auto repeating = loop().scheduleTimer(owner, 1, true, [&](Timer&) { ++runs; });
    auto delayed = loop().callAfter(owner, 2, [&] { ++runs; });
    loop().advance(1);
    EXPECT_EQ(runs, 1);

    // Once the owner expires, the next due fire skips the callback and invalidates both timers;
    // fire() on the invalidated repeating timer then does nothing.
    owner.reset();
    loop().advance(10);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(repeating->isValid());
    EXPECT_FALSE(delayed->isValid());
    repeating->fire();
    EXPECT_EQ(runs, 1);
}

TEST_F(RunLoopTest, TimerCallbackKeepsTheOwnerAliveWhileItRuns)
{
    struct Page {
        std::shared_ptr<Timer> timer;
        int ticks = 0;
    };
    auto page = std::make_shared<Page>();
    std::weak_ptr<Page> weakPage = page;
    std::shared_ptr<Page>* holder = &page;
    // The callback drops the page's last outside reference while running, and the locked self
    // keeps the page usable until it returns. Invalidating the timer and resetting the stored
    // pointer then lets the page be destroyed, as the expired() check shows.
    page->timer = loop().scheduleTimer(page, 1, true, [weakPage, holder](Timer& t) {
        auto self = weakPage.lock();
        ASSERT_TRUE(self);
        holder->reset();   // the last outside reference goes away during the callback
        ++self->ticks;
        t.invalidate();
        self->timer.reset();
    });
    loop().advance(2);
    EXPECT_TRUE(weakPage.expired());
}

TEST_F(RunLoopTest, AdvanceNeedsTheManualClock)
{
    loop().useSystemClock();
    // advance is allowed only on the manual clock; under the system clock it throws logic_error.
    EXPECT_THROW(loop().advance(1), std::logic_error);
}

TEST_F(RunLoopTest, BackgroundWorkRunsOffTheMainThreadAndHandsBackThroughThePostQueue)
{
    auto mainThread = std::this_thread::get_id();
    std::thread::id workThread;
    bool doneOnMain = false;
    bool done = false;
    // The work lambda runs on another thread, and the done lambda runs on the main thread through
    // the post queue. runUntil keeps the loop turning until done is set or 10 seconds pass.
    loop().runInBackground([&] { workThread = std::this_thread::get_id(); },
                           [&] {
                               doneOnMain = std::this_thread::get_id() == mainThread;
                               done = true;
                           });
    EXPECT_TRUE(loop().runUntil([&] { return done; }, 10));
    EXPECT_NE(workThread, mainThread);
    EXPECT_TRUE(doneOnMain);
}

TEST_F(RunLoopTest, BackgroundWorkCountsAsPendingUntilItsHandBackHasRun)
{
    // A tour settles only when no picture is still being decoded for the screen.
    std::atomic<bool> release { false };
    int pendingInDone = -1;
    bool done = false;
    // The job spins on the atomic until released, so it is still pending when counted just after.
    loop().runInBackground([&] { while (!release) std::this_thread::yield(); },
                           [&] {
                               // backgroundPending still counts the job while its completion runs
                               // and drops to 0 only afterwards.
                               pendingInDone = loop().backgroundPending();
                               done = true;
                           });
    EXPECT_EQ(loop().backgroundPending(), 1);
    release = true;
    EXPECT_TRUE(loop().runUntil([&] { return done; }, 10));
    EXPECT_EQ(pendingInDone, 1);
    EXPECT_EQ(loop().backgroundPending(), 0);
}

TEST_F(RunLoopTest, InlineBackgroundWorkIsADeferredMainLoopTask)
{
    // In inline mode nothing runs at the call; work and completion run later as a posted main-loop
    // task, work first.
    loop().setBackgroundInline(true);
    std::vector<std::string> steps;
    loop().runInBackground([&] { steps.push_back("work"); }, [&] { steps.push_back("done"); });
    EXPECT_TRUE(steps.empty());
    loop().drainPosted();
    EXPECT_EQ(steps, (std::vector<std::string> { "work", "done" }));
}

TEST_F(RunLoopTest, PostFromAnotherThreadWakesRunUntil)
{
    loop().useSystemClock();
    bool ran = false;
    std::thread poster([&ran] {
        // The sleep lets runUntil block before the post arrives, so the post itself must wake the
        // loop. The flag is written only by the posted task on the main thread, so it needs no
        // atomic.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));   // let the loop go to sleep first
        RunLoop::main().post([&ran] { ran = true; });                 // the flag is written on the main loop
    });
    EXPECT_TRUE(loop().runUntil([&] { return ran; }, 10));
    poster.join();
}

TEST_F(RunLoopTest, ManyThreadsPostingAllTasksRunInPerThreadOrder)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> finished { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen, &finished] {
            for (int i = 0; i < kPerThread; ++i)
                RunLoop::main().post([t, i, &seen] { seen[t].push_back(i); });
            ++finished;
        });
    }
    // The predicate waits both for every poster to finish and for every task to run. Tasks from
    // one thread must run in posting order, though threads may interleave.
    EXPECT_TRUE(loop().runUntil(
        [&] {
            if (finished != kThreads)
                return false;
            for (auto& s : seen)
                if (s.size() != kPerThread)
                    return false;
            return true;
        },
        20));
    for (auto& thread : threads)
        thread.join();
    for (auto& s : seen) {
        ASSERT_EQ(s.size(), std::size_t(kPerThread));
        for (int i = 0; i < kPerThread; ++i)
            EXPECT_EQ(s[i], i);
    }
}

TEST_F(RunLoopTest, SystemClockTimersFireAsRealTimePasses)
{
    loop().useSystemClock();
    std::vector<int> order;
    // The calls are scheduled in reverse order, yet under the system clock they still fire by due
    // time, 10 ms before 20 ms.
    loop().callAfter({}, 0.02, [&] { order.push_back(2); });
    loop().callAfter({}, 0.01, [&] { order.push_back(1); });
    EXPECT_TRUE(loop().runUntil([&] { return order.size() == 2; }, 10));
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
}

TEST_F(RunLoopTest, ManualClockTimersDoNotFireOnTheirOwn)
{
    bool ran = false;
    loop().callAfter({}, 0, [&] { ran = true; });
    // Under the manual clock a timer due now still waits: runOnce does not fire it, and only
    // advance(0) does.
    loop().runOnce(0.01);
    EXPECT_FALSE(ran);
    loop().advance(0);
    EXPECT_TRUE(ran);
}

TEST_F(RunLoopTest, WatchedDescriptorCallsBackAndCanUnwatchItself)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string received;
    RunLoop::WatchId id = 0;
    // The callback captures id by reference; since watchFd returns before any callback can run, id
    // is set by then, so the callback can unwatch itself after the first read.
    id = loop().watchFd(fds[0], POLLIN, [&](short revents) {
        ASSERT_TRUE(revents & POLLIN);
        char buffer[16];
        auto n = read(fds[0], buffer, sizeof buffer);
        received.append(buffer, n > 0 ? n : 0);
        loop().unwatch(id);
    });
    std::thread writer([&] { ASSERT_EQ(write(fds[1], "ping", 4), 4); });
    EXPECT_TRUE(loop().runUntil([&] { return received == "ping"; }, 10));
    writer.join();

    // After the unwatch, new data in the pipe is not delivered, so received keeps only the first
    // message.
    ASSERT_EQ(write(fds[1], "more", 4), 4);
    loop().runOnce(0);
    EXPECT_EQ(received, "ping");   // no longer watched
    close(fds[0]);
    close(fds[1]);
}

TEST_F(RunLoopTest, RealtimeDeadlinesFireOnceAndCanBeCancelled)
{
    int fired = 0;
    int cancelled = 0;
    // Real-time deadlines follow real time even under the manual clock. One cancelled before the
    // loop runs never fires, and one that has fired does not repeat.
    auto id = loop().armRealtime(0, [&] { ++cancelled; });
    loop().cancelRealtime(id);
    loop().armRealtime(0.01, [&] { ++fired; });
    EXPECT_TRUE(loop().runUntil([&] { return fired == 1; }, 10));   // also under the manual clock
    loop().runOnce(0.02);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(RunLoopTest, RunReturnsAfterQuit)
{
    loop().useSystemClock();
    // run blocks until the timer callback calls quit; reaching SUCCEED shows that run returned.
    loop().callAfter({}, 0.01, [&] { loop().quit(); });
    loop().run();
    SUCCEED();
}

}
