/*
 * Finds an object's interaction table, gives its lines names and icons, and decides whether an
 * actor may start one. interactionsOf is the base for the lookups: it returns the table with the
 * group and id it was found under, and lineName needs both to reach the matching strings.
 * mayStartLine does no lookup and judges by the entry's flags and the data of actor and target, so
 * its caller must already hold the entry.
 */
#include "sim/primitives/interactions/interaction_lines.h"

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

namespace wrn::sim {

namespace {

constexpr std::size_t kTableWord = 7;
// As a signed value this is -1, so tableIdOf has to resolve it before interactionsOf drops ids of
// 0 and below.
constexpr std::uint16_t kLeadsTable = 0xFFFF; // a part of a multi-tile object: the lead's table

// Person data.
constexpr std::size_t kVisitorData = 32;
constexpr std::size_t kAgeData = 58;
constexpr std::size_t kGrownEarlyData = 175; // a young person that counts as an adult
constexpr std::size_t kKindData = 186;       // 0 a person, 1 to 3 pets

// Object data of a target.
constexpr std::size_t kStateData = 8;
constexpr std::int16_t kStateClosed = 1 << 9;
constexpr std::size_t kBusyData = 25;
constexpr std::size_t kLockData = 82;
constexpr std::int16_t kLocked = 1 << 2;
constexpr std::size_t kOutOfUseData = 87;

constexpr std::uint16_t kFirstLocalTree = 4096;
constexpr std::uint16_t kFirstSemiGlobalTree = 8192;

// The flag bit of an actor's row: by kind, then age above 50, 19 to 50, and 18 or less (kind 0's young rows
// go by age, below).
struct KindRow {
    std::uint32_t old;
    std::uint32_t adult;
    std::uint32_t young;
};
// Indexed by the kind value, so the order of the rows matters. Kind 0's young bit is 0 because
// rowBit returns another value before reading it.
constexpr KindRow kKindRows[] = {
    {0x400, 0x40, 0},
    {0x4000000, 0x1000, 0x1000000},
    {0x20000000, 0x10000000, 0x1000000},
    {0x8000000, 0x2000, 0x2000000},
};

// Expects ages up to 18: 16 to 18 give 0x800, 3 to 15 give 0x10, 2 gives 0x200, and lower ages
// give 0x10000.
std::uint32_t childBit(std::int16_t age) {
    if (age >= 16) return 0x800;
    if (age >= 3) return 0x10;
    if (age == 2) return 0x200;
    return 0x10000;
}

// An actor without person data counts as kind 0 at age 0 and gets 0x10000. A kind outside the
// table gives 0, which matches no line's flags.
std::uint32_t rowBit(const SimObject& actor) {
    std::int16_t age = actor.personData ? (*actor.personData)[kAgeData] : std::int16_t{0};
    std::int16_t kind = actor.personData ? (*actor.personData)[kKindData] : std::int16_t{0};
    if (kind < 0 || kind >= static_cast<std::int16_t>(std::size(kKindRows))) return 0;
    const KindRow& row = kKindRows[kind];
    if (age > 50) return row.old;
    if (age >= 19) return row.adult;
    if (kind != 0) return row.young;
    // At age 17 this makes the difference between 0x800 and 0x40, the adult bit of kind 0.
    bool grownEarly = actor.personData && (*actor.personData)[kGrownEarlyData] != 0;
    return grownEarly ? 0x40 : childBit(age);
}

std::uint16_t tableIdOf(CodeSource& code, const SimObject& object) {
    std::uint16_t id = definitionWord(object.definition, kTableWord);
    if (id != kLeadsTable) return id;
    const ObjectType* type = code.objectType(guidOf(object));
    const ObjectType* lead = type ? code.multiTileMaster(*type) : nullptr;
    if (!lead || lead->definition.words.size() <= kTableWord) return 0;
    return lead->definition.words[kTableWord];
}

} // namespace

ObjectInteractions interactionsOf(CodeSource& code, const SimObject& object) {
    std::uint16_t id = tableIdOf(code, object);
    // The signed test drops ids from 0x8000 up as well as 0: 0x8001 counts as -32767.
    if (static_cast<std::int16_t>(id) <= 0) return {};
    ObjectInteractions found{code.interactionTable(object.group, id), object.group, id};
    if (!found.table) {
        // The group changes even if the semi-global group has no such table either, so callers
        // have to test table and not group.
        found.group = code.semiGlobalGroup(object.group);
        found.table = code.interactionTable(found.group, id);
    }
    return found;
}

std::string lineName(CodeSource& code, std::uint32_t tableGroup, std::uint16_t tableId,
                     const ttab::Interaction& interaction, std::uint32_t codeGroup) {
    std::optional<std::string> text = code.interactionString(tableGroup, tableId, interaction.number);
    if (text && !text->empty()) return *text;
    std::uint16_t treeId = interaction.actionTree;
    // Tree 300 is looked up in the global group, 5000 in codeGroup and 9000 in the semi-global
    // group of codeGroup.
    std::uint32_t group = treeId < kFirstLocalTree        ? kGlobalGroup
                          : treeId < kFirstSemiGlobalTree ? codeGroup
                                                          : code.semiGlobalGroup(codeGroup);
    if (auto tree = code.behavior(group, treeId); tree && !tree->name.empty()) return tree->name;
    return "?" + std::to_string(treeId);
}

std::string interactionName(CodeSource& code, const SimObject& object, std::uint16_t index) {
    ObjectInteractions found = interactionsOf(code, object);
    const ttab::Interaction* entry = found.table ? ttab::find(*found.table, index) : nullptr;
    if (!entry) return "?" + std::to_string(index);
    // The string is sought in the group that held the table, but local tree ids are resolved in
    // the object's own group, even when the table is a semi-global one.
    return lineName(code, found.group, found.id, *entry, object.group);
}

bool takesSubInteractions(CodeSource& code, const World& world, const SimObject& zora) {
    if (!zora.running) return false;
    // The target may have left the world while the interaction runs; the answer is then false.
    const SimObject* target = world.find(zora.running->target);
    if (!target) return false;
    ObjectInteractions found = interactionsOf(code, *target);
    const ttab::Interaction* entry = found.table ? ttab::find(*found.table, zora.running->index) : nullptr;
    return entry && (entry->flags & interaction_flag::kTakesSubs) != 0;
}

InteractionIcon tableIcon(const ttab::Interaction& interaction) {
    InteractionIcon icon;
    if (interaction.flags & interaction_flag::kHasIcon) {
        icon.guid = interaction.objectType;
        icon.value = interaction.modelTable;
    }
    return icon;
}

bool fitsAgeAndKind(const ttab::Interaction& interaction, const SimObject& actor) {
    return (interaction.flags & rowBit(actor)) != 0;
}

bool targetClosed(const SimObject& target) {
    // Data 87 closes the target at any value above 0, while data 82 is read by one bit: 5 locks
    // the target, 3 does not.
    return (target.objectData[kStateData] & kStateClosed) != 0 || target.objectData[kOutOfUseData] > 0 ||
           (target.objectData[kLockData] & kLocked) != 0;
}

bool mayStartLine(const ttab::Interaction& interaction, const SimObject& actor, const SimObject& target,
                  bool global35Set, bool checkTargetBusy, bool debugMark) {
    using namespace interaction_flag;
    if (!fitsAgeAndKind(interaction, actor)) return false;
    bool visitor = actor.personData && (*actor.personData)[kVisitorData] != 0;
    if (visitor && (interaction.flags & kVisitorsMay) == 0) return false;
    if (targetClosed(target)) return false;
    if (checkTargetBusy && target.objectData[kBusyData] > 0) return false;
    if (global35Set && (interaction.flags & kRefusedByGlobal35) != 0) return false;
    // The mark has to match exactly: with debugMark true only debug lines pass, and with false
    // only the others.
    return ((interaction.flags & kDebug) != 0) == debugMark;
}

} // namespace wrn::sim
