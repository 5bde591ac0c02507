#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "support/fake_object_services.h"
#include "support/object_definition_builder.h"
#include "support/primitive_harness.h"

#include "fuzz_target.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The input is the bytes of an object archive, which a fixture lot's archive callback gives for archive 1. The
// code knows a plain type, a person type and a two-part object, each with a main tree and an object function 2
// tree, and the plain type has a "CT - Handle Object ID Change" tree. Restoring must never stop the run; it gives 0
// or the id of a live object, and every object it made stands off the lot under its own id in object data 11.
namespace {

using wrn::test::PrimitiveHarness;

constexpr std::uint32_t kGroup = PrimitiveHarness::kCodeGroup;
constexpr std::uint16_t kMainTree = 0x1002;
constexpr std::uint16_t kRestoredTree = 0x1005;
constexpr std::uint16_t kTrueOpcode = 115;

wrn::bhav::Behavior answerTrue(std::uint8_t arguments) {
    wrn::bhav::Behavior behavior;
    behavior.format = 0x8009;
    behavior.argumentCount = arguments;
    behavior.instructions = {wrn::test::instructionOf(kTrueOpcode, {})};
    return behavior;
}

struct FuzzLot {
    explicit FuzzLot(std::span<const std::uint8_t> archive) : bytes(archive.begin(), archive.end()) {
        services.install(lot.vm);
        addType(0x600, 4, 0, 0);
        addType(0x800, wrn::sim::kPersonKind, 0, 0);
        addType(0x500, 4, 1, 0xFFFF);
        addType(0x501, 4, 1, 0);
        addType(0x502, 4, 1, 1);
        lot.code.parts[0x500] = {0x501, 0x502};
        lot.code.masters[0x501] = 0x500;
        lot.code.masters[0x502] = 0x500;
        lot.code.addBehavior(kGroup, kMainTree, answerTrue(0));
        lot.code.addBehavior(kGroup, kRestoredTree, answerTrue(4));
        lot.code.treeIds[{kGroup, "CT - Handle Object ID Change"}] = kMainTree;
        lot.world.objectArchive = [this](std::uint32_t id) -> std::optional<std::vector<std::uint8_t>> {
            if (id != 1) return std::nullopt;
            return bytes;
        };
    }

    void addType(std::uint32_t guid, std::uint16_t kind, std::uint16_t multiTile, std::uint16_t subIndex) {
        using namespace wrn::test::objd_word;
        wrn::sim::ObjectType type;
        type.group = kGroup;
        type.instance = static_cast<std::uint16_t>(guid);
        type.containerSlotCount = 2;
        type.definition = wrn::test::definitionOf({{kKind, kind},
                                                   {kMultiTileMaster, multiTile},
                                                   {kSubIndex, subIndex},
                                                   {kGuidLow, static_cast<std::uint16_t>(guid)},
                                                   {kGuidHigh, static_cast<std::uint16_t>(guid >> 16)}});
        lot.code.functions[wrn::sim::codeKey(kGroup, type.instance)] = {{0, 0}, {0, kMainTree}, {0, kRestoredTree}};
        lot.code.addType(std::move(type));
    }

    std::vector<std::uint8_t> bytes;
    PrimitiveHarness lot;
    wrn::test::FakeObjectServices services;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto fuzzLot = std::make_unique<FuzzLot>(std::span<const std::uint8_t>(data, size));
    PrimitiveHarness& lot = fuzzLot->lot;
    const std::array<std::int16_t, 4> arguments{1, 2, 7, 0};
    wrn::test::StepAnswer answer = lot.attempt([&](wrn::sim::vm_detail::Execution& run, wrn::test::StepAnswer& into) {
        into.value = run.restoreArchive(1, arguments);
    });
    wrn::fuzz::require(!answer.stopped, "restoring an archive stopped the run");
    wrn::fuzz::require(answer.value == 0 || lot.world.find(answer.value) != nullptr, "the lead is not a live object");
    for (const auto& [id, object] : lot.world.objects) {
        if (object->removed) continue;
        wrn::fuzz::require(object->objectData[wrn::sim::object_data::kOwnId] == id, "a part kept its old id");
        wrn::fuzz::require(object->x == -65536 && object->y == -65536 && !object->onGrid, "a part stands on the lot");
    }
    return 0;
}
