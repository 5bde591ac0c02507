#pragma once

#include <cstdint>
#include <string_view>

namespace wrn::scene::objectshadow {

// What decides an object's shadow.
struct Facts {
    std::uint32_t objectType = 0; // from the object's definition; 8 and 9 windows and doors
    bool hasModel = false;        // the model is not "nullmodel"
    bool hasShadowGroups = false; // a group of its mesh is a shadow group
    std::uint16_t flagsA = 0;     // only the mask 6 is read
    std::uint16_t flagsB = 0;     // only the mask 0x3f is read
    std::uint16_t shadowMode = 0;
};

// The player's shadow options.
struct Options {
    bool zoraShadows = false;
    bool objectShadows = false;
    bool guob = false; // the models' own shadow geometry is drawn
};

// An object's shadow kind: 0 and 1 its model's own shadow geometry (1 outdoors only where its flags allow),
// 2 a shadow picture outdoors, 3 neither, 4 none.
using Kind = std::uint8_t;

// The kind an object asks for when its scene is built; kind 2 asks for a shadow mesh of its own.
Kind requested(const Facts& facts);

// The kind once the object's place is known: kind 2 is a picture only outdoors, kind 1 outdoors needs a built-in
// type or flags that allow a shadow.
Kind resolved(Kind kind, bool outdoors, const Facts& facts);

// The kind drawn under the player's options.
Kind inForce(Kind kind, const Facts& facts, const Options& options);

// Whether a model group is shadow geometry: the whole name, in any case, is one of the six shadow names.
bool isShadowGroup(std::string_view name);

// The quarter of a tile a point within it (0..1 each way) lies in: 0 low x, 1 low y, 2 high x, 3 high y; a point
// on a diagonal goes to the x side.
int quarterOf(float x, float y);

} // namespace wrn::scene::objectshadow
