#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace wrn::sim {

// Values by 64-bit key, for the caches asked on every step of the interpreter: an open-addressed table of keys and
// pointers beside a deque that owns the values, so a value never moves once stored and a hit is a multiply, a few
// probes and no division.
template <class Value> class KeyedStore {
public:
    Value* find(std::uint64_t key) {
        if (slots_.empty()) return nullptr;
        for (std::size_t at = home(key);; at = (at + 1) & mask()) {
            const Slot& slot = slots_[at];
            if (!slot.value) return nullptr;
            if (slot.key == key) return slot.value;
        }
    }

    // The key must not be stored yet.
    Value& insert(std::uint64_t key, Value value) {
        if ((values_.size() + 1) * 2 > slots_.size()) grow();
        Value* stored = &values_.emplace_back(std::move(value));
        place(key, stored);
        return *stored;
    }

    // Room for `count` values before the table grows again.
    void reserve(std::size_t count) {
        while (count * 2 > slots_.size())
            grow();
    }

    void clear() {
        slots_.clear();
        values_.clear();
    }

    std::size_t size() const { return values_.size(); }

private:
    struct Slot {
        std::uint64_t key = 0;
        Value* value = nullptr; // null for an empty slot
    };

    std::size_t mask() const { return slots_.size() - 1; }

    // Fibonacci hashing: the high bits of the product spread keys that differ only in a few bits.
    std::size_t home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask();
    }

    void place(std::uint64_t key, Value* value) {
        std::size_t at = home(key);
        while (slots_[at].value)
            at = (at + 1) & mask();
        slots_[at] = {key, value};
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        std::size_t size = old.empty() ? 16 : old.size() * 2;
        slots_.assign(size, Slot{});
        shift_ = 64;
        for (std::size_t bits = size; bits > 1; bits >>= 1)
            --shift_;
        for (const Slot& slot : old) {
            if (slot.value) place(slot.key, slot.value);
        }
    }

    std::vector<Slot> slots_; // a power of two, at most half full
    std::deque<Value> values_;
    unsigned shift_ = 64;
};

} // namespace wrn::sim
