/*
 * Gathers what the panels show about a person: motives, age, wants, names, inventory,
 * relationships, memories and portraits. Most calls start from an object id on the lot, find the
 * person and go on to the neighbor id, under which wants, inventory and relationships are kept; a
 * neighbor id of 0 means there is nobody to look up. Missing data is answered with 0, an empty
 * list or no value. Holding a want or fear is the one command here that changes the simulation's
 * data, and it keeps its own record of the order in which holds were made. The portrait calls for
 * neighbors remember what they have read between calls.
 */
#include "app/live_lot/lot_life.h"

#include "content/nhood/neighborhood_folders.h"
#include "content/ui/ui_text.h"
#include "diag/log.h"
#include "formats/package/dbpf_package.h"
#include "formats/picture/picture.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/primitives/dialogs/object_names.h"
#include "sim/wants/want_helpers.h"
#include "sim/wants/want_refill.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>

namespace app {

namespace {

using wrn::sim::SimObject;
using wrn::sim::World;
using wrn::swaf::Want;

namespace person_data {
constexpr std::size_t kAspiration = 46;
constexpr std::size_t kAge = 58;
constexpr std::size_t kFamily = 61;
constexpr std::size_t kFemale = 65; // 1 for a female Zora
// Bit 0 set leaves the neighbor out of the friend counts.
constexpr std::size_t kFriendCounts = 68;
constexpr std::size_t kAgeDays = 91;
constexpr std::size_t kMotive13 = 121; // shown for motive 13 when not 0
constexpr std::size_t kAgeDaysDue = 156;
constexpr std::size_t kAspirationScore = 160;
constexpr std::size_t kSpecies = 186;
constexpr std::size_t kTitle = 230;
} // namespace person_data

constexpr std::size_t kMoodMotive = 3;
constexpr std::size_t kScoredMotive = 13;
constexpr std::uint16_t kMemoryKind = 15; // definition word 9 of a memory's type
// Both bits must be set for a token to be taken as a memory.
constexpr std::uint16_t kMemoryFlags = 0x3;
// Tokens with fewer values are skipped, which also keeps the reads of values 0, 5 and 6 in
// memories within range.
constexpr std::size_t kMemoryValues = 12;
constexpr std::uint16_t kObjectTokenKind = 1; // of a token's flags' low three bits
// A played Zora's picture is read from the lot or a download, so it gets no more room than a neighbor's portrait.
constexpr std::uint32_t kPortraitSide = 1024;

void step(std::string_view line) { wrn::diag::write(wrn::diag::Level::step, line); }

// The index isn't checked, so pass only the person_data constants. An object without person data
// reads as 0.
std::int16_t personValue(const SimObject& zora, std::size_t index) {
    return zora.personData ? (*zora.personData)[index] : std::int16_t{0};
}

// For data held in a vector, which may be missing or shorter than the index asked for; both read
// as 0.
std::int16_t valueOf(const std::vector<std::int16_t>* data, std::size_t index) {
    return data && index < data->size() ? (*data)[index] : std::int16_t{0};
}

// The neighbor a live person stands for; 0 for anything else.
std::int16_t neighborOf(const World& world, const SimObject* object) {
    return object && wrn::sim::isPerson(*object) ? world.neighborIdOf(*object) : std::int16_t{0};
}

// Holds neighbor ids, not object ids. Persons who stand for no neighbor are left out, so 0 is
// never in the set.
std::set<std::int16_t> neighborsOnLot(const World& world) {
    std::set<std::int16_t> present;
    for (const std::int16_t id : world.personIds())
        if (const std::int16_t neighbor = neighborOf(world, world.find(id))) present.insert(neighbor);
    return present;
}

// The neighbor's person data as the lot keeps it while it is there, else as the neighborhood saved it.
const std::vector<std::int16_t>* neighborData(const World& world, std::int16_t neighbor, bool onLot) {
    if (onLot) return world.livePersonData(neighbor);
    const wrn::sim::SavedNeighbor* saved = world.neighbor(neighbor);
    return saved ? &saved->personData : nullptr;
}

// Goes through the persons on the lot at each call. A loop over many neighbors does better to
// build the set once and read the word itself, as relationships does.
bool isFemale(const World& world, std::int16_t neighbor) {
    const bool onLot = neighborsOnLot(world).contains(neighbor);
    return valueOf(neighborData(world, neighbor, onLot), person_data::kFemale) == 1;
}

// NaN is caught first because clamp would let it through, and turning it into an integer is
// undefined. The fraction is cut off, not rounded: 37.9 shows as 37, and -250 as -100.
std::int32_t shownValue(float value) {
    if (std::isnan(value)) return 0;
    return static_cast<std::int32_t>(std::clamp(value, -100.0f, 100.0f));
}

std::optional<std::string> catalogText(wrn::sim::CodeSource& code, const wrn::sim::ObjectType& type, std::uint16_t set,
                                       std::size_t index) {
    return code.catalogString(type.group, set, index);
}

// The definition names the text set its catalog strings are in, so names and memory texts are
// looked up by this number and an index.
std::uint16_t catalogSet(const wrn::sim::ObjectType& type) {
    return wrn::sim::definitionWord(type.definition, wrn::sim::vm_detail::kCatalogTextsWord);
}

// The search goes on behind the inserted text. A replacement that itself contains the searched
// word is therefore not replaced again, which would never end.
void replaceAll(std::string& text, std::string_view what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

bool locked(const Want& want) { return (want.closingByte & wrn::sim::want_flags::kLocked) != 0; }

// The want and fear getters return references, so their empty answer needs a list that outlives
// the call.
const std::vector<Want>& noWants() {
    static const std::vector<Want> none;
    return none;
}

// Singular tokens are searched before counted ones. With withValues set, a token without values is
// passed over, so the caller may read the first value of whatever is returned.
const wrn::sim::InventoryToken* firstToken(const wrn::sim::Inventory& inventory, std::uint32_t guid, bool withValues) {
    for (const wrn::sim::Inventory::Tokens* tokens : {&inventory.singularTokens, &inventory.countedTokens})
        for (const std::shared_ptr<wrn::sim::InventoryToken>& token : *tokens)
            if (token && token->guid == guid && (!withValues || !token->properties.empty())) return token.get();
    return nullptr;
}

// The assets' current character, put back however the caller leaves.
class CharacterKept {
public:
    explicit CharacterKept(wrn::scene::Assets& assets)
        : assets(assets), group(assets.characterGroup), sceneGroup(assets.sceneCharacterGroup) {}
    // Runs on a normal return and when an exception passes through, so a failed read can't leave
    // another character's group in the shared assets.
    ~CharacterKept() {
        assets.characterGroup = group;
        assets.sceneCharacterGroup = sceneGroup;
    }
    // A copy would put the groups back a second time, at the end of its own life, over whatever
    // had been set by then.
    CharacterKept(const CharacterKept&) = delete;
    CharacterKept& operator=(const CharacterKept&) = delete;

private:
    // Held by reference, so the assets must outlive this object.
    wrn::scene::Assets& assets;
    std::optional<std::uint32_t> group;
    std::optional<std::uint32_t> sceneGroup;
};

// Collects the instance numbers of the images in a character file, without decoding them.
std::set<std::uint32_t> pictureInstances(const std::filesystem::path& file) {
    std::set<std::uint32_t> instances;
    try {
        const wrn::dbpf::Package package(file);
        for (const wrn::dbpf::IndexEntry& entry : package.entries)
            if (entry.key.type == wrn::sim::kImageType) instances.insert(entry.key.instance);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("portraits: a character file that can't be read has none: ") + error.what());
        // A failure partway through the index gives no pictures at all, not the few found before
        // it.
        instances.clear();
    }
    return instances;
}

} // namespace

std::int16_t LotLife::aspiration() const {
    const SimObject* zora = simulation->world().find(selected());
    return zora ? personValue(*zora, person_data::kAspiration) : std::int16_t{0};
}

std::int16_t LotLife::aspirationScore(std::int16_t id) const {
    const SimObject* zora = simulation->world().find(id);
    return zora ? personValue(*zora, person_data::kAspirationScore) : std::int16_t{0};
}

std::int16_t LotLife::lifeStage(std::int16_t id) const {
    const SimObject* zora = simulation->world().find(id);
    return zora ? personValue(*zora, person_data::kAge) : std::int16_t{0};
}

std::pair<std::uint32_t, std::uint32_t> LotLife::ageProgress(std::int16_t id) const {
    const SimObject* zora = simulation->world().find(id);
    // With no Zora the answer is 0 of 1, so dividing the two gives 0 and not a division by zero.
    if (!zora) return {0, 1};
    const auto [done, whole] = wrn::content::ageProgress(personValue(*zora, person_data::kAgeDaysDue),
                                                         personValue(*zora, person_data::kAgeDays));
    return {static_cast<std::uint32_t>(done), static_cast<std::uint32_t>(whole)};
}

// An empty span means there is no such object, while an object without person data gives a full
// span of zeros. The span doesn't own its values: for a person it looks into the live data and
// must not be kept beyond it.
std::span<const std::int16_t> LotLife::personData(std::int16_t id) const {
    static const wrn::sim::PersonData kNone{};
    const SimObject* zora = simulation->world().find(id);
    if (!zora) return {};
    return zora->personData ? std::span<const std::int16_t>(*zora->personData) : std::span<const std::int16_t>(kNone);
}

std::int32_t LotLife::mood(std::int16_t id) const {
    const SimObject* zora = simulation->world().find(id);
    return zora ? shownValue(zora->motives[kMoodMotive]) : 0;
}

std::array<std::int32_t, 16> LotLife::motives(std::int16_t id) const {
    std::array<std::int32_t, 16> shown{};
    const SimObject* zora = simulation->world().find(id);
    if (!zora) return shown;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        float value = zora->motives[i];
        // The replacement is made before clamping, so it has the same limits: with motive 13 at 20
        // and the word at 140, the panel shows 100; with the word at 0, it shows 20.
        if (i == kScoredMotive)
            if (const std::int16_t scored = personValue(*zora, person_data::kMotive13)) value = scored;
        shown[i] = shownValue(value);
    }
    return shown;
}

