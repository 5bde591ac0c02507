/*
 * Sorts a vector in place: ranges are partitioned down to at most 16 items, a range that uses up
 * its depth allowance is heap sorted, and a last insertion pass finishes the whole. Ties end up
 * where these exact comparisons and moves leave them, so even a harmless looking change of a step
 * can change the result. The order given must be a strict weak one, since the partition scans rely
 * on it to stop.
 */
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The catalog's own sort: an introsort whose order among equal items the game's catalogs show, so that a
// stable sort would list ties differently.
namespace wrn::content {

namespace detail {

// Moves the hole down to a leaf, pulling up the greater child each time, then lets the value climb
// back, no higher than where the hole began. The value is passed apart because its slot is
// overwritten.
template <typename T, typename Less>
void siftDown(std::vector<T>& items, std::size_t first, std::size_t hole, std::size_t length, T value, Less& less) {
    auto at = [&](std::size_t position) -> T& { return items[first + position]; };
    std::size_t top = hole;
    std::size_t child = 2 * hole + 2;
    while (child < length) {
        if (less(at(child), at(child - 1))) --child;
        at(hole) = std::move(at(child));
        hole = child;
        child = 2 * hole + 2;
    }
    // The last parent may have only a left child: with length 4 and the hole at 1, child is 4 and
    // the item at 3 moves up.
    if (child == length) {
        at(hole) = std::move(at(length - 1));
        hole = length - 1;
    }
    while (hole > top && less(at((hole - 1) / 2), value)) {
        at(hole) = std::move(at((hole - 1) / 2));
        hole = (hole - 1) / 2;
    }
    at(hole) = std::move(value);
}

template <typename T, typename Less>
void heapSort(std::vector<T>& items, std::size_t first, std::size_t last, Less& less) {
    std::size_t length = last - first;
    // Needs at least two items, or the subtraction wraps; the caller passes more than 16. For 17
    // items the parents run from 7 down to 0.
    for (std::size_t parent = (length - 2) / 2 + 1; parent-- > 0;)
        siftDown(items, first, parent, length, T(items[first + parent]), less);
    for (std::size_t heap = length; heap > 1; --heap) {
        T value = items[first + heap - 1];
        items[first + heap - 1] = std::move(items[first]);
        siftDown(items, first, 0, heap - 1, std::move(value), less);
    }
}

template <typename T, typename Less> const T& medianOfThree(const T& a, const T& b, const T& c, Less& less) {
    if (less(a, b)) return less(b, c) ? b : less(a, c) ? c : a;
    return less(a, c) ? a : less(b, c) ? c : b;
}

template <typename T, typename Less>
void partitionLoop(std::vector<T>& items, std::size_t first, std::size_t last, std::size_t depth, Less& less) {
    while (last - first > 16) {
        if (depth == 0) {
            heapSort(items, first, last, less);
            return;
        }
        --depth;
        // The pivot is a copy, because the swaps below may move the item it came from.
        T pivot = medianOfThree(items[first], items[first + (last - first) / 2], items[last - 1], less);
        std::size_t i = first;
        std::size_t j = last;
        while (true) {
            // No bounds test is needed: the median has an item not below it and one not above it
            // in the range. Both scans also stop at items equal to the pivot, so ties get swapped.
            while (less(items[i], pivot))
                ++i;
            --j;
            while (less(pivot, items[j]))
                --j;
            if (!(i < j)) break;
            std::swap(items[i], items[j]);
            ++i;
        }
        // Recursion takes the right part and the loop goes on with the left.
        partitionLoop(items, i, last, depth, less);
        last = i;
    }
}

// Inserts the item at `k` into the sorted items before it; an item not below the first always finds its place.
template <typename T, typename Less> void insertBackwards(std::vector<T>& items, std::size_t k, Less& less) {
    T value = std::move(items[k]);
    std::size_t gap = k;
    while (gap > 0 && less(value, items[gap - 1])) {
        items[gap] = std::move(items[gap - 1]);
        --gap;
    }
    items[gap] = std::move(value);
}

} // namespace detail

template <typename T, typename Less> void catalogSort(std::vector<T>& items, Less less) {
    std::size_t n = items.size();
    if (n < 2) return;
    std::size_t log2 = 0;
    while ((n >> (log2 + 1)) != 0)
        ++log2;
    // The allowance is twice the whole part of the base 2 logarithm: 40 items give 10.
    detail::partitionLoop(items, 0, n, 2 * log2, less);
    std::size_t guarded = n < 16 ? n : 16;
    for (std::size_t k = 1; k < guarded; ++k) {
        // A new smallest item goes straight to the front. The leftmost range has at most 16 items
        // or is already sorted, so after this loop the first item is the smallest of all.
        if (less(items[k], items[0])) {
            T value = std::move(items[k]);
            for (std::size_t at = k; at > 0; --at)
                items[at] = std::move(items[at - 1]);
            items[0] = std::move(value);
        } else {
            detail::insertBackwards(items, k, less);
        }
    }
    for (std::size_t k = 16; k < n; ++k)
        detail::insertBackwards(items, k, less);
}

} // namespace wrn::content
