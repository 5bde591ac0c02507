/*
 * Flattens a running lot into a map of labelled texts, and compares or hashes such maps. stateOf
 * walks the live objects through addObject, then adds the globals and the random state; its flag
 * chooses between the saved part and the whole. The map is sorted by label, so the hash doesn't
 * depend on the order in which the world holds its objects.
 */
#include "e2e/world_state.h"

#include "formats/nhood/simi.h"

#include <span>
#include <sstream>

namespace wrn::test {
namespace {

// The unary plus promotes byte-sized values to int, so they print as numbers and not as
// characters.
template <typename Values> std::string joined(const Values& values) {
    std::ostringstream text;
    bool first = true;
    for (const auto& value : values) {
        text << (first ? "" : ",") << +value;
        first = false;
    }
    return text.str();
}

std::string frameText(const sim::Frame& frame) {
    return std::to_string(frame.group) + "/" + std::to_string(frame.treeId) + ":" + std::to_string(frame.node) +
           " params " + joined(frame.params) + " locals " + joined(frame.locals) + " stack " +
           std::to_string(frame.stackObject);
}

std::string queuedText(const sim::QueuedInteraction& queued) {
    return std::to_string(queued.target) + "/" + std::to_string(queued.index) + " tree " +
           std::to_string(queued.actionTree) + " priority " + std::to_string(queued.priority) + " args " +
           joined(queued.args);
}

// The checks run in this order because back() needs a frame and the opcode needs a tree and a node
// inside it. A wait on another opcode is left out of the saved state, so it can't count as a
// difference there.
bool waitsInSleep(const sim::ThreadState& thread) {
    if (thread.frames.empty() || thread.waitTicks <= 0) return false;
    const sim::Frame& top = thread.frames.back();
    return top.tree && top.node < top.tree->instructions.size() && top.tree->instructions[top.node].opcode == 0;
}

// Person data, frames and queue entries get labels only where they exist, so a lost one is
// reported as missing and not as a changed text.
void addObject(WorldState& state, const sim::SimObject& object, bool whole) {
    const std::string label = "object " + std::to_string(object.id) + " ";
    state[label + "guid"] = std::to_string(sim::guidOf(object));
    state[label + "place"] =
        std::to_string(object.x) + "," + std::to_string(object.y) + "," + std::to_string(object.level);
    state[label + "attributes"] = joined(object.attributes);
    state[label + "semi-attributes"] = joined(object.semiAttributes);
    state[label + "object data"] = joined(object.objectData);
    state[label + "temps"] = joined(object.thread.temps);
    state[label + "motives"] = joined(object.motives);
    if (object.personData) state[label + "person data"] = joined(*object.personData);
    const sim::ThreadState& thread = object.thread;
    for (std::size_t depth = 0; depth < thread.frames.size(); ++depth)
        state[label + "frame " + std::to_string(depth)] = frameText(thread.frames[depth]);
    if (whole || waitsInSleep(thread)) state[label + "wait"] = std::to_string(thread.waitTicks);
    for (std::size_t n = 0; n < object.queue.size(); ++n)
        state[label + "queue " + std::to_string(n)] = queuedText(object.queue[n]);
}

WorldState stateOf(sim::LotSimulation& sim, bool whole) {
    WorldState state;
    for (const auto& [id, object] : sim.world().objects)
        if (id > 0 && !object->removed) addObject(state, *object, whole);
    const sim::Vm& vm = sim.vm();
    const std::size_t globals = whole ? vm.globals.size() : simi::kGlobalCount;
    // Taking the first globals needs at least that many in the interpreter; span doesn't check it.
    state["globals"] = joined(std::span(vm.globals).first(globals));
    state["random"] = std::to_string(vm.random.state);
    return state;
}

} // namespace

WorldState savedState(sim::LotSimulation& sim) { return stateOf(sim, false); }
WorldState wholeState(sim::LotSimulation& sim) { return stateOf(sim, true); }

std::vector<std::string> differences(const WorldState& first, const WorldState& second) {
    std::vector<std::string> found;
    for (const auto& [label, text] : first) {
        auto other = second.find(label);
        if (other == second.end())
            found.push_back(label + ": " + text + " | missing");
        else if (other->second != text)
            found.push_back(label + ": " + text + " | " + other->second);
    }
    // Labels on both sides were handled above, so this adds only those that second alone has.
    for (const auto& [label, text] : second)
        if (!first.count(label)) found.push_back(label + ": missing | " + text);
    return found;
}

// This is 64-bit FNV-1a. The closing 0xFF keeps neighbouring texts apart: without it "ab" then "c"
// would hash like "a" then "bc".
std::uint64_t hashOf(const WorldState& state) {
    std::uint64_t hash = 0xCBF29CE484222325u;
    auto mix = [&hash](const std::string& text) {
        for (unsigned char c : text)
            hash = (hash ^ c) * 0x100000001B3u;
        hash = (hash ^ 0xFF) * 0x100000001B3u;
    };
    for (const auto& [label, text] : state) {
        mix(label);
        mix(text);
    }
    return hash;
}

} // namespace wrn::test