// Returns the world's own list, not a copy, so a later toggleHold shows through the same
// reference.
const std::vector<Want>& LotLife::wants(std::int16_t id) {
    World& world = simulation->world();
    const std::int16_t neighbor = neighborOf(world, world.find(id));
    return neighbor != 0 ? world.neighborWants(neighbor) : noWants();
}

const std::vector<Want>& LotLife::fears(std::int16_t id) {
    World& world = simulation->world();
    const std::int16_t neighbor = neighborOf(world, world.find(id));
    return neighbor != 0 ? world.neighborFears(neighbor) : noWants();
}

bool LotLife::wantsRefilling(std::int16_t id) const {
    const World& world = simulation->world();
    const std::int16_t neighbor = neighborOf(world, world.find(id));
    return neighbor != 0 && wrn::sim::wantRefillWaiting(world, neighbor);
}

// Without a neighborhood or an entry for this neighbor the default slots are returned. toggleHold
// takes its hold limit from here.
LotLife::WantSlots LotLife::wantSlots(std::int16_t id) const {
    const World& world = simulation->world();
    const std::int16_t neighbor = neighborOf(world, world.find(id));
    if (neighbor == 0 || !world.neighborhood) return {};
    const auto found = world.neighborhood->wantSlots.find(neighbor);
    if (found == world.neighborhood->wantSlots.end()) return {};
    const wrn::swaf::Slots& slots = found->second;
    return {static_cast<std::int32_t>(slots.wants), static_cast<std::int32_t>(slots.fears), slots.third};
}

