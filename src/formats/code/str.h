#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// STR# string tables: numbered texts in several languages, each with an optional description.
namespace wrn::str {

struct Entry {
    std::uint8_t language = 1; // 1 where the form stores none
    std::string text{};
    std::string description{}; // empty where the form stores none

    friend bool operator==(const Entry&, const Entry&) = default;
};

struct StringTable {
    std::string name;           // the 64-byte file name up to its first zero byte
    std::uint16_t format = 0;   // 0 for the Pascal-string form
    bool known = true;          // false for a format code the reader does not know; its entries are not read
    std::vector<Entry> entries; // an entry's position is its string number

    // The entries of one language in table order; no other language stands in for a missing one.
    std::vector<const Entry*> forLanguage(std::uint8_t language) const;
    // The texts of one language's entries, in table order.
    std::vector<std::string> textsFor(std::uint8_t language) const;
};

// A format-0xFFFD table whose bytes writeRecord reproduces exactly.
struct Record {
    std::string name;
    std::vector<Entry> entries;

    friend bool operator==(const Record&, const Record&) = default;
};

StringTable parse(std::span<const std::uint8_t> bytes);
// Never throws: nothing unless writeRecord gives back exactly these bytes.
std::optional<Record> readRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeRecord(const Record& record);

} // namespace wrn::str
