#include "sim/core/code_source.h"
#include "support/primitive_harness.h"

#include "fuzz_target.h"

#include <cstdint>
#include <cstring>

// The input is a run of 17-byte instructions: a byte whose low bit picks Expression or Array Operation, then the
// 16 operand bytes. Each runs on one small lot: me and the stack object are persons with arrays and slots, the
// code has a constant table of each scope and a model name list, an interaction is under test and the
// neighborhood knows one neighbor. Every instruction must answer a branch or stop with an error, unsupported or
// missing-code outcome.
namespace {

using wrn::test::ObjectSpec;
using wrn::test::PrimitiveHarness;

constexpr std::size_t kInstructionSize = 17;
constexpr std::size_t kMostInstructions = 64;

void furnish(PrimitiveHarness& lot) {
    std::vector<std::int16_t> constants = {1, -1, 0, 32767, -32768, 5, 7, 9};
    lot.code.constantValues[wrn::sim::codeKey(PrimitiveHarness::kCodeGroup, 4096)] = constants;
    lot.code.constantValues[wrn::sim::codeKey(PrimitiveHarness::kSemiGlobalGroup, 8192)] = constants;
    lot.code.constantValues[wrn::sim::codeKey(wrn::sim::kGlobalGroup, 256)] = constants;
    lot.code.texts[{PrimitiveHarness::kCodeGroup, 133}] = {"", "model_a", "model_b"};
    wrn::sim::SimObject& me =
        lot.add(ObjectSpec{.kind = wrn::sim::kPersonKind, .guid = 0x1234, .slots = 2, .arrays = {{1, 2, 3}, {}, {-5}}});
    wrn::sim::SimObject& stack =
        lot.add(ObjectSpec{.kind = wrn::sim::kPersonKind, .guid = 0x5678, .slots = 1, .arrays = {{4, 4}}});
    lot.add(ObjectSpec{.guid = 0x9ABC, .multiTile = 1});
    lot.setMe(me);
    lot.setStack(stack.id);
    lot.tested.emplace();
    lot.useNeighborhood();
    lot.neighborhood.fields[{stack.id, 1}] = 7;
    lot.neighborhood.personData[stack.id] = std::vector<std::int16_t>(16, 0);
    lot.neighborhood.guids[stack.id] = 0x5678;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PrimitiveHarness lot;
    furnish(lot);
    std::size_t count = std::min(size / kInstructionSize, kMostInstructions);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* bytes = data + i * kInstructionSize;
        wrn::bhav::Instruction instruction = wrn::test::instructionOf(bytes[0] & 1 ? 118 : 2, {});
        std::memcpy(instruction.operands.data(), bytes + 1, instruction.operands.size());
        wrn::test::StepAnswer answer = lot.step(instruction);
        if (!answer.stopped) continue;
        wrn::sim::Outcome outcome = answer.outcome;
        wrn::fuzz::require(outcome == wrn::sim::Outcome::error || outcome == wrn::sim::Outcome::unsupported ||
                               outcome == wrn::sim::Outcome::missingCode,
                           "a primitive stopped with an outcome of the run loop's own");
        wrn::fuzz::require(!answer.message.empty(), "a stop without a message");
    }
    return 0;
}
