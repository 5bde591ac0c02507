#include "sim/placement/snap.h"
#include "sim/primitives/animation/sight_primitives.h"
#include "sim/primitives/inventory/manage_inventory.h"
#include "sim/primitives/objects/new_objects.h"
#include "sim/primitives/objects/object_messages.h"
#include "sim/primitives/objects/set_to_next.h"
#include "sim/primitives/zora/vm_zora.h"
#include "sim/script/lua_runtime.h"
#include "sim/script/script_primitive.h"
#include "sim/vm/opcodes.h"
#include "support/fake_object_services.h"
#include "support/neighborhood_builder.h"
#include "support/primitive_harness.h"
#include "support/room_map_builder.h"

#include "sim/vm/instruction_run.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The input is a run of 17-byte instructions: a byte that picks Sleep, Refresh, Random Number, Break Point, Remove
// Object, Test Object Type, Create Object, Notify Out Of Idle, On Timer, Set to Next, Get Distance To, Get Direction
// To, Ray Trace, Message, the script primitive, Relationship, Set Motive Change, Find 5 Worst Motives, Test Zora
// Interacting With, Age, Change Outfit, Follow Zora, Change Light, Change Material, Sound Event, Effect Stop/Start,
// the cinematic primitive, Generic Zora Call (its load character as the run loop's step asks it), Make New
// Character (as the step asks it) or Manage Inventory, then the 16 operand bytes. They run one after another on a fresh
// small lot: me and the stack object are placed persons with slots (the stack object with an array), a multi-tile pair
// stands on the lot, the code knows plain, person, template, a human species template, uncreated and multi-tile types,
// the lot has rooms and a neighborhood of one neighbor; plain objects and persons have message handlers, the global
// group names a few inline scripts in text list 128, the person type has age data with outfits, the live lot answers
// some outfit questions, and the groups name lights, materials, sounds, effects, slots and pictures. The World takes
// sounds and effects, which must name something. Every instruction must answer or stop with an error, unsupported,
// missing-code or me-removed outcome; only the last comes without a message; me never holds more motive changes than
// the limit.
namespace {

using wrn::test::ObjectSpec;
using wrn::test::PrimitiveHarness;

constexpr std::array<std::uint16_t, 30> kOpcodes{0,  7,  8,  15, 18,  32,  42,  49,  122, 31, 11,  12,  120, 119, 126,
                                                 26, 29, 33, 37, 117, 121, 125, 111, 109, 23, 112, 123, 1,   19,  51};
constexpr std::uint32_t kLeadGuid = 0x00000300;
constexpr std::uint16_t kScriptNames = 128;
constexpr std::uint16_t kHandlerFunction = 36;
constexpr std::uint16_t kHandlerTree = 0x1001;
constexpr std::uint16_t kNamedTree = 0x1003;

wrn::bhav::Instruction nodeOf(std::uint16_t opcode, std::uint16_t trueTarget, std::uint16_t falseTarget) {
    wrn::bhav::Instruction instruction = wrn::test::instructionOf(opcode, {});
    instruction.trueTarget = trueTarget;
    instruction.falseTarget = falseTarget;
    return instruction;
}

wrn::bhav::Behavior treeOf(std::vector<wrn::bhav::Instruction> nodes, std::uint8_t arguments) {
    wrn::bhav::Behavior behavior;
    behavior.format = 0x8009;
    behavior.argumentCount = arguments;
    behavior.instructions = std::move(nodes);
    return behavior;
}

wrn::sim::ObjectType typeOf(std::uint32_t guid, std::uint16_t kind, std::uint16_t multiTile, std::uint16_t subIndex) {
    wrn::sim::ObjectType type;
    type.group = PrimitiveHarness::kCodeGroup;
    type.instance = static_cast<std::uint16_t>(guid);
    type.containerSlotCount = 2;
    type.definition.words.assign(80, 0);
    type.definition.words[wrn::sim::kKindWord] = kind;
    type.definition.words[wrn::sim::kMultiTileWord] = multiTile;
    type.definition.words[wrn::sim::kSubIndexWord] = subIndex;
    type.definition.words[wrn::sim::kGuidLowWord] = static_cast<std::uint16_t>(guid);
    type.definition.words[wrn::sim::kGuidHighWord] = static_cast<std::uint16_t>(guid >> 16);
    return type;
}

struct FuzzLot {
    FuzzLot() {
        services.install(lot.vm);
        wrn::sim::vm_detail::installObjectPrimitives(lot.vm.hooks);
        wrn::sim::vm_detail::installManageInventory(lot.vm.hooks);
        wrn::sim::vm_detail::installSetToNext(lot.vm.hooks);
        wrn::sim::vm_detail::installSightPrimitives(lot.vm.hooks);
        wrn::sim::vm_detail::installZoraPrimitives(lot.vm.hooks);
        // The scene answers every ray alike: a crossing, an object and the far end, flags from the first end.
        lot.world.rayTrace = [](std::span<const std::uint32_t> ends) -> std::optional<wrn::sim::RayAnswer> {
            wrn::sim::RayAnswer answer;
            answer.hits = {{wrn::sim::RayHitKind::Crossing, 0, 0.3f},
                           {wrn::sim::RayHitKind::Object, 3, 0.6f},
                           {wrn::sim::RayHitKind::Object, 2, 1.0f}};
            answer.seeThroughHeld = (ends[0] >> 24 & 1) != 0;
            answer.targetAtEnd = (ends[0] >> 25 & 1) != 0;
            answer.notDrawn = ends[0] >> 24 == 0xFF;
            return answer;
        };
        lot.code.addType(typeOf(0x100, 4, 0, 0xFFFF));
        lot.code.addType(typeOf(0x101, wrn::sim::kPersonKind, 0, 0xFFFF));
        lot.code.addType(typeOf(0x116, 16, 0, 0xFFFF));
        lot.code.addType(typeOf(0x117, 17, 0, 0xFFFF));
        lot.code.addType(typeOf(0x7FD96B54, wrn::sim::kPersonKind, 0, 0xFFFF));
        lot.code.addType(typeOf(kLeadGuid, 4, 1, 0xFFFF));
        lot.code.addType(typeOf(kLeadGuid + 1, 4, 1, 0));
        lot.code.addType(typeOf(kLeadGuid + 2, 4, 1, 1));
        lot.code.parts[kLeadGuid] = {kLeadGuid + 1, kLeadGuid + 2};
        lot.code.masters[kLeadGuid + 1] = kLeadGuid;
        addScripts();
        addOutfits();
        addLooks();

        wrn::test::RoomMapBuilder rooms(16, 16);
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                rooms.tile(0, x, y, x < 8 ? 1 : 2);
        lot.world.roomMap = rooms.build();
        wrn::test::NeighborhoodBuilder hood;
        hood.neighbor(5, 0x101);
        lot.world.setNeighborhood(hood.share());

        wrn::sim::SimObject& me = lot.add(ObjectSpec{.kind = wrn::sim::kPersonKind, .guid = 0x101, .slots = 2});
        wrn::sim::SimObject& stack =
            lot.add(ObjectSpec{.kind = wrn::sim::kPersonKind, .guid = 0x101, .slots = 3, .arrays = {{}}});
        wrn::sim::SimObject& lead = lot.add(ObjectSpec{.guid = kLeadGuid + 1, .multiTile = 1});
        wrn::sim::SimObject& part = lot.add(ObjectSpec{.guid = kLeadGuid + 2, .multiTile = 1});
        lead.objectData[wrn::sim::object_data::kGroup] = lead.id;
        part.objectData[wrn::sim::object_data::kGroup] = lead.id;
        place(me, 5, 5, 2);
        place(stack, 9, 5, 0);
        place(lead, 6, 6, 0);
        place(part, 7, 6, 0);
        lot.setMe(me);
        lot.setStack(stack.id);
        lot.frame().params = {4, 2, 0, 1};
        lot.frame().locals = {1, 2, 3, 1};
        lot.thread.temps = {4, 0, 7, 0, 2, 3, 0, 0};
    }

