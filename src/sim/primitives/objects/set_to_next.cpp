/*
 * Performs one step of an iteration per instruction. setToNext picks a walk from the low seven
 * bits of byte 4 and builds a SetToNextSearch, which locates the result operand, reads the current
 * id from it and looks for the next match. The position lives in that operand between steps, so
 * the calling tree controls where a walk starts and resumes; the in-view search also keeps its
 * list on me. Searches differ at their end: many write 0, one writes -1, and some leave the
 * operand as it was.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/placement/snap.h"
#include "sim/primitives/objects/set_to_next.h"
#include "sim/routing/objects_in_view.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/quick_operands.h"
#include "sim/vm/vm.h"

// Set to Next: the behaviour code's iterator. Given the id in its result operand it finds the next object, neighbor,
// lot, tie, relationship target, object in view or object type of a search type, writes it back and answers true;
// at the end it writes 0 and answers false.
namespace wrn::sim::vm_detail {
namespace {

using namespace object_data;

// The result operand when the instruction names none.
constexpr std::uint8_t kStackObjectOwner = 10;
constexpr std::size_t kFilterData = 56;
// An object with either of these bits in data 56 is skipped unless byte 8 bit 0 is set.
constexpr std::int16_t kFilteredBits = 0x1 | 0x4;
constexpr std::size_t kHiddenFromSearchData = 107;
constexpr std::size_t kCategoryData = 59;
constexpr std::size_t kPlacementFlagsData = 42;
constexpr std::int16_t kNoReferenceFlag = 0x2000;
constexpr std::size_t kObjectDataCount = 128;
constexpr std::size_t kSpeciesData = 186;
constexpr std::size_t kFamilyData = 61;
constexpr std::size_t kJobGuidLowData = 89;
constexpr std::size_t kJobGuidHighData = 90;
constexpr std::size_t kMarkedWord = 28;
constexpr std::size_t kTypeCategoryWord = 75;
constexpr std::size_t kTypeSubcategoryWord = 76;
constexpr std::uint16_t kTemplateKind = 16;
constexpr std::uint16_t kUncreatedKind = 17;
constexpr std::uint16_t kCarKind = 13;
constexpr std::uint16_t kOtherCarKind = 18;
constexpr std::int32_t kMostPosition = 32767;

// A missing list or one too short reads as 0, so callers can pass a lookup's result on without
// checking it. The overload below does the same for 32-bit relationship values.
std::int16_t valueAt(const std::vector<std::int16_t>* values, std::size_t index) {
    return values && index < values->size() ? (*values)[index] : std::int16_t{0};
}

std::int32_t valueAt(const std::vector<std::int32_t>* values, std::size_t index) {
    return values && index < values->size() ? (*values)[index] : 0;
}

// An object without person data reads as 0, which the species tests take as species 0.
std::int16_t personValue(const SimObject& object, std::size_t index) {
    return object.personData ? (*object.personData)[index] : std::int16_t{0};
}

bool sameTile(const SimObject& a, const SimObject& b) {
    return a.tileX == b.tileX && a.tileY == b.tileY && a.tileLevel == b.tileLevel;
}

// Person data 186 of a species search (40 to 45 for objects, 46 to 51 for neighbors, counted from 0).
bool speciesMatches(int kind, std::int16_t species) {
    switch (kind) {
    case 0:
        return true;
    case 1:
        return species != 0;
    case 2:
        return species == 1 || species == 2;
    default:
        // Kinds 3, 4 and 5 want exactly species 1, 2 and 3: search type 44 is kind 4 and finds
        // species 2. Kind 2 above accepts 1 and 2 together.
        return species == kind - 2;
    }
}

// Byte 8 bit 1: the object data at bytes 9-10 equals bytes 11-12. Out of line, as the bit is rarely set.
[[gnu::noinline]] bool comparedDataMatches(const bhav::Instruction& instruction, const SimObject& object,
                                           bool compareReadsZero) {
    const std::uint16_t at = operandWord(instruction, 9);
    const auto wanted = static_cast<std::int16_t>(operandWord(instruction, 11));
    // An index past the object data either ends the run or counts as a cell holding 0, which then
    // matches only a wanted value of 0. The same-tile search is the one that asks for the second.
    if (at >= kObjectDataCount) {
        if (!compareReadsZero) stop(Outcome::error, "object data index out of range");
        return wanted == 0;
    }
    return object.objectData[at] == wanted;
}

// One run of the primitive: its operands, the result operand and what every search shares.
class SetToNextSearch {
public:
    // Byte 4 holds two things: the low seven bits are the search type and the top bit says that
    // bytes 5 and 7 name the result operand. 0x88 is thus type 8 with its own operand, and 0x08 is
    // type 8 on the stack object id.
    [[gnu::always_inline]] SetToNextSearch(Execution& run, const bhav::Instruction& instruction, Frame& frame)
        : run_(run), instruction_(instruction), frame_(frame), world_(run.world()),
          type_(instruction.operands[4] & 0x7F), filter_(instruction.operands[8]) {
        const bool given = (instruction.operands[4] & 0x80) != 0;
        owner_ = given ? instruction.operands[5] : kStackObjectOwner;
        index_ = given ? instruction.operands[7] : 0;
        // A quick cell stays where it is while the search runs: no search moves frames, temps or object cells.
        if (ownOperandHooks(run))
            resultCell_ = given ? quickCell(run, owner_, index_, frame) : &stackObjectId(run, frame);
        // Without a quick cell the operand goes through read here and through write in answer.
        current_ = resultCell_ ? *resultCell_ : run.read(owner_, index_, frame);
    }

    // Inline in setToNext, and the object walks inline in it, so that a step makes one call.
    [[gnu::always_inline]] bool search();
    // Types 0, 1 and 8, the walks that run most; the others take search().
    template <std::uint8_t kType> [[gnu::always_inline]] bool walkObjects() {
        // The last branch serves whatever kType is neither 0 nor 1, so giving another type its own
        // walk needs a branch here as well.
        if constexpr (kType == 0) {
            return nextEveryObject();
        } else if constexpr (kType == 1) {
            return nextPerson(0, true);
        } else {
            return nextOnSameTile();
        }
    }

private:
    // Writes the found id and answers true, or at the end 0 and false.
    [[gnu::always_inline]] bool answer(const SimObject* found) {
        const std::int16_t id = found ? found->id : std::int16_t{0};
        if (resultCell_) {
            *resultCell_ = id;
        } else {
            run_.write(owner_, index_, frame_, id);
        }
        return found != nullptr;
    }
    // The neighbor counterpart of answer: an empty optional marks the end and is written as 0.
    bool answerNeighbor(std::optional<std::int16_t> found) {
        run_.write(owner_, index_, frame_, found.value_or(0));
        return found.has_value();
    }

    // Asked of every object a search visits, so it stays inline; the rarely set comparison is a call.
    bool passes(const SimObject& object, bool compareReadsZero = false) const {
        // Bits 0 and 2 of byte 8 lift an exclusion, while bit 1 adds a condition. With 0, objects
        // carrying the filtered bits or a nonzero data 107 are skipped; with 5 both kinds get
        // through. Removed objects are refused whatever the bits say.
        if (object.removed) return false;
        if (!(filter_ & 1) && (object.objectData[kFilterData] & kFilteredBits) != 0) return false;
        if (!(filter_ & 4) && object.objectData[kHiddenFromSearchData] != 0) return false;
        return !(filter_ & 2) || comparedDataMatches(instruction_, object, compareReadsZero);
    }
    template <typename Test> [[gnu::always_inline]] bool nextInCreationOrder(Test&& test) {
        // The search's own test runs before the filter, so the data comparison, which can end the
        // run, is made only on objects that already fit.
        return answer(world_.nextInList(current_, [&](const SimObject& o) { return test(o) && passes(o); }));
    }
    [[gnu::always_inline]] bool nextEveryObject() {
        return nextInCreationOrder([](const SimObject&) { return true; });
    }
    // Walks by id and does not apply the filter itself; a test that should respect byte 8 has to
    // call passes. The GUID and vehicle searches do not.
    template <typename Test> [[gnu::always_inline]] bool nextById(Test&& test) {
        return answer(world_.nextAfter(current_, test));
    }
    [[gnu::always_inline]] bool nextPerson(int speciesKind, bool humansOnly);
    bool nextWithGuid(std::uint32_t guid);

    void needNeighborhood() const;
    const SavedNeighbor& neighborInTemp0() const;
    // The live person who stands for the neighbor, when one is on the lot.
    const SimObject* personOf(std::int16_t neighbor) const;
    // The next neighbor after current, in id order, that passes the test and, when on the lot, the filter.
    template <typename Test> bool nextNeighborWhere(Test&& test) {
        needNeighborhood();
        const auto& neighbors = world_.neighborhood->neighbors;
        // upper_bound needs no entry for the current id, so the walk goes on correctly even when
        // that neighbor is no longer in the map.
        for (auto at = neighbors.upper_bound(current_); at != neighbors.end(); ++at) {
            if (!test(at->first, at->second)) continue;
            const SimObject* person = personOf(at->first);
            if (person && !passes(*person)) continue;
            return answerNeighbor(at->first);
        }
        return answerNeighbor(std::nullopt);
    }
    // A neighbor without person data reads as species 0 and is therefore found by type 5.
    std::int16_t neighborSpecies(std::int16_t neighbor) const {
        return valueAt(world_.livePersonData(neighbor), kSpeciesData);
    }
    // The direction matters: from the neighbor in temp 0 towards the given one. The result is null
    // when no such relationship is recorded.
    const std::vector<std::int32_t>* relationshipTowards(std::int16_t neighbor) const {
        return world_.neighborRelationshipIfAny(run_.thread.temps[0], neighbor);
    }

    bool nextMultiTilePart();
    bool nextNeighborOfType();
    [[gnu::always_inline]] bool nextOnSameTile();
    bool nextAdjacent();
    bool nextLot();
    bool jobObject(const std::vector<std::int16_t>* personData);
    bool neighborJobObject();
    bool nextVehicle();
    bool nextObjectOwner();
    bool nextRelative(famt::TieType tie);
    bool nextFamilyTie();
    bool nextInView();
    bool nextWithRelationshipAbove();
    bool nextWithRelationshipFlags();
    bool nextObjectTypeByFields();
    bool nextUnlistedNeighbor();

    // These references and the cell pointer are borrowed for a single step, so a search must not
    // outlive the instruction it was built for.
    Execution& run_;
    const bhav::Instruction& instruction_;
    Frame& frame_;
    World& world_;
    std::uint8_t type_;
    std::uint8_t filter_; // byte 8
    std::uint8_t owner_ = kStackObjectOwner;
    std::uint16_t index_ = 0;
    // Read once by the constructor and not updated by later writes, so it stays the starting point
    // throughout the step.
    std::int16_t current_ = 0;
    std::int16_t* resultCell_ = nullptr; // the result operand's quick cell, while the model's own hooks run
};

// speciesKind matters only when humansOnly is false; otherwise species 0 alone is accepted.
inline bool SetToNextSearch::nextPerson(int speciesKind, bool humansOnly) {
    return nextById([&](const SimObject& object) {
        if (!isPerson(object) || !passes(object)) return false;
        const std::int16_t species = personValue(object, kSpeciesData);
        return humansOnly ? species == 0 : speciesMatches(speciesKind, species);
    });
}

bool SetToNextSearch::nextWithGuid(std::uint32_t guid) {
    // An unknown type answers false without touching the operand, unlike reaching the end of the
    // walk, which writes 0.
    if (!run_.code.objectType(guid)) return false;
    return nextById([guid](const SimObject& object) { return guidOf(object) == guid; });
}

void SetToNextSearch::needNeighborhood() const {
    if (!world_.neighborhood) stop(Outcome::unsupported, "Set to Next needs the neighborhood", hex(type_, 2));
}

// Ends the run when there is no neighborhood or temp 0 names no neighbor. Some callers use it for
// that check alone and ignore the returned record.
const SavedNeighbor& SetToNextSearch::neighborInTemp0() const {
    needNeighborhood();
    const std::int16_t id = run_.thread.temps[0];
    const SavedNeighbor* neighbor = world_.neighbor(id);
    if (!neighbor) stop(Outcome::error, "neighbor not found", std::to_string(id));
    return *neighbor;
}

const SimObject* SetToNextSearch::personOf(std::int16_t neighbor) const {
    const SavedNeighbor* record = world_.neighbor(neighbor);
    if (!record) return nullptr;
    // A neighbor and its person on the lot are tied by GUID, not by id; the first such person by
    // id is taken.
    return world_.nextAfter(
        0, [guid = record->guid](const SimObject& object) { return isPerson(object) && guidOf(object) == guid; });
}

// Goes round the parts of one group by descending id. With parts 5, 8 and 9, 8 leads to 5, 5 to 9
// and 9 to 8. A lone part leads to itself, so from a valid start there is no end and the calling
// tree has to notice when it is back where it began.
bool SetToNextSearch::nextMultiTilePart() {
    const SimObject* from = world_.find(current_);
    // A group of 0 or less is no group; without this check, ungrouped multi-tile parts would be
    // treated as siblings.
    if (!from || !isMultiTile(*from) || from->objectData[kGroup] <= 0) return answer(nullptr);
    const std::int16_t group = from->objectData[kGroup];
    auto sibling = [&](int id) {
        const SimObject* part = world_.find(static_cast<std::int16_t>(id));
        return part && isMultiTile(*part) && part->objectData[kGroup] == group ? part : nullptr;
    };
    for (int id = current_ - 1; id >= 1; --id)
        if (const SimObject* part = sibling(id)) return answer(part);
    for (int id = world_.highestId; id > current_; --id)
        if (const SimObject* part = sibling(id)) return answer(part);
    return answer(from);
}

// Walks the neighbors by id and compares each one's type with the GUID in words 0 and 2, or its
// template when the wanted type is a template.
bool SetToNextSearch::nextNeighborOfType() {
    needNeighborhood();
    const std::uint32_t guid = operandWord(instruction_, 0) | static_cast<std::uint32_t>(operandWord(instruction_, 2))
                                                                  << 16;
    const ObjectType* wanted = nullptr;
    bool looked = false;
    const auto& neighbors = world_.neighborhood->neighbors;
    for (auto at = neighbors.upper_bound(current_); at != neighbors.end(); ++at) {
        const auto& [id, record] = *at;
        if (world_.familyTreeOnly.contains(id)) continue;
        const ObjectType* own = run_.code.objectType(record.guid);
        // A neighbor whose type is unknown is not skipped here; it can still match by its recorded
        // GUID.
        if (own && definitionWord(own->definition, kKindWord) == kUncreatedKind) continue;
        // Every candidate visited is written, not just a match. If the wanted type turns out not
        // to exist, the operand is left on the first candidate and the answer is false.
        run_.write(owner_, index_, frame_, id);
        // The wanted type is looked up once, at the first candidate. From then on it is known to
        // be non-null.
        if (!looked) {
            looked = true;
            wanted = run_.code.objectType(guid);
            if (!wanted) return false;
        }
        const bool byTemplate = definitionWord(wanted->definition, kKindWord) == kTemplateKind;
        const std::uint32_t ownGuid = byTemplate ? (own ? templateGuid(own->definition) : 0) : record.guid;
        // For a template search a neighbor without a type never matches, so the 0 standing in for
        // its template GUID is not compared.
        if ((!byTemplate || own) && ownGuid == guid) return true;
    }
    run_.write(owner_, index_, frame_, 0);
    return false;
}

// Goes round the objects of one tile by ascending id. With 3, 7 and 9 on it, 7 leads to 9 and 9
// back to 3. An object alone on its tile, or the only one to pass the filter, leads to itself, so
// from a placed object the answer stays true.
inline bool SetToNextSearch::nextOnSameTile() {
    // There is no tile to search without a starting object, so 0, an unknown id and an object off
    // the grid answer false and write nothing.
    if (current_ == 0) return false;
    const SimObject* from = world_.find(current_);
    if (!from || !from->onGrid || !hasPlace(*from)) return false;
    if (from->objectData[kPlacementFlagsData] & kNoReferenceFlag)
        stop(Outcome::error, "could not find object reference", std::to_string(current_));
    auto onTile = [&](const SimObject& object) {
        return object.onGrid && hasPlace(object) && sameTile(object, *from) && passes(object, true);
    };
    const SimObject* found = world_.nextAfter(current_, onTile);
    // Nothing with a higher id fits, so the walk wraps round to the lower ids.
    if (!found)
        found = world_.nextAfter(0, [&](const SimObject& object) { return object.id < current_ && onTile(object); });
    return answer(found ? found : from);
}

// Looks at the four tiles around the object whose id is in the local numbered by byte 6, and
// answers at most one object per tile, the first by id. Byte 8 plays no part.
bool SetToNextSearch::nextAdjacent() {
    constexpr std::array<std::array<int, 2>, 4> kAround{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    const std::uint8_t local = instruction_.operands[6];
    if (local >= frame_.locals.size()) stop(Outcome::error, "stack number out of range", std::to_string(local));
    const std::int16_t centreId = frame_.locals[local];
    const SimObject* centre = world_.find(centreId);
    if (!centre) stop(Outcome::error, "reference to tree parameter when no parameter exists", std::to_string(centreId));
    if (!centre->onGrid || !hasPlace(*centre)) return false;
    std::size_t first = 0;
    if (const SimObject* from = world_.find(current_); from && from->onGrid && hasPlace(*from)) {
        for (std::size_t side = 0; side < kAround.size(); ++side) {
            // The current object's side tells how far the walk has come. When it stands at x + 1,
            // side 0, the search resumes at side 1, y + 1. A current object on none of the four
            // tiles starts the walk from side 0.
            if (from->tileX == centre->tileX + kAround[side][0] && from->tileY == centre->tileY + kAround[side][1])
                first = side + 1;
        }
    }
    for (std::size_t side = first; side < kAround.size(); ++side) {
        const int x = centre->tileX + kAround[side][0];
        const int y = centre->tileY + kAround[side][1];
        const SimObject* found = world_.nextAfter(0, [&](const SimObject& object) {
            // Objects on a neighboring tile count only when they share the centre's level and
            // room.
            return object.onGrid && hasPlace(object) && object.tileX == x && object.tileY == y &&
                   object.tileLevel == centre->tileLevel && object.objectData[kRoom] == centre->objectData[kRoom];
        });
        if (found) return answer(found);
    }
    // The end leaves the operand on the last object found.
    return false;
}

// Follows the order of placedLotIds. Both the last lot and an id not in the list lead to 0 and
// false; only 0 starts the walk.
bool SetToNextSearch::nextLot() {
    const std::vector<std::int32_t> lots = world_.placedLotIds();
    std::int32_t next = 0;
    if (current_ == 0) {
        if (!lots.empty()) next = lots.front();
    } else if (auto at = std::find(lots.begin(), lots.end(), current_); at != lots.end() && at + 1 != lots.end()) {
        next = *(at + 1);
    }
    run_.write(owner_, index_, frame_, static_cast<std::int16_t>(next));
    return next != 0;
}

// Answers whether the job's object type exists, not whether such an object is on the lot: when
// none is there the operand becomes 0 and the answer is still true.
bool SetToNextSearch::jobObject(const std::vector<std::int16_t>* personData) {
    // The halves go through uint16_t because a negative low half would otherwise fill the upper
    // bits with ones. Data 89 at 0x5678 and data 90 at 0x1234 give 0x12345678.
    const std::uint32_t guid =
        static_cast<std::uint16_t>(valueAt(personData, kJobGuidLowData)) |
        static_cast<std::uint32_t>(static_cast<std::uint16_t>(valueAt(personData, kJobGuidHighData))) << 16;
    if (!run_.code.objectType(guid)) return false;
    run_.write(owner_, index_, frame_, 0);
    const SimObject* found = world_.nextAfter(0, [guid](const SimObject& object) { return guidOf(object) == guid; });
    if (found) run_.write(owner_, index_, frame_, found->id);
    return true;
}

bool SetToNextSearch::neighborJobObject() {
    needNeighborhood();
    if (!world_.neighbor(current_)) stop(Outcome::error, "neighbor not found", std::to_string(current_));
    // Here the current id names a neighbor. The data of its person on the lot takes precedence
    // over what the world returns for the neighbor.
    if (const SimObject* person = personOf(current_); person && person->personData) {
        const std::vector<std::int16_t> data(person->personData->begin(), person->personData->end());
        return jobObject(&data);
    }
    return jobObject(world_.livePersonData(current_));
}

bool SetToNextSearch::nextVehicle() {
    return nextById([](const SimObject& object) {
        const std::uint16_t kind = definitionWord(object.definition, kKindWord);
        return kind == kCarKind || kind == kOtherCarKind;
    });
}

// The first tie of kind 0, then the first of kind 1, of the neighbor in temp 0.
bool SetToNextSearch::nextObjectOwner() {
    // Called only for its checks on the neighborhood and temp 0.
    neighborInTemp0();
    const std::int16_t of = run_.thread.temps[0];
    if (!world_.neighborhood->familyTies.contains(of)) return false;
    const std::vector<std::int16_t> first = world_.familyTies(of, 0);
    const std::vector<std::int16_t> second = world_.familyTies(of, 1);
    const std::int16_t f = first.empty() ? 0 : first.front();
    const std::int16_t g = second.empty() ? 0 : second.front();
    std::int16_t written = f;
    // With ties 4 and 9, 0 leads to 4, 4 to 9 and 9 to 0. When the first tie is missing, f is 0,
    // so a current id of 0 leads directly to the second.
    if (current_ == f) {
        written = g;
    } else if (current_ == g && g != 0) {
        written = 0;
    }
    run_.write(owner_, index_, frame_, written);
    // The id is written in any case; the answer is true only if it belongs to a known neighbor.
    return written > 0 && world_.neighbor(written);
}

bool SetToNextSearch::nextRelative(famt::TieType tie) {
    neighborInTemp0();
    const std::vector<std::int16_t> relatives = world_.familyTies(run_.thread.temps[0], tie);
    auto at = relatives.begin();
    // A current id that is not among the relatives, such as 0, starts from the first one.
    // Relatives without a neighbor record are passed over.
    if (auto found = std::find(relatives.begin(), relatives.end(), current_); found != relatives.end()) at = found + 1;
    for (; at != relatives.end(); ++at)
        if (*at > 0 && world_.neighbor(*at)) return answerNeighbor(*at);
    return answerNeighbor(std::nullopt);
}

// Gives the first tie of kind 2 whatever the current id is, so repeated steps give the same
// neighbor. Without a usable tie the operand is left unchanged.
bool SetToNextSearch::nextFamilyTie() {
    neighborInTemp0();
    const std::vector<std::int16_t> ties = world_.familyTies(run_.thread.temps[0], 2);
    if (ties.empty() || ties.front() <= 0 || !world_.neighbor(ties.front())) return false;
    return answerNeighbor(ties.front());
}

bool SetToNextSearch::nextInView() {
    SimObject& me = run_.me();
    if (!isPerson(me)) stop(Outcome::error, "object referred to must be a person", std::to_string(me.id));
    if (!hasPlace(me)) return false;
    // The list is rebuilt only at the start of a walk. If it turns stale midway, the walk finishes
    // on the old list, so its position is not lost.
    if (me.inViewStale && current_ == 0) {
        me.inView = objectsInView(world_, me, run_.thread.temps[0]);
        me.inViewStale = false;
    }
    auto at = me.inView.begin();
    if (current_ != 0) {
        at = std::find(me.inView.begin(), me.inView.end(), current_);
        // An object no longer in the list gives no place to resume from, so the walk ends.
        if (at == me.inView.end()) return answer(nullptr);
        ++at;
    }
    for (; at != me.inView.end(); ++at) {
        // The list holds ids that may have gone or lost their place since it was made, so each is
        // checked again.
        const SimObject* object = world_.find(*at);
        if (object && hasPlace(*object) && passes(*object)) return answer(object);
    }
    return answer(nullptr);
}

bool SetToNextSearch::nextWithRelationshipAbove() {
    const std::int16_t of = run_.thread.temps[0];
    if (!world_.find(of)) return false;
    const std::vector<std::int16_t> targets = world_.relationshipTargets(of);
    auto at = targets.begin();
    // Zero and negative ids start from the first target, which includes the -1 written at the end.
    // A positive id that is not a target ends the walk.
    if (current_ > 0) {
        at = std::find(targets.begin(), targets.end(), current_);
        if (at != targets.end()) ++at;
    }
    // The limit is compared as unsigned and an equal value passes. A limit of -1 is 65535, and a
    // missing value counts as 0.
    const auto least = static_cast<std::uint16_t>(run_.thread.temps[1]);
    for (; at != targets.end(); ++at) {
        auto entry = world_.objectRelationships.find({of, *at});
        const std::vector<std::int16_t>* values = entry != world_.objectRelationships.end() ? &entry->second : nullptr;
        if (static_cast<std::uint16_t>(valueAt(values, 1)) >= least) {
            run_.write(owner_, index_, frame_, *at);
            return true;
        }
    }
    // This search marks its end with -1, not 0.
    run_.write(owner_, index_, frame_, -1);
    return false;
}

bool SetToNextSearch::nextWithRelationshipFlags() {
    neighborInTemp0();
    const std::int16_t bits = run_.thread.temps[1];
    // One shared bit is enough: with temp 1 at 6, a value of 2 matches.
    return nextNeighborWhere(
        [&](std::int16_t id, const SavedNeighbor&) { return (valueAt(relationshipTowards(id), 1) & bits) != 0; });
}

// The operand holds a position in the type list counted from 1, not an id. From 0, a match at
// index 4 writes 5, and the next step begins at index 5. The GUID goes to temps 2 and 3, low half
// first.
bool SetToNextSearch::nextObjectTypeByFields() {
    const std::vector<std::uint32_t>& guids = run_.code.objectTypeGuids();
    const std::int16_t category = run_.thread.temps[0];
    const std::int16_t subcategory = run_.thread.temps[1];
    for (std::size_t at = static_cast<std::size_t>(std::max<std::int16_t>(current_, 0)); at < guids.size(); ++at) {
        // The position written is at + 1, so stopping here keeps it within 32767.
        if (at >= static_cast<std::size_t>(kMostPosition)) return false;
        const ObjectType* type = run_.code.objectType(guids[at]);
        if (!type) continue;
        // A negative category accepts every type and makes the subcategory irrelevant; a negative
        // subcategory accepts all types of the category.
        const bool matches =
            category < 0 ||
            (static_cast<std::int16_t>(definitionWord(type->definition, kTypeCategoryWord)) == category &&
             (subcategory < 0 ||
              static_cast<std::int16_t>(definitionWord(type->definition, kTypeSubcategoryWord)) == subcategory));
        if (!matches) continue;
        run_.write(owner_, index_, frame_, static_cast<std::int16_t>(at + 1));
        run_.thread.temps[2] = static_cast<std::int16_t>(guids[at]);
        run_.thread.temps[3] = static_cast<std::int16_t>(guids[at] >> 16);
        return true;
    }
    return false;
}

// Finds the neighbors other than the one in temp 0 whose relationship value 1 lacks bit 0x8000. No
// relationship, or one with fewer than two values, counts as lacking it.
bool SetToNextSearch::nextUnlistedNeighbor() {
    neighborInTemp0();
    const std::int16_t of = run_.thread.temps[0];
    return nextNeighborWhere([&](std::int16_t id, const SavedNeighbor&) {
        if (id == of) return false;
        const std::vector<std::int32_t>* values = relationshipTowards(id);
        return !values || values->size() < 2 || ((*values)[1] & 0x8000) == 0;
    });
}

inline bool SetToNextSearch::search() {
    switch (type_) {
    case 0:
        return nextEveryObject();
    case 1:
        return nextPerson(0, true);
    case 2:
        return nextInCreationOrder([](const SimObject& object) { return !isPerson(object); });
    case 3:
        return nextMultiTilePart();
    case 4:
        return nextWithGuid(operandWord(instruction_, 0) | static_cast<std::uint32_t>(operandWord(instruction_, 2))
                                                               << 16);
    case 5:
        return nextNeighborWhere([&](std::int16_t id, const SavedNeighbor&) { return neighborSpecies(id) == 0; });
    case 6: {
        // Same search as type 12, but the category comes from the frame's first parameter, or is 0
        // when there is none, instead of from temp 0.
        const std::int16_t wanted = frame_.params.empty() ? std::int16_t{0} : frame_.params[0];
        return nextInCreationOrder(
            [wanted](const SimObject& object) { return object.objectData[kCategoryData] == wanted; });
    }
    case 7:
        return nextNeighborOfType();
    case 8:
        return nextOnSameTile();
    case 9:
        return nextAdjacent();
    case 11:
        return nextLot();
    case 12: {
        const std::int16_t wanted = run_.thread.temps[0];
        return nextInCreationOrder(
            [wanted](const SimObject& object) { return object.objectData[kCategoryData] == wanted; });
    }
    case 14: {
        // The current id is the person whose job is asked about; the operand is then overwritten
        // with the job's object.
        const SimObject* zora = world_.find(current_);
        if (!zora || !isPerson(*zora))
            stop(Outcome::error, "object referred to must be a person", std::to_string(current_));
        if (!zora->personData) return jobObject(nullptr);
        const std::vector<std::int16_t> data(zora->personData->begin(), zora->personData->end());
        return jobObject(&data);
    }
    case 15:
        return neighborJobObject();
    case 16:
        return nextVehicle();
    case 17: {
        const std::int16_t family = run_.thread.temps[0];
        return nextNeighborWhere([&](std::int16_t id, const SavedNeighbor&) {
            return valueAt(world_.livePersonData(id), kFamilyData) == family;
        });
    }
    case 18:
        // The GUID comes from temps 0 and 1, low half first; the casts keep a negative low half
        // from spilling into the upper one.
        return nextWithGuid(static_cast<std::uint16_t>(run_.thread.temps[0]) |
                            static_cast<std::uint32_t>(static_cast<std::uint16_t>(run_.thread.temps[1])) << 16);
    case 21:
        return nextObjectOwner();
    case 22:
        return nextRelative(3);
    case 23:
        return nextRelative(4);
    case 24:
        return nextInView();
    case 25: {
        const std::int16_t room = run_.thread.temps[0];
        return nextInCreationOrder([room](const SimObject& object) { return object.objectData[kRoom] == room; });
    }
    case 26:
        // Types 26, 29 and 30 only test the current id and write nothing: an object, a neighbor
        // and a person respectively.
        return world_.find(current_) != nullptr;
    case 28:
        neighborInTemp0();
        return nextNeighborWhere(
            [&](std::int16_t id, const SavedNeighbor&) { return valueAt(relationshipTowards(id), 3) != 0; });
    case 29:
        return world_.neighbor(current_) != nullptr;
    case 30: {
        const SimObject* object = world_.find(current_);
        return object && isPerson(*object);
    }
    case 31:
        return nextFamilyTie();
    case 32:
        return nextWithRelationshipAbove();
    case 33:
        return nextInCreationOrder(
            [](const SimObject& object) { return definitionWord(object.definition, kMarkedWord) != 0; });
    case 35: {
        neighborInTemp0();
        const std::int16_t above = run_.thread.temps[1];
        return nextNeighborWhere([&](std::int16_t id, const SavedNeighbor&) {
            const std::vector<std::int32_t>* values = relationshipTowards(id);
            // No relationship counts as -1, while an empty one counts as 0. With temp 1 at -1 a
            // neighbor without a relationship is left out, and with -2 it is found.
            const std::int32_t first = values ? valueAt(values, 0) : -1;
            return above < first;
        });
    }
    case 36:
        return nextWithRelationshipFlags();
    case 38:
        return nextObjectTypeByFields();
    case 39:
        return nextUnlistedNeighbor();
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
        return nextPerson(type_ - 40, false);
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 51:
        return nextNeighborWhere(
            [&](std::int16_t id, const SavedNeighbor&) { return speciesMatches(type_ - 46, neighborSpecies(id)); });
    // Types without a case, such as 10 or 13, end the run as unsupported. No return follows
    // because stop does not come back.
    default:
        stop(Outcome::unsupported, "Set to Next search type not implemented", hex(type_, 2));
    }
}

// Each walk that runs most in a function of its own, and the other searches in one, so that each keeps its search
// in registers.
template <std::uint8_t kType>
[[gnu::noinline]] bool walkObjects(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    return SetToNextSearch(run, instruction, frame).walkObjects<kType>();
}

[[gnu::noinline]] bool searchOutOfLine(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    return SetToNextSearch(run, instruction, frame).search();
}

} // namespace

bool Execution::setToNext(const bhav::Instruction& instruction, Frame& frame) {
    // The mask drops the result operand flag, so it does not affect the choice. Types 0, 1 and 8
    // have cases in search as well, and a change to one of these walks has to suit both routes.
    switch (instruction.operands[4] & 0x7F) {
    case 0: // every object in creation order
        return walkObjects<0>(*this, instruction, frame);
    case 1: // the humans by id
        return walkObjects<1>(*this, instruction, frame);
    case 8: // the objects on a tile
        return walkObjects<8>(*this, instruction, frame);
    default:
        return searchOutOfLine(*this, instruction, frame);
    }
}

void installSetToNext(VmHooks& hooks) {
    hooks.primitives[opcode::kSetToNext] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.setToNext(at, frame);
    };
}

} // namespace wrn::sim::vm_detail
