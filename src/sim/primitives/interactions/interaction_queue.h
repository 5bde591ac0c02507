#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "sim/core/queued_interaction.h"
#include "sim/vm/vm.h"

namespace wrn::sim {

class World;
struct SimObject;

// Appends the entry to the Zora's queue, numbered by the Zora's count.
void queueInteraction(SimObject& zora, QueuedInteraction entry);

// Cancels the interaction with that id: the running or continued one is marked, a waiting one taken out; its
// partners go with it. False when there was none, or it was cancelled already.
bool cancelInteraction(World& world, SimObject& zora, std::uint32_t id);

// The person data that sum up the waiting regular entries (45, 72, 79) and sub-interactions (26, 75 to 78,
// 102, 103).
void describeRegularEntries(SimObject& zora);
void describeSubInteractions(SimObject& zora);

namespace vm_detail {

// Makes the entry the Zora's running interaction and shows it.
void startRunning(SimObject& zora, const QueuedInteraction& entry, std::span<std::int16_t> globals);

// Makes room for a push: the first entry of the kind below the priority and all of that kind after it go, each
// dropping its partners and passed over on its target.
void dropLessUrgent(Execution& run, SimObject& zora, bool sub, std::int16_t priority);

// Runs the target's "queue skipped" tree for the Zora that passed its interaction over.
void queueSkipped(Execution& run, SimObject& zora, SimObject& target);

// A nested run's end: unsupported or missing code stops this run too, its message after the prefix; another failure
// is noted on the object (`waited` for a tree that waited) and the run goes on.
void passOnOrNote(const RunResult& result, SimObject& noted, const std::string& prefix, const std::string& waited);

// The rules and the test tree an entry must pass before it starts; records what it found in the entry.
bool passesStartCheck(Execution& run, SimObject& zora, SimObject& target, QueuedInteraction& entry);

// The test of a push: the Zora's report cells and the entry's test value are cleared and the interaction's test
// tree, when it has one, decides; records what it found in the entry.
bool testEntry(Execution& run, SimObject& zora, SimObject& target, QueuedInteraction& entry,
               const ttab::Interaction& interaction);

// Drops the entry's partners on the other Zora, passing each one over on its target.
void dropLinked(Execution& run, QueuedInteraction& entry, const SimObject* zora);

// Idle for Input (opcode 17).
Execution::IdleAnswer idleForInput(Execution& run, const bhav::Instruction& instruction, Frame& frame);

} // namespace vm_detail

// Fills the interpreter's hooks for Idle for Input, starting and dropping linked interactions and forgetting.
void installInteractionQueue(VmHooks& hooks);

} // namespace wrn::sim
