/*
 * Brings new objects to life and tells people when one leaves. The entry points look up the type,
 * check their hooks, make the object or its parts, then hand over to startCreated or
 * startCreatedParts, which Execution also reaches through the forwarders at the end. Both start
 * functions keep one order: reset, init tree, finishing, then a resume of a thread that has
 * frames. Results of those runs go to recordFailure and not to the caller, so an object that is
 * returned may carry an error. When an object goes, the other people are asked to forget it, and
 * those whose hook answers true are reset.
 */
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/objects/new_objects.h"
#include "sim/vm/entry_guards.h"
#include "sim/vm/vm.h"

// Objects made on a running lot: made in the World, reset and started with their init trees, whose failures are
// recorded on the new object so that the creating run goes on; and the Zora told that an object leaves.
namespace wrn::sim {

using vm_detail::needed;
using vm_detail::stop;

namespace {

constexpr std::size_t kNeighborIdData = 31; // person data
constexpr std::size_t kVisitorData = 32;

// Whether every named service has its hook. Inside a run a missing one stops it; outside one the caller gives up.
bool servicesReady(const Vm& vm, std::initializer_list<std::pair<bool, const char*>> services) {
    for (const auto& [present, name] : services) {
        if (present) continue;
        if (vm.executeDepth > 0) stop(Outcome::unsupported, "primitive not implemented", name);
        return false;
    }
    return true;
}

// Object function 0's tree; 0 when the type has none.
std::uint16_t initTree(CodeSource& code, const ObjectType& type) {
    const std::vector<objf::Function>* functions = code.objectFunctions(type);
    return functions && !functions->empty() ? functions->front().actionTree : 0;
}

// A failed start is kept on the object for the lot simulation to deal with at its next step.
void recordFailure(SimObject& object, const RunResult& result) {
    switch (result.outcome) {
    case Outcome::returnedTrue:
    case Outcome::returnedFalse:
    case Outcome::sleeping:
        return;
    default:
        break;
    }
    // The first failure wins: if init fails and main fails after it, the init text stays and the
    // later one is dropped.
    if (object.error) return;
    object.error = result.detail.empty() ? result.message : result.message + " " + result.detail;
    object.unsupported = result.outcome == Outcome::unsupported;
}

// A person who stands for a neighbor starts from the neighbor's person data as the lot has it.
void takeNeighborPersonData(const World& world, SimObject& person, std::uint32_t guid) {
    std::int16_t neighbor = world.neighborWithGuid(guid);
    if (neighbor == 0) return;
    PersonData& data = person.ensurePersonData();
    // Copies no more than the shorter side holds; entries beyond the live data stay as
    // ensurePersonData left them. The neighbor id is written last because the copy would otherwise
    // overwrite it.
    if (const std::vector<std::int16_t>* live = world.livePersonData(neighbor))
        std::copy_n(live->begin(), std::min(live->size(), data.size()), data.begin());
    data[kNeighborIdData] = neighbor;
}

// An init tree may create an object whose own init tree creates another; this bounds that chain.
// It is called before Nested is constructed, and a nesting equal to kMaxNesting is already
// refused.
void refuseDeepCreation(const Vm& vm) {
    if (vm.nesting >= Vm::kMaxNesting) stop(Outcome::depthLimit, "too many nested runs", "creating an object");
}

} // namespace

// Null means an unknown GUID, no world, or a hook missing outside a run. A failed init or main
// tree still yields the object, so a caller who cares has to look at its error.
SimObject* Vm::create(std::uint32_t guid) {
    const ObjectType* type = code_.objectType(guid);
    if (!type || !world_) return nullptr;
    // Checked before makeObject, so a missing hook leaves no unstarted object behind in the world.
    if (!servicesReady(*this, {{bool(hooks.stampBirth), "stampBirth"},
                               {bool(hooks.resetObject), "resetObject"},
                               {bool(hooks.finishSingleTileReset), "finishSingleTileReset"},
                               {bool(hooks.giveValue), "giveValue"}}))
        return nullptr;

    SimObject& object = vm_detail::makeObject(*world_, code_, *type);
    hooks.stampBirth(object, globals);
    startCreated(object, *type);
    // Comes after the start, so what the hook writes outlasts anything the init tree stored in the
    // same place.
    hooks.giveValue(object);
    return &object;
}

// No stampBirth or giveValue hook is asked for here: makeParts receives the globals and does both
// jobs while it makes the parts.
SimObject* Vm::createMultiTile(std::uint32_t guid) {
    const ObjectType* type = code_.objectType(guid);
    if (!type || !world_) return nullptr;
    if (!servicesReady(*this, {{bool(hooks.makeParts), "makeParts"},
                               {bool(hooks.resetObject), "resetObject"},
                               {bool(hooks.finishSingleTileReset), "finishSingleTileReset"}}))
        return nullptr;
    std::vector<SimObject*> parts = hooks.makeParts(*world_, code_, *type, globals);
    if (parts.empty()) return nullptr;
    startCreatedParts(parts);
    return parts.front();
}

void Vm::startCreated(SimObject& object, const ObjectType& type) {
    refuseDeepCreation(*this);
    vm_detail::Nested nested(*this);
    // Done before the reset and the init tree, so both already work on the neighbor's data.
    if (world_ && isPerson(type.definition)) takeNeighborPersonData(*world_, object, guidOf(type));
    needed(hooks.resetObject, "resetObject")(object, type, code_);
    // A multi-tile type gets neither init tree nor finishing here; startCreatedParts does both
    // part by part.
    if (!isMultiTile(type.definition)) {
        if (std::uint16_t init = initTree(code_, type)) {
            vm_detail::StepsAside aside(*this);
            recordFailure(object, runOnce(object, type.group, init, {}));
        }
        needed(hooks.finishSingleTileReset, "finishSingleTileReset")(object, type);
    }
    // Falls between the two runs: the init tree may set the visitor entry itself, and the main
    // tree finds it decided.
    markVisitor(object);
    if (!object.thread.frames.empty()) {
        vm_detail::StepsAside aside(*this);
        recordFailure(object, resume(object));
    }
}

void Vm::startCreatedParts(std::span<SimObject* const> parts) {
    if (parts.empty()) return;
    refuseDeepCreation(*this);
    vm_detail::Nested nested(*this);
    // Both hooks are fetched up front, so a missing one stops the run before the first part is
    // reset.
    const auto& reset = needed(hooks.resetObject, "resetObject");
    const auto& finish = needed(hooks.finishSingleTileReset, "finishSingleTileReset");
    for (SimObject* part : parts) {
        if (const ObjectType* type = code_.objectType(guidOf(*part))) reset(*part, *type, code_);
    }
    // A second loop on purpose: when the first init tree runs, all parts with a known type have
    // been reset, so it can look at its siblings.
    for (SimObject* part : parts) {
        const ObjectType* type = code_.objectType(guidOf(*part));
        if (!type) continue;
        std::uint16_t init = initTree(code_, *type);
        if (init != 0 && hasTree(type->group, init)) {
            vm_detail::StepsAside aside(*this);
            recordFailure(*part, runOnce(*part, type->group, init, {}));
        }
        finish(*part, *type);
    }
    // Just the lead's thread is resumed; the other parts get no more than their init tree here.
    SimObject& lead = *parts.front();
    if (!lead.thread.frames.empty()) {
        vm_detail::StepsAside aside(*this);
        recordFailure(lead, resume(lead));
    }
}

// A nonzero entry is kept. Otherwise a person becomes a visitor unless the lot has a household and
// that family lists their GUID; on a lot without a household everyone new is one.
void Vm::markVisitor(SimObject& zora) {
    if (!world_ || !isPerson(zora)) return;
    std::int16_t& visitor = zora.ensurePersonData()[kVisitorData];
    if (visitor != 0) return;
    std::optional<std::uint32_t> household = world_->lotHousehold();
    if (household && world_->familyHasMember(*household, guidOf(zora))) return;
    visitor = 1;
}

void Vm::tellZoraObjectGoes(std::int16_t id) {
    if (!world_) return;
    // Ids are gathered first, so hooks and resets that change the object map cannot disturb the
    // iteration. Each id is looked up again later and skipped if it no longer leads to an object.
    std::vector<std::int16_t> others;
    for (const auto& [each, object] : world_->objects) {
        if (each != id && isPerson(*object)) others.push_back(each);
    }
    for (std::int16_t each : others) {
        SimObject* zora = world_->findIncludingRemoved(each);
        if (!zora || !needed(hooks.forgetObject, "forgetObject")(*zora, id)) continue;
        // A person counts as running if either their thread or the person appears in an active
        // run. Resetting them then would pull the frames from under code still executing, so the
        // run stops instead.
        bool runsNow = std::any_of(activeRuns.begin(), activeRuns.end(), [zora](const auto& run) {
            return run.first == &zora->thread || run.second == zora;
        });
        if (runsNow) stop(Outcome::unsupported, "a Zora reset while its own code runs", std::to_string(each));
        if (!resetZora) stop(Outcome::unsupported, "a Zora reset needs the lot simulation", std::to_string(each));
        resetZora(*zora);
    }
}

namespace vm_detail {

void Execution::startCreated(SimObject& object, const ObjectType& type) { vm.startCreated(object, type); }

void Execution::startCreatedParts(std::span<SimObject* const> parts) { vm.startCreatedParts(parts); }

void Execution::tellZoraObjectGoes(std::int16_t id) { vm.tellZoraObjectGoes(id); }

} // namespace vm_detail

} // namespace wrn::sim
