#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "formats/nhood/swaf.h"

namespace wrn::sim {

// What behaviour code asks of an object's visual effect, as the World's effect callback hands it to the live lot.
// The simulation gives the kinds, states and picture fields no meaning of its own.
struct EffectCommand {
    static constexpr std::uint8_t kStart = 0;
    static constexpr std::uint8_t kKindOne = 1; // action 6
    static constexpr std::uint8_t kStop = 2;
    static constexpr std::uint8_t kSetState = 3;

    std::uint8_t kind = kStart;
    std::string name;        // of the effect
    std::string slotName;    // the joint text of the slot it sits at; empty for none
    std::int16_t object = 0; // a multi-tile part's lead when that lead exists
    std::int16_t value = 0;
    std::uint8_t state = 0; // of kSetState: 2, 5, 7 or 0
    bool flag = false;
    bool otherFlag = false;
    std::optional<std::array<std::int16_t, 2>> pair; // temps 2 and 3, when asked
    bool fromAction8 = false;

    // The balloon picture of a started effect.
    std::string pictureName;
    std::uint32_t pictureGuid = 0;
    std::int16_t pictureNeighbor = 0;
    std::uint32_t pictureValue = 0;
    bool pictureOption = false;
    std::optional<std::int16_t> neighborForPicture;
    std::optional<swaf::Want> want;
    std::int16_t textValue = 0;
};

} // namespace wrn::sim
