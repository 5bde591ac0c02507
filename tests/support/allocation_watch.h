#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Replaces the global allocator so a test can see what a reader asks for. Include it in exactly one source of a
// test program of its own: the replacement applies to the whole program.
namespace wrn::test::allocation {

inline std::atomic<bool> watching{false};
inline std::atomic<std::size_t> largestRequest{0};
inline std::atomic<std::size_t> totalRequested{0};
inline std::atomic<std::size_t> requests{0};
// While watching, the request with this number (counting from 1) throws std::bad_alloc; 0 fails none.
inline std::atomic<std::size_t> failingRequest{0};

// Whose requests count: a test whose code leaves worker threads running (a decoder, an indexer) watches only its
// own thread, so the workers' unrelated allocations can't make it fail when the machine is slow.
enum class Threads { all, caller };
inline std::atomic<bool> everyThread{true};
inline thread_local bool watchedThread = false;

// Starts watching afresh; `stop` ends it.
inline void start(std::size_t failing = 0, Threads threads = Threads::all) {
    largestRequest = 0;
    totalRequested = 0;
    requests = 0;
    failingRequest = failing;
    everyThread = threads == Threads::all;
    watchedThread = true;
    watching = true;
}

inline void stop() {
    watching = false;
    watchedThread = false;
    failingRequest = 0;
}

inline bool counts() { return watching.load() && (everyThread.load() || watchedThread); }

} // namespace wrn::test::allocation

void* operator new(std::size_t size) {
    namespace watch = wrn::test::allocation;
    if (watch::counts()) {
        watch::totalRequested += size;
        if (++watch::requests == watch::failingRequest.load()) throw std::bad_alloc();
        std::size_t largest = watch::largestRequest.load();
        while (size > largest && !watch::largestRequest.compare_exchange_weak(largest, size)) {
        }
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

// The other forms go through the one above, so a sanitizer's own versions never meet these deletes.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }

// The replacement new above takes its memory from malloc, so free is the matching release here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
#pragma GCC diagnostic pop
