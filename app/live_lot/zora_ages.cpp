/*
 * Gives Zora new bodies and new clothes while the lot runs, in two stages. First buildAgeData and
 * buildOutfit answer the simulation: they prepare age data by neighbor id, in agedLooks and
 * workingOutfits, and return the resource keys of what is worn. Later the frame steps find objects
 * with pendingAge or outfitPending set and swap the parts of their scene actors. When something
 * can't be built, a Zora generally keeps what it has, and exceptions are logged rather than passed
 * on. The pending marks last until a step handles them, so the two stages needn't fall in the same
 * frame.
 */
#include "app/live_lot/lot_life.h"
#include "app/live_lot/zora_looks.h"

#include "diag/log.h"
#include "formats/code/propset.h"
#include "scene/actors/zora_actors.h"
#include "scene/zora/slot_bones.h"
#include "scene/zora/standing_poses.h"
#include "sim/core/sim_object.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace app {
namespace {

using wrn::scene::Actor;
using wrn::scene::AgeData;
using wrn::scene::Scene;
using wrn::scene::ZoraLook;
using wrn::sim::SimObject;

// These four are positions in a Zora's person data. The source GUID is split over two 16-bit
// fields, low half and high half.
constexpr std::size_t kOutfitCategoryField = 8;
constexpr std::size_t kOutfitSourceField = 105;
constexpr std::size_t kSourceGuidLow = 119;
constexpr std::size_t kSourceGuidHigh = 120;
constexpr std::uint32_t kEveryday = 1;
// Source values from 1 to this one are outfit numbers, not GUIDs; buildOutfit tells the two apart
// by this limit.
constexpr std::uint32_t kLastNumberedOutfit = 0x7FFF;
constexpr int kLastSimulatedId = 32767;

void warn(const std::string& text) { wrn::diag::write(wrn::diag::Level::warning, text); }

std::uint32_t currentCategoryFlag(const SimObject& zora) {
    return SimObject::OutfitChange::categoryFlag(static_cast<std::uint16_t>(personField(zora, kOutfitCategoryField)));
}

// Actor ids are ints but object ids are 16 bits wide. Ids that pass this test survive the cast to
// int16_t unchanged; without it, 65537 would turn into object 1.
bool simulatedId(int id) { return id >= 1 && id <= kLastSimulatedId; }

// Same skeleton: the same stretch and, joint by joint, the same names and parents.
bool sameSkeleton(const wrn::scene::Rig* made, const wrn::scene::Rig& worn) {
    // The sizes are compared first because std::equal is given no end for the second list. The
    // order of the joints counts too, since skinned parts address them by index.
    if (!made || made->stretch != worn.stretch || made->nodes.size() != worn.nodes.size()) return false;
    return std::equal(made->nodes.begin(), made->nodes.end(), worn.nodes.begin(),
                      [](const wrn::scene::Rig::Node& a, const wrn::scene::Rig::Node& b) {
                          return a.name == b.name && a.parent == b.parent;
                      });
}

// The joint of the same name in the new skeleton; -1 for a joint the old one didn't have or the new one lacks.
int jointAgain(int joint, const wrn::scene::Rig* old, const wrn::scene::Rig& now) {
    if (!old || joint < 0 || static_cast<std::size_t>(joint) >= old->nodes.size()) return -1;
    // Joints are matched by name because the same joint can have another index in the new
    // skeleton: joint 7 of the old one may be joint 9 of the new.
    return now.find(old->nodes[static_cast<std::size_t>(joint)].name);
}

} // namespace

