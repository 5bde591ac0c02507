#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "sim/vm/run_result.h"

namespace wrn::sim {

class Vm;
class World;
struct ObjectType;
struct SimObject;

// One failure held for the player's answer.
struct ObjectError {
    std::int16_t object = 0;
    std::int64_t tick = 0; // the simulation's tick counter when it was queued
    std::string text;      // what the player is shown
    RunResult result;
};

// The player's answer to the oldest held error; any other value changes nothing.
enum class ErrorAnswer : int { cancel = 0, reset = 1, remove = 2 };

// How often one kind of failure happened, and where it happened first.
struct ErrorKind {
    std::uint64_t count = 0;
    RunResult first;
    std::int16_t object = 0;
    std::int64_t tick = 0;
};

// Judges every run the lot simulation starts: each kind of failure is counted and logged the first time, and an
// object whose thread failed is reset or restarted, or, while testing cheats are on, held for the player.
class ObjectErrors {
public:
    static constexpr std::size_t kMostHeld = 16;
    static constexpr std::size_t kMostLoggedKinds = 32;
    // Past this many kinds new ones are only counted in `otherKinds`: failures with varying details would
    // otherwise grow the map for as long as the lot runs.
    static constexpr std::size_t kMostKinds = 1024;

    // `ticks` is the simulation's tick counter, read whenever a failure is recorded.
    ObjectErrors(World& world, Vm& vm, const std::int64_t& ticks);
    ObjectErrors(const ObjectErrors&) = delete;
    ObjectErrors& operator=(const ObjectErrors&) = delete;

    // Counts a failed result and logs its kind the first time; successes, sleeps and self-removals are no failures.
    void note(const RunResult& result, std::int16_t id);
    // Queues the failure for the player when allowed; true when the object is held, now or from before.
    bool holdForDialog(const SimObject& object, const RunResult& result);
    // Brings an object or Zora back after its thread failed.
    void resetAfterFailure(SimObject& object, const ObjectType& type);
    void restartZora(SimObject& zora, const ObjectType& type);
    // The interpreter's reset hook: the object's type by GUID, then resetAfterFailure; nothing without a type.
    void resetOfType(SimObject& object);
    // Takes the oldest held error and applies the answer to its object while that still lives.
    void answerObjectError(ErrorAnswer answer);

    // The kind's key: the outcome's name, then ": " and the message, then " (", the detail and ")".
    static std::string kindKey(const RunResult& result);

    std::map<std::string, ErrorKind> kinds;
    ErrorKind otherKinds;         // new kinds met once `kinds` is full; `first` is the first of them
    std::deque<ObjectError> held; // oldest first, one per object
    std::uint64_t resetCount = 0; // every object reset and Zora restart

private:
    // Counts one occurrence; true for the first, which the kind then keeps.
    bool count(ErrorKind& kind, const RunResult& result, std::int16_t id) const;
    void logFirst(const ErrorKind& kind, const std::string& key);
    // Runs object function `index` of the type once on the object and judges it; false when it has no such tree.
    bool runFunction(SimObject& object, const ObjectType& type, std::size_t index);
    bool stillLive(const SimObject& object) const;

    World& world_;
    Vm& vm_;
    const std::int64_t& ticks_;
};

} // namespace wrn::sim
