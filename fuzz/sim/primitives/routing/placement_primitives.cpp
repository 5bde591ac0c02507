#include "sim/primitives/routing/placement_primitives.h"
#include "sim/placement/snap.h"
#include "support/primitive_harness.h"
#include "support/room_map_builder.h"

#include "sim/vm/instruction_run.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

// The input is a run of 17-byte instructions: a byte that picks Find Location For, Snap or Snap Into, then the 16
// operand bytes. They run one after another on a fresh 24 x 24 lot of two rooms: me is a placed object and the
// stack object a placed Zora, both with slots; a container and a multi-tile pair stand beside them; the types have
// point, swept and bone routing slots and there are global ones; the blocked-spot test refuses every third tile and
// the slot-goal function gives good, far-off and non-finite points. Every instruction must answer or stop with an
// error, unsupported or missing-code outcome (the last only from a constant table) and a message, and every object
// held in a slot must name that slot as its own.
namespace {

using wrn::test::ObjectSpec;
using wrn::test::PrimitiveHarness;

constexpr std::array<std::uint16_t, 3> kOpcodes{16, 46, 113};
constexpr std::uint32_t kPlainGuid = 0x100;
constexpr std::uint32_t kPersonGuid = 0x101;

wrn::slot::Entry routingSlot(float x, float y, std::uint32_t routeFlags, std::uint32_t targetFlags = 0) {
    wrn::slot::Entry entry;
    entry.type = 3;
    entry.x = x;
    entry.y = y;
    entry.routeFlags = routeFlags;
    entry.targetFlags = targetFlags;
    entry.bone = 0;
    return entry;
}

wrn::sim::ObjectType typeOf(std::uint32_t guid, std::uint16_t kind) {
    wrn::sim::ObjectType type;
    type.group = PrimitiveHarness::kCodeGroup;
    type.instance = static_cast<std::uint16_t>(guid);
    type.containerSlotCount = 2;
    type.definition.words.assign(80, 0);
    type.definition.words[wrn::sim::kKindWord] = kind;
    type.definition.words[wrn::sim::kGuidLowWord] = static_cast<std::uint16_t>(guid);
    type.definition.words[wrn::sim::kGuidHighWord] = static_cast<std::uint16_t>(guid >> 16);
    type.routingSlots = {routingSlot(1.0f, 0.0f, 0x1000 | 0x04),  routingSlot(0.0f, 0.0f, 0),
                         routingSlot(0.0f, 1.0f, 0x1001 | 0x800), routingSlot(0.0f, 0.0f, 0x1000, 0x20000),
                         routingSlot(-2.0f, 0.5f, 0x2200001),     routingSlot(40.0f, 0.0f, 0x1002)};
    type.routingSlots[1].stored17 = static_cast<std::uint32_t>(-1);
    return type;
}

struct FuzzLot {
    FuzzLot() {
        wrn::sim::vm_detail::installPlacementPrimitives(lot.vm.hooks);
        lot.code.addType(typeOf(kPlainGuid, 4));
        lot.code.addType(typeOf(kPersonGuid, wrn::sim::kPersonKind));
        lot.code.routingSlots = {routingSlot(-1.0f, 0.0f, 0x1000 | 0x01), routingSlot(0.0f, 0.0f, 0, 0x20000)};
        lot.code.texts[{PrimitiveHarness::kCodeGroup, 144}] = {"joint_a, joint_b"};
        lot.code.texts[{wrn::sim::kGlobalGroup, 144}] = {"joint_a"};

        wrn::test::RoomMapBuilder rooms(24, 24);
        for (int x = 0; x < 24; ++x)
            for (int y = 0; y < 24; ++y)
                rooms.tile(0, x, y, x < 12 ? 1 : 2);
        lot.world.roomMap = rooms.build();
        lot.world.lotExtents = {24, 24};
        lot.world.inTheWayAt = [](const wrn::sim::SimObject&, float first, float second, int, short facing) {
            const auto tile = static_cast<long>(std::floor(first)) + static_cast<long>(std::floor(second)) + facing;
            return tile % 3 == 0;
        };
        lot.world.modelJoint = [](std::int16_t id, const std::string& name) -> std::optional<wrn::sim::ModelBone> {
            if (name != "joint_a" || id % 2 == 0) return std::nullopt;
            return wrn::sim::ModelBone{1.0f, -0.5f, 0.7853982f, 0.0f};
        };
        lot.world.slotPlacementSpots = [](const wrn::sim::SimObject&, const wrn::sim::SimObject& holder,
                                          const wrn::slot::Entry& entry,
                                          const std::vector<std::optional<wrn::sim::ModelBone>>&) {
            const float first = static_cast<float>(holder.x) / 65536.0f;
            const float second = static_cast<float>(holder.y) / 65536.0f;
            return std::vector<std::pair<float, float>>{{std::numeric_limits<float>::quiet_NaN(), second},
                                                        {first + 40000.0f, second},
                                                        {first + entry.x, second + 1.0f},
                                                        {first - 1.0f, second - 1.0f}};
        };

        wrn::sim::SimObject& me = lot.add(ObjectSpec{.guid = kPlainGuid, .slots = 2});
        wrn::sim::SimObject& stack =
            lot.add(ObjectSpec{.kind = wrn::sim::kPersonKind, .guid = kPersonGuid, .slots = 1});
        wrn::sim::SimObject& container = lot.add(ObjectSpec{.guid = kPlainGuid, .slots = 2});
        wrn::sim::SimObject& lead = lot.add(ObjectSpec{.guid = kPlainGuid, .multiTile = 1});
        wrn::sim::SimObject& part = lot.add(ObjectSpec{.guid = kPlainGuid, .multiTile = 1});
        stack.ensurePersonData();
        lead.definition.words[wrn::sim::kSubIndexWord] = 0;
        part.definition.words[wrn::sim::kSubIndexWord] = 1;
        lead.objectData[wrn::sim::object_data::kGroup] = lead.id;
        part.objectData[wrn::sim::object_data::kGroup] = lead.id;
        container.objectData[28] = 3;
        place(me, 5, 5, 2);
        place(stack, 9, 6, 0);
        place(container, 14, 8, 4);
        place(lead, 6, 12, 0);
        place(part, 7, 12, 0);
        lot.setMe(me);
        lot.setStack(stack.id);
        lot.frame().params = {1, 2, 0, 3};
        lot.frame().locals = {container.id, stack.id, me.id, 1};
        lot.thread.temps = {1, 2, 0, 0, 0, 0, 0, 0};
    }

