/*
 * Replaces the global operator new and delete by malloc and free, and throws std::bad_alloc for
 * sizes from a process-wide limit upwards, which RefuseLargeNew sets and puts back.
 */
#include "compat/lua50_refusing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> refusedFrom{0}; // 0: nothing is refused

} // namespace

void* operator new(std::size_t size) {
    size_t limit = refusedFrom.load(std::memory_order_relaxed);
    if (limit != 0 && size >= limit) {
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory, so one byte is requested.
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace wrn::test {

// Keeps the old limit, so nested objects restore it in reverse order.
RefuseLargeNew::RefuseLargeNew(size_t bytes) : previous_(refusedFrom.exchange(bytes)) {}

RefuseLargeNew::~RefuseLargeNew() { refusedFrom.store(previous_); }

} // namespace wrn::test
