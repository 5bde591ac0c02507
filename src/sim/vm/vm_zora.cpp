#include "sim/vm/vm_zora.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "diag/log.h"
#include "formats/code/propset.h"
#include "sim/core/code_source.h"
#include "sim/core/motive_update.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/operand_bytes.h"

// The primitives on a Zora: its relationships, outfit, age and motive changes, its worst motives and what it is
// busy with. Outfits and ages are only recorded here; the live lot turns them into looks.
namespace wrn::sim::vm_detail {
namespace {

// Relationship's flags (operand byte 1).
constexpr int kFailWhenMissing = 0;
constexpr int kNeighborIds = 1;
constexpr int kSet = 2;
constexpr int kFromFirstOnly = 3;

// Change Outfit's flags (operand byte 0).
constexpr int kSourceFromStack = 0;
constexpr int kSourceFromOperand = 1;
constexpr int kCategoryFromOperand = 2;
constexpr int kRemember = 3;
constexpr int kRebuild = 4;
constexpr int kForgetSourceFirst = 5;
constexpr int kSourceFromTemps = 6;

// Person data of a Zora's looks.
constexpr std::size_t kOutfitData = 8;
constexpr std::size_t kAgeData = 58;
constexpr std::size_t kSourceLowData = 119; // the GUID of the Zora or object whose outfit it wears
constexpr std::size_t kSourceHighData = 120;
constexpr std::size_t kYoungAdultData = 175;

// The parts of an outfit key below the category flag; a whole-body part, or a top with a bottom, makes an outfit.
constexpr std::uint32_t kTop = 4;
constexpr std::uint32_t kWholeBody = 8;
constexpr std::uint32_t kBottom = 16;

// What each stage byte of Age gives: the look's age code (none for no new look) and person data 58.
struct AgeStep {
    std::uint8_t stage;
    std::optional<std::uint32_t> ageCode;
    std::int16_t lifeStage;
};
constexpr std::array<AgeStep, 7> kAgeSteps{{
    {0, 8, 19},
    {1, 2, 3},
    {2, 1, 2},
    {3, 4, 16},
    {4, 16, 51},
    {13, std::nullopt, 0},
    {14, 64, 19},
}};
constexpr std::uint8_t kYoungAdultStage = 14;

// The motives behaviour may put a steady change on, and the candidates of the worst motives in their order.
constexpr std::array<std::uint8_t, 9> kChangeableMotives{0, 1, 5, 6, 7, 8, 9, 14, 15};
constexpr std::array<std::uint8_t, 8> kWorstCandidates{5, 6, 7, 8, 9, 13, 14, 15};
constexpr std::size_t kWorstCount = 5;
// A motive passes another only when lower by more than this, so nearly equal ones keep the candidates' order.
constexpr float kClearlyLower = 0.01f;
constexpr float kTicksPerHour = 1800.0f; // a change's rate operand is per game hour

std::string pairText(std::int16_t first, std::int16_t second) {
    return std::to_string(first) + " " + std::to_string(second);
}

// The neighbor a person stands for by its GUID; 0 for a GUID of 0 or one that no record holds.
std::int16_t neighborOfPerson(const World& world, const SimObject& zora) {
    const std::uint32_t guid = guidOf(zora);
    return guid == 0 ? 0 : world.neighborWithGuid(guid);
}

// Gets or sets the variable of operand byte 0 through the value operand (bytes 8 to 10); a missing variable is
// made with zeros up to it, unless the instruction asks to fail instead.
template <class Value>
bool getOrSet(Execution& run, std::vector<Value>& values, const bhav::Instruction& instruction, Frame& frame) {
    const std::uint8_t variable = instruction.operands[0];
    const std::uint8_t flags = instruction.operands[1];
    if (variable >= values.size()) {
        if (operandBit(flags, kFailWhenMissing)) return false;
        values.resize(variable + std::size_t{1});
    }
    const std::uint8_t owner = instruction.operands[8];
    const std::uint16_t index = operandWord(instruction, 9);
    if (operandBit(flags, kSet)) {
        values[variable] = static_cast<Value>(run.read(owner, index, frame));
    } else {
        run.write(owner, index, frame, static_cast<std::int16_t>(values[variable]));
    }
    return true;
}

// The first of flag bits 0, 1 and 6 that is set names the source whose outfit the Zora is to take.
std::optional<std::uint32_t> outfitSource(World& world, const bhav::Instruction& instruction, const ThreadState& thread,
                                          const Frame& frame) {
    const std::uint8_t flags = instruction.operands[0];
    if (operandBit(flags, kSourceFromStack)) {
        const SimObject* stack = world.find(frame.stackObject);
        return stack ? std::optional<std::uint32_t>(guidOf(*stack)) : std::nullopt;
    }
    if (operandBit(flags, kSourceFromOperand))
        return operandWord(instruction, 4) | static_cast<std::uint32_t>(operandWord(instruction, 6)) << 16;
    if (operandBit(flags, kSourceFromTemps))
        return static_cast<std::uint16_t>(thread.temps[0]) |
               static_cast<std::uint32_t>(static_cast<std::uint16_t>(thread.temps[1])) << 16;
    return std::nullopt;
}

void setOutfitSource(SimObject& zora, std::uint32_t guid) {
    PersonData& data = zora.ensurePersonData();
    data[kSourceLowData] = static_cast<std::int16_t>(guid);
    data[kSourceHighData] = static_cast<std::int16_t>(guid >> 16);
}

bool ownsOutfit(const World::OutfitKeys& keys, std::uint16_t category) {
    const std::uint32_t key = SimObject::OutfitChange::categoryFlag(category) << 16;
    return keys.contains(key + kWholeBody) || (keys.contains(key + kTop) && keys.contains(key + kBottom));
}

void wearOutfit(SimObject& zora, std::uint16_t category, std::optional<std::uint32_t> source) {
    zora.ensurePersonData()[kOutfitData] = static_cast<std::int16_t>(category);
    zora.outfitChange = {category, source};
    zora.outfitPending = true;
}

// The outfits a type's age data lists: the key of every entry whose shown number is not 0. Standard lists take
// the names ending "Std" and "s" when the data has them.
World::OutfitKeys ageDataKeys(const propset::Map& ageData) {
    const bool standard = ageData.contains("listcntStd");
    const std::string key = standard ? "lks" : "lk";
    const std::string shown = standard ? "lss" : "ls";
    const std::size_t count =
        std::min<std::size_t>(propset::number(ageData, standard ? "listcntStd" : "listcnt"), ageData.size());
    World::OutfitKeys keys;
    for (std::size_t entry = 0; entry < count; ++entry) {
        const std::string number = std::to_string(entry);
        if (propset::number(ageData, shown + number) != 0) keys.insert(propset::number(ageData, key + number));
    }
    return keys;
}

} // namespace

bool Execution::relationship(const bhav::Instruction& instruction, Frame& frame) {
    const std::uint8_t flags = instruction.operands[1];
    const std::int16_t first = read(instruction.operands[2], operandWord(instruction, 3), frame);
    const std::int16_t second = read(instruction.operands[5], operandWord(instruction, 6), frame);
    World& lot = world();
    if (operandBit(flags, kNeighborIds)) {
        if (!lot.neighborhood) stop(Outcome::unsupported, "Relationship with neighbor ids needs the neighborhood");
        const std::set<std::int16_t>& ids = lot.neighborhood->neighborIds;
        if (!ids.contains(first) || !ids.contains(second))
            stop(Outcome::error, "neighbor not found", pairText(first, second));
        return getOrSet(*this, lot.neighborRelationship(first, second), instruction, frame);
    }
    const SimObject* from = lot.findIncludingRemoved(first);
    if (operandBit(flags, kFromFirstOnly)) {
        if (!from) stop(Outcome::error, "could not find object reference", std::to_string(first));
        return getOrSet(*this, lot.relationship(first, second), instruction, frame);
    }
    const SimObject* to = lot.findIncludingRemoved(second);
    if (!from || !to) stop(Outcome::error, "could not find object reference", pairText(first, second));
    if (!isPerson(*from) || !isPerson(*to)) return getOrSet(*this, lot.relationship(first, second), instruction, frame);
    // Between two Zora the relationship is their neighbors', so that it outlives the lot.
    if (!lot.neighborhood) stop(Outcome::unsupported, "Relationship between Zora needs the neighborhood");
    const std::int16_t fromNeighbor = neighborOfPerson(lot, *from);
    const std::int16_t toNeighbor = neighborOfPerson(lot, *to);
    if (fromNeighbor == 0 || toNeighbor == 0) stop(Outcome::error, "Zora has no neighbor", pairText(first, second));
    return getOrSet(*this, lot.neighborRelationship(fromNeighbor, toNeighbor), instruction, frame);
}

bool Execution::changeOutfit(const bhav::Instruction& instruction, Frame& frame) {
    const std::uint8_t flags = instruction.operands[0];
    const std::int16_t id = read(instruction.operands[9], operandWord(instruction, 10), frame);
    World& lot = world();
    SimObject* zora = lot.find(id);
    if (!zora) stop(Outcome::error, "invalid object id", std::to_string(id));
    if (!isPerson(*zora)) stop(Outcome::error, "object referred to must be a person", std::to_string(id));
    const std::optional<std::uint32_t> source = outfitSource(lot, instruction, thread, frame);
    const auto category =
        operandBit(flags, kCategoryFromOperand)
            ? static_cast<std::uint16_t>(read(instruction.operands[1], operandWord(instruction, 2), frame))
            : std::uint16_t{instruction.operands[8]};
    if (operandBit(flags, kForgetSourceFirst)) setOutfitSource(*zora, 0);

    // A Zora whose type has no age data has no outfits to change into.
    const ObjectType* type = code.objectType(guidOf(*zora));
    const propset::Map* ageData = type ? code.ageData(type->group) : nullptr;
    if (!ageData) return true;
    if (operandBit(flags, kRebuild)) setOutfitSource(*zora, 0);

    std::optional<World::BuiltOutfit> built;
    if (lot.buildOutfit) {
        const World::OutfitBuildRequest request{.sourceGuid = source.value_or(0),
                                                .rebuild = operandBit(flags, kRebuild),
                                                .remember = operandBit(flags, kRemember)};
        built = lot.buildOutfit(*zora, request);
    }
    if (built) {
        if (source && built->sourceUsed) setOutfitSource(*zora, *source == guidOf(*zora) ? 0 : *source);
        if (ownsOutfit(built->keys, category)) wearOutfit(*zora, category, source);
        return true;
    }
    if (source) {
        WRN_WARN_ONCE("Change Outfit: an outfit from a source isn't worn yet (PR-63)");
        return true;
    }
    auto known = lot.outfitKeysByGuid.find(guidOf(*zora));
    const bool owned = known != lot.outfitKeysByGuid.end() ? ownsOutfit(known->second, category)
                                                           : ownsOutfit(ageDataKeys(*ageData), category);
    if (owned) wearOutfit(*zora, category, std::nullopt);
    return true;
}

bool Execution::age(const bhav::Instruction& instruction) {
    SimObject& zora = me();
    if (!isPerson(zora)) stop(Outcome::unsupported, "only a Zora can age", hex(guidOf(zora), 8));
    const std::uint8_t stage = instruction.operands[0];
    const auto step =
        std::find_if(kAgeSteps.begin(), kAgeSteps.end(), [stage](const AgeStep& each) { return each.stage == stage; });
    if (step == kAgeSteps.end()) return true;

    // What the Zora holds leaves its hands while the body changes and comes back to the same slots.
    World& lot = world();
    std::vector<std::pair<short, std::int16_t>> held;
    for (std::size_t slot = 0; slot < zora.slotContents.size(); ++slot) {
        SimObject* object = lot.find(zora.slotContents[slot]);
        if (!object) continue;
        held.emplace_back(static_cast<short>(slot), object->id);
        leaveSpot(*object, false);
    }

    if (step->ageCode) {
        if (!lot.ageOutfitKeys) {
            zora.pendingAge = step->ageCode;
        } else if (std::optional<World::OutfitKeys> keys = lot.ageOutfitKeys(zora, *step->ageCode)) {
            lot.outfitKeysByGuid[guidOf(zora)] = std::move(*keys);
            zora.pendingAge = step->ageCode;
        }
    }
    PersonData& data = zora.ensurePersonData();
    data[kYoungAdultData] = stage == kYoungAdultStage ? 1 : 0;
    data[kSourceLowData] = 0;
    data[kSourceHighData] = 0;
    data[kAgeData] = step->lifeStage;

    for (auto [slot, id] : held) {
        SimObject* object = lot.find(id);
        if (object && static_cast<std::size_t>(slot) < zora.slotContents.size()) putIntoSlot(*object, zora, slot);
    }
    return true;
}

bool Execution::setMotiveChange(const bhav::Instruction& instruction, Frame& frame) {
    SimObject& zora = me();
    if (!isPerson(zora)) stop(Outcome::unsupported, "Set Motive Change on an object that is not a person");
    const std::uint8_t flags = instruction.operands[3];
    if (operandBit(flags, 0)) {
        zora.motiveChanges.clear();
        return true;
    }
    const std::uint8_t motive = instruction.operands[2];
    if (std::find(kChangeableMotives.begin(), kChangeableMotives.end(), motive) == kChangeableMotives.end())
        stop(Outcome::error, "motive number out of range", std::to_string(motive));
    const std::int16_t rate = read(instruction.operands[0], operandWord(instruction, 4), frame);
    const std::int16_t limit = read(instruction.operands[1], operandWord(instruction, 6), frame);
    if (zora.motiveChanges.size() >= kMostMotiveChanges) {
        WRN_WARN_ONCE("motives: more than 64 motive changes at once drops the oldest");
        zora.motiveChanges.erase(zora.motiveChanges.begin());
    }
    if (operandBit(flags, 1)) zora.ensurePersonData()[motiveRateField(motive)] = 0;
    zora.motiveChanges.push_back({motive, static_cast<float>(rate) / kTicksPerHour, static_cast<float>(limit)});
    return true;
}

bool Execution::findWorstMotives(const bhav::Instruction& instruction) {
    const std::uint16_t who = operandWord(instruction, 4);
    const SimObject* zora = nullptr;
    if (who == 1) {
        zora = world().find(thread.frames.back().stackObject);
    } else if (who != 2) {
        zora = &me();
    }
    if (!zora || !isPerson(*zora)) stop(Outcome::error, "Find 5 Worst Motives needs a person", std::to_string(who));
    const std::uint16_t searchType = operandWord(instruction, 6);
    if (searchType > 2) stop(Outcome::error, "search type is invalid", std::to_string(searchType));

    std::array<std::uint8_t, kWorstCandidates.size()> order{};
    std::size_t listed = 0;
    for (std::uint8_t candidate : kWorstCandidates) {
        std::size_t at = listed++;
        for (; at > 0 && zora->motives[candidate] - zora->motives[order[at - 1]] < -kClearlyLower; --at)
            order[at] = order[at - 1];
        order[at] = candidate;
    }
    std::copy_n(order.begin(), kWorstCount, thread.temps.begin());
    return true;
}

bool Execution::testZoraInteractingWith() {
    const SimObject& zora = me();
    if (!isPerson(zora))
        stop(Outcome::error, "primitive not supported for this type of object",
             hex(opcode::kTestZoraInteractingWith, 4));
    const std::int16_t partner = thread.frames.back().stackObject;
    return std::any_of(zora.thread.frames.begin(), zora.thread.frames.end(), [partner](const Frame& each) {
        return each.holdsInteraction && each.interactionObject == partner;
    });
}

bool Execution::followZora() {
    if (!isPerson(me()))
        stop(Outcome::error, "primitive not supported for this type of object", hex(opcode::kFollowZora, 4));
    return false;
}

void installZoraPrimitives(VmHooks& hooks) {
    using Member = bool (*)(Execution&, const bhav::Instruction&, Frame&);
    auto put = [&hooks](std::uint16_t opcode, Member member) { hooks.primitives[opcode] = member; };
    put(opcode::kRelationship,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.relationship(at, frame); });
    put(opcode::kSetMotiveChange,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.setMotiveChange(at, frame); });
    put(opcode::kFindWorstMotives,
        [](Execution& run, const bhav::Instruction& at, Frame&) { return run.findWorstMotives(at); });
    put(opcode::kTestZoraInteractingWith,
        [](Execution& run, const bhav::Instruction&, Frame&) { return run.testZoraInteractingWith(); });
    put(opcode::kAge, [](Execution& run, const bhav::Instruction& at, Frame&) { return run.age(at); });
    put(opcode::kChangeOutfit,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.changeOutfit(at, frame); });
    put(opcode::kFollowZora, [](Execution& run, const bhav::Instruction&, Frame&) { return run.followZora(); });
    installGenericZoraCall(hooks);
}

} // namespace wrn::sim::vm_detail
