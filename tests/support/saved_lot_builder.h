#pragma once

#include "sim/vm/opcodes.h"
#include "support/lot_package_builder.h"
#include "support/memory_code_source.h"

#include <cstdint>

// Lot packages of saved objects and Zora whose stacks, queues and overlays a world rebuild puts back, with the
// code their types and trees come from.
namespace wrn::test {

inline constexpr std::uint32_t kSavedLotObjectGuid = 0x00005A01;
inline constexpr std::uint32_t kSavedLotZoraGuid = 0x00005A02;
inline constexpr std::uint32_t kSavedLotObjectGroup = 0x7F005A01;
inline constexpr std::uint32_t kSavedLotZoraGroup = 0x7F005A02;
inline constexpr std::uint16_t kSavedLotObjectTypeId = 1;
inline constexpr std::uint16_t kSavedLotZoraTypeId = 2;

struct SavedLotShape {
    std::uint32_t objects = 4; // ids from 1; the last `zora` of them are Zora
    std::uint32_t zora = 1;
    std::uint32_t queued = 2;   // queued interactions per Zora
    std::uint32_t overlays = 1; // per Zora
};

// Objects stand on the ground in rows of 16 tiles, each related to the next; every Zora sits in the slot of an
// object, waits on a stack of three frames (Idle for Input under an interaction that sleeps) and has its queue on
// the objects. The lot has bounds, room and platform arrays, a group and a relationship record per object.
LotPackageBuilder savedLotPackage(const SavedLotShape& shape);

// The two types and the trees that the package's stacks stand in: global tree 0x0100 (Idle for Input) and
// private tree 0x1000 of the Zora type (a step, then Sleep). Inline, as the support library doesn't link the
// simulation.
inline void addSavedLotCode(MemoryCodeSource& code) {
    auto typeOf = [](std::uint32_t guid, std::uint32_t group, std::uint16_t kind) {
        sim::ObjectType type;
        type.group = group;
        type.definition.words.assign(80, 0);
        type.definition.words[sim::kKindWord] = kind;
        type.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(guid);
        type.definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(guid >> 16);
        type.definition.words[sim::kAttributeCountWord] = 8;
        type.containerSlotCount = 2;
        return type;
    };
    code.addType(typeOf(kSavedLotObjectGuid, kSavedLotObjectGroup, 0));
    code.addType(typeOf(kSavedLotZoraGuid, kSavedLotZoraGroup, sim::kPersonKind));

    bhav::Behavior idle;
    idle.argumentCount = 4;
    idle.localCount = 2;
    idle.instructions.resize(1);
    idle.instructions[0].opcode = sim::opcode::kIdleForInput;
    code.addBehavior(sim::kGlobalGroup, 0x0100, idle);
    bhav::Behavior sleep;
    sleep.argumentCount = 3;
    sleep.localCount = 4;
    sleep.instructions.resize(2);
    sleep.instructions[0].opcode = 2;
    sleep.instructions[1].opcode = sim::opcode::kSleep;
    code.addBehavior(kSavedLotZoraGroup, 0x1000, sleep);
}

} // namespace wrn::test
