#include "content/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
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
                         testing::Values(PoolCase{0, 0}, PoolCase{0, 5}, PoolCase{1, 1}, PoolCase{1, 2},
                                         PoolCase{3, 2}, PoolCase{3, 500}, PoolCase{7, 1000}));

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

TEST(WorkerPool, RunsSubmittedTasksOnItsThreads) {
    WorkerPool pool(2);
    std::promise<std::thread::id> ranOn;
    pool.submit([&] { ranOn.set_value(std::this_thread::get_id()); });
    std::future<std::thread::id> result = ranOn.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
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