const std::map<std::uint64_t, std::int32_t>& LotLife::satisfiedWantPlaces(std::int16_t id) const {
    static const std::map<std::uint64_t, std::int32_t> kNone;
    const World& world = simulation->world();
    const SimObject* zora = world.find(id);
    if (!zora) return kNone;
    const auto& satisfied = world.wantsState.fulfilledWantSlots;
    // An object that is no person is looked up as neighbor 0.
    const auto found = satisfied.find(neighborOf(world, zora));
    return found != satisfied.end() ? found->second : kNone;
}

std::optional<LotLife::NeighborName> LotLife::neighborName(std::int16_t neighborId) const {
    const World& world = simulation->world();
    std::optional<std::pair<std::string, std::string>> names =
        wrn::sim::vm_detail::neighborNames(world, simulation->code(), neighborId);
    if (!names) return std::nullopt;
    return NeighborName{std::move(names->first), std::move(names->second), isFemale(world, neighborId)};
}

LotLife::ZoraName LotLife::zoraName(std::int16_t id) const {
    const World& world = simulation->world();
    const SimObject* zora = world.find(id);
    if (!zora) return {};
    ZoraName name;
    name.title = personValue(*zora, person_data::kTitle);
    // The names of the neighbor come first. A person without a neighbor, or whose names can't be
    // found, shows the catalog name of its type as first name and no last name; the title is
    // filled in either way.
    if (const std::int16_t neighbor = neighborOf(world, zora))
        if (std::optional<NeighborName> named = neighborName(neighbor)) {
            name.first = std::move(named->first);
            name.last = std::move(named->last);
            return name;
        }
    name.first = objectName(wrn::sim::guidOf(*zora));
    return name;
}

