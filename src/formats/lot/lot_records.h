#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Small keyed records of a lot package, kept whole. Each reader takes a record only in the exact form its writer
// gives back and answers nothing otherwise, so an unchanged record is written back byte for byte.
namespace wrn::lotrecords {

using Bytes = std::vector<std::uint8_t>;

struct House {
    std::uint32_t value = 0;
    std::string text;
};

struct PairTable {
    std::uint32_t value = 0;
    bool texts = false; // which of the two lists the table holds
    std::vector<std::pair<std::uint32_t, std::uint32_t>> numberPairs;
    std::vector<std::pair<std::string, std::string>> textPairs;
};

struct WordTable {
    std::uint32_t kind = 0;           // the record's identifying word, which fixes the words an entry
    std::vector<std::uint32_t> words; // all entries one after the other
};

struct KeyedList {
    std::uint32_t key = 0;
    std::vector<std::int16_t> values;
};

struct KeyedLists {
    std::vector<KeyedList> lists;
};

struct FlagRecord {
    bool flag = false;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

struct Vertex {
    std::array<std::uint32_t, 4> words{};
};

struct RoutingAggregate {
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
    std::array<std::int16_t, 4> box{};
    bool hasBox = false;
    std::vector<std::int16_t> entries;
    std::uint32_t tailFlag = 0; // 1 exactly when the tail isn't empty
    Bytes tail;
};

struct SgSystem {
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
    std::uint32_t valueC = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
};

constexpr std::uint32_t kRoutingAggregateType = 0xBC66BAEC;
constexpr std::uint32_t kPoolCornersKind = 0x916DA14D;

std::optional<House> readHouse(std::span<const std::uint8_t> bytes);
Bytes writeHouse(const House& house);

// The caller says which kind of pairs the record holds; the result remembers it.
std::optional<PairTable> readPairTable(std::span<const std::uint8_t> bytes, bool texts);
Bytes writePairTable(const PairTable& table);

// The words an entry of a table of that kind holds; 0 for a kind that is no word table.
std::size_t entryWords(std::uint32_t kind);
std::optional<WordTable> readWordTable(std::span<const std::uint8_t> bytes);
// Throws "lot record: not a table of whole entries" for an unknown kind or a partial entry.
Bytes writeWordTable(const WordTable& table);

std::optional<KeyedLists> readKeyedLists(std::span<const std::uint8_t> bytes);
Bytes writeKeyedLists(const KeyedLists& lists);

std::optional<FlagRecord> readFlagRecord(std::span<const std::uint8_t> bytes);
Bytes writeFlagRecord(const FlagRecord& record);

std::optional<std::vector<Vertex>> readVertexLayer(std::span<const std::uint8_t> bytes);
Bytes writeVertexLayer(const std::vector<Vertex>& vertices);

std::optional<RoutingAggregate> readRoutingAggregate(std::span<const std::uint8_t> bytes);
// Throws "routing aggregate: objects that cannot be written" when the tail flag doesn't match the tail.
Bytes writeRoutingAggregate(const RoutingAggregate& aggregate);

std::optional<SgSystem> readSgSystem(std::span<const std::uint8_t> bytes);
Bytes writeSgSystem(const SgSystem& system);

} // namespace wrn::lotrecords
