#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "formats/code/ttab.h"
#include "sim/core/code_source.h"
#include "sim/primitives/routing/route_blocked.h"
#include "sim/walking/walk_records.h"
#include "support/fake_object_services.h"
#include "support/walking_lot.h"

namespace wrn::test {

// A walking lot with other Zora to meet: walks are made by hand, straight and at one speed each, and made the
// walker's own on the frame of a routing instruction; the blocked-route trees and the destination type of making
// way can be given as the game's.
class BlockedWalkLot : public WalkingLot {
public:
    static constexpr std::uint16_t kRoutingTree = 0x1010;
    static constexpr std::uint16_t kRoutingNode = 3;
    static constexpr std::uint16_t kDestinationTable = 0x81;
    static constexpr std::uint16_t kMakeWayTree = 0x1042;
    static constexpr std::uint16_t kLastResortTree = 0x1100;

    BlockedWalkLot() {
        services.install(vm);
        zora.group = kCodeGroup;
        world.simulationTime = 1000.0;
    }

    sim::SimObject& zoraAt(float x, float y) {
        sim::SimObject& other = person();
        other.group = kCodeGroup;
        other.x = static_cast<std::int32_t>(std::lround(x * 65536.0f));
        other.y = static_cast<std::int32_t>(std::lround(y * 65536.0f));
        other.ensurePersonData();
        return other;
    }

    // A walk that set off now from where the Zora stands, straight to the point at the speed.
    static sim::Walking straightWalk(const sim::SimObject& who, std::pair<float, float> to, float tilesPerSecond,
                                     double startedAt) {
        const std::pair<float, float> from{static_cast<float>(who.x) / 65536.0f, static_cast<float>(who.y) / 65536.0f};
        const float length = std::hypot(to.first - from.first, to.second - from.second);
        sim::Walking walking;
        walking.route.points = {from, to};
        walking.startPoint = from;
        walking.path.controls = {from, to};
        walking.path.lengths = {0.0f, length};
        walking.plan.distance = length;
        const float perMs = tilesPerSecond / 1000.0f;
        walking.plan.speeds = {{perMs, perMs, length / perMs}};
        walking.setOff = true;
        walking.startedAt = startedAt;
        return walking;
    }

    // Makes the walk the Zora's own, driven by a routing instruction on top of its thread.
    static sim::Walking& walkOn(sim::SimObject& who, sim::Walking walking) {
        sim::Frame frame;
        frame.group = kCodeGroup;
        frame.codeGroup = kCodeGroup;
        frame.treeId = kRoutingTree;
        frame.node = kRoutingNode;
        who.thread.frames.push_back(frame);
        walking.frameIndex = who.thread.frames.size() - 1;
        walking.frameTreeGroup = kCodeGroup;
        walking.frameTree = kRoutingTree;
        walking.frameNode = kRoutingNode;
        who.walking = std::move(walking);
        return *who.walking;
    }

    sim::Walking& walkTo(sim::SimObject& who, std::pair<float, float> to, float tilesPerSecond = 2.0f) {
        return walkOn(who, straightWalk(who, to, tilesPerSecond, world.simulationTime));
    }

    // A tree to push, readable by the code source.
    void giveTree(std::uint32_t group, std::uint16_t id, const std::string& name = "tree") {
        bhav::Behavior tree;
        tree.name = name;
        code.addBehavior(group, id, std::move(tree));
    }
    // The global trees of waiting (443), asking (444), keeping on asking (445) and failing (398), each named by its
    // id, and the last resort by its name in the code group.
    void giveBlockedTrees() {
        for (std::uint16_t id : {443, 444, 445, 398})
            giveTree(sim::kGlobalGroup, id, std::to_string(id));
        giveTree(kCodeGroup, kLastResortTree, "last resort");
        code.treeIds[{kCodeGroup, "CT - Route Blocked"}] = kLastResortTree;
    }

    // The destination type of making way, with interaction 3 in its table unless `withMakeWay` is false.
    const sim::ObjectType& giveDestinationType(bool withMakeWay = true) {
        sim::ObjectType type;
        type.group = kDestinationGroup;
        type.definition.name = "destination";
        type.definition.words.assign(80, 0);
        type.definition.words[7] = kDestinationTable;
        type.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(sim::vm_detail::kDestinationGuid);
        type.definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(sim::vm_detail::kDestinationGuid >> 16);
        auto table = std::make_shared<ttab::InteractionTable>();
        ttab::Interaction other;
        other.number = 1;
        table->interactions.push_back(other);
        if (withMakeWay) {
            ttab::Interaction makeWay;
            makeWay.number = sim::vm_detail::kMakeWayInteraction;
            makeWay.actionTree = kMakeWayTree;
            makeWay.flags = 0x8010; // the sub-interaction bit and one more
            makeWay.attenuationCode = 6;
            makeWay.attenuationValue = 0.5f;
            table->interactions.push_back(makeWay);
        }
        code.interactionTables[sim::codeKey(kDestinationGroup, kDestinationTable)] = table;
        return code.addType(std::move(type));
    }

    static constexpr std::uint32_t kDestinationGroup = 0x7F0007C4;
    FakeObjectServices services; // starts made objects, noting "reset N" and "finish N"
};

// S, the lot's Zora, walks from (1, 1) along x at priority 50; B stands half a tile ahead with person data; the
// blocked-route trees are given.
struct BlockedPair {
    BlockedPair() : s(lot.zora), b(lot.zoraAt(1.5f, 1.0f)), walk(lot.walkTo(s, {3.0f, 1.0f})) {
        lot.giveBlockedTrees();
        s.ensurePersonData()[33] = 50;
    }

    BlockedWalkLot lot;
    sim::SimObject& s;
    sim::SimObject& b;
    sim::Walking& walk;
};

// A blocked step as "plan again", "wait", "false", "true" or the pushed tree's name.
inline std::string blockedAnswer(const sim::vm_detail::Execution::BlockedStep& answer) {
    if (answer.planAgain()) return "plan again";
    const sim::vm_detail::Execution::WalkStep& step = *answer.step;
    if (step.kind == 1) return "wait";
    if (step.kind == 7) return step.behavior ? step.behavior->name : "no tree";
    if (step.kind == 0) return step.branch ? "true" : "false";
    return "kind " + std::to_string(step.kind);
}

} // namespace wrn::test
