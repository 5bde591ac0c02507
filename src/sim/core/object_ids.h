#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace wrn::sim {

struct SimObject;

// One bit per object id, 0 to 32767: constant-time changes, and ascending walks that skip empty stretches
// a word at a time.
class IdBits {
public:
    static constexpr int kSlots = 32768;

    static bool holds(int id) { return id >= 0 && id < kSlots; }
    bool test(int id) const { return (words_[id >> 6] >> (id & 63)) & 1; }
    void set(int id) { words_[id >> 6] |= std::uint64_t{1} << (id & 63); }
    void reset(int id) { words_[id >> 6] &= ~(std::uint64_t{1} << (id & 63)); }
    void clear() { words_.fill(0); }

    // The lowest set id at or above `from`; kSlots when there is none.
    int next(int from) const {
        if (from >= kSlots) return kSlots;
        if (from < 0) from = 0;
        std::size_t word = static_cast<std::size_t>(from) >> 6;
        std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (from & 63));
        while (bits == 0) {
            if (++word == words_.size()) return kSlots;
            bits = words_[word];
        }
        return static_cast<int>(word * 64) + std::countr_zero(bits);
    }

private:
    std::array<std::uint64_t, kSlots / 64> words_{};
};

// An ordered set of object ids, walked in ascending order. Ids outside 0 to 32767 name no object and are ignored.
class IdSet {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::int16_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::int16_t*;
        using reference = std::int16_t;

        const_iterator() = default;
        const_iterator(const IdBits* bits, int id) : bits_(bits), id_(id) {}
        std::int16_t operator*() const { return static_cast<std::int16_t>(id_); }
        const_iterator& operator++() {
            id_ = bits_->next(id_ + 1);
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return id_ == other.id_; }

    private:
        const IdBits* bits_ = nullptr;
        int id_ = IdBits::kSlots;
    };
    using iterator = const_iterator;

    bool insert(int id) {
        if (!IdBits::holds(id) || bits_.test(id)) return false;
        bits_.set(id);
        ++size_;
        return true;
    }
    bool erase(int id) {
        if (!contains(id)) return false;
        bits_.reset(id);
        --size_;
        return true;
    }
    bool contains(int id) const { return IdBits::holds(id) && bits_.test(id); }
    std::size_t count(int id) const { return contains(id) ? 1 : 0; }
    void clear() {
        if (size_ == 0) return;
        bits_.clear();
        size_ = 0;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const_iterator begin() const { return {&bits_, bits_.next(0)}; }
    const_iterator end() const { return {&bits_, IdBits::kSlots}; }

private:
    IdBits bits_;
    std::size_t size_ = 0;
};

// A table of `Size` entries by index, all zero at start, whose storage comes in pages of 256 entries made on a
// page's first write: a lot uses a few pages of the 32768 ids, and a World's start should not fill them all. A
// page never written reads as a shared page of zeros, so a read costs what a flat table's does.
template <typename T, std::size_t Size> class PagedTable {
public:
    static constexpr std::size_t kPageSize = 256;
    static_assert(Size % kPageSize == 0);

    PagedTable() { pages_.fill(zeros_.data()); }
    PagedTable(const PagedTable&) = delete;
    PagedTable& operator=(const PagedTable&) = delete;

    static constexpr std::size_t size() { return Size; }
    // The index must be below Size.
    T operator[](std::size_t index) const { return pages_[index / kPageSize][index % kPageSize]; }
    // Makes the index's page when it has none.
    T& operator[](std::size_t index) {
        std::unique_ptr<T[]>& page = owned_[index / kPageSize];
        if (!page) {
            page = std::make_unique<T[]>(kPageSize);
            pages_[index / kPageSize] = page.get();
        }
        return page[index % kPageSize];
    }

private:
    static constexpr std::size_t kPages = Size / kPageSize;
    static inline std::array<T, kPageSize> zeros_{}; // never written
    std::array<T*, kPages> pages_;
    std::array<std::unique_ptr<T[]>, kPages> owned_{};
};

// The objects of a World by id: an ordered map from id to owner whose entries sit in a table indexed by id, so
// that making and destroying objects allocates nothing of its own once an id's page of 256 entries is made. Pages
// never move, so an entry stays where it is while objects come and go.
class ObjectTable {
public:
    using value_type = std::pair<const std::int16_t, std::unique_ptr<SimObject>>;

    template <typename Table, typename Entry> class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ObjectTable::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = Entry*;
        using reference = Entry&;

        Iterator() = default;
        Iterator(Table* table, int id) : table_(table), id_(id) {}
        Entry& operator*() const { return table_->slot(id_); }
        Entry* operator->() const { return &**this; }
        Iterator& operator++() {
            id_ = table_->used_.next(id_ + 1);
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return id_ == other.id_; }
        int id() const { return id_; }

    private:
        Table* table_ = nullptr;
        int id_ = IdBits::kSlots;
    };
    using iterator = Iterator<ObjectTable, value_type>;
    using const_iterator = Iterator<const ObjectTable, const value_type>;

    ObjectTable() = default;
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;
    // Objects go in ascending id order, as from one flat table.
    ~ObjectTable() {
        for (std::vector<value_type>& page : pages_)
            page.clear();
    }

    // The id must be free and within 0 to 32767.
    void emplace(std::int16_t id, std::unique_ptr<SimObject> object) {
        std::vector<value_type>& page = pages_[static_cast<std::size_t>(id) / kPageSize];
        if (page.empty()) {
            const int first = id - id % static_cast<int>(kPageSize);
            page.reserve(kPageSize);
            for (int slot = first; slot < first + static_cast<int>(kPageSize); ++slot)
                page.emplace_back(static_cast<std::int16_t>(slot), nullptr);
        }
        slot(id).second = std::move(object);
        used_.set(id);
        ++size_;
    }
    iterator erase(iterator entry) {
        int id = entry.id();
        ++entry;
        slot(id).second.reset();
        used_.reset(id);
        --size_;
        return entry;
    }

    bool contains(int id) const { return IdBits::holds(id) && used_.test(id); }
    std::size_t count(int id) const { return contains(id) ? 1 : 0; }
    iterator find(int id) { return contains(id) ? iterator(this, id) : end(); }
    const_iterator find(int id) const { return contains(id) ? const_iterator(this, id) : end(); }
    // The first entry with an id above the given one.
    iterator upperBound(int id) { return {this, used_.next(id < 0 ? 0 : id + 1)}; }
    const_iterator upperBound(int id) const { return {this, used_.next(id < 0 ? 0 : id + 1)}; }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    iterator begin() { return {this, used_.next(0)}; }
    iterator end() { return {this, IdBits::kSlots}; }
    const_iterator begin() const { return {this, used_.next(0)}; }
    const_iterator end() const { return {this, IdBits::kSlots}; }

private:
    static constexpr std::size_t kPageSize = 256;

    // Only for an id whose page is made.
    value_type& slot(int id) { return pages_[static_cast<std::size_t>(id) / kPageSize][id % kPageSize]; }
    const value_type& slot(int id) const { return pages_[static_cast<std::size_t>(id) / kPageSize][id % kPageSize]; }

    std::array<std::vector<value_type>, IdBits::kSlots / kPageSize> pages_; // made on first use, never resized
    IdBits used_;
    std::size_t size_ = 0;
};

} // namespace wrn::sim
