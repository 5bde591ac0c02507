/*
 * Places the lot's Zora and the objects they hold. Each object of the person kind is matched by
 * GUID to a character file, its saved words give position, direction and storey, and the functions
 * in makers.zora supply the look, poses, slots and the built actor. Objects that were already
 * shown are then moved onto the joint of the Zora that holds them, directly or through other
 * containers. This needs shownObjects and their scene instances to exist first, and the actor must
 * be complete before it is moved into the scene.
 */
#include "content/lot/storey_levels.h"
#include "content/nhood/neighborhood_folders.h"
#include "diag/log.h"
#include "formats/code/objd.h"
#include "formats/objects/object_type_table.h"
#include "formats/package/dbpf_package.h"
#include "scene/lot/lot_scene.h"
#include "scene/lot/saved_words.h"
#include "scene/zora/slot_bones.h"
#include "scene/zora/standing_poses.h"

#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>

namespace wrn::scene::lotscene {

namespace {

constexpr std::uint32_t kObjdType = 0x4F424A44;
constexpr float kLotEdge = 256;
constexpr double kEighth = std::numbers::pi / 4;
constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr int kMostDepth = 9; // an object reaches its Zora through at most eight containers in between

bool onLot(float v) { return v >= 0 && v <= kLotEdge; } // not a number is off

using CharacterTable = std::map<std::uint32_t, std::filesystem::path>;

// Each character file keyed by the GUID of its first definition; of two files with one GUID the first keeps it.
CharacterTable characterTable(const std::vector<std::filesystem::path>& files) {
    CharacterTable table;
    for (const std::filesystem::path& file : files) {
        // Caught per file, so one unreadable file costs only its own entry.
        try {
            dbpf::Package package(file);
            for (const dbpf::IndexEntry& entry : package.entries) {
                if (entry.key.type != kObjdType) continue;
                table.emplace(objd::parse(package.read(entry)).guid(), file);
                // Later definitions in the same file are ignored, so a file has at most one GUID
                // in the table.
                break;
            }
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("lot: an object file that can't be read is left out: ") + error.what());
        }
    }
    return table;
}

// The assets' current character file is put back however a Zora's build ends.
class CharacterGroupsKept {
public:
    // Copies both groups on construction, so it has to be created before useCharacterFile changes
    // them.
    explicit CharacterGroupsKept(Assets& assets)
        : assets(assets), group(assets.characterGroup), sceneGroup(assets.sceneCharacterGroup) {}
    ~CharacterGroupsKept() {
        assets.characterGroup = group;
        assets.sceneCharacterGroup = sceneGroup;
    }
    // A copy would put the groups back a second time, when its own life ends.
    CharacterGroupsKept(const CharacterGroupsKept&) = delete;
    CharacterGroupsKept& operator=(const CharacterGroupsKept&) = delete;

private:
    Assets& assets;
    std::optional<std::uint32_t> group;
    std::optional<std::uint32_t> sceneGroup;
};

// Gives -1 for an empty bone name or an actor without a rig.
int jointOf(const Actor& actor, const std::string& bone) {
    return bone.empty() || !actor.rig ? -1 : actor.rig->find(bone);
}

// Keeps one entry per bone, -1 included, so a position in the result is still the slot number.
std::vector<int> slotJoints(const Actor& actor, const std::vector<std::string>& bones) {
    std::vector<int> joints;
    joints.reserve(bones.size());
    for (const std::string& bone : bones)
        joints.push_back(jointOf(actor, bone));
    return joints;
}

// Which joint of the Zora holds an object, through the containers between. Answers are kept with the number of
// containers still to go, so an answer doesn't depend on which object asked first.
class HeldBy {
public:
    using Ask = std::function<int(std::int16_t slot)>; // the joint of one of the Zora's slots

