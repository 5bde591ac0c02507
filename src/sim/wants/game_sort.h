#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

// The game's own unstable sort, of want candidates and of the catalog bins' collections: an introsort whose order of
// equal elements the game's choices and lists depend on, so each step is kept as the game takes it (median of
// three, Hoare partition, heap sort at the depth limit, a final insertion sort). The scans stop at the range's
// ends, which for a strict weak order they never reach: an ordering that isn't one can't read outside the range.
namespace wrn::sim {
namespace game_sort_steps {

inline constexpr std::ptrdiff_t kThreshold = 16;
inline constexpr std::ptrdiff_t kBlock = 64; // elements a partition judges at once

// For a strict weak order this is the game's insertion of the first 16 elements and its unguarded insertion of the
// rest: after the introsort the least element lies among the first 16, so no scan reaches the front.
template <typename It, typename Comp> void insertionSort(It first, It last, Comp comp) {
    if (first == last) return;
    for (It at = std::next(first); at != last; ++at) {
        auto value = std::move(*at);
        It position = at;
        for (; position != first && comp(value, *std::prev(position)); --position)
            *position = std::move(*std::prev(position));
        *position = std::move(value);
    }
}

template <typename It, typename T, typename Comp>
void adjustHeap(It first, std::ptrdiff_t hole, std::ptrdiff_t length, T value, Comp comp) {
    const std::ptrdiff_t top = hole;
    std::ptrdiff_t child = 2 * hole + 2;
    while (child < length) {
        if (comp(first[child], first[child - 1])) --child;
        first[hole] = std::move(first[child]);
        hole = child;
        child = 2 * child + 2;
    }
    if (child == length) {
        first[hole] = std::move(first[length - 1]);
        hole = length - 1;
    }
    std::ptrdiff_t parent = (hole - 1) / 2;
    while (hole > top && comp(first[parent], value)) {
        first[hole] = std::move(first[parent]);
        hole = parent;
        parent = (hole - 1) / 2;
    }
    first[hole] = std::move(value);
}

template <typename It, typename Comp> void heapSort(It first, It last, Comp comp) {
    std::ptrdiff_t length = last - first;
    for (std::ptrdiff_t parent = (length - 2) / 2; parent >= 0; --parent)
        adjustHeap(first, parent, length, first[parent], comp);
    while (length > 1) {
        auto value = std::move(first[length - 1]);
        first[length - 1] = std::move(first[0]);
        adjustHeap(first, std::ptrdiff_t{0}, length - 1, std::move(value), comp);
        --length;
    }
}

template <typename It, typename Comp> It medianOfThree(It a, It b, It c, Comp comp) {
    if (comp(*a, *b)) {
        if (comp(*b, *c)) return b;
        return comp(*a, *c) ? c : a;
    }
    if (comp(*a, *c)) return a;
    return comp(*b, *c) ? c : b;
}

// The positions, from 0 up, of the block's elements that stop a scan, without a branch for each element: the scans'
// stops are what a sort mispredicts most. The caller's block holds kBlock elements; `Stops` tells them.
template <typename Stops> std::ptrdiff_t blockStops(std::array<std::uint8_t, kBlock>& found, Stops stops) {
    std::ptrdiff_t count = 0;
    for (std::ptrdiff_t at = 0; at < kBlock; ++at) {
        found[static_cast<std::size_t>(count)] = static_cast<std::uint8_t>(at);
        count += stops(at) ? 1 : 0;
    }
    return count;
}

// Each swap pairs the k-th element from the left that may not stay left of the pivot with the k-th from the right
// that may not stay right of it. While two blocks apart, those pairs are found a block at a time (the blocks hold
// only elements no swap has touched, so the pairs are the same); the plain scans then go on from the last pair. The
// pivot, an element of the range, stops both scans for a strict weak order; the range's ends stop them otherwise.
template <typename It, typename T, typename Comp> It partition(It first, It last, const T& pivot, Comp comp) {
    const It low = first;
    const It high = last;
    std::array<std::uint8_t, kBlock> lefts{};
    std::array<std::uint8_t, kBlock> rights{};
    std::ptrdiff_t leftCount = 0;
    std::ptrdiff_t rightCount = 0;
    std::ptrdiff_t leftTaken = 0;
    std::ptrdiff_t rightTaken = 0;
    It leftBlock = first; // the block's first element
    It rightBlock = last; // one past the block's last element, which it judges from the end
    while (rightBlock - leftBlock >= 2 * kBlock) {
        if (leftTaken == leftCount) {
            leftCount = blockStops(lefts, [&](std::ptrdiff_t at) { return !comp(leftBlock[at], pivot); });
            leftTaken = 0;
        }
        if (rightTaken == rightCount) {
            rightCount = blockStops(rights, [&](std::ptrdiff_t at) { return !comp(pivot, rightBlock[-1 - at]); });
            rightTaken = 0;
        }
        const std::ptrdiff_t pairs = std::min(leftCount - leftTaken, rightCount - rightTaken);
        for (std::ptrdiff_t k = 0; k < pairs; ++k) {
            first = leftBlock + lefts[static_cast<std::size_t>(leftTaken + k)];
            last = rightBlock - 1 - rights[static_cast<std::size_t>(rightTaken + k)];
            std::iter_swap(first, last);
        }
        if (pairs > 0) ++first; // where the plain scans would go on
        leftTaken += pairs;
        rightTaken += pairs;
        if (leftTaken == leftCount) leftBlock += kBlock;
        if (rightTaken == rightCount) rightBlock -= kBlock;
    }
    for (;;) {
        while (first != high && comp(*first, pivot))
            ++first;
        --last;
        while (last != low && comp(pivot, *last))
            --last;
        if (!(first < last)) return first;
        std::iter_swap(first, last);
        ++first;
    }
}

template <typename It, typename Comp> void introsort(It first, It last, std::ptrdiff_t limit, Comp comp) {
    while (last - first > kThreshold) {
        if (limit == 0) {
            heapSort(first, last, comp);
            return;
        }
        const auto pivot = *medianOfThree(first, first + (last - first) / 2, std::prev(last), comp);
        It cut = partition(first, last, pivot, comp);
        --limit;
        introsort(cut, last, limit, comp);
        last = cut;
    }
}

// 2 × floor(log2 n).
inline std::ptrdiff_t depthLimit(std::ptrdiff_t n) {
    std::ptrdiff_t log = 0;
    for (; n > 1; n >>= 1)
        ++log;
    return 2 * log;
}

} // namespace game_sort_steps

template <typename It, typename Comp> void game_sort(It first, It last, Comp comp) {
    namespace steps = game_sort_steps;
    const std::ptrdiff_t n = last - first;
    if (n > 1) steps::introsort(first, last, steps::depthLimit(n), comp);
    steps::insertionSort(first, last, comp);
}

// game_sort of records, best score first, by sorting small score and position pairs: the sort's steps depend only
// on the comparisons, so the records end in the same order while the sort moves eight bytes instead of a record.
// Fewer than 2^32 records.
template <typename T, typename Score> void game_sort_by_score(std::vector<T>& records, Score scoreOf) {
    struct Ranked {
        float score;
        std::uint32_t at;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(records.size());
    for (std::size_t at = 0; at < records.size(); ++at)
        ranked.push_back({scoreOf(records[at]), static_cast<std::uint32_t>(at)});
    game_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.score > b.score; });
    std::vector<T> ordered;
    ordered.reserve(records.size());
    for (const Ranked& rank : ranked)
        ordered.push_back(std::move(records[rank.at]));
    records = std::move(ordered);
}

} // namespace wrn::sim