    // Handlers of messages that answer by temp 0 or reach an error exit; scripts that answer, fail, run trees by
    // name and place objects.
    void addScripts() {
        wrn::sim::vm_detail::installObjectMessages(lot.vm.hooks);
        wrn::sim::vm_detail::installScriptPrimitive(lot.vm.hooks);
        using wrn::bhav::kErrorExit;
        using wrn::bhav::kReturnTrue;
        // A plain object's handler answers, a person's reaches an error exit.
        for (std::uint16_t guid : {0x100, 0x101}) {
            std::vector<wrn::objf::Function>& functions =
                lot.code.functions[wrn::sim::codeKey(PrimitiveHarness::kCodeGroup, guid)];
            functions.resize(kHandlerFunction + 1);
            functions[kHandlerFunction].actionTree = guid == 0x100 ? kHandlerTree : kHandlerTree + 1;
        }
        lot.code.addBehavior(PrimitiveHarness::kCodeGroup, kHandlerTree,
                             treeOf({nodeOf(115, 1, 1), nodeOf(115, kReturnTrue, kReturnTrue)}, 6));
        lot.code.addBehavior(PrimitiveHarness::kCodeGroup, kHandlerTree + 1,
                             treeOf({nodeOf(115, kErrorExit, kErrorExit)}, 6));
        // A tree run by name runs a script primitive that names no script.
        lot.code.treeIds[{PrimitiveHarness::kCodeGroup, "Sit"}] = kNamedTree;
        lot.code.addBehavior(PrimitiveHarness::kCodeGroup, kNamedTree,
                             treeOf({nodeOf(115, 1, 1), nodeOf(126, kReturnTrue, kReturnTrue)}, 8));
        lot.code.treeIds[{wrn::sim::kGlobalGroup, "Gone"}] = 0x0200;
        lot.code.texts[{wrn::sim::kGlobalGroup, kScriptNames}] = {"Plain", "Trees", "Fails", "Places", "", "Named"};
        lot.code.descriptions[{wrn::sim::kGlobalGroup, kScriptNames}] = {
            "SetScriptReturnValue(GetTemp(0) > 2)",
            "RunTree('Sit', GetStackObjectId(), GetTemp(1)) RunTree('Gone') RunTree('None')",
            "if GetTemp(2) > 3 then error('x') elseif GetTemp(2) > 1 then Foo() else GetPrimitiveParameter(0) end",
            "nWorld.MoveObjectToLocation(GetStackObjectId(), 3, 4, 1, GetTemp(3))"};
        lot.world.luaRuntime = std::make_shared<wrn::sim::LuaRuntime>();
    }