// String 0 of the type's text set is its name. An unknown GUID or a missing string gives an empty
// name.
std::string LotLife::objectName(std::uint32_t guid) const {
    wrn::sim::CodeSource& code = simulation->code();
    const wrn::sim::ObjectType* type = code.objectType(guid);
    return type ? catalogText(code, *type, catalogSet(*type), 0).value_or("") : std::string();
}

// The inventory belongs to the neighbor, not to the object on the lot, so anything that stands for
// no neighbor gives nullptr.
wrn::sim::Inventory* LotLife::ownInventory(std::int16_t id) const {
    World& world = simulation->world();
    const std::int16_t neighbor = neighborOf(world, world.find(id));
    return neighbor != 0 ? world.inventory(wrn::sim::inventory_kind::kNeighbor, neighbor) : nullptr;
}

// Puts tokens with the same GUID into one row with a count, in the order they are first met:
// tokens A, B, A become A with 2 and B with 1.
std::vector<LotLife::InventoryObject> LotLife::inventoryObjects(std::int16_t id) const {
    std::vector<InventoryObject> objects;
    const wrn::sim::Inventory* inventory = ownInventory(id);
    if (!inventory) return objects;
    for (const std::shared_ptr<wrn::sim::InventoryToken>& token : inventory->singularTokens) {
        // Only the low three bits tell the kind: flags of 9 pass, since 9 & 7 is 1. A memory has
        // both low bits set, which makes 3 or 7, so it never counts as an object.
        if (!token || (token->flags & 0x7) != kObjectTokenKind) continue;
        auto same = [&](const InventoryObject& object) { return object.guid == token->guid; };
        if (auto found = std::find_if(objects.begin(), objects.end(), same); found != objects.end())
            ++found->count;
        else
            objects.push_back({token->guid, 1});
    }
    return objects;
}

// Asks for a token that has values, so an empty one with the same GUID doesn't hide a later one
// and front() has something to read. A stored -1 comes back as 65535.
std::optional<std::uint16_t> LotLife::inventoryValue(std::int16_t id, std::uint32_t guid) const {
    const wrn::sim::Inventory* inventory = ownInventory(id);
    const wrn::sim::InventoryToken* token = inventory ? firstToken(*inventory, guid, true) : nullptr;
    if (!token) return std::nullopt;
    return static_cast<std::uint16_t>(token->properties.front());
}

// Unlike inventoryValue, this stops at the first token with the GUID even if it has no values. An
// empty list can thus mean either no token or a token without values.
std::vector<std::uint16_t> LotLife::inventoryValues(std::int16_t id, std::uint32_t guid) const {
    const wrn::sim::Inventory* inventory = ownInventory(id);
    const wrn::sim::InventoryToken* token = inventory ? firstToken(*inventory, guid, false) : nullptr;
    if (!token) return {};
    return {token->properties.begin(), token->properties.end()};
}

// Looks at counted tokens only; a singular token with the same GUID doesn't make this true.
bool LotLife::hasCountedToken(std::int16_t id, std::uint32_t guid) const {
    const wrn::sim::Inventory* inventory = ownInventory(id);
    if (!inventory) return false;
    return std::any_of(inventory->countedTokens.begin(), inventory->countedTokens.end(),
                       [guid](const auto& token) { return token && token->guid == guid; });
}

