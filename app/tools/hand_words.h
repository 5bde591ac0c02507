/*
 * Names the positions the hand code reads and wraps the reads themselves. Definitions vary in
 * length, so their words go through wordOf or wordOr0, which check the index; object cells are
 * read directly by cell. The multi-tile tests and inUse are built on these readers.
 */
#pragma once

#include "formats/code/objd.h"
#include "sim/core/sim_object.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// The definition words and object-data cells the hand reads, and the few readings of them its files share.
namespace app::hand {

// Definition words.
inline constexpr std::size_t kTypeWord = 9;
inline constexpr std::size_t kMasterWord = 10;
inline constexpr std::size_t kSubIndexWord = 11;
inline constexpr std::size_t kPriceWord = 18;
inline constexpr std::size_t kScriptFieldWord = 21; // and 22: script field 206
inline constexpr std::size_t kSlotPairWord = 31;
inline constexpr std::size_t kSaleWord = 40;
inline constexpr std::size_t kNoRepeatWord = 46;
inline constexpr std::size_t kHandTakesWord = 69;
inline constexpr std::size_t kBuyWord = 94;
inline constexpr std::size_t kRepeatWord = 96;
inline constexpr std::size_t kBuildWord = 100;
// Two bits tested together: either one is enough, so 0x0400 alone already counts as never sold.
inline constexpr std::uint16_t kNeverSold = 0x0C00; // word 40: sells for nothing, never repeats, never taken
inline constexpr std::uint16_t kMasterSubIndex = 0xFFFF;
inline constexpr std::uint16_t kPersonType = 2;

// Object-data cells.
inline constexpr std::size_t kFacingCell = 1;
inline constexpr std::size_t kContainerCell = 2;
inline constexpr std::size_t kSlotCell = 3;
inline constexpr std::size_t kHeightsCell = 4;
inline constexpr std::size_t kBusyCell = 8;
inline constexpr std::size_t kWallsCell = 13;
inline constexpr std::size_t kHalfPriceCell = 15;
inline constexpr std::size_t kLeadCell = 19;
inline constexpr std::size_t kCarriedCell = 40;
inline constexpr std::size_t kValueCell = 41;
inline constexpr std::size_t kFlagsHighCell = 42;
inline constexpr std::size_t kHandFlagsCell = 43;
inline constexpr std::size_t kToolCell = 59;
inline constexpr std::size_t kUseCell = 62;
inline constexpr std::size_t kRedirectsCell = 98;
inline constexpr std::size_t kOwnValueCell = 105;
inline constexpr std::size_t kValueFlagsCell = 106;

// Equals -1 tile in 65536ths; an x at this value marks an object that isn't standing on the lot.
inline constexpr std::int32_t kOffTiles = -65536;

// The word, or none past the end of a shorter definition.
inline std::optional<std::uint16_t> wordOf(const wrn::objd::ObjectDefinition& definition, std::size_t index) {
    if (index >= definition.words.size()) return std::nullopt;
    return definition.words[index];
}
// Reads a missing word as 0, so it can't tell a short definition from a zero; use wordOf where
// that matters.
inline std::uint16_t wordOr0(const wrn::objd::ObjectDefinition& definition, std::size_t index) {
    return wordOf(definition, index).value_or(0);
}

inline bool isMultiTilePart(const wrn::objd::ObjectDefinition& definition) {
    // A missing sub-index differs from 0xFFFF, so a definition of 11 words with a nonzero master
    // word counts as a part, not as a master.
    return wordOr0(definition, kMasterWord) != 0 && wordOf(definition, kSubIndexWord) != kMasterSubIndex;
}
inline bool isMultiTileMaster(const wrn::objd::ObjectDefinition& definition) {
    return wordOr0(definition, kMasterWord) != 0 && wordOf(definition, kSubIndexWord) == kMasterSubIndex;
}

// The index isn't checked, so pass only the cell constants above.
inline std::int16_t cell(const wrn::sim::SimObject& object, std::size_t index) { return object.objectData[index]; }

inline bool inUse(const wrn::sim::SimObject& object) {
    // Either a positive use count or the 0x20 bit of the busy cell is enough.
    return cell(object, kUseCell) > 0 || (cell(object, kBusyCell) & 0x20) != 0;
}

// An id the simulation can hold; ids above 32767 name no object.
inline std::optional<std::int16_t> idOf(std::uint32_t object) {
    // Without this limit the cast would wrap: 65537 would become 1 and name a different object.
    if (object > 0x7FFF) return std::nullopt;
    return static_cast<std::int16_t>(object);
}

} // namespace app::hand
