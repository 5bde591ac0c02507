#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace wrn::sim {

class MotiveUpdate;
class ObjectErrors;
class Vm;
class World;
struct SimObject;

// One lot's tick: relays the events that fell due, steps every object's thread and timers, refills wants, advances
// the clock and clears away what the step removed; and the reduced pass that runs while the lot is paused. The lot
// simulation holds one and hands it the steps that other parts of it own.
class LotTick {
public:
    // 1000 / 23.83 ms of game time a tick.
    static constexpr double kTickMs = 41.963911036508605;

    // `ticks` is the simulation's tick counter, which every tick raises.
    LotTick(World& world, Vm& vm, ObjectErrors& errors, MotiveUpdate& motives, std::int64_t& ticks);
    LotTick(const LotTick&) = delete;
    LotTick& operator=(const LotTick&) = delete;

    // Steps the simulation owns elsewhere; each is left out while empty. `relayEvents` tells the events of every
    // live object up to the simulation time it is given.
    std::function<void(double time)> relayEvents;
    std::function<void()> refillWants;
    // Runs the removal functions of removed objects and purges them from the World.
    std::function<void()> purgeRemoved;

    void tick();
    void pausedPass();
    // Resumes the object's thread for one tick, judges the result and recovers the object when it failed.
    void stepObject(std::int16_t id);
    // Counts the object's timers down and runs those that fall due.
    void runTimers(std::int16_t id);
    // Every live person forgets the removed objects; one whose doings that changed is reset.
    void forgetRemoved();
    void forget(SimObject& zora, std::int16_t id);

    // Runs on single objects, each judged; nothing when the object, its type, the entry or the tree is missing.
    void runObjectFunction(std::int16_t id, std::uint16_t index);
    // Placement (function 9), then function 7 with the two rooms when a portal's rooms changed.
    void runPlacement(std::int16_t id);
    // The object's "Slot Redirection" tree: its temporaries 0 to 2 when it returns true.
    std::optional<std::array<std::int16_t, 3>> slotRedirection(std::int16_t id, std::int16_t a, std::int16_t b,
                                                               std::int16_t c);
    // Whether the container takes the item in its container slot `index`.
    bool takesInSlot(std::int16_t item, std::int16_t container, std::int16_t index);

private:
    // The action tree of the object's function `index`, when the entry is there and the interpreter has the tree.
    std::optional<std::uint16_t> functionTree(const SimObject& object, std::uint16_t index);
    // Destinations, the step and the timers of one id.
    void stepId(std::int16_t id);
    void clearAway();
    void failedFromElsewhere(SimObject& object);
    void motiveStep(SimObject& object);

    World& world_;
    Vm& vm_;
    ObjectErrors& errors_;
    MotiveUpdate& motives_;
    std::int64_t& ticks_;
};

} // namespace wrn::sim
