#pragma once

#include "formats/leading_number.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Property sets: lists of typed, named values, stored in a binary form and as cGZPropertySetString XML.
namespace wrn::propset {

// The game's own type ids.
inline constexpr std::uint32_t AnyBoolean = 0xCBA908E1;
inline constexpr std::uint32_t AnyUint32 = 0xEB61E4F7;
inline constexpr std::uint32_t AnySint32 = 0x0C264712;
inline constexpr std::uint32_t AnyFloat32 = 0xABC78708;
inline constexpr std::uint32_t AnyString = 0x0B8BEA18;
inline constexpr std::uint32_t AnyStringSet = 0xAD9A861E;

inline constexpr std::uint32_t kBinaryMagic = 0xCBE750E0;

struct Property {
    std::uint32_t type = AnyUint32;
    std::string key;
    std::uint32_t word = 0;         // the four number and boolean types; a float's bits for AnyFloat32
    std::string text;               // AnyString
    std::vector<std::string> texts; // AnyStringSet

    friend bool operator==(const Property&, const Property&) = default;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Map = std::map<std::string, std::string>;

// Key and value texts in file order, from either form. The binary form stops quietly at a string set or an
// unknown type and throws the byte reader's error when short; the text form never fails.
Pairs parseInOrder(std::span<const std::uint8_t> bytes);
// The same as a map; a later key replaces an earlier one.
Map parse(std::span<const std::uint8_t> bytes);
// The key's value as an unsigned number ("0x" hexadecimal or decimal, leading digits only); 0 when absent,
// not a number or past 32 bits.
std::uint32_t number(const Map& values, const std::string& key);

// The binary form of version 2 exactly as writeBinary writes it; nothing for anything else. Never throws.
std::optional<std::vector<Property>> readBinary(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeBinary(const std::vector<Property>& properties);

// The XML form, byte for byte as the game writes it; readXml gives a list only for a document that writeXml
// gives back unchanged, and never throws.
std::vector<std::uint8_t> writeXml(const std::vector<Property>& properties);
std::optional<std::vector<Property>> readXml(std::span<const std::uint8_t> bytes);

// The shared parts of the two forms.
namespace detail {
const char* elementName(std::uint32_t type); // null for a type outside the table
void checkType(std::uint32_t type);
void checkNoZero(const std::string& text);
std::string decodeEntities(std::string_view text);
} // namespace detail

} // namespace wrn::propset