    HeldBy(const content::Lot& lot, std::uint32_t zora, Ask slotJoint) : zora(zora), slotJoint(std::move(slotJoint)) {
        // Stores pointers into the lot's objects, so the lot must outlive this object and its list
        // must not change meanwhile.
        for (const content::LotObject& object : lot.objects)
            objects[object.instance] = &object;
    }

    // No value means the object isn't held by this Zora within the limit. A value of -1 means it
    // is held, but no joint is known for the slot.
    std::optional<int> operator()(std::uint32_t id) {
        bool cut = false;
        return ask(id, 0, cut);
    }

private:
    struct Answer {
        int joint = -1;
        int below = 0; // containers between the asked object and the Zora
    };

    // Follows the containers upwards, one depth per step. The depth limit also ends a loop of
    // containers: two objects that name each other stop at depth 9. It sets cut, which tells the
    // callers that the search was broken off and proves nothing about the object.
    std::optional<int> ask(std::uint32_t id, int depth, bool& cut) {
        if (id == zora) return -1;
        if (depth >= kMostDepth) {
            cut = true;
            return std::nullopt;
        }
        auto known = answers.find(id);
        if (known == answers.end()) {
            const std::optional<Answer> answer = find(id, depth, cut);
            // A search broken off by the limit isn't remembered, because the same object asked
            // from a smaller depth may still succeed. Chains that really end without reaching the
            // Zora are stored as having no answer.
            if (!answer && cut) return std::nullopt;
            known = answers.emplace(id, answer).first;
        }
        if (!known->second) return std::nullopt;
        // Matters for remembered answers: one with 5 containers below it is good at depth 3 (8 in
        // all) but not at depth 4 (9).
        if (depth + known->second->below >= kMostDepth) {
            cut = true; // asked from nearer the Zora it would reach
            return std::nullopt;
        }
        return known->second->joint;
    }

    std::optional<Answer> find(std::uint32_t id, int depth, bool& cut) {
        auto found = objects.find(id);
        if (found == objects.end()) return std::nullopt;
        const SavedWords words = SavedWords::of(found->second->saved);
        if (words.container <= 0) return std::nullopt;
        const auto container = static_cast<std::uint32_t>(words.container);
        if (container == zora) return Answer{slotJoint(words.slot), 0};
        if (!ask(container, depth + 1, cut)) return std::nullopt;
        // The entry is there: ask returned a value for a container other than the Zora, and it
        // does so only from a stored answer.
        const Answer& above = *answers.at(container);
        // The joint is passed down unchanged, so everything in a container hangs on the joint that
        // holds the outermost one.
        return Answer{above.joint, above.below + 1};
    }

    std::uint32_t zora;
    Ask slotJoint;
    std::unordered_map<std::uint32_t, const content::LotObject*> objects{}; // a later one of an id wins
    std::unordered_map<std::uint32_t, std::optional<Answer>> answers{};
};

} // namespace

ZoraParts landedZoraParts() {
    ZoraParts parts;
    parts.look = [](Assets& assets, const ZoraParts::Path& file) { return zoraLook(assets, file); };
    parts.idle = [](Assets& assets, unsigned age, unsigned species) { return standingIdle(assets, age, species); };
    parts.standingPose = [](Assets& assets, unsigned age, unsigned species) {
        return standingPose(assets, age, species);
    };
    parts.slotBones = [](Assets& assets, const ZoraParts::Path& file, bool targetSlots) {
        return zoraSlotBones(assets, file, targetSlots);
    };
    parts.slotBone = [](Assets& assets, const ZoraParts::Path& file, std::size_t slot) {
        return zoraSlotBone(assets, file, slot);
    };
    parts.build = [](SceneBuilder& builder, RigLibrary& rigs, const ZoraLook& look, const Transform& place, int level,
                     const std::string& prefix, const std::string& idle, std::vector<Transform>& joints) {
        return buildZora(builder, rigs, look, place, level, prefix, idle, joints);
    };
    return parts;
}

