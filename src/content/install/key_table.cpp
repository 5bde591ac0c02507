#include "content/install/key_table.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace wrn::content {

namespace {

constexpr std::size_t kMinBuckets = 16;

// Three quarters full at most keeps the runs that a miss walks short.
constexpr std::size_t bucketsFor(std::size_t total) {
    return std::max(kMinBuckets, std::bit_ceil((total * 4 + 2) / 3));
}

} // namespace

void KeyTable::reserve(std::size_t total) {
    std::size_t wanted = bucketsFor(total);
    if (wanted > buckets.size()) rehash(wanted);
}

std::pair<KeyTable::Slot, bool> KeyTable::tryEmplace(const dbpf::ResourceKey& key, Slot slot) {
    if (slot > kMaxSlot) throw std::length_error("key table: slot number out of range");
    reserve(count + 1);
    std::size_t bucket = home(key);
    for (; buckets[bucket].slot != kEmpty; bucket = next(bucket)) {
        if (buckets[bucket].key == key) return {buckets[bucket].slot, false};
    }
    buckets[bucket] = {key, slot};
    ++count;
    return {slot, true};
}

// Backward-shift deletion: each later bucket of the run that may sit in the gap moves into it, so every key stays
// reachable from its home bucket without a tombstone.
bool KeyTable::erase(const dbpf::ResourceKey& key) {
    if (count == 0) return false;
    std::size_t gap = home(key);
    for (;; gap = next(gap)) {
        if (buckets[gap].slot == kEmpty) return false;
        if (buckets[gap].key == key) break;
    }
    std::size_t mask = buckets.size() - 1;
    for (std::size_t bucket = next(gap); buckets[bucket].slot != kEmpty; bucket = next(bucket)) {
        // Distances to the bucket, counted around the end of the table.
        std::size_t homeOf = home(buckets[bucket].key);
        if (((bucket - homeOf) & mask) >= ((bucket - gap) & mask)) {
            buckets[gap] = buckets[bucket];
            gap = bucket;
        }
    }
    buckets[gap] = Bucket{};
    --count;
    return true;
}

void KeyTable::rehash(std::size_t bucketCount) {
    std::vector<Bucket> old(bucketCount);
    old.swap(buckets);
    shift = 64 - static_cast<unsigned>(std::countr_zero(bucketCount));
    for (const Bucket& held : old) {
        if (held.slot != kEmpty) place(held.key, held.slot);
    }
}

void KeyTable::place(const dbpf::ResourceKey& key, Slot slot) {
    std::size_t bucket = home(key);
    while (buckets[bucket].slot != kEmpty)
        bucket = next(bucket);
    buckets[bucket] = {key, slot};
}

} // namespace wrn::content
