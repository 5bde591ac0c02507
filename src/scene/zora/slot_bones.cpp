/*
 * Joins three records to learn which bone each slot hangs on: the object definition gives the slot
 * table's number, the table's entries give name indexes, and a string list turns those into bone
 * names. The records come either from a character's own package file or, by GUID, from the loaded
 * assets, and both paths end in slotBonesOf. The public functions turn standard exceptions from
 * reading or parsing into an empty result.
 */
#include "scene/zora/slot_bones.h"

#include "formats/code/objd.h"
#include "formats/code/slot.h"
#include "formats/code/str.h"
#include "formats/package/dbpf_package.h"
#include "scene/assets/assets.h"
#include "sim/slots/slot_joints.h"
#include "sim/slots/slot_target.h"

#include <cstdint>
#include <exception>
#include <optional>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kObjd = 0x4F424A44;
constexpr std::uint32_t kBhav = 0x42484156;
constexpr std::uint32_t kSlot = 0x534C4F54;
constexpr std::uint32_t kStrings = 0x53545223;
constexpr std::uint32_t kSlotNames = 144;
constexpr std::size_t kSlotTableField = 20;
// A person's character file without slot names of its own takes those of this object.
constexpr unsigned kPersonTemplate = 0x7FD96B54;
constexpr std::uint16_t kContainerSlot = 0;
constexpr std::uint16_t kTargetSlot = 4;

// A definition too short to hold the field gives 0, and the table is then looked up under that
// number.
std::uint32_t slotTableOf(const objd::ObjectDefinition& definition) {
    return definition.words.size() > kSlotTableField ? definition.words[kSlotTableField] : 0;
}

// The first name of the slot's text, as the simulation splits it, so both agree on a slot's joint.
std::string boneName(const std::vector<std::string>& names, std::uint32_t stored) {
    // The signed cast turns a stored 0xFFFFFFFF into -1, so the range check refuses it instead of
    // indexing with it.
    const auto index = static_cast<std::int32_t>(stored);
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return {};
    return sim::slotJointNames(names[static_cast<std::size_t>(index)]).front();
}

// The position in the result counts slots of the wanted type alone. A container slot that is no
// bone slot still adds an empty string: of three container slots with the second boneless, the
// list is {first, "", third}, and slot 2 still finds its own bone.
std::vector<std::string> slotBonesOf(const slot::Slots& slots, const std::vector<std::string>& names,
                                     bool targetSlots) {
    std::vector<std::string> bones;
    for (const slot::Entry& entry : slots.entries) {
        if (targetSlots && entry.type == kTargetSlot) bones.push_back(boneName(names, entry.bone));
        if (!targetSlots && entry.type == kContainerSlot)
            bones.push_back(sim::isBoneSlot(entry) ? boneName(names, entry.bone) : std::string{});
    }
    return bones;
}

// What one pass over a character file's index turns up; an absent record stays nullopt.
struct CharacterEntries {
    std::optional<dbpf::IndexEntry> definition{};
    std::optional<dbpf::IndexEntry> names{};
    bool hasBehaviour = false;
};

// Where several entries match, the last one in the package's index wins.
CharacterEntries entriesOf(const dbpf::Package& package) {
    CharacterEntries found;
    for (const dbpf::IndexEntry& entry : package.entries) {
        if (entry.key.type == kObjd) found.definition = entry;
        if (entry.key.type == kStrings && entry.key.instance == kSlotNames) found.names = entry;
        if (entry.key.type == kBhav) found.hasBehaviour = true;
    }
    return found;
}

// Only type and instance are compared, so the group of the entry plays no part in the match.
std::optional<dbpf::IndexEntry> lastSlotTable(const dbpf::Package& package, std::uint32_t instance) {
    std::optional<dbpf::IndexEntry> found;
    for (const dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type == kSlot && entry.key.instance == instance) found = entry;
    return found;
}

// The slot table has to come from the file itself, while the names may be borrowed from the
// template object. Without a definition there is no table number to look for, hence the early
// return.
std::vector<std::string> characterSlotBones(Assets& assets, const std::filesystem::path& file, bool targetSlots) {
    dbpf::Package package(file);
    const CharacterEntries entries = entriesOf(package);
    if (!entries.definition) return {};
    const objd::ObjectDefinition definition = objd::parse(package.read(*entries.definition));
    const std::optional<dbpf::IndexEntry> slots = lastSlotTable(package, slotTableOf(definition));
    std::vector<std::string> names;
    if (entries.names) {
        names = str::parse(package.read(*entries.names)).textsFor(1);
    } else {
        // A file with behaviour of its own but no slot names is not a plain person.
        if (entries.hasBehaviour) return {};
        // Only the names come from the template's group; the indexes into them are still those of
        // the file's own slot table.
        const std::optional<unsigned> group = assets.objectGroup(kPersonTemplate);
        if (!group) return {};
        names = assets.objectStrings(*group, kSlotNames);
    }
    if (!slots) return {};
    return slotBonesOf(slot::parse(package.read(*slots)), names, targetSlots);
}

// Puts the assets' character setting back however the call ends.
class CharacterSettingKept {
public:
    // Copies both settings as they are at construction, so it must be made before the setting is
    // changed.
    explicit CharacterSettingKept(Assets& assets)
        : assets_(assets), group_(assets.characterGroup), sceneGroup_(assets.sceneCharacterGroup) {}
    // A copy would write the old setting back a second time, at the end of its own life.
    CharacterSettingKept(const CharacterSettingKept&) = delete;
    CharacterSettingKept& operator=(const CharacterSettingKept&) = delete;
    ~CharacterSettingKept() {
        assets_.characterGroup = group_;
        assets_.sceneCharacterGroup = sceneGroup_;
    }

private:
    // Held by reference, so the assets must outlive this object.
    Assets& assets_;
    std::optional<std::uint32_t> group_;
    std::optional<std::uint32_t> sceneGroup_;
};

} // namespace

// The catch also covers failures while the names are borrowed from the assets, not just those of
// the file.
std::vector<std::string> zoraSlotBones(Assets& assets, const std::filesystem::path& characterFile, bool targetSlots) {
    try {
        return characterSlotBones(assets, characterFile, targetSlots);
    } catch (const std::exception&) {
        return {};
    }
}

// Each call opens and parses the file again; to look up several slots, take the list from
// zoraSlotBones once and index that.
std::string zoraSlotBone(Assets& assets, const std::filesystem::path& characterFile, std::size_t slot) {
    const std::vector<std::string> bones = zoraSlotBones(assets, characterFile, false);
    return slot < bones.size() ? bones[slot] : std::string{};
}

// Unlike a character file, an object without slot names borrows none from the template and gives
// an empty list.
std::vector<std::string> npcSlotBones(Assets& assets, unsigned guid, bool targetSlots) {
    try {
        const objd::ObjectDefinition* definition = assets.objectDefinition(guid);
        const std::optional<unsigned> group = assets.objectGroup(guid);
        if (!definition || !group) return {};
        // Declared inside the try block, so the setting is back in place on the early return below
        // and before the catch runs.
        const CharacterSettingKept kept(assets);
        assets.useCharacterGroup(*group);
        // The table is looked up in the object's own group, under the number its definition holds.
        const std::optional<Assets::Bytes> slots = assets.byKey({kSlot, *group, slotTableOf(*definition), 0});
        const std::vector<std::string> names = assets.objectStrings(*group, kSlotNames);
        if (!slots || names.empty()) return {};
        return slotBonesOf(slot::parse(*slots), names, targetSlots);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace wrn::scene