void LotSceneBuilder::placeZora() {
    std::vector<const content::LotObject*> persons;
    for (const content::LotObject& object : lot.objects)
        if (object.type && object.type->kind == objt::kPersonKind) persons.push_back(&object);
    // Leaves before the neighborhood's character files are opened, which a lot without persons
    // doesn't need.
    if (persons.empty()) return;
    const CharacterTable files = characterTable(content::characterFiles(content::neighborhoodOfLot(lotFile)));
    const ZoraParts& parts = makers.zora;
    for (const content::LotObject* person : persons) {
        const SavedWords words = SavedWords::of(person->saved);
        auto file = files.find(person->type->guid);
        if (file == files.end() || !onLot(words.x) || !onLot(words.y)) {
            log(*person, file == files.end() ? "no character file" : "off the lot", "");
            continue;
        }
        // Made anew for each Zora and destroyed at the end of its pass, also when building throws,
        // so no Zora's file stays current for the code that runs afterwards.
        CharacterGroupsKept kept(assets);
        assets.useCharacterFile(file->second);
        const ZoraLook look = parts.look(assets, file->second);
        const int storey = content::gridLevel(lot, words.storey);
        const float z = heights.tile(storey, words.x, words.y);
        // Directions are eighths of a turn, counted against the angle and offset by a quarter
        // turn: 0 gives 90 degrees, 2 gives 0 and 4 gives -90.
        const auto turn = static_cast<float>(words.direction * -kEighth + kQuarterTurn);
        const std::string idle = parts.idle(assets, look.age, look.species);
        std::vector<Transform> joints;
        Actor actor = parts.build(builder, rigs, look, Transform::at(words.x, words.y, z, turn), storey,
                                  std::to_string(person->instance), idle, joints);
        actor.id = static_cast<int>(person->instance);
        actor.standingPose = parts.standingPose(assets, look.age, look.species);
        actor.heightAt = builder.scene.heightAt;
        // Looks bones up in the actor's rig, so it has to come after the build.
        actor.slots = slotJoints(actor, parts.slotBones(assets, file->second, false));
        actor.typeFourSlots = slotJoints(actor, parts.slotBones(assets, file->second, true));
        // Must run before the actor is moved into the scene, since it fills actor.held. It also
        // needs the joint transforms that build returned.
        holdByZora(*person, file->second, actor, joints);
        builder.scene.actors.push_back(std::move(actor));
        ++stats.zora;
        log(*person, "placed", file->second.filename().string());
    }
}

// Moves each shown object held by this Zora to its joint and records it in actor.held. Containers
// in between add no offset of their own: a tray in a hand slot and a cup on that tray both get the
// joint's transform.
void LotSceneBuilder::holdByZora(const content::LotObject& zora, const std::filesystem::path& characterFile,
                                 Actor& actor, const std::vector<Transform>& jointTransforms) {
    HeldBy heldBy(lot, zora.instance, [&](std::int16_t slot) {
        return slot < 0 ? -1 : jointOf(actor, makers.zora.slotBone(assets, characterFile, std::size_t(slot)));
    });
    for (Shown& shown : shownObjects) {
        // Skips objects with no container early, without asking heldBy.
        if (SavedWords::of(shown.object->saved).container < 1) continue;
        const std::optional<int> joint = heldBy(shown.object->instance);
        if (!joint) continue;
        const int j = *joint;
        // A held object without a usable joint is placed at the Zora's own transform and is still
        // listed as held, with the joint index as found.
        const bool onJoint = j >= 0 && std::size_t(j) < jointTransforms.size();
        shown.place = onJoint ? actor.world * jointTransforms[std::size_t(j)] : actor.world;
        // The shown record and its scene instance must agree, so both get the new transform.
        builder.scene.instances.at(shown.instance).transform = shown.place;
        actor.held.push_back({shown.instance, j, Transform{}});
    }
}

} // namespace wrn::scene::lotscene