// Builds the body data for newAge and returns the keys of the outfits it wears, or nothing if the
// Zora keeps its body. No state changes before ageUp has succeeded, so a failure leaves the
// earlier look in force.
std::optional<std::set<std::uint32_t>> LotLife::buildAgeData(const SimObject& zora, std::uint32_t newAge) {
    try {
        const std::int16_t neighborId = simulation->world().neighborIdOf(zora);
        const std::optional<std::filesystem::path> file =
            neighborId != 0 ? simulation->characterFile(neighborId) : std::nullopt;
        if (!file) {
            WRN_WARN_ONCE("Age: a Zora without a character file keeps its body");
            return std::nullopt;
        }
        const KeptCharacter kept(assets);
        std::optional<AgeData> source;
        // An earlier change goes before the character file, so a Zora that ages twice builds on
        // its first new body and not on the file's.
        if (const auto aged = agedLooks.find(neighborId); aged != agedLooks.end())
            source = aged->second;
        else
            source = wrn::scene::characterAgeData(assets, *file);
        if (!source) return std::nullopt;
        std::optional<AgeData> next =
            wrn::scene::ageUp(*source, newAge, wrn::scene::characterParts(*file), readyOutfitCatalog(), outfitRandom());
        if (!next) {
            WRN_WARN_ONCE("Age: a baby's, a pet's or a new young adult's body isn't built yet (PR-62)");
            return std::nullopt;
        }
        // Read before next is moved from on the following line.
        std::set<std::uint32_t> keys = wornOutfitKeys(*next);
        agedLooks.insert_or_assign(neighborId, std::move(*next));
        // Marks the neighbor for changedLooks, which reports only ids in this set.
        changedLookIds.insert(neighborId);
        // The working copy was made from the old age's data, and changedLook prefers it to
        // agedLooks. Left in place, it would dress the new body in the old look.
        workingOutfits.erase(neighborId);
        return keys;
    } catch (const std::exception& error) {
        warn(fmt::format("Zora {}: its new age can't be built: {}", zora.id, error.what()));
        return std::nullopt;
    }
}

// Puts an outfit on the neighbor's working copy and returns the keys then worn. The copy is kept
// between calls, so outfits put on one after another add up until a request asks to rebuild.
// sourceUsed tells whether an outfit was really put on.
std::optional<wrn::sim::World::BuiltOutfit> LotLife::buildOutfit(const SimObject& zora,
                                                                 const wrn::sim::World::OutfitBuildRequest& request) {
    try {
        const std::int16_t neighborId = simulation->world().neighborIdOf(zora);
        const std::optional<std::filesystem::path> file =
            neighborId != 0 ? simulation->characterFile(neighborId) : std::nullopt;
        if (!file) return std::nullopt;
        const KeptCharacter kept(assets);
        auto working = workingOutfits.find(neighborId);
        // A new copy starts from the committed look in agedLooks, or from the character file when
        // there is none.
        if (working == workingOutfits.end() || request.rebuild) {
            std::optional<AgeData> source;
            if (const auto aged = agedLooks.find(neighborId); aged != agedLooks.end())
                source = aged->second;
            else
                source = wrn::scene::characterAgeData(assets, *file);
            if (!source) return std::nullopt;
            working = workingOutfits.insert_or_assign(neighborId, wrn::scene::workingCopy(std::move(*source))).first;
        }
        AgeData& copy = working->second;
        wrn::sim::World::BuiltOutfit built;
        const std::uint32_t guid = request.sourceGuid;
        // Three cases: 0 puts nothing on and just returns the copy's keys, 1 to 0x7FFF only gives
        // a warning, and from 0x8000 up the value is looked up as a GUID.
        if (guid != 0 && guid <= kLastNumberedOutfit) {
            WRN_WARN_ONCE("Change Outfit: an outfit numbered in the neighborhood's age data isn't worn yet (PR-63)");
        } else if (guid != 0) {
            const std::vector<AgeData> outfits = outfitAgeData(guid);
            // picked points into outfits, which therefore has to stay alive until putOn is done.
            const AgeData* picked =
                wrn::scene::pickOutfit(outfits, wrn::propset::number(copy.properties, "age"),
                                       wrn::propset::number(copy.properties, "gender"), wrn::sim::guidOf(zora));
            if (picked) {
                // Problems with single parts are logged, but the outfit still counts as used.
                for (const std::string& problem : wrn::scene::putOn(copy, *picked))
                    wrn::diag::warnOnce("Change Outfit: " + problem, __FILE__, __LINE__);
                built.sourceUsed = true;
            }
        }
        // Commits the copy, so that later rebuilds and ageing start from this outfit. Without it
        // the change lives only in the working copy.
        if (request.remember) agedLooks[neighborId] = copy;
        built.keys = wornOutfitKeys(copy);
        return built;
    } catch (const std::exception& error) {
        warn(fmt::format("Zora {}: its outfit can't be built: {}", zora.id, error.what()));
        return std::nullopt;
    }
}

