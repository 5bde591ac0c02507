#include "sim/primitives/zora/vm_zora.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/wants/wants.h"
#include "diag/log.h"
#include "formats/code/propset.h"
#include "formats/nhood/swaf.h"
#include "sim/autonomy/motive_update.h"
#include "sim/core/code_source.h"
#include "sim/core/person_data.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/zora/new_characters.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/operand_bytes.h"
#include "sim/wants/want_helpers.h"
#include "sim/wants/want_history.h"
#include "sim/wants/want_refill.h"

// The primitives on a Zora: its relationships, outfit, age and motive changes, its worst motives, what it is busy
// with and the wants it fulfils. Outfits and ages are only recorded here; the live lot turns them into looks.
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

// Want Satisfy (opcode 124): something a Zora may want or fear happened. The event is matched against the Zora's
// wants or fears; every match is cleared and counted, the event joins the Zora's history, aspiration points are
// paid and a refill asked for, and the want controller runs the want's feedback tree.
namespace {

constexpr std::uint32_t kWantController = 0x6D9E58F0;     // the lot's object that runs the want trees
constexpr std::uint32_t kWantControllerType = 0x8D92DD2E; // whose code holds them

// Flags (operand byte 13).
constexpr int kZoraIsNeighbor = 0;
constexpr int kArgumentIsNeighbor = 1;

// Person data of a Zora's aspiration; its age is kAgeData above.
constexpr std::size_t kLevelData = 160;
constexpr std::size_t kRewardData = 161;
constexpr std::size_t kScoreData = 162; // in tens
constexpr std::size_t kSpeciesData = 186;
constexpr std::size_t kScoreLockedData = 193;
constexpr std::size_t kAspirationValues = 194; // a shorter copy gets no points
constexpr std::int64_t kLowestScore = -1000;   // without a tuning for the Zora's age
constexpr std::int64_t kHighestScore = 16000;
constexpr std::int64_t kMostRewards = 32767;

constexpr std::uint32_t kHistoryVersion = 10;
constexpr std::int32_t kRefillKeepingValid = 3;

std::int16_t low(std::int64_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }
std::uint32_t number(const swaf::Want& want, std::size_t index) {
    return index < want.numbers.size() ? want.numbers[index] : 0;
}

// The want controller: the first live object with its GUID.
SimObject* wantController(const World& world) {
    return world.nextAfter(0, [](const SimObject& each) { return guidOf(each) == kWantController; });
}

// The neighbor's live person on the lot, or null.
SimObject* livePerson(World& world, std::int16_t neighbor) {
    const std::optional<std::uint16_t> id = world.neighborData(neighbor, 0);
    return id && *id != 0 ? world.find(static_cast<std::int16_t>(*id)) : nullptr;
}

// A person data value of the neighbor: its live person's, else the World's copy's; 0 past the copy.
std::int16_t zoraValue(World& world, std::int16_t neighbor, std::size_t index) {
    if (const SimObject* zora = livePerson(world, neighbor)) return personDataValue(*zora, index);
    const std::vector<std::int16_t>* copy = world.livePersonData(neighbor);
    return copy && copy->size() > index ? (*copy)[index] : std::int16_t{0};
}

const AspirationThresholds* thresholdsOf(const content::WantDefinitions& wants, std::int16_t age) {
    auto found = wants.aspirationLevels.find(wantAgeCode(age));
    return found != wants.aspirationLevels.end() ? &found->second : nullptr;
}

int scoreOf(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// One Want Satisfy instruction: the event and what it works with.
class WantEvent {
public:
    WantEvent(Execution& run, const content::WantDefinitions& wants, const content::WantDefinition& definition)
        : run_(run), world_(run.world()), wants_(wants), definition_(definition) {}

    bool satisfy(std::int16_t neighbor);
    std::vector<std::int16_t> zoraList(std::int16_t neighbor);

    swaf::Want event;
    std::int16_t value = 0; // the value operand as read

private:
    bool matches(const swaf::Want& slot, const swaf::Want& happened);
    void clearSlot(std::int16_t neighbor, std::vector<swaf::Want>& list, std::size_t slot);
    void givePoints(std::int16_t neighbor, std::int64_t points);
    void runFeedback(std::int16_t neighbor, const swaf::Want& record, bool fulfilled);
    // The controller and the tree of that name in its type's code, when all are there.
    struct ControllerTree {
        SimObject* controller;
        std::uint32_t group;
        std::uint16_t tree;
    };
    std::optional<ControllerTree> controllerTree(const std::string& name);

    Execution& run_;
    World& world_;
    const content::WantDefinitions& wants_;
    const content::WantDefinition& definition_;
};

std::optional<WantEvent::ControllerTree> WantEvent::controllerTree(const std::string& name) {
    SimObject* controller = wantController(world_);
    const ObjectType* type = run_.code.objectType(kWantControllerType);
    if (!controller || !type || name.empty()) return std::nullopt;
    const auto found = treeByName(run_.code, type->group, name);
    if (!found) return std::nullopt;
    return ControllerTree{controller, type->group, found->second};
}

std::vector<std::int16_t> WantEvent::zoraList(std::int16_t neighbor) {
    const std::optional<ControllerTree> call = controllerTree(definition_.zoraArrayTree);
    if (!call) return {};
    const std::array<std::int16_t, 4> arguments{neighbor, 0, 0, 0};
    // The list tree leaves the list object in temp 0 of its own run, which starts from the controller's.
    Temps temps = call->controller->thread.temps;
    const RunResult result =
        run_.runNow(*call->controller, call->group, call->tree, call->controller->id, arguments, &temps);
    if (result.outcome == Outcome::unsupported || result.outcome == Outcome::missingCode)
        stop(result.outcome, result.message, result.detail);
    if (result.outcome != Outcome::returnedTrue) return {};
    const SimObject* listed = world_.find(temps[0]);
    if (!listed || listed->objectArrays.empty()) return {};
    return listed->objectArrays[0];
}

bool WantEvent::matches(const swaf::Want& slot, const swaf::Want& happened) {
    CodeSource& code = run_.code;
    return wantMatches(slot, happened, definition_.integerOperator,
                       [&code](unsigned guid) { return objectCategory(code, guid); });
}

void WantEvent::clearSlot(std::int16_t neighbor, std::vector<swaf::Want>& list, std::size_t slot) {
    swaf::Want cleared;
    cleared.version = 0;
    list[slot] = std::move(cleared);
    forgetWantPlace(world_, neighbor, slot, definition_.isFear);
    ++world_.wantsState.fulfilledWantSlots[neighbor][slot + (definition_.isFear ? kFearSlotKeys : 0)];
}

bool WantEvent::satisfy(std::int16_t neighbor) {
    if (!world_.neighbor(neighbor) || zoraValue(world_, neighbor, kSpeciesData) != 0) return false;
    swaf::Want record = event;
    record.id = neighbor;
    record.version = kHistoryVersion;
    record.numbers = {0, 0, 0};
    std::vector<swaf::Want>& list =
        definition_.isFear ? world_.neighborFears(neighbor) : world_.neighborWants(neighbor);
    bool matched = false;
    for (std::size_t slot = 0; slot < list.size(); ++slot) {
        // A slot's want names its Zora, so it is matched against the event as this Zora's.
        if (list[slot].instance == 0 || !matches(list[slot], record)) continue;
        if (!matched && !world_.wantsState.savedLists.contains(neighbor)) saveWantsForRefill(world_, neighbor);
        matched = true;
        // The sums wrap as the record's 32-bit numbers do.
        record.numbers[1] += number(list[slot], 1);
        record.numbers[2] += number(list[slot], 2);
        clearSlot(neighbor, list, slot);
    }
    addWantHistory(world_, neighbor, record);
    if (matched) {
        givePoints(neighbor, static_cast<std::int32_t>(record.numbers[1]));
        queueWantRefill(world_, neighbor, kRefillKeepingValid);
    }
    runFeedback(neighbor, record, matched);
    return matched;
}

// Points come from file data, so the score is worked out in 64 bits before it is held to the tuning's range.
void WantEvent::givePoints(std::int16_t neighbor, std::int64_t points) {
    std::int16_t* data = nullptr;
    if (SimObject* zora = livePerson(world_, neighbor)) {
        data = zora->ensurePersonData().data();
    } else if (std::vector<std::int16_t>* copy = world_.neighborPersonData(neighbor);
               copy && copy->size() >= kAspirationValues) {
        data = copy->data();
    }
    if (!data) return;
    if (data[kScoreLockedData] == 0) {
        const AspirationThresholds* thresholds = thresholdsOf(wants_, data[kAgeData]);
        const std::int64_t lowest = thresholds ? thresholds->front() : kLowestScore;
        const std::int64_t highest = thresholds ? thresholds->back() : kHighestScore;
        const std::int64_t score = std::min(std::max(points + std::int64_t{data[kScoreData]} * 10, lowest), highest);
        data[kScoreData] = static_cast<std::int16_t>(score / 10);
        data[kLevelData] = static_cast<std::int16_t>(
            thresholds ? aspirationLevel(*thresholds, scoreOf(std::int64_t{data[kScoreData]} * 10)) : 0);
    }
    data[kRewardData] =
        static_cast<std::int16_t>(std::clamp<std::int64_t>(data[kRewardData] + points / 10, 0, kMostRewards));
}

void WantEvent::runFeedback(std::int16_t neighbor, const swaf::Want& record, bool fulfilled) {
    const SimObject* zora = livePerson(world_, neighbor);
    const std::optional<ControllerTree> call = zora ? controllerTree(definition_.feedbackTree) : std::nullopt;
    if (!call) return;
    const std::int64_t gained = fulfilled ? static_cast<std::int32_t>(number(record, 1)) : 0;
    const std::int64_t further = fulfilled ? static_cast<std::int32_t>(number(record, 2)) : 0;
    const std::int64_t before = std::int64_t{personDataValue(*zora, kScoreData)} * 10 - gained;
    const AspirationThresholds* thresholds = thresholdsOf(wants_, personDataValue(*zora, kAgeData));
    // After what every want tree takes: whether it was fulfilled, the points gained, the score before them and its
    // level, the value operand and the further total.
    std::array<std::int16_t, 15> arguments{};
    const std::array<std::int16_t, 8> shared = wantTreeArguments(neighbor, record);
    std::copy(shared.begin(), shared.end(), arguments.begin());
    arguments[8] = fulfilled ? 1 : 0;
    arguments[9] = low(gained);
    arguments[11] = low(before / 10);
    arguments[12] = thresholds ? low(aspirationLevel(*thresholds, scoreOf(before))) : std::int16_t{0};
    arguments[13] = value;
    arguments[14] = low(further);
    const RunResult result = run_.runNow(*call->controller, call->group, call->tree, call->controller->id, arguments);
    if (result.outcome != Outcome::returnedTrue && result.outcome != Outcome::returnedFalse)
        WRN_WARN_ONCE("a want's feedback tree stopped: " + definition_.feedbackTree + ": " + result.message);
}

// The neighbor a Zora operand names: a listed neighbor id, or a live person that a neighbor record stands for.
std::int16_t toNeighbor(Execution& run, std::int16_t value, bool isNeighborId) {
    World& world = run.world();
    if (isNeighborId) {
        if (value != 0 && world.neighborhood->neighborIds.contains(value)) return value;
    } else {
        const SimObject* object = world.find(value);
        if (!object) stop(Outcome::error, "could not find object reference", std::to_string(value));
        if (const std::int16_t neighbor = world.neighborIdOf(*object); neighbor != 0) return neighbor;
    }
    stop(Outcome::error, "object referred to must be a person", std::to_string(value));
}

std::int32_t objectGuid(Execution& run, std::int16_t id) {
    const SimObject* object = run.world().find(id);
    if (!object) stop(Outcome::error, "could not find object reference", std::to_string(id));
    return static_cast<std::int32_t>(guidOf(*object));
}

bool wantSatisfy(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    World& world = run.world();
    if (!world.neighborhood || !world.wantDefinitions)
        stop(Outcome::unsupported, "Want Satisfy needs the neighborhood and the want definitions");
    const std::uint8_t flags = instruction.operands[13];
    const std::int16_t zora = toNeighbor(run, run.read(instruction.operands[0], operandWord(instruction, 1), frame),
                                         operandBit(flags, kZoraIsNeighbor));
    const std::uint32_t id = operandWord(instruction, 3) | static_cast<std::uint32_t>(operandWord(instruction, 5))
                                                               << 16;
    const std::shared_ptr<const content::WantDefinitions> wants = world.wantDefinitions; // held for the whole run
    auto found = wants->definitions.find(id);
    if (found == wants->definitions.end()) stop(Outcome::error, "data number out of range", hex(id, 8));
    const content::WantDefinition& definition = found->second;
    const std::int16_t argument = run.read(instruction.operands[7], operandWord(instruction, 8), frame);
    WantEvent satisfying(run, *wants, definition);
    satisfying.value = run.read(instruction.operands[10], operandWord(instruction, 11), frame);

    swaf::Want& event = satisfying.event;
    event.version = 0;
    event.instance = id;
    event.argumentType = static_cast<std::uint8_t>(definition.objectType);
    event.argument2 = satisfying.value;
    switch (event.argumentType) {
    case 0:
        event.argument2 = argument;
        break;
    case 1:
        event.argument = toNeighbor(run, argument, operandBit(flags, kArgumentIsNeighbor));
        break;
    case 2:
    case 3:
        event.argumentType = 2;
        event.argument = argument == 0 ? 0 : objectGuid(run, argument);
        break;
    case 4:
        event.argument = argument;
        break;
    case 5:
    case 6:
        event.argument = objectGuid(run, argument);
        break;
    default:
        break;
    }

    if (definition.zoraArrayTree.empty()) return satisfying.satisfy(zora);
    for (std::int16_t listed : satisfying.zoraList(zora))
        satisfying.satisfy(listed);
    return false;
}

} // namespace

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
    hooks.primitives[opcode::kWantSatisfy] = wantSatisfy;
    installGenericZoraCall(hooks);
    installNewCharacters(hooks);
}

} // namespace wrn::sim::vm_detail