std::vector<LotLife::Relationship> LotLife::relationships(std::int16_t id) const {
    const World& world = simulation->world();
    const SimObject* zora = world.find(id);
    const std::int16_t self = neighborOf(world, zora);
    // The order of the two tests matters: self is 0 when the Zora is missing, so the pointer is
    // read only when it is set. A person whose family word is 0 gets no rows.
    if (self == 0 || personValue(*zora, person_data::kFamily) == 0) return {};
    // The household is given as object ids and the rows are by neighbor, so the members are
    // translated first. Members not found on the lot drop out.
    std::set<std::int16_t> household;
    for (const std::int16_t member : simulation->household())
        if (const std::int16_t neighbor = neighborOf(world, world.find(member))) household.insert(neighbor);
    const std::set<std::int16_t> present = neighborsOnLot(world);
    std::vector<Relationship> shown;
    for (const std::int16_t other : world.neighborRelationshipTargets(self)) {
        // Targets that are the person itself, or that the neighborhood has no record of, get no
        // row.
        if (other == self || !world.neighbor(other)) continue;
        const std::vector<std::int32_t>* values = world.neighborRelationshipIfAny(self, other);
        // A relationship may have no values or fewer than asked for; those missing read as 0.
        auto value = [values](std::size_t i) { return values && i < values->size() ? (*values)[i] : 0; };
        Relationship row;
        row.other = other;
        for (std::size_t i = 0; i < row.values.size(); ++i)
            row.values[i] = static_cast<std::int16_t>(value(i));
        // Tested on the whole 32-bit value, since 65536 cut to 16 bits for the row would read as
        // 0.
        row.fourthSet = value(3) != 0;
        // Only the lowest bit counts: a tenth value of 5 sets this, 4 doesn't.
        row.tenthBit = (value(9) & 1) != 0;
        row.onLot = present.contains(other);
        row.household = household.contains(other);
        // A neighbor who is on the lot is read from the live data, so an age that has changed
        // during play shows here before it is saved.
        const std::vector<std::int16_t>* data = neighborData(world, other, row.onLot);
        row.species = valueOf(data, person_data::kSpecies);
        row.age = valueOf(data, person_data::kAge);
        row.female = valueOf(data, person_data::kFemale) == 1;
        row.outOfFriendCounts = (valueOf(data, person_data::kFriendCounts) & 1) != 0;
        shown.push_back(row);
    }
    return shown;
}

// Goes through the tokens from the back, so the one stored last comes first.
std::vector<LotLife::Memory> LotLife::memories(std::int16_t id) const {
    std::vector<Memory> shown;
    const wrn::sim::Inventory* inventory = ownInventory(id);
    if (!inventory) return shown;
    const World& world = simulation->world();
    wrn::sim::CodeSource& code = simulation->code();
    for (auto it = inventory->singularTokens.rbegin(); it != inventory->singularTokens.rend(); ++it) {
        const wrn::sim::InventoryToken* token = it->get();
        if (!token || (token->flags & kMemoryFlags) != kMemoryFlags || token->properties.size() < kMemoryValues)
            continue;
        const wrn::sim::ObjectType* type = code.objectType(token->guid);
        // The flags alone don't make a memory; its type must be known and of the memory kind too.
        if (!type || wrn::sim::definitionWord(type->definition, wrn::sim::kKindWord) != kMemoryKind) continue;
        Memory memory;
        memory.guid = token->guid;
        memory.typeGuid = wrn::sim::guidOf(*type);
        // The subject's GUID is stored as two 16-bit halves, low half first: 0x8001 and 0x0002
        // give 0x00028001. The casts to unsigned stop a negative low half from filling the upper
        // bits with ones.
        memory.subjectGuid = static_cast<std::uint16_t>(token->properties[5]) |
                             static_cast<std::uint32_t>(static_cast<std::uint16_t>(token->properties[6])) << 16;
        // The subtraction wraps in 16 bits, so one comparison tests a range: 4, 5 and 6 become 0,
        // 1 and 2 and give false, 7 becomes 3 and gives true, and 3 becomes 65535 and gives true.
        memory.flag = static_cast<std::uint16_t>(token->properties[0] - 4) > 2;
        bool female = false;
        // If the subject's type is unknown the name stays empty, and $Subject vanishes from the
        // texts.
        if (const wrn::sim::ObjectType* subject = code.objectType(memory.subjectGuid)) {
            const std::string first = catalogText(code, *subject, catalogSet(*subject), 0).value_or("");
            if (wrn::sim::isPerson(subject->definition)) {
                memory.subjectNeighbor = world.neighborWithGuid(memory.subjectGuid);
                // For a person, string 0 is the first name and string 2 the last; other subjects
                // use string 0 alone.
                memory.subjectName = first + " " + catalogText(code, *subject, catalogSet(*subject), 2).value_or("");
                female = memory.subjectNeighbor != 0 && isFemale(world, memory.subjectNeighbor);
            } else {
                memory.subjectName = first;
            }
        }
        const std::uint16_t set = catalogSet(*type);
        auto text = [&](std::size_t index) {
            // The text set after the type's own holds the wording for a female subject. Where it
            // has no text for this index, the type's own set is used.
            const auto second = static_cast<std::uint16_t>(set + 1);
            std::string chosen = female ? catalogText(code, *type, second, index).value_or("") : std::string();
            if (chosen.empty()) chosen = catalogText(code, *type, set, index).value_or("");
            replaceAll(chosen, "$Subject", memory.subjectName);
            return chosen;
        };
        memory.text = text(0);
        memory.secondText = text(1);
        shown.push_back(std::move(memory));
    }
    return shown;
}

