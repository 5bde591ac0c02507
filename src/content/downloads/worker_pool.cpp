#include "content/downloads/worker_pool.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace wrn::content {

namespace {

constexpr unsigned kMaxWorkers = 8;

// One `forEach`, shared with the pool's threads: a thread that comes to it late finds no position left. A position
// that throws is kept, to be thrown again on the caller once every position is done; positions not yet begun by
// then are counted done without being run.
struct Loop {
    std::function<void(std::size_t)> work;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr firstFailure; // set once, under `mutex`
    std::mutex mutex;
    std::condition_variable finished;

    void takePositions() {
        for (std::size_t position; (position = next.fetch_add(1)) < count;) {
            if (!failed.load()) run(position);
            if (done.fetch_add(1) + 1 == count) {
                std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    }

    void run(std::size_t position) {
        try {
            work(position);
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!firstFailure) firstFailure = std::current_exception();
            failed.store(true);
        }
    }
};

} // namespace

unsigned downloadWorkerCount() {
    unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : std::min(hardware, kMaxWorkers);
}

WorkerPool::WorkerPool(std::size_t threads) : threadCount(threads) {
    if (threads > 0) spawner = std::jthread([this, threads] { spawn(threads); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    queued.notify_all();
    if (spawner.joinable()) spawner.join();
    threads.clear();
}

void WorkerPool::spawn(std::size_t count) {
    threads.reserve(count - 1);
    for (std::size_t i = 1; i < count; ++i) {
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
        }
        threads.emplace_back([this] { serve(); });
    }
    serve();
}

void WorkerPool::serve() {
    std::unique_lock lock(mutex);
    while (true) {
        queued.wait(lock, [this] { return stopping || !tasks.empty(); });
        if (stopping) return;
        std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

void WorkerPool::submit(std::function<void()> task) {
    {
        std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
    }
    queued.notify_one();
}

void WorkerPool::forEach(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (count == 0) return;
    auto loop = std::make_shared<Loop>();
    loop->work = work;
    loop->count = count;
    for (std::size_t i = 0; i < std::min(threadCount, count - 1); ++i)
        submit([loop] { loop->takePositions(); });
    loop->takePositions();
    std::unique_lock lock(loop->mutex);
    loop->finished.wait(lock, [&] { return loop->done.load() == count; });
    if (loop->firstFailure) std::rethrow_exception(loop->firstFailure);
}

} // namespace wrn::content
