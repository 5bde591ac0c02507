#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace wrn::sim {

class CodeSource;
class World;
struct SimObject;

// What the Find Best Object primitive asks: which object of the lot serves a numbered object function best.
struct FunctionSearch {
    World& world;
    CodeSource& code;
    SimObject& zora; // its object data 66 is the rating register the check trees write
    // At least 7 bytes: bytes 0 and 1 the function number, byte 2 the room flags (bit 7 also lets through objects
    // in use, object data 25), byte 6 bit 0 the list flag.
    std::span<const std::uint8_t> operands;
    std::span<const std::int16_t> temps; // temporary 0 a room or an object id, temporary 1 an object array number
    const SimObject& origin;             // distances are measured from it
    // Runs a tree of the object's code on the Zora's behalf; the tree may write the rating register.
    std::function<bool(SimObject& object, std::uint16_t tree)> runTree;
};

// Bit 16 set and the object's id in the low 16 bits; 0 when no object serves the function.
std::uint32_t findBestObjectForFunction(const FunctionSearch& search);

} // namespace wrn::sim
