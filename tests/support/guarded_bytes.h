#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace wrn::test {

// A buffer whose bytes end right before an unreadable page, so a read even one byte past them faults where no
// sanitizer would see it.
class GuardedBytes {
public:
    explicit GuardedBytes(std::size_t capacity);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    // Copies `bytes` (at most the capacity) to the end of the readable pages; the copy lasts until the next call.
    std::span<const std::uint8_t> hold(std::span<const std::uint8_t> bytes);

private:
    std::uint8_t* mapping = nullptr;
    std::size_t readableSize = 0;
    std::size_t mappingSize = 0;
};

} // namespace wrn::test