    // The person type's age data lists a shown whole-body outfit of category 2 and a hidden top; the live lot builds
    // an outfit only for an odd source GUID and has keys only for the older ages.
    void addOutfits() {
        using wrn::sim::World;
        lot.code.ages[PrimitiveHarness::kCodeGroup] = {
            {"listcnt", "2"}, {"lk0", "524296"}, {"ls0", "1"}, {"lk1", "65540"}, {"ls1", "0"}};
        lot.world.buildOutfit = [](const wrn::sim::SimObject&,
                                   const World::OutfitBuildRequest& request) -> std::optional<World::BuiltOutfit> {
            if ((request.sourceGuid & 1) == 0) return std::nullopt;
            return World::BuiltOutfit{.keys = {524296, 65540}, .sourceUsed = request.rebuild};
        };
        lot.world.ageOutfitKeys = [](const wrn::sim::SimObject&,
                                     std::uint32_t ageCode) -> std::optional<World::OutfitKeys> {
            if (ageCode < 4) return std::nullopt;
            return World::OutfitKeys{524296};
        };
    }

    // Texts of lights, subsets, materials, sounds, effects, slots and pictures; slots in every list of the person
    // type; TV stations for the material names.
    void addLooks() {
        const std::uint32_t groups[] = {PrimitiveHarness::kCodeGroup, PrimitiveHarness::kSemiGlobalGroup,
                                        wrn::sim::kGlobalGroup};
        for (std::uint32_t group : groups) {
            for (std::uint16_t list : {142, 135, 136, 143, 144, 149})
                lot.code.texts[{group, list}] = {"", "one", "tvstation_news"};
            lot.code.texts[{group, 16690}] = {"", "one", "two"};
        }
        wrn::sim::ObjectType& person = lot.code.types.at(0x101);
        wrn::slot::Entry named;
        named.bone = 1;
        person.containerSlots = {named, wrn::slot::Entry{}};
        person.routingSlots = {named};
        person.targetSlots = {wrn::slot::Entry{}};
        lot.world.tvLinks.stationFor = [](std::string_view station) -> std::optional<std::uint8_t> {
            if (station == "tvstation_news") return 0;
            return std::nullopt;
        };
        lot.world.soundEvent = [](const std::string& event, std::int16_t, bool) {
            wrn::fuzz::require(!event.empty(), "a sound event without a name");
        };
        lot.world.effect = [](const wrn::sim::EffectCommand& command) {
            wrn::fuzz::require(command.kind <= wrn::sim::EffectCommand::kSetState, "an effect of an unknown kind");
        };
    }

