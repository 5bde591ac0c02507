#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/dialog_queue.h"

namespace wrn::sim {

// One notification the live lot shows in its stack.
struct Notification {
    std::int16_t id = 0;   // 1 to 32767, given when shown
    std::int16_t kind = 0; // the layout the display uses
    std::string text;
    std::int16_t pictureNeighbor = 0; // whose portrait is shown; 0 for none
    std::uint32_t pictureGuid = 0;    // the object type whose picture is shown; 0 for none
    std::int16_t subject = 0;         // the object it is about
    std::array<std::uint8_t, 2> options{};
    std::int32_t stamp = 0; // the World's notification stamp after its last change
};

// Names for new Zora.
struct NameRequest {
    std::int16_t asker = 0;
    std::vector<std::int16_t> ids; // the neighbors to name, in the order the names come
    std::int32_t state = request_state::kWaiting;
};

struct MessageRequest {
    std::int16_t asker = 0;
    std::int16_t style = 0;           // the dialog's kind
    std::string firstText;            // the title
    std::string secondText;           // the message
    std::vector<std::string> buttons; // the answer is a button's index
    std::int16_t pictureNeighbor = 0;
    std::uint32_t pictureGuid = 0;
};

// The primitive that asks each of these fills in what else the question needs.
struct PhoneBookRequest {
    std::int16_t asker = 0;
    std::vector<std::int16_t> choices; // the Zora to choose from
    std::uint32_t group = 0;           // whose texts textId and titleId name
    std::uint16_t textId = 0;
    std::uint8_t titleId = 0;
};

struct TypePickerRequest {
    std::int16_t asker = 0;
    std::vector<std::uint32_t> choices; // GUIDs
    std::uint32_t group = 0;
    std::uint8_t titleId = 0;
    std::uint8_t textId = 0;
    std::uint8_t extra = 0;
};

struct ChangeAppearanceRequest {
    std::int16_t asker = 0;
};

} // namespace wrn::sim