// Holds or releases one want or fear and keeps the number of holds within the neighbor's limit by
// releasing the oldest. Wants and fears share that limit, which is why both lists are fetched
// whichever one was clicked.
void LotLife::toggleHold(std::int16_t id, std::uint64_t index, bool fear) {
    World& world = simulation->world();
    const std::int16_t neighbor = neighborOf(world, world.find(id));
    if (neighbor == 0) return;
    std::vector<Want>& list = fear ? world.neighborFears(neighbor) : world.neighborWants(neighbor);
    // An id of 0 marks a slot with nothing in it to hold.
    if (index >= list.size() || list[index].id == 0) return;
    std::vector<Want>& heldWants = world.neighborWants(neighbor);
    std::vector<Want>& heldFears = world.neighborFears(neighbor);
    auto listOf = [&](std::uint8_t kind) -> std::vector<Want>& { return kind == 0 ? heldWants : heldFears; };

    // The first time a neighbor comes up, the queue is filled from what is already locked, wants
    // before fears in list order, as the lists don't tell which was held first. Without this,
    // those holds would not count toward the limit.
    auto [entry, made] = holds.try_emplace(neighbor);
    std::deque<Hold>& queue = entry->second;
    if (made)
        for (const std::uint8_t kind : {std::uint8_t{0}, std::uint8_t{1}})
            for (const Want& want : listOf(kind))
                if (locked(want)) queue.push_back({kind, want.id});

    Want& chosen = list[index];
    chosen.closingByte ^= wrn::sim::want_flags::kLocked;
    // A hold is remembered by kind and id, not by its place in the list, so it still fits after
    // the list is reordered.
    const Hold hold{static_cast<std::uint8_t>(fear ? 1 : 0), chosen.id};
    auto stillHeld = [&](const Hold& kept) {
        const std::vector<Want>& wants = listOf(kept.kind);
        return std::any_of(wants.begin(), wants.end(),
                           [&](const Want& want) { return want.id == kept.id && locked(want); });
    };
    // Drops the clicked want's earlier entry, so that a release leaves the queue and a new hold
    // goes to its end. Holds whose want has gone or was unlocked elsewhere are dropped too, or
    // they would use up the limit.
    std::erase_if(queue, [&](const Hold& kept) { return kept == hold || !stillHeld(kept); });

    const std::string what = fear ? "a fear" : "a want";
    if (!locked(chosen)) {
        step("released " + what);
        return;
    }
    queue.push_back(hold);
    // A limit below 0 read from the neighborhood counts as none.
    const auto limit = static_cast<std::size_t>(std::max(wantSlots(id).holdLimit, 0));
    // With a limit of 2 and A and B held, holding C releases A and leaves B and C. A limit of 0
    // empties the queue, the new hold included.
    while (!queue.empty() && queue.size() > limit) {
        const Hold oldest = queue.front();
        // The lock bit is cleared in the list itself; removing only the queue entry would leave
        // the want held.
        for (Want& want : listOf(oldest.kind))
            if (want.id == oldest.id) want.closingByte &= static_cast<std::uint8_t>(~wrn::sim::want_flags::kLocked);
        queue.pop_front();
        step("released the oldest hold");
    }
    step("held " + what);
}

