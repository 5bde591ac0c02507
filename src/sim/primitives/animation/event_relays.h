#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "sim/looks/look_records.h"

// Tells the behaviour trees that wait inside animations, overlays and looks what fell due: each event, fade-out, end
// and stop in time order, with sounds handed to the live lot.
namespace wrn::sim {

class Vm;
class World;
struct RunResult;
struct SimObject;

// Receives every event run that ended in an error or worse.
using RunFailed = std::function<void(const RunResult& result)>;
// The same, with the id of the object the run was told on.
using ObjectRunFailed = std::function<void(std::int16_t object, const RunResult& result)>;

// Event ids the relays tell besides an animation's own.
inline constexpr std::int16_t kFadeOutEvent = 9997;
inline constexpr std::int16_t kEndEvent = 9998;
inline constexpr std::int16_t kAfterEndEvent = 9999;
inline constexpr std::int16_t kStopEvent = -1;
// At most this many items per overlay, and passes per animated object, in one call: a time far ahead can't stall.
inline constexpr int kMostToldAtOnce = 64;

// The object's overlay events up to `time`; overlays that ended are erased, then told their end.
void tellOverlayEvents(World& world, Vm& vm, std::int16_t id, const RunFailed& failed, double time);
// The events of the object's second animation and then its animation up to `time`.
void tellAnimateZoraEvents(World& world, Vm& vm, std::int16_t id, const RunFailed& failed, double time);
// A batch of the Zora's look changes, then drops the look targets no request needs any more.
void tellLookStates(World& world, Vm& vm, std::int16_t id, std::span<const LookController::Change> changes,
                    const RunFailed& failed);
// Person data 41 to 44 from the Zora's current look.
void noteLook(SimObject& zora);

// The relay step: for every live object in id order, its overlay events and then its animation events up to `time`.
void relayEvents(World& world, Vm& vm, double time, const ObjectRunFailed& failed);
// tellLookStates, then noteLook while the Zora is still there.
void relayLookStates(World& world, Vm& vm, std::int16_t id, std::span<const LookController::Change> changes,
                     const ObjectRunFailed& failed);

} // namespace wrn::sim
