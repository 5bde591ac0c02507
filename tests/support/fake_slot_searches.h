/*
 * Replaces the goal searches and route planners with callbacks that record their arguments and
 * return preset answers. The three goal searches meet in one helper and the two planners in
 * another, so each group shares its answer and its list of calls. Random states are recorded as
 * they were on entry; planning then advances the lasting generator, while the goal searches and
 * the search generator are left as given. A test sets the answers, installs the callbacks, runs
 * the routing and reads the recorded calls.
 */
#pragma once

#include "sim/slots/slot_searches.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {

// Goal searches and route planners that record what slot routing hands them and answer what a test set.
class FakeSlotSearches {
public:
    // One goal search's arguments, reduced to ids and plain values so they can be checked after
    // the objects have moved or gone. `answer` is given these as a braced list, so the field order
    // matters.
    struct GoalCall {
        std::string kind; // "bone", "point" or "swept"
        std::int16_t base = 0;
        std::pair<std::int32_t, std::int32_t> basePlace{};
        std::int16_t walker = 0;
        std::size_t bones = 0;
        std::uint32_t seed = 0; // the random's state as given; 0 for the point search, which gets none
        bool placing = false;
        bool misses = false; // a misses record was given
    };

    // One planner call. The spans are copied into vectors because they only borrow the caller's
    // storage. `record` fills the fields by position, so a new or moved field must be matched
    // there.
    struct PlanCall {
        bool across = false;
        // Each level holds pointers to its grid and links, and copying it copies just the
        // pointers. Read through them only while the routing code's grids are still alive.
        std::vector<sim::RouteLevel> levels; // the one level's grid and links for a plan on one level
        std::vector<sim::RoutePortal> portals;
        std::vector<sim::RouteStart> starts;
        std::vector<sim::RouteGoal> goals;
        std::pair<float, float> centre{};
        std::vector<sim::RouteDoorState> doors;
        // The states of the two generators before `record` draws from the lasting one.
        std::uint32_t lasting = 0;
        std::uint32_t search = 0;
        bool costFor = false;
    };

    // Returned by all three goal searches, whichever kind was asked.
    std::vector<sim::RouteGoal> goals;
    sim::GoalMisses misses;
    // Reported by the swept search alone, through its optional flag.
    bool seatTaken = false;
    // Called with the goal world during each goal search, while what it reads is alive.
    std::function<void(const sim::SlotGoalWorld&)> inspect;
    std::vector<GoalCall> goalCalls;

    // Returned by both planners; left empty, it means no route was found.
    std::optional<sim::RoutePlan> plan;
    int lastingDraws = 1; // how far each plan advances the lasting random
    std::vector<PlanCall> planCalls;

    // The callbacks capture `this`, so this object must stay in place and outlive their use.
    // Answers are read at each call and can be changed between calls.
    void install(sim::SlotSearches& searches) {
        searches.boneGoals = [this](const sim::SimObject& base, const slot::Entry&,
                                    std::span<const std::optional<sim::ModelBone>> bones, const sim::SimObject& walker,
                                    const sim::SlotGoalWorld& world, sim::RouteRandom& random,
                                    sim::GoalMisses* missed) {
            return answer({"bone",
                           base.id,
                           {base.x, base.y},
                           walker.id,
                           bones.size(),
                           random.state,
                           world.placing,
                           missed != nullptr},
                          world, missed);
        };
        // The point search has no walker, bones or random, so those fields are recorded as 0.
        searches.pointGoal = [this](const sim::SimObject& base, const slot::Entry&, const sim::SlotGoalWorld& world,
                                    sim::GoalMisses* missed) {
            return answer({"point", base.id, {base.x, base.y}, 0, 0, 0, world.placing, missed != nullptr}, world,
                          missed);
        };
        searches.sweptGoals = [this](const sim::SimObject& base, const slot::Entry&, const sim::SimObject& walker,
                                     const sim::SlotGoalWorld& world, sim::RouteRandom& random, bool* flag) {
            // The caller may pass no flag, so it is checked before being written.
            if (flag) *flag = seatTaken;
            return answer({"swept", base.id, {base.x, base.y}, walker.id, 0, random.state, world.placing, false}, world,
                          nullptr);
        };
        searches.planAcross = [this](std::span<const sim::RouteLevel> levels, std::span<const sim::RoutePortal> portals,
                                     std::span<const sim::RouteStart> starts, std::span<const sim::RouteGoal> given,
                                     float x, float y, std::span<const sim::RouteDoorState> doors,
                                     sim::RouteRandom& lasting, sim::RouteRandom& search,
                                     const sim::RouteCostFunction& costFor) {
            return record(true, levels, portals, starts, given, {x, y}, doors, lasting, search, costFor);
        };
        searches.planOnLevel =
            [this](const sim::RouteGrid& grid, const sim::RouteLinks& links, std::span<const sim::RouteStart> starts,
                   std::span<const sim::RouteGoal> given, float x, float y, std::span<const sim::RouteDoorState> doors,
                   sim::RouteRandom& lasting, sim::RouteRandom& search, const sim::RouteCostFunction& costFor) {
                // A plan on one level is recorded in the same form as a plan across levels: a
                // single level and no portals. `level` is a local, which is fine because `record`
                // copies it before returning.
                const sim::RouteLevel level{&grid, &links};
                return record(false, {&level, 1}, {}, starts, given, {x, y}, doors, lasting, search, costFor);
            };
    }

private:
    // Records the call before running `inspect`, so the inspecting function can already find it at
    // the back of `goalCalls`. The misses are written afterwards and replace whatever the caller's
    // record held.
    std::vector<sim::RouteGoal> answer(GoalCall call, const sim::SlotGoalWorld& world, sim::GoalMisses* missed) {
        goalCalls.push_back(std::move(call));
        // An empty `std::function` throws when called, hence the check.
        if (inspect) inspect(world);
        if (missed) *missed = misses;
        return goals;
    }

    std::optional<sim::RoutePlan> record(bool across, std::span<const sim::RouteLevel> levels,
                                         std::span<const sim::RoutePortal> portals,
                                         std::span<const sim::RouteStart> starts, std::span<const sim::RouteGoal> given,
                                         std::pair<float, float> centre, std::span<const sim::RouteDoorState> doors,
                                         sim::RouteRandom& lasting, sim::RouteRandom& search,
                                         const sim::RouteCostFunction& costFor) {
        // Stores the generator states as numbers, since the loop below changes the lasting one. Of
        // the cost function, it keeps just whether one was given.
        planCalls.push_back({across,
                             {levels.begin(), levels.end()},
                             {portals.begin(), portals.end()},
                             {starts.begin(), starts.end()},
                             {given.begin(), given.end()},
                             centre,
                             {doors.begin(), doors.end()},
                             lasting.state,
                             search.state,
                             bool(costFor)});
        // Lets a test see whether the lasting generator is carried from plan to plan. With 1 draw,
        // a second plan given the same generator records the state one `next()` after the first;
        // with 0, both record the same state.
        for (int draw = 0; draw < lastingDraws; ++draw)
            lasting.next();
        return plan;
    }
};

} // namespace wrn::test