    void place(wrn::sim::SimObject& object, int first, int second, std::int16_t facing) {
        wrn::sim::SnapTarget target;
        target.first = first * 65536 + 32768;
        target.second = second * 65536 + 32768;
        target.facing = facing;
        wrn::sim::snapTo(lot.world, object, target);
    }

    // Every object a slot holds names that container and slot as its own.
    void requireSlotsAgree() {
        for (const auto& [id, container] : lot.world.objects) {
            for (std::size_t slot = 0; slot < container->slotContents.size(); ++slot) {
                const wrn::sim::SimObject* held = lot.world.find(container->slotContents[slot]);
                if (!held) continue;
                wrn::fuzz::require(held->objectData[wrn::sim::object_data::kContainer] == id &&
                                       held->objectData[wrn::sim::object_data::kContainerSlot] ==
                                           static_cast<std::int16_t>(slot),
                                   "a slot holds an object that names another place");
            }
        }
    }

    PrimitiveHarness lot;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto fuzzLot = std::make_unique<FuzzLot>();
    PrimitiveHarness& lot = fuzzLot->lot;
    const std::size_t count = wrn::fuzz::instructionCount(size);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* bytes = data + i * wrn::fuzz::kInstructionSize;
        const wrn::bhav::Instruction instruction = wrn::fuzz::instructionAt(bytes, kOpcodes);
        const std::uint16_t opcode = instruction.opcode;
        const wrn::test::StepAnswer answer = lot.step(instruction);
        fuzzLot->requireSlotsAgree();
        if (!answer.stopped) continue;
        // Missing code comes only from the operand model's constant tables.
        wrn::fuzz::requirePrimitiveStop(
            answer, opcode, {wrn::sim::Outcome::error, wrn::sim::Outcome::unsupported, wrn::sim::Outcome::missingCode},
            "a placement primitive stopped with an outcome of the run loop's own");
    }
    return 0;
}
