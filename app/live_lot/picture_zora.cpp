/*
 * Builds scene actors of Zoras in everyday clothes, for a portrait or for the family picture, and
 * works out who is in that picture and how they are arranged. Both ways of adding a Zora first
 * find a character file and then share one path, which gathers the look through the live lot's
 * assets and hands it to the materials with an idle standing pose. The arranging half reads only
 * the simulation's world. A Zora or picture that can't be had comes back as an empty optional, and
 * build errors are logged instead of passed on.
 */
#include "app/live_lot/lot_life.h"
#include "app/live_lot/zora_looks.h"

#include "diag/log.h"
#include "scene/zora/standing_poses.h"
#include "sim/core/sim_object.h"

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::Actor;
using wrn::scene::Scene;
using wrn::scene::ZoraLook;

// Indexes into a person's data. Age, gender and species are read with the same index from a live
// person and from the neighborhood's stored data, so a changed index affects both sources.
constexpr std::size_t kOutfitCategoryField = 8;
constexpr std::size_t kSourceGuidLow = 119;
constexpr std::size_t kSourceGuidHigh = 120;
constexpr std::size_t kAgeField = 58;
constexpr std::size_t kGenderField = 65;
constexpr std::size_t kSpeciesField = 186;
constexpr std::uint32_t kEveryday = 1;

// What the Zora wears every day: from its working copy, else its committed age data, else its character file,
// with the face picked for it. The assets are left on the character file.
ZoraLook everydayLook(LotLife& life, std::int16_t neighborId, const std::filesystem::path& file) {
    // Done before the choice of source, even where the look doesn't come from the file itself,
    // because each zoraLook call here and the standingIdle call in pictureZora work through these
    // assets.
    life.assets.useCharacterFile(file);
    ZoraLook look;
    if (const auto working = life.workingOutfits.find(neighborId); working != life.workingOutfits.end())
        look = wrn::scene::zoraLook(life.assets, working->second, kEveryday);
    else if (const auto aged = life.agedLooks.find(neighborId); aged != life.agedLooks.end())
        look = wrn::scene::zoraLook(life.assets, aged->second, kEveryday);
    else
        look = wrn::scene::zoraLook(life.assets, file, kEveryday);
    // Has to follow the choice above: assigning the look afterwards would overwrite whatever this
    // did to it.
    life.wearPickedFace(neighborId, look);
    return look;
}

// The neighbor in everyday clothes, standing idle at the place on the scene's ground storey; its instances take the
// live lot's free slots, and the actor stays out of the scene's actors. Throws what building the look throws.
std::optional<Actor> pictureZora(LotLife& life, Scene& scene, std::int16_t neighborId,
                                 const std::filesystem::path& file, const std::string& prefix,
                                 const wrn::scene::Transform& place) {
    // Constructed before everydayLook switches the character file and held until the function is
    // left, also by an exception, so the file stays switched while standingIdle and the materials
    // use it.
    const KeptCharacter kept(life.assets);
    const ZoraLook look = everydayLook(life, neighborId, file);
    // A look without parts ends here, before the materials are given any free instance slots.
    if (look.parts.empty()) return std::nullopt;
    return life.materials.zora(look, prefix, place, scene.groundLevel,
                               wrn::scene::standingIdle(life.assets, look.age, look.species), scene,
                               life.freeInstanceSlots);
}

// A field of person data; past its end it reads 0.
std::int16_t personValue(const std::vector<std::int16_t>& data, std::size_t field) {
    // With 120 entries, for example, age at 58 is read as stored while species at 186 gives 0.
    return field < data.size() ? data[field] : 0;
}

// The member's species, age and gender: from its live person on the lot, else from the neighborhood.
wrn::sim::FamilyPictureZora familyMember(const wrn::sim::World& world, std::int16_t neighborId, std::uint32_t guid) {
    // If neither source below knows the neighbor, the member is still returned, with its id and
    // guid set and the other values as the struct starts them.
    wrn::sim::FamilyPictureZora member{.id = neighborId, .guid = guid};
    // The caller has already dropped neighbor id 0, so a person whose neighbor id is 0 can't match
    // here.
    const wrn::sim::SimObject* live = world.nextAfter(0, [&](const wrn::sim::SimObject& object) {
        return wrn::sim::isPerson(object) && world.neighborIdOf(object) == neighborId;
    });
    if (live) {
        member.species = static_cast<std::uint16_t>(personField(*live, kSpeciesField));
        member.age = personField(*live, kAgeField);
        member.gender = personField(*live, kGenderField);
    } else if (const std::vector<std::int16_t>* data = world.livePersonData(neighborId)) {
        // The cast keeps the 16 bits as they are, so a stored -1 becomes 65535.
        member.species = static_cast<std::uint16_t>(personValue(*data, kSpeciesField));
        member.age = personValue(*data, kAgeField);
        member.gender = personValue(*data, kGenderField);
    }
    return member;
}

} // namespace