// Turns the outfit source stored in a Zora's person data into a pending outfit change. It only
// prepares data and sets marks; the actor changes when wearChangedOutfits runs.
void LotLife::dressFromSource(std::int16_t objectId) {
    SimObject* zora = simulation->world().find(objectId);
    if (!zora || !wrn::sim::isPerson(*zora)) return;
    const wrn::sim::PersonData& data = zora->ensurePersonData();
    const auto category = static_cast<std::uint16_t>(data[kOutfitCategoryField]);
    // Each half goes through uint16_t before it is widened, because a negative 16-bit value would
    // otherwise fill the upper bits with ones. A low half of -1 and a high half of 0x0012 give
    // 0x0012FFFF.
    const std::uint32_t source = static_cast<std::uint16_t>(data[kSourceGuidLow]) |
                                 std::uint32_t{static_cast<std::uint16_t>(data[kSourceGuidHigh])} << 16;
    if (source != 0) {
        const std::optional<wrn::sim::World::BuiltOutfit> built = buildOutfit(*zora, {.sourceGuid = source});
        // Marked as pending only when the source was really put on; otherwise the Zora keeps what
        // it wears.
        if (!built || !built->sourceUsed) return;
        zora->outfitChange = {.category = category, .sourceGuid = source};
        zora->outfitPending = true;
        return;
    }
    if (data[kOutfitSourceField] != 0)
        WRN_WARN_ONCE("a Zora's default outfit source (person data 0x69) isn't worn yet (PR-63)");
    // Dressed in what its age data holds for that category at the next outfit pass.
    if (SimObject::OutfitChange::categoryFlag(category) != kEveryday) {
        // No sourceGuid here: the change names just a category. Everyday wear is left unmarked.
        zora->outfitChange = {.category = category, .sourceGuid = std::nullopt};
        zora->outfitPending = true;
    }
}

