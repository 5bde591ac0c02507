#pragma once

#include "formats/package/dbpf_package.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace wrn::content {

// Resource key to slot number, kept flat: a lookup reads one short run of neighbouring buckets instead of chasing
// nodes, which is what makes a lookup over a million keys cost about one cache miss. Open addressing with linear
// probing over a power-of-two bucket count, at most three quarters full; erasing shifts the run back, so no
// tombstones build up.
class KeyTable {
public:
    using Slot = std::uint32_t;
    static constexpr Slot kMaxSlot = 0xFFFFFFFE; // the one above marks an empty bucket

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // Grows once so that `total` keys fit without growing again.
    void reserve(std::size_t total);

    // The key's slot and false when it has one; otherwise stores `slot` under it and gives it back with true.
    std::pair<Slot, bool> tryEmplace(const dbpf::ResourceKey& key, Slot slot);
    std::optional<Slot> find(const dbpf::ResourceKey& key) const;
    bool contains(const dbpf::ResourceKey& key) const { return find(key).has_value(); }
    bool erase(const dbpf::ResourceKey& key);

    // Starts fetching the key's bucket, so that a lookup in another table can overlap with this one's.
    void prefetch(const dbpf::ResourceKey& key) const;

private:
    static constexpr Slot kEmpty = kMaxSlot + 1;

    struct Bucket {
        dbpf::ResourceKey key;
        Slot slot = kEmpty;
    };

    std::size_t home(const dbpf::ResourceKey& key) const;
    std::size_t next(std::size_t bucket) const { return (bucket + 1) & (buckets.size() - 1); }
    void rehash(std::size_t bucketCount);
    void place(const dbpf::ResourceKey& key, Slot slot);

    std::vector<Bucket> buckets;
    std::size_t count = 0;
    unsigned shift = 64; // turns a hash into a bucket number: 64 minus log2 of the bucket count
};

// The key hash's low bits barely depend on the high bits of the words it mixed, so the bucket number comes from the
// top bits after one more multiply.
inline std::size_t KeyTable::home(const dbpf::ResourceKey& key) const {
    std::uint64_t spread = std::uint64_t(dbpf::ResourceKeyHash{}(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(spread >> shift);
}

inline std::optional<KeyTable::Slot> KeyTable::find(const dbpf::ResourceKey& key) const {
    if (count == 0) return std::nullopt;
    for (std::size_t bucket = home(key);; bucket = next(bucket)) {
        const Bucket& held = buckets[bucket];
        if (held.slot == kEmpty) return std::nullopt;
        if (held.key == key) return held.slot;
    }
}

inline void KeyTable::prefetch(const dbpf::ResourceKey& key) const {
    if (count != 0) __builtin_prefetch(&buckets[home(key)]);
}

} // namespace wrn::content
