#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace wrn::render {

// A stable sort of [first, first + count) through a caller's scratch list, which keeps its capacity, so a
// steady frame sorts without allocating (std::stable_sort takes a buffer on each call).
template <typename T, typename Less> void stableMerge(T* first, std::size_t count, std::vector<T>& scratch, Less less) {
    constexpr std::size_t kRun = 16;
    for (std::size_t start = 0; start < count; start += kRun) {
        const std::size_t end = std::min(count, start + kRun);
        for (std::size_t i = start + 1; i < end; ++i)
            for (std::size_t j = i; j > start && less(first[j], first[j - 1]); --j)
                std::swap(first[j], first[j - 1]);
    }
    if (count <= kRun) return;
    if (scratch.size() < count) scratch.resize(count);
    T* from = first;
    T* to = scratch.data();
    for (std::size_t width = kRun; width < count; width *= 2) {
        for (std::size_t start = 0; start < count; start += 2 * width) {
            const std::size_t middle = std::min(count, start + width);
            const std::size_t end = std::min(count, start + 2 * width);
            std::merge(from + start, from + middle, from + middle, from + end, to + start, less);
        }
        std::swap(from, to);
    }
    if (from != first) std::copy(from, from + count, first);
}

} // namespace wrn::render
