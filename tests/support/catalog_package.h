#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {

using TextValues = std::vector<std::pair<std::string, std::string>>;

// One catalog entry: a property set of text values under a type and instance (group 0).
struct CatalogEntry {
    std::uint32_t type = 0;
    std::uint32_t instance = 0;
    TextValues values;
};

// The binary property set of the text values, in order.
std::vector<std::uint8_t> propertySet(const TextValues& values);

// A package of the entries' binary property sets, in the given order.
std::vector<std::uint8_t> catalogPackage(const std::vector<CatalogEntry>& entries);

using RawCatalogEntry = std::pair<std::uint32_t, std::vector<std::uint8_t>>; // a type and the bytes as they stand

// A package of the raw entries, instances counting from 1.
std::vector<std::uint8_t> rawCatalogPackage(const std::vector<RawCatalogEntry>& raw);

// The binary form's magic and version, then nothing: the property set reader throws on it.
std::vector<std::uint8_t> cutPropertySet();

} // namespace wrn::test
