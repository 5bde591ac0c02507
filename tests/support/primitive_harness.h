#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/code/bhav.h"
#include "formats/code/ttab.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/neighborhood_queries.h"
#include "sim/vm/operands.h"
#include "sim/vm/vm.h"
#include "support/memory_code_source.h"

namespace wrn::test {

// A neighborhood of fixed answers that notes every question it is asked.
class FakeNeighborhood : public sim::NeighborhoodQueries {
public:
    std::map<std::pair<std::int16_t, std::uint16_t>, std::int16_t> fields; // (neighbor, field)
    std::map<std::int16_t, std::vector<std::int16_t>> personData;
    std::map<std::int16_t, std::uint32_t> guids;
    mutable std::vector<std::pair<std::int16_t, std::uint16_t>> fieldAsks;
    std::vector<std::int16_t> personDataAsks;

    std::optional<std::uint16_t> neighborData(std::int16_t neighbor, std::uint16_t field) const override;
    std::vector<std::int16_t>* neighborPersonData(std::int16_t neighbor) override;
    std::optional<std::uint32_t> neighborGuid(std::int16_t neighbor) const override;
};

// What one primitive instruction or operand access answered: its branch, or the stop that ended it.
struct StepAnswer {
    bool stopped = false;
    bool branch = false;
    std::int16_t value = 0; // what a read gave
    sim::Outcome outcome = sim::Outcome::returnedTrue;
    std::string message;
    std::string detail;
};

// An object as a test wants it made.
struct ObjectSpec {
    std::uint16_t kind = 4; // definition word 9; 2 is a person
    std::uint32_t guid = 0;
    std::uint16_t multiTile = 0; // definition word 10
    std::size_t definitionWords = 16;
    std::size_t attributes = 8;
    std::size_t slots = 0;
    std::vector<std::vector<std::int16_t>> arrays{};
    std::int32_t x = -65536;
    std::int32_t y = -65536;
    std::int32_t level = 1;
};

// A lot in which to run one primitive, or one operand access, on a thread with one frame: the operand model is
// installed, the code source and the neighborhood are fakes the test fills.
class PrimitiveHarness {
public:
    static constexpr std::uint32_t kCodeGroup = 0x7F000001;
    static constexpr std::uint32_t kSemiGlobalGroup = 0x7F000002;

    explicit PrimitiveHarness(std::size_t locals = 4);
    ~PrimitiveHarness();

    sim::SimObject& add(const ObjectSpec& spec);
    sim::SimObject& person(std::uint32_t guid = 0);

    // Makes the object me, or the frame's stack object.
    void setMe(sim::SimObject& object) { me = &object; }
    void setStack(std::int16_t id) { frame().stackObject = id; }

    sim::Frame& frame() { return thread.frames.back(); }
    sim::vm_detail::Execution execution();

    // Runs an instruction through the interpreter's switch of primitives.
    StepAnswer step(const bhav::Instruction& instruction);
    StepAnswer read(std::uint8_t owner, std::uint16_t index);
    StepAnswer write(std::uint8_t owner, std::uint16_t index, std::int16_t value);
    // Runs any member of the run context as a primitive would.
    template <class Body> StepAnswer attempt(Body&& body) {
        StepAnswer answer;
        sim::vm_detail::Execution running = execution();
        try {
            body(running, answer);
        } catch (sim::vm_detail::Stop& stop) {
            answer.stopped = true;
            answer.outcome = stop.outcome;
            answer.message = std::move(stop.message);
            answer.detail = std::move(stop.detail);
        }
        return answer;
    }

    // Puts hooks in front of the operand model that note each access, as "r<owner>:<index>" or
    // "w<owner>:<index>=<value>", and then let the model run it.
    void recordOperands(std::vector<std::string>& accesses);

    MemoryCodeSource code;
    sim::World world;
    sim::Vm vm{code, sim::Limits{}, &world};
    sim::ThreadState thread;
    sim::SimObject* me = nullptr;
    std::optional<ttab::Interaction> tested;
    FakeNeighborhood neighborhood; // installed by useNeighborhood
    void useNeighborhood() { vm.hooks.neighborhood = &neighborhood; }
};

// An instruction with its operand bytes.
bhav::Instruction instructionOf(std::uint16_t opcode, std::initializer_list<std::uint8_t> operands);

} // namespace wrn::test
