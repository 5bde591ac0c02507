#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace wrn::ttab {
struct Interaction;
} // namespace wrn::ttab

namespace wrn::sim {

class World;
class CodeSource;
struct SnapTarget;

// The record of one script run: what the script API reaches of the running object and its frame, and where the
// run leaves its result and the reason it failed. Null pointers and empty callbacks are valid: the API then answers
// as it does without a World, code source or callback.
struct ScriptCall {
    std::array<std::int16_t, 3> parameters{};
    bool hasParameters = false;
    std::array<std::int16_t, 8>* temps = nullptr;
    std::vector<std::int16_t>* locals = nullptr;
    std::vector<std::int16_t>* treeArguments = nullptr;
    std::int16_t stackObjectId = 0;
    std::int16_t runningObjectId = 0; // 0 when no object's thread runs
    std::int16_t runningOnObjectId = 0;
    World* world = nullptr;
    CodeSource* codeSource = nullptr;
    std::uint32_t group = 0; // the running frame's private code group
    std::int16_t* globals = nullptr;
    std::uint64_t globalCount = 0;
    ttab::Interaction* interaction = nullptr; // the running one; scripts scale its advertisements in place

    // A negative result means the tree was not run.
    std::function<std::int16_t(const std::string& tree, std::int16_t stackObject, std::span<const std::int16_t> args,
                               std::uint32_t guid)>
        runTree;
    // The new object's id, or 0.
    std::function<std::int16_t(std::uint32_t archive, std::span<const std::int16_t> values)> restoreArchive;
    std::function<std::int16_t(std::uint32_t guid)> createOutOfWorld;
    std::function<std::set<std::int16_t>(std::int16_t person)> accessibleRooms;
    std::function<void(std::int16_t object, const SnapTarget& target, std::int16_t direction)> moveObject;

    bool returnValue = true;
    bool cacheable = false;
    std::bitset<8> cacheableTemps;
    std::uint64_t instructions = 0; // Lua instructions counted for this run

    // Why a failed run failed, the first that is set: an API function it needed and that isn't supported, a game
    // error, else the message.
    std::int16_t errorCode = 0;
    std::string unsupportedName;
    std::string message;
};

} // namespace wrn::sim