namespace {

// The new age's body in the old actor's place: what it holds, where it stands and its height stay.
void putOnNewAge(LotLife& life, Scene& scene, std::size_t index, const SimObject& zora) {
    const std::int16_t neighborId = life.simulation->world().neighborIdOf(zora);
    const std::optional<std::filesystem::path> file =
        neighborId != 0 ? life.simulation->characterFile(neighborId) : std::nullopt;
    const auto aged = life.agedLooks.find(neighborId);
    // Needs a character file, an actor with a skeleton and the age data that buildAgeData
    // committed; without one of them the old body stays.
    if (!file || !scene.actors[index].rig || aged == life.agedLooks.end()) return;
    const KeptCharacter kept(life.assets);
    life.assets.useCharacterFile(*file);
    const ZoraLook look = wrn::scene::zoraLook(life.assets, aged->second, currentCategoryFlag(zora));
    sayLookProblems(zora.id, look);
    if (look.parts.empty()) return;
    // The new body is built aside, and the actor isn't touched until it is known to have a
    // skeleton, so an early return leaves the old one whole.
    Actor made = life.materials.zora(
        look, std::to_string(zora.id), scene.actors[index].world, scene.groundLevel + zora.level - 1,
        wrn::scene::standingIdle(life.assets, look.age, look.species), scene, life.freeInstanceSlots);
    if (!made.rig) {
        // The new parts already hold instances in the scene, which have to be given back when the
        // body isn't used.
        for (const Actor::Skinned& part : made.skinned)
            life.freeZoraInstance(scene, part.instance);
        return;
    }
    Actor& actor = scene.actors[index];
    // Freed before actor.skinned is replaced, since that list is what names the old instances.
    for (const Actor::Skinned& part : actor.skinned)
        life.freeZoraInstance(scene, part.instance);
    // Has to run before the skeletons are swapped: the old names come from actor.rig, and made.rig
    // is null once it has been moved.
    for (Actor::Held& held : actor.held)
        held.joint = jointAgain(held.joint, actor.rig.get(), *made.rig);
    actor.age = made.age;
    actor.gender = made.gender;
    actor.rig = std::move(made.rig);
    actor.idle = std::move(made.idle);
    actor.clips.clear();
    actor.skinned = std::move(made.skinned);
    actor.standingPose = wrn::scene::standingPose(life.assets, look.age, look.species);
    // The slots are resolved to joints of the new skeleton, so these two lines have to follow the
    // assignment of actor.rig.
    actor.slots = boneNodes(actor.rig.get(), wrn::scene::zoraSlotBones(life.assets, *file, false));
    actor.typeFourSlots = boneNodes(actor.rig.get(), wrn::scene::zoraSlotBones(life.assets, *file, true));
    life.keepZoraParts(zora.id, actor, false);
    life.ownAnimations.erase(static_cast<std::uint32_t>(zora.id));
    // Each id waits in the list once, even if the Zora ages again before takeAgedZora fetches it.
    if (std::find(life.agedZora.begin(), life.agedZora.end(), zora.id) == life.agedZora.end())
        life.agedZora.push_back(zora.id);
}

// The look of the category from the working copy, else the committed age data, else the file.
ZoraLook changedLook(LotLife& life, std::int16_t neighborId, const std::filesystem::path& file,
                     std::uint32_t category) {
    life.assets.useCharacterFile(file);
    if (const auto working = life.workingOutfits.find(neighborId); working != life.workingOutfits.end())
        return wrn::scene::zoraLook(life.assets, working->second, category);
    if (const auto aged = life.agedLooks.find(neighborId); aged != life.agedLooks.end())
        return wrn::scene::zoraLook(life.assets, aged->second, category);
    return wrn::scene::zoraLook(life.assets, file, category);
}

// The outfit's parts on the actor's own skeleton; one on another skeleton isn't worn.
void wearOutfit(LotLife& life, Scene& scene, std::size_t index, const SimObject& zora, std::uint32_t category) {
    const std::int16_t neighborId = life.simulation->world().neighborIdOf(zora);
    const std::optional<std::filesystem::path> file =
        neighborId != 0 ? life.simulation->characterFile(neighborId) : std::nullopt;
    if (!file || !scene.actors[index].rig) {
        WRN_WARN_ONCE("Change Outfit: a Zora without a character file keeps what it wears");
        return;
    }
    const KeptCharacter kept(life.assets);
    ZoraLook look = changedLook(life, neighborId, *file, category);
    // The picked face goes into the look before the parts are made from it, so that it survives a
    // change of clothes.
    life.wearPickedFace(neighborId, look);
    sayLookProblems(zora.id, look);
    if (look.parts.empty()) return;
    // No idle animation is named, because only the skinned parts of this actor are used; the old
    // actor keeps its own idle and clips.
    Actor made = life.materials.zora(look, std::to_string(zora.id), scene.actors[index].world,
                                     scene.groundLevel + zora.level - 1, "", scene, life.freeInstanceSlots);
    Actor& actor = scene.actors[index];
    // The new parts are bound to joints by index, so they fit the actor's skeleton only if both
    // have the same joints in the same order. Otherwise their instances are freed and the old
    // outfit stays.
    if (!sameSkeleton(made.rig.get(), *actor.rig)) {
        for (const Actor::Skinned& part : made.skinned)
            life.freeZoraInstance(scene, part.instance);
        WRN_WARN_ONCE("Change Outfit: an outfit on another skeleton isn't worn yet (PR-62)");
        return;
    }
    for (const Actor::Skinned& part : actor.skinned)
        life.freeZoraInstance(scene, part.instance);
    actor.skinned = std::move(made.skinned);
    // The skeleton is shared, so the joints are changed on a copy which then replaces it; other
    // holders of the old one see no change.
    auto rig = std::make_shared<wrn::scene::Rig>(*actor.rig);
    wrn::scene::wearPartJoints(*rig, look);
    actor.rig = std::move(rig);
    life.keepZoraParts(zora.id, actor, false);
    // Unlike a new age, which erases this entry, an outfit keeps it and resets just the level last
    // lit, to -1.
    life.ownAnimations[static_cast<std::uint32_t>(zora.id)].lastRelitLevel = -1;
}

} // namespace

