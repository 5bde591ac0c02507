#include "content/downloads/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace wrn::content {
namespace {

struct PoolCase {
    std::size_t threads;
    std::size_t positions;
};

class WorkerPoolLoop : public testing::TestWithParam<PoolCase> {};

TEST_P(WorkerPoolLoop, RunsEveryPositionOnceInEachOfManyLoops) {
    WorkerPool pool(GetParam().threads);
    // Loops follow each other closely, so threads still waking for one loop meet the next.
    for (int loop = 0; loop < 40; ++loop) {
        std::vector<std::atomic<int>> runs(GetParam().positions);
        pool.forEach(GetParam().positions, [&](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs[i].load(), 1) << "loop " << loop << ", position " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(PoolSizes, WorkerPoolLoop,
                         testing::Values(PoolCase{0, 0}, PoolCase{0, 5}, PoolCase{1, 1}, PoolCase{1, 2}, PoolCase{3, 2},
                                         PoolCase{3, 500}, PoolCase{7, 1000}));

TEST(WorkerPool, SpreadsALoopOverItsThreads) {
    WorkerPool pool(3);
    std::latch allInside(4);
    std::vector<std::thread::id> ranOn(4);
    // Each position waits for the other three, so the loop only ends when four workers take one each.
    pool.forEach(4, [&](std::size_t i) {
        ranOn[i] = std::this_thread::get_id();
        allInside.arrive_and_wait();
    });
    for (std::size_t i = 0; i < ranOn.size(); ++i)
        for (std::size_t j = i + 1; j < ranOn.size(); ++j)
            EXPECT_NE(ranOn[i], ranOn[j]);
}

enum class ThrowsOn { caller, poolThread };

// Two workers take one position each; one throws. The other is still at work then and writes to the caller's
// frame, so the loop may only end, with the exception, after it.
void throwWhileTheOtherWorkerRuns(ThrowsOn throwsOn) {
    WorkerPool pool(1);
    const std::thread::id caller = std::this_thread::get_id();
    std::latch bothInside(2);
    std::atomic<bool> thrown{false};
    bool otherFinished = false;
    try {
        std::vector<int> written(2);
        pool.forEach(2, [&](std::size_t i) {
            bothInside.arrive_and_wait();
            bool onCaller = std::this_thread::get_id() == caller;
            if (onCaller == (throwsOn == ThrowsOn::caller)) {
                thrown = true;
                throw std::runtime_error(onCaller ? "caller" : "pool thread");
            }
            while (!thrown.load())
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            written[i] = 1;
            otherFinished = true;
        });
        ADD_FAILURE() << "the loop ended without the exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), throwsOn == ThrowsOn::caller ? "caller" : "pool thread");
    }
    EXPECT_TRUE(otherFinished);
}

TEST(WorkerPool, WaitsForTheOtherPositionsThenThrowsWhatThrewOnTheCaller) {
    throwWhileTheOtherWorkerRuns(ThrowsOn::caller);
}

TEST(WorkerPool, ThrowsOnTheCallerWhatThrewOnAPoolThread) { throwWhileTheOtherWorkerRuns(ThrowsOn::poolThread); }

TEST(WorkerPool, LeavesOutPositionsNotBegunAfterAThrowAndKeepsTheFirstException) {
    WorkerPool pool(0);
    std::vector<int> ran(10);
    try {
        pool.forEach(ran.size(), [&](std::size_t i) {
            ran[i] = 1;
            if (i >= 3) throw std::runtime_error("position " + std::to_string(i));
        });
        ADD_FAILURE() << "the loop ended without the exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "position 3");
    }
    EXPECT_EQ(ran, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    // The pool serves the next loop as before.
    std::atomic<int> runs{0};
    pool.forEach(5, [&](std::size_t) { ++runs; });
    EXPECT_EQ(runs.load(), 5);
}

TEST(WorkerPool, RunsSubmittedTasksOnItsThreads) {
    WorkerPool pool(2);
    std::promise<std::thread::id> ranOn;
    pool.submit([&] { ranOn.set_value(std::this_thread::get_id()); });
    std::future<std::thread::id> result = ranOn.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_NE(result.get(), std::this_thread::get_id());
}

// Queued tasks may be dropped, but the one running is finished before the pool ends.
TEST(WorkerPool, EndsAfterTheRunningTaskWithoutWaitingForTheQueue) {
    std::atomic<int> ran{0};
    std::latch started(1);
    std::latch release(1);
    {
        WorkerPool pool(1);
        pool.submit([&] {
            started.count_down();
            release.wait();
            ++ran;
        });
        started.wait();
        for (int i = 0; i < 100; ++i)
            pool.submit([&] { ++ran; });
        release.count_down();
    }
    EXPECT_GE(ran.load(), 1);
}

} // namespace
} // namespace wrn::content
