#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/sim_object.h"
#include "sim/vm/vm.h"

namespace wrn::test {

// Scripted answers for the members the interpreter's step asks, installed as the Vm's hooks. Each hook takes the
// next answer of its queue (an empty queue gives the last default below) and records what it was asked.
class FakeStepAnswers {
public:
    using Execution = sim::vm_detail::Execution;

    std::deque<Execution::IdleAnswer> idle;                     // empty: nothing to do
    std::deque<std::optional<Execution::NamedCall>> functional; // empty: no call
    std::deque<std::optional<Execution::NamedCall>> found;      // empty: no call
    std::deque<Execution::WalkStep> walks;                      // empty: ended, false
    std::deque<Execution::TurnStep> turns;                      // empty: false
    std::deque<std::uint16_t> decisions;                        // for every deciding member; empty: decided false
    std::deque<std::pair<std::int32_t, bool>> reaches;          // empty: follow false

    std::vector<std::string> asked;          // the members asked, in order
    std::vector<std::int16_t> routesEnded;   // the Zora told that their walk ended
    std::vector<std::uint32_t> startedIds;   // the interactions startRunning received
    std::vector<std::uint32_t> droppedLinks; // the interactions dropLinked received
    std::vector<std::uint16_t> nodesAsked;   // the node of the frame each member was given

    void install(sim::Vm& vm) {
        sim::VmHooks& hooks = vm.hooks;
        hooks.idleForInput = [this](Execution&, const bhav::Instruction&, sim::Frame& frame) {
            note("idleForInput", frame);
            return next(idle, Execution::IdleAnswer{});
        };
        hooks.functionalTree = [this](Execution&, const bhav::Instruction&, sim::Frame& frame) {
            note("functionalTree", frame);
            return next(functional, std::optional<Execution::NamedCall>{});
        };
        hooks.foundAction = [this](Execution&, const bhav::Instruction&) {
            asked.push_back("foundAction");
            return next(found, std::optional<Execution::NamedCall>{});
        };
        hooks.goToRelativePosition = [this](Execution&, const bhav::Instruction&, sim::Frame& frame) {
            note("goToRelativePosition", frame);
            return next(walks, Execution::WalkStep{});
        };
        hooks.goToRoutingSlot = [this](Execution&, const bhav::Instruction&, sim::Frame& frame,
                                       const slot::Entry* slot) {
            note(slot ? "goToRoutingSlot with a slot" : "goToRoutingSlot", frame);
            return next(walks, Execution::WalkStep{});
        };
        hooks.turnBodyTowards = [this](Execution&, const bhav::Instruction&, sim::Frame& frame) {
            note("turnBodyTowards", frame);
            return next(turns, Execution::TurnStep{});
        };
        hooks.routeEnded = [this](Execution&, const sim::SimObject& zora) { routesEnded.push_back(zora.id); };
        hooks.startRunning = [this](Execution&, sim::SimObject& zora, const sim::QueuedInteraction& interaction,
                                    std::span<std::int16_t>) {
            startedIds.push_back(interaction.id);
            zora.running = interaction;
        };
        hooks.dropLinked = [this](Execution&, sim::QueuedInteraction& interaction, const sim::SimObject*) {
            droppedLinks.push_back(interaction.id);
        };
        hooks.loadCharacter = [this](Execution&, sim::Frame& frame) {
            note("loadCharacter", frame);
            return next(decisions, kDecidedFalse);
        };
        hooks.makeNewCharacter = deciding("makeNewCharacter");
        hooks.cameraControl = deciding("cameraControl");
        hooks.dialog = deciding("dialog");
        hooks.animateZora = deciding("animateZora");
        hooks.reachPut = [this](Execution&, const bhav::Instruction&, sim::Frame& frame) {
            note("reachPut", frame);
            return next(reaches, std::pair<std::int32_t, bool>{0, false});
        };
    }

private:
    static constexpr std::uint16_t kDecidedFalse = 0x100;

    template <typename Answer> static Answer next(std::deque<Answer>& queue, Answer fallback) {
        if (queue.empty()) return fallback;
        Answer answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }

    void note(const char* member, const sim::Frame& frame) {
        asked.push_back(member);
        nodesAsked.push_back(frame.node);
    }

    sim::VmHooks::Deciding deciding(const char* member) {
        return [this, member](Execution&, const bhav::Instruction&, sim::Frame& frame) {
            note(member, frame);
            return next(decisions, kDecidedFalse);
        };
    }
};

} // namespace wrn::test
