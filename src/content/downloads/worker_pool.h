#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wrn::content {

// Threads made once and reused for several jobs. Making a thread can cost as much as reading a hundred package
// indexes, so the threads are made by one of them while the caller already works, and join in as they come.
class WorkerPool {
public:
    // `threads` extra threads; the caller of `forEach` is one more worker.
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs the task on a thread of the pool. Tasks still queued when the pool ends are dropped, so a task
    // must not be the only way its work gets done.
    void submit(std::function<void()> task);

    // Runs work(0) .. work(count - 1), each position once, taken in turn from one shared counter by the caller
    // and the threads; returns when every position is done. When a position throws, on any thread, positions not
    // yet begun are left out, and the first exception is thrown again here once the running ones have ended.
    void forEach(std::size_t count, const std::function<void(std::size_t)>& work);

private:
    void spawn(std::size_t threads);
    void serve();

    std::mutex mutex;
    std::condition_variable queued;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    std::vector<std::jthread> threads; // made by `spawner`, which alone touches it until it is joined
    std::size_t threadCount;
    std::jthread spawner;
};

// The number of workers for reading downloads: the hardware's threads, at most 8, and at least 1.
unsigned downloadWorkerCount();

} // namespace wrn::content
