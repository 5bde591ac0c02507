/*
 * Maps whole pages followed by one inaccessible page and lays each held copy flush against that
 * page, so the copy ends where readable memory ends.
 */
#include "support/guarded_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace wrn::test {

GuardedBytes::GuardedBytes(std::size_t capacity) {
    std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages a capacity of 5000 gives 8192, and 0 still
    // gives one page.
    readableSize = std::max<std::size_t>(1, (capacity + page - 1) / page) * page;
    mappingSize = readableSize + page;
    void* mapped = ::mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::runtime_error("GuardedBytes: mmap failed");
    mapping = static_cast<std::uint8_t*>(mapped);
    // The destructor doesn't run when a constructor throws, so the mapping has to be released here
    // first.
    if (::mprotect(mapping + readableSize, page, PROT_NONE) != 0) {
        ::munmap(mapping, mappingSize);
        throw std::runtime_error("GuardedBytes: mprotect failed");
    }
}

GuardedBytes::~GuardedBytes() { ::munmap(mapping, mappingSize); }

std::span<const std::uint8_t> GuardedBytes::hold(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > readableSize) throw std::length_error("GuardedBytes: more bytes than its capacity");
    std::uint8_t* start = mapping + readableSize - bytes.size();
    std::copy(bytes.begin(), bytes.end(), start);
    return {start, bytes.size()};
}

} // namespace wrn::test