void LotLife::buildNewAges(Scene& scene) {
    for (std::size_t index = 0; index < scene.actors.size(); ++index) {
        const int id = scene.actors[index].id;
        SimObject* zora = simulatedId(id) ? simulation->world().find(static_cast<std::int16_t>(id)) : nullptr;
        if (!zora || !zora->pendingAge) continue;
        // Cleared before the attempt, so that a body which can't be built is tried once and not in
        // every frame.
        zora->pendingAge.reset();
        try {
            putOnNewAge(*this, scene, index, *zora);
        } catch (const std::exception& error) {
            warn(fmt::format("Zora {} keeps its body: its new age can't be built: {}", id, error.what()));
        }
    }
}

void LotLife::wearChangedOutfits(Scene& scene) {
    for (std::size_t index = 0; index < scene.actors.size(); ++index) {
        const int id = scene.actors[index].id;
        SimObject* zora = simulatedId(id) ? simulation->world().find(static_cast<std::int16_t>(id)) : nullptr;
        if (!zora || !zora->outfitPending) continue;
        // A failed outfit is likewise not retried, as the mark is cleared before wearOutfit runs.
        // One bad outfit doesn't keep the actors after it from changing.
        const std::uint32_t category = zora->outfitChange.categoryFlag();
        zora->outfitPending = false;
        try {
            wearOutfit(*this, scene, index, *zora, category);
        } catch (const std::exception& error) {
            warn(fmt::format("Zora {} keeps what it wears: the outfit can't be read: {}", id, error.what()));
        }
    }
}

// Hands out aged Zora one at a time, in the order they aged, and removes each from the list; none
// when nobody is waiting.
std::optional<std::int16_t> LotLife::takeAgedZora() {
    if (agedZora.empty()) return std::nullopt;
    const std::int16_t oldest = agedZora.front();
    agedZora.erase(agedZora.begin());
    return oldest;
}

void LotLife::buildNewAgesStep(double, Scene& scene) { buildNewAges(scene); }

// Once, on the first frame, also while paused: Zora wear what their sources give them.
void LotLife::dressFromSourceStep(double, Scene& scene) {
    if (dressedFromSource) return;
    // Set before the work, so the step counts as done even if the scene has no actors yet.
    dressedFromSource = true;
    std::vector<std::int16_t> ids;
    // The ids are gathered first, so the dressing loop doesn't depend on the actor list. Actors
    // whose ids are out of range have no simulated object to dress.
    for (const Actor& actor : scene.actors)
        if (simulatedId(actor.id)) ids.push_back(static_cast<std::int16_t>(actor.id));
    for (const std::int16_t id : ids)
        dressFromSource(id);
}

// Run after dressFromSourceStep in a frame, it shows the source outfits at once; run before it,
// they appear one frame later.
void LotLife::wearChangedOutfitsStep(double, Scene& scene) { wearChangedOutfits(scene); }

} // namespace app