std::optional<wrn::tga::Pixels> LotLife::portrait(std::int16_t id) const {
    const SimObject* zora = simulation->world().find(id);
    if (!zora) return std::nullopt;
    // The age word selects which image to show; an age without one gives no portrait.
    const std::optional<std::uint32_t> instance = wrn::content::portraitImage(personValue(*zora, person_data::kAge));
    if (!instance) return std::nullopt;
    // A picture that can't be read shows as none, as a missing one does.
    try {
        const std::vector<std::uint8_t> image = simulation->zoraImage(id, *instance);
        if (image.empty()) return std::nullopt;
        return wrn::image::decode(image, kPortraitSide);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Tells where the picture is, as file and instance, and doesn't decode it. The age comes from the
// saved person data, even while the neighbor is on the lot.
std::optional<LotLife::PortraitFile> LotLife::neighborPortrait(std::int16_t neighborId) {
    const wrn::sim::SavedNeighbor* neighbor = simulation->world().neighbor(neighborId);
    if (!neighbor || neighbor->personData.empty()) return std::nullopt;
    const std::optional<std::uint32_t> instance =
        wrn::content::portraitImage(valueOf(&neighbor->personData, person_data::kAge));
    const std::optional<std::filesystem::path> file = simulation->characterFile(neighborId);
    if (!instance || !file) return std::nullopt;
    std::error_code failed;
    // The error code form doesn't throw when the file's time can't be read; such a file is simply
    // read again below.
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(*file, failed);
    auto found = characterFilePictures.find(*file);
    // The file's index is read again when it is new here, when its write time has changed, or when
    // the time is unknown. The test for a missing entry must come first, since the last one looks
    // into the entry.
    if (found == characterFilePictures.end() || failed || found->second.first != written)
        found = characterFilePictures.insert_or_assign(*file, std::pair{written, pictureInstances(*file)}).first;
    if (!found->second.second.contains(*instance)) return std::nullopt;
    return PortraitFile{*file, *instance};
}

// Serves neighbors that have no character file and so get nothing from neighborPortrait; their
// picture comes from the assets, under the group of their object type.
std::optional<wrn::tga::Pixels> LotLife::npcPortrait(std::int16_t neighborId) {
    const wrn::sim::SavedNeighbor* neighbor = simulation->world().neighbor(neighborId);
    if (!neighbor || neighbor->personData.empty() || simulation->characterFile(neighborId)) return std::nullopt;
    // A stored empty picture is an answer too, so a neighbor without a portrait isn't searched for
    // again.
    if (const auto found = npcPortraits.find(neighborId); found != npcPortraits.end()) return found->second;
    std::optional<wrn::tga::Pixels> picture;
    const std::optional<std::uint32_t> instance =
        wrn::content::portraitImage(valueOf(&neighbor->personData, person_data::kAge));
    const wrn::sim::ObjectType* type = simulation->code().objectType(neighbor->guid);
    if (instance && type) {
        // Only neighbors' pictures are wanted here: a damaged one gives none, like a missing one.
        try {
            std::optional<std::vector<std::uint8_t>> bytes;
            {
                // The inner block ends before decoding, so the assets have their former character
                // back as soon as the bytes are read, or when the read throws.
                const CharacterKept kept(assets);
                assets.useCharacterGroup(type->group);
                bytes = assets.byKey({wrn::sim::kImageType, type->group, *instance, 0});
            }
            if (bytes) picture = wrn::image::decode(*bytes, kPortraitSide);
        } catch (const std::exception&) {
            picture.reset();
        }
    }
    // Reached after a failure as well, which stores the empty result for the next call.
    return npcPortraits.emplace(neighborId, std::move(picture)).first->second;
}

} // namespace app
