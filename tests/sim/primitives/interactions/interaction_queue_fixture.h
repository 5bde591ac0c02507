#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/sim_object.h"
#include "sim/primitives/interactions/interaction_links.h"
#include "sim/primitives/interactions/interaction_queue.h"
#include "sim/primitives/interactions/pie_menu_fixture.h"

namespace wrn::test {

inline constexpr std::uint16_t kLogOpcode = 8; // a switch member the tests fill: notes "me<-stack"
inline constexpr std::uint32_t kTypeGroup = 0x7F000005;
inline constexpr std::uint32_t kTypeSemiGroup = 0x7F000006;

// An entry as the tests queue it.
inline sim::QueuedInteraction entryFor(std::int16_t target, std::uint16_t index, std::int16_t priority = 50,
                                       bool sub = false) {
    sim::QueuedInteraction entry;
    entry.target = target;
    entry.index = index;
    entry.priority = priority;
    entry.sub = sub;
    return entry;
}

inline void setLink(sim::QueuedInteraction& entry, std::int16_t id, std::int16_t next) {
    entry.link.values[0] = id;
    entry.link.values[1] = next;
}

// Zora and objects whose types may have a "queue skipped" tree; the interaction hooks are installed and the log
// primitive notes every run.
class QueueTest : public PieMenuTest {
protected:
    QueueTest() {
        sim::installInteractionQueue(lot.vm.hooks);
        lot.code.semiGlobalGroups[kTypeGroup] = kTypeSemiGroup;
        lot.vm.hooks.primitives[kLogOpcode] = [this](sim::vm_detail::Execution& run, const bhav::Instruction&,
                                                     sim::Frame& frame) {
            log.push_back(std::to_string(run.me().id) + "<-" + std::to_string(frame.stackObject));
            params.push_back(frame.params);
            if (duringRun) duringRun(run);
            return true;
        };
    }

    sim::SimObject& zora() {
        sim::SimObject& made = lot.person();
        made.ensurePersonData()[58] = 30;
        return made;
    }

    // An object of its own type whose function 4 is the given tree (none for 0), in a table of `count` functions.
    sim::SimObject& objectWithSkipTree(std::uint16_t tree, std::size_t count = 5) {
        std::uint32_t guid = 0x9000 + nextType;
        sim::SimObject& object = lot.add(ObjectSpec{.guid = guid});
        sim::ObjectType type;
        type.group = kTypeGroup;
        type.instance = nextType++;
        type.definition = object.definition;
        lot.code.addType(type);
        std::vector<objf::Function> functions(count);
        if (count > 4) functions[4].actionTree = tree;
        lot.code.functions[sim::codeKey(kTypeGroup, type.instance)] = functions;
        return object;
    }
    // A "queue skipped" tree that notes its run.
    void addSkipTree(std::uint16_t id, std::uint32_t group = kTypeGroup) {
        lot.code.addBehavior(group, id, chain("skipped", {instructionOf(kLogOpcode, {})}));
    }

    // Runs a member of the run context as a primitive of a run of `me` would.
    template <class Body> StepAnswer as(sim::SimObject& me, Body&& body) {
        lot.setMe(me);
        return lot.attempt([&](sim::vm_detail::Execution& run, StepAnswer& answer) { body(run, answer); });
    }

    static std::vector<std::uint32_t> ids(const sim::SimObject& zora) {
        std::vector<std::uint32_t> found;
        for (const auto& entry : zora.queue)
            found.push_back(entry.id);
        return found;
    }

    std::vector<std::string> log;
    std::vector<std::vector<std::int16_t>> params;
    std::function<void(sim::vm_detail::Execution&)> duringRun;
    std::uint16_t nextType = 1;
};

} // namespace wrn::test
