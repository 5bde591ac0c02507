#include "sim/core/code_source.h"
#include "sim/vm/vm_animation.h"
#include "support/fake_clip_library.h"
#include "support/primitive_harness.h"

#include "fuzz_target.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

// The input is a run of 17-byte instructions: a byte whose bit 1 picks Animate Zora, else whose low bit picks
// Expression or Array Operation, then the 16 operand bytes. Each runs on one small lot: me and the stack object
// are persons with arrays and slots, the code has a constant table of each scope, a model name list and animation
// lists the lot half knows, an interaction is under test and the neighborhood knows one neighbor. Every
// instruction must answer (Animate Zora: wait or done) or stop with an error, unsupported or missing-code outcome;
// the last comes only from the operand model's constant tables.
namespace {

using wrn::test::ObjectSpec;
using wrn::test::PrimitiveHarness;

constexpr std::size_t kInstructionSize = 17;
constexpr std::size_t kMostInstructions = 64;

// One lot for every input: making a World is far dearer than an instruction, so each input starts from the
// objects, thread, frame and neighborhood as first furnished instead.
struct FuzzLot {
    FuzzLot() {
        std::vector<std::int16_t> constants = {1, -1, 0, 32767, -32768, 5, 7, 9};
        lot.code.constantValues[wrn::sim::codeKey(PrimitiveHarness::kCodeGroup, 4096)] = constants;
        lot.code.constantValues[wrn::sim::codeKey(PrimitiveHarness::kSemiGlobalGroup, 8192)] = constants;
        lot.code.constantValues[wrn::sim::codeKey(wrn::sim::kGlobalGroup, 256)] = constants;
        lot.code.texts[{PrimitiveHarness::kCodeGroup, 133}] = {"", "model_a", "model_b"};
        wrn::sim::vm_detail::installAnimateZora(lot.vm.hooks);
        for (std::uint16_t list : {128, 129, 130, 131, 140})
            lot.code.texts[{PrimitiveHarness::kCodeGroup, list}] = {"", "a-sit (idle)", "a-wave", "hug"};
        lot.code.texts[{wrn::sim::vm_detail::kGlobalAnimationGroup, 129}] = {"a-sit", "", "a-stand (carry)"};
        clips.clips["a-sit"] = {.lengthMs = 700.0f, .targetType2 = true, .events = {{1, 100.0f}}};
        clips.clips["a-stand"] = {.lengthMs = 0.0f};
        clips.clips["a2a-hug"] = {.lengthMs = 1.0f};
        clips.installAll(lot.world);
        objects.push_back(&lot.add(
            ObjectSpec{.kind = wrn::sim::kPersonKind, .guid = 0x1234, .slots = 2, .arrays = {{1, 2, 3}, {}, {-5}}}));
        objects.push_back(
            &lot.add(ObjectSpec{.kind = wrn::sim::kPersonKind, .guid = 0x5678, .slots = 1, .arrays = {{4, 4}}}));
        objects.push_back(&lot.add(ObjectSpec{.guid = 0x9ABC, .multiTile = 1}));
        lot.setMe(*objects[0]);
        std::int16_t stack = objects[1]->id;
        objects[0]->interactionTarget = stack;
        objects[0]->ensurePersonData()[58] = 30;
        objects[0]->resumedClip = wrn::sim::SimObject::ResumedClip{.name = "A-SIT", .speed = 0.0f, .elapsedMs = 50.0};
        lot.setStack(stack);
        lot.tested.emplace();
        lot.useNeighborhood();
        lot.neighborhood.fields[{stack, 1}] = 7;
        lot.neighborhood.personData[stack] = std::vector<std::int16_t>(16, 0);
        lot.neighborhood.guids[stack] = 0x5678;
        for (wrn::sim::SimObject* object : objects)
            firstObjects.push_back(*object);
        firstThread = lot.thread;
        firstPersonData = lot.neighborhood.personData;
    }

    void reset() {
        for (std::size_t i = 0; i < objects.size(); ++i)
            *objects[i] = firstObjects[i];
        lot.thread = firstThread;
        lot.world.simulationTime = 1000.0;
        clips.lengthAsks.clear();
        lot.vm.globals.fill(0);
        lot.tested.emplace();
        lot.neighborhood.personData = firstPersonData;
        lot.neighborhood.fieldAsks.clear();
        lot.neighborhood.personDataAsks.clear();
    }

    PrimitiveHarness lot;
    wrn::test::FakeClipLibrary clips;
    std::vector<wrn::sim::SimObject*> objects;
    std::vector<wrn::sim::SimObject> firstObjects;
    wrn::sim::ThreadState firstThread;
    std::map<std::int16_t, std::vector<std::int16_t>> firstPersonData;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzLot fuzzLot;
    fuzzLot.reset();
    PrimitiveHarness& lot = fuzzLot.lot;
    std::size_t count = std::min(size / kInstructionSize, kMostInstructions);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* bytes = data + i * kInstructionSize;
        const bool animate = bytes[0] & 2;
        wrn::bhav::Instruction instruction = wrn::test::instructionOf(animate ? 106 : bytes[0] & 1 ? 118 : 2, {});
        std::memcpy(instruction.operands.data(), bytes + 1, instruction.operands.size());
        wrn::test::StepAnswer answer;
        if (animate) {
            // Time moves on so that the clips end and chain.
            lot.world.simulationTime += bytes[0] >> 2;
            answer = lot.attempt([&](wrn::sim::vm_detail::Execution& execution, wrn::test::StepAnswer&) {
                const std::uint16_t result = execution.animateZora(instruction, lot.frame());
                wrn::fuzz::require(result == 0 || result == 0x101, "Animate Zora answered neither wait nor done");
            });
        } else {
            answer = lot.step(instruction);
        }
        if (!answer.stopped) continue;
        wrn::sim::Outcome outcome = answer.outcome;
        wrn::fuzz::require(outcome == wrn::sim::Outcome::error || outcome == wrn::sim::Outcome::unsupported ||
                               outcome == wrn::sim::Outcome::missingCode,
                           "a primitive stopped with an outcome of the run loop's own");
        wrn::fuzz::require(!answer.message.empty(), "a stop without a message");
    }
    return 0;
}