    void place(wrn::sim::SimObject& object, int x, int y, std::int16_t facing) {
        wrn::sim::SnapTarget target;
        target.first = x * 65536 + 32768;
        target.second = y * 65536 + 32768;
        target.facing = facing;
        wrn::sim::snapTo(lot.world, object, target);
    }

    PrimitiveHarness lot;
    wrn::test::FakeObjectServices services;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Creation and removal change the lot for good, so every input gets a lot of its own.
    auto fuzzLot = std::make_unique<FuzzLot>();
    PrimitiveHarness& lot = fuzzLot->lot;
    const std::size_t count = wrn::fuzz::instructionCount(size);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* bytes = data + i * wrn::fuzz::kInstructionSize;
        const wrn::bhav::Instruction instruction = wrn::fuzz::instructionAt(bytes, kOpcodes);
        const std::uint16_t opcode = instruction.opcode;
        wrn::test::StepAnswer answer;
        if (opcode == 0) {
            answer = lot.attempt([&](wrn::sim::vm_detail::Execution& execution, wrn::test::StepAnswer&) {
                wrn::fuzz::require(execution.sleepTicks(instruction, lot.frame()) >= 0, "a negative sleep");
            });
        } else if (opcode == wrn::sim::opcode::kGenericZoraCall &&
                   instruction.operands[0] == wrn::sim::opcode::kLoadCharacterCall) {
            answer = lot.attempt([&](wrn::sim::vm_detail::Execution& execution, wrn::test::StepAnswer&) {
                const std::uint16_t decided = execution.loadCharacter(lot.frame());
                wrn::fuzz::require(decided == 0 || decided == 0x101, "load character answered neither wait nor true");
            });
        } else if (opcode == wrn::sim::opcode::kMakeNewCharacter) {
            answer = lot.attempt([&](wrn::sim::vm_detail::Execution& execution, wrn::test::StepAnswer&) {
                const std::uint16_t decided = execution.makeNewCharacter(instruction, lot.frame());
                wrn::fuzz::require(decided == 0 || decided == 0x100 || decided == 0x101,
                                   "make new character answered neither wait nor a branch");
            });
        } else {
            answer = lot.step(instruction);
        }
        wrn::fuzz::require(lot.me->motiveChanges.size() <= wrn::sim::kMostMotiveChanges, "too many motive changes");
        if (!answer.stopped) continue;
        if (answer.outcome == wrn::sim::Outcome::meWasRemoved) {
            wrn::fuzz::require(answer.message.empty() && answer.detail.empty(), "me's removal with a message");
            continue;
        }
        // Missing code comes only from the operand model's constant tables.
        wrn::fuzz::requirePrimitiveStop(
            answer, opcode, {wrn::sim::Outcome::error, wrn::sim::Outcome::unsupported, wrn::sim::Outcome::missingCode},
            "a primitive stopped with an outcome of the run loop's own");
    }
    return 0;
}
