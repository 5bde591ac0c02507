#pragma once

#include "scene/zora/outfit_catalog.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The hair a Zora wears in each outfit category, and fitting a chosen hair and hair tone to every category.
namespace wrn::scene {

inline constexpr std::size_t kHairSlotCount = 13; // one per outfit category 1 << i
using HairSlots = std::array<std::optional<scenegraph::Link>, kHairSlotCount>;

// Slot i holds the last link of category (1 << i)'s hair list, empty without a list or with an empty one.
HairSlots hairSlots(const AgeData& data);
// One of the five stock tones ("00000001-…" to "00000005-…"), in any case and with or without braces.
bool isStockHairTone(const std::string& tone);
// The hair the catalog gives for the wished one in the category and tone, for the Zora's age, gender and skin
// tone; none when the catalog lacks the wished hair or has nothing that fits.
std::optional<scenegraph::Link> outfitHair(const OutfitCatalog& catalog, const AgeData& data,
                                           const scenegraph::Link& wished, std::uint32_t category,
                                           const std::string& tone, bool keepCustomTone);
// Sets "haircolor" to the tone and fits each slot's hair to its category, keeping a custom tone; categories 128
// and 2048 are left as they are.
void wearHairs(AgeData& data, const OutfitCatalog& catalog, const HairSlots& slots, const std::string& tone);

} // namespace wrn::scene