std::optional<Actor> LotLife::addEverydayZora(Scene& scene, std::int16_t objectId) {
    const wrn::sim::SimObject* zora = lotObject(static_cast<std::uint32_t>(objectId));
    if (!zora || !wrn::sim::isPerson(*zora)) return std::nullopt;
    const auto category = static_cast<std::uint16_t>(personField(*zora, kOutfitCategoryField));
    // The source GUID is split over two fields, and one nonzero half is enough to count as a
    // source. A Zora in everyday category with a source therefore still gets an actor built below.
    const bool noSource = personField(*zora, kSourceGuidLow) == 0 && personField(*zora, kSourceGuidHigh) == 0;
    // Its own actor wears that outfit already.
    if (wrn::sim::SimObject::OutfitChange::categoryFlag(category) == kEveryday && noSource) return std::nullopt;
    const std::int16_t neighborId = simulation->world().neighborIdOf(*zora);
    // Neighbor id 0 means there is no neighbor to look up, so it ends at the same empty check as a
    // missing file.
    const std::optional<std::filesystem::path> file =
        neighborId != 0 ? simulation->characterFile(neighborId) : std::nullopt;
    if (!file) return std::nullopt;
    // A failed build costs only this portrait. By the time the handler runs, pictureZora has
    // unwound and its KeptCharacter is gone.
    try {
        return pictureZora(*this, scene, neighborId, *file, "portrait", wrn::scene::Transform{});
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("portraits: a Zora's everyday outfit can't be built: ") + error.what());
        return std::nullopt;
    }
}

std::optional<wrn::sim::FamilyPicture> LotLife::familyPicture() const {
    const wrn::sim::World& world = simulation->world();
    const std::optional<std::uint32_t> household = world.lotHousehold();
    // Tests whether a household is present, not its number: a household numbered 0 would go on to
    // the family lookup.
    if (!household || !world.neighborhood) return std::nullopt;
    const auto family = world.neighborhood->familyMembers.find(*household);
    if (family == world.neighborhood->familyMembers.end()) return std::nullopt;
    std::vector<wrn::sim::FamilyPictureZora> members;
    // A GUID with no neighbor is skipped and the rest keep the family's order, so three GUIDs with
    // one unresolved give two members.
    for (const std::uint32_t guid : family->second)
        if (const std::int16_t neighborId = world.neighborWithGuid(guid); neighborId != 0)
            members.push_back(familyMember(world, neighborId, guid));
    if (members.empty()) return std::nullopt;
    wrn::sim::FamilyPictureFacts facts;
    // Both lookups hold the world by reference, so the facts must not be kept beyond its lifetime.
    facts.ties = [&world](std::int16_t id, wrn::famt::TieType kind) { return world.familyTies(id, kind); };
    // Keeps "no relationship on record" apart from one that exists with an empty list, which comes
    // back as an empty vector. The direction matters: from and to are passed on in that order.
    facts.relationship = [&world](std::int16_t from, std::int16_t to) -> std::optional<std::vector<int>> {
        const std::vector<std::int32_t>* values = world.neighborRelationshipIfAny(from, to);
        if (!values) return std::nullopt;
        return std::vector<int>(values->begin(), values->end());
    };
    return wrn::sim::arrangeFamilyPicture(members, facts);
}

std::optional<wrn::scene::FamilyPictureStage> LotLife::familyPictureStage(const std::string& name) const {
    return wrn::scene::familyPictureStage(assets, name);
}

// Starts from a neighbor id instead of a lot object, so it needs no live person on the lot.
std::optional<Actor> LotLife::addFamilyPictureZora(Scene& scene, std::int16_t neighborId,
                                                   const wrn::scene::Transform& place) {
    const std::optional<std::filesystem::path> file = simulation->characterFile(neighborId);
    if (!file) return std::nullopt;
    try {
        return pictureZora(*this, scene, neighborId, *file, "familyPicture", place);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("family picture: a Zora can't be built: ") + error.what());
        return std::nullopt;
    }
}

} // namespace app
