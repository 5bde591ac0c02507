#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wrn::ttab {

// One advertisement entry.
struct MotiveEffect {
    std::int16_t minimum = 0;         // the base change, in thousandths
    std::int16_t delta = 0;           // the part scaled by personality
    std::int16_t personalityType = 0; // 0 none, else the trait (1 to 22) that scales `delta`
};

// One interaction; fields that a table version doesn't store keep these defaults.
struct Interaction {
    std::uint16_t actionTree = 0;
    std::uint16_t checkTree = 0; // 0 for none
    std::uint32_t flags = 0;
    std::uint32_t number = 0;          // also the index of its name in the object's interaction texts
    std::uint32_t attenuationCode = 0; // 0: use attenuationValue; other codes pick tuning values
    float attenuationValue = 0.0f;
    std::uint32_t autonomy = 0;
    std::uint32_t joiningIndex = 0xFFFFFFFF;
    std::int16_t displayType = 0;
    std::uint32_t facialAnimation = 3;
    float repeatMultiplier = 0.5f; // applied to an interaction the Zora picked recently
    std::uint32_t objectType = 0;
    std::uint32_t modelTable = 0;
    // By advertisement group, then motive number (0 to 15). Either list may be shorter than asked for.
    std::vector<std::vector<MotiveEffect>> motiveEffects;
    // By pet kind minus 5, then motive number, then entry.
    std::vector<std::vector<std::vector<MotiveEffect>>> petMotiveEffects;
};

struct InteractionTable {
    std::string name;
    std::uint32_t version = 0;
    std::vector<Interaction> interactions; // file order
    std::string trailerText;               // only extended-header tables from version 0x47 carry one
    std::size_t trailingBytes = 0;         // left unread at the end
};

// Throws "ttab: unknown version", "ttab: count too large" or the byte reader's messages.
InteractionTable parse(std::span<const std::uint8_t> bytes);

// The first interaction in table order with that number; null when there is none.
const Interaction* find(const InteractionTable& table, std::uint32_t number);

} // namespace wrn::ttab
