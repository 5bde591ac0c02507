/*
 * Checks how a live lot builds Zoras for pictures and arranges a household's family picture, over
 * the sample install with picture resources added. One group calls addEverydayZora and
 * addFamilyPictureZora, then inspects the returned actor, the instances its parts took in the
 * scene and the assets' two character groups, which must come back unchanged. The other group
 * alters the family, ties, relationships and person data, then compares familyPicture with an
 * arrangement of members the test lists itself. The table tests call SetUp again for each row, so
 * references into the lot have to be taken after that call.
 */
#include "app/live_lot/lot_life.h"

#include "diag/log.h"
#include "picture_resources.h"
#include "scene/zora/zora_look.h"
#include "sim/core/sim_object.h"
#include "support/captured_warnings.h"
#include "support/character_file.h"
#include "support/sample_zora.h"
#include "support/scene_install.h"
#include "support/temp_folder.h"
#include "support/zora_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace app {
namespace {

using wrn::scene::Actor;
using wrn::scene::AgeData;
using wrn::sim::FamilyPictureZora;
using wrn::sim::SimObject;

// Indexes into a person's data, as setPerson writes them. The two source fields are the halves of
// one value, and the tests expect a nonzero number in either half to count as a source.
constexpr std::size_t kCategoryField = 8;
constexpr std::size_t kSourceLowField = 119;
constexpr std::size_t kSourceHighField = 120;
constexpr std::size_t kAgeField = 58;
constexpr std::size_t kGenderField = 65;
constexpr std::size_t kSpeciesField = 186;
constexpr std::int16_t kFormalCategory = 5; // worn with outfit category flag 16
// Outfit flags sit in the upper 16 bits of an outfit key and the part types below in the lower 16,
// so everyday hair has the key 0x10001.
constexpr std::uint32_t kFormalFlag = 16;
constexpr std::uint32_t kEverydayFlag = 1;
constexpr std::uint32_t kHair = 1;
constexpr std::uint32_t kFace = 2;
constexpr std::uint32_t kBody = 8;
constexpr std::int16_t kAdultAge = 30;
constexpr std::uint32_t kUnknownGuid = 0x5A00F7FF; // no neighbor has it
constexpr wrn::famt::TieType kSpouseTie = 2;

// Throws on an unknown part type, so a wrong constant ends the test instead of comparing against
// an empty name.
std::string partModel(std::uint32_t partType) {
    for (const wrn::test::SampleZoraPart& part : wrn::test::sampleZoraParts())
        if (part.partType == partType) return part.model;
    throw std::invalid_argument("no such part");
}

// The sample Zora's age data with the everyday lists also worn formally, and the everyday list of `without` gone.
AgeData withoutEverydayPart(AgeData data, std::uint32_t without) {
    // Collected apart so that the loop doesn't add to the container it is walking.
    std::map<std::uint32_t, std::vector<wrn::scenegraph::Link>> formal;
    // Keeps the part type and swaps the flag: everyday hair, 0x10001, is also filed as formal hair
    // under 0x100001.
    for (const auto& [key, entries] : data.outfits)
        if ((key >> 16) == kEverydayFlag) formal[kFormalFlag << 16 | (key & 0xFFFF)] = entries;
    data.outfits.insert(formal.begin(), formal.end());
    // Erased after the copying, so the formal list still has the part. A Zora built without it
    // must therefore have worn the everyday lists of this very data, which is how the tests tell
    // one source from another.
    data.outfits.erase(kEverydayFlag << 16 | without);
    return data;
}

// Gives each test a live lot whose character groups hold known values, along with helpers that
// prepare age data and read back the parts an actor wears.
class PictureZora : public wrn::test::pictures::PictureLotCase {
protected:
    void SetUp() override {
        // Some warnings are given once per site. Without this, a failure in an earlier test would
        // silence the one that a later test counts.
        wrn::diag::forgetWarnedSites();
        PictureLotCase::SetUp();
        // Whatever the assets read last, a picture puts it back.
        shared()->assets->characterGroup = 0x12345678;
        // The two groups get different values, so an exchange of one for the other would fail
        // expectCharacterKept too.
        shared()->assets->sceneCharacterGroup = 0x9ABCDEF0;
    }

    // Reads the age data from the neighbor's character file. It dereferences both lookups, so call
    // it before the file is damaged or taken away.
    AgeData fileAgeData(std::size_t n) {
        const wrn::scene::Assets& assets = *shared()->assets;
        // The pair holds copies, although assets is a reference; they must be taken before the
        // read below.
        const auto kept = std::pair{assets.characterGroup, assets.sceneCharacterGroup};
        AgeData data =
            *wrn::scene::characterAgeData(*shared()->assets, *life->simulation->characterFile(neighborOf(n)));
        // Puts the groups back, so that preparing a test's data doesn't disturb the values
        // expectCharacterKept looks for.
        std::tie(shared()->assets->characterGroup, shared()->assets->sceneCharacterGroup) = kept;
        return data;
    }
    static void setPerson(SimObject& object, std::size_t field, std::int16_t value) {
        object.ensurePersonData()[field] = value;
    }
    void expectCharacterKept(const std::string& what) {
        // The expected values repeat the ones SetUp stores, so the two places have to change
        // together.
        EXPECT_EQ(shared()->assets->characterGroup, std::optional<std::uint32_t>(0x12345678)) << what;
        EXPECT_EQ(shared()->assets->sceneCharacterGroup, std::optional<std::uint32_t>(0x9ABCDEF0)) << what;
    }
    // The neighbor's file now holds age data that can't be read.
    void damagedFile(std::int16_t neighbor) {
        const std::filesystem::path file = folder / "damaged.package";
        // The reference list comes from the ordinary builder and is empty, which leaves the age
        // data as the damaged part.
        wrn::test::writeFile(file, wrn::test::packageBytes(
                                       {{{wrn::test::charactertype::kAgeData, wrn::test::kCharacterOwnGroup, 1, 0},
                                         {0xE0, 0x50, 0xE7, 0xCB, 1}},
                                        {{wrn::test::charactertype::kReferences, wrn::test::kCharacterOwnGroup, 1, 0},
                                         wrn::test::referenceList({})}}));
        // Registered after the file is written, so the simulation is never pointed at a path that
        // doesn't exist yet.
        life->simulation->addCharacterFile(neighbor, file);
    }
    // The instance names of the actor's parts, each checked to lie in the scene.
    std::set<std::string> partNames(const Actor& actor) {
        // A set drops duplicates and order, so callers that care about the number of parts compare
        // the instance count as well.
        std::set<std::string> names;
        for (const Actor::Skinned& part : actor.skinned) {
            // EXPECT_LT records a failure but carries on, so the index is tested again before it
            // is used.
            EXPECT_LT(part.instance, scene.instances.size());
            if (part.instance < scene.instances.size()) names.insert(scene.instances[part.instance].name);
        }
        return names;
    }
    // Instance names are the kind of picture, a space and the part's model, hence the prefixes
    // \"portrait\" and \"familyPicture\".
    static std::set<std::string> named(const std::string& prefix, const std::set<std::uint32_t>& parts) {
        std::set<std::string> names;
        for (const std::uint32_t part : parts)
            names.insert(prefix + " " + partModel(part));
        return names;
    }

    wrn::test::TempFolder folder;
};

// Runs each row on a fresh lot. A part missing from the result identifies the source used, since
// the working copy lacks hair and the committed data lacks the face.
TEST_F(PictureZora, aPortraitZoraWearsTheEverydayOutfitFromTheFirstSourceThatHasItUnlessItsOwnActorShowsIt) {
    struct Case {
        const char* name;
        std::int16_t category;
        std::int16_t sourceLow;
        std::int16_t sourceHigh;
        bool working; // a working copy without the everyday hair
        bool aged;    // committed age data without the everyday face
        // No value means that no actor is expected, because the Zora's own actor already shows the
        // everyday outfit.
        std::optional<std::set<std::uint32_t>> parts;
    };
    // The last row fills both sources: the working copy has no hair and the committed data no
    // face, so {face, body} proves that the working copy won. The first row fills both too, yet
    // expects nothing, as the category is everyday and both source halves are 0.
    const std::vector<Case> cases{
        {"everyday without a source: its own actor", 0, 0, 0, true, true, std::nullopt},
        {"everyday from an outfit object (low half)", 0, 7, 0, false, false, std::set{kHair, kFace, kBody}},
        {"everyday from an outfit object (high half)", 0, 0, 7, false, false, std::set{kHair, kFace, kBody}},
        {"another category, from its file", kFormalCategory, 0, 0, false, false, std::set{kHair, kFace, kBody}},
        {"another category, from its committed age data", kFormalCategory, 0, 0, false, true, std::set{kHair, kBody}},
        {"another category, its working copy first", kFormalCategory, 0, 0, true, true, std::set{kFace, kBody}},
    };
    for (const Case& c : cases) {
        // Starts the row over, so that outfits and fields set by the row before can't leak into
        // it.
        SetUp();
        SimObject& zora = zoraObject(0);
        const std::int16_t neighbor = neighborOf(0);
        setPerson(zora, kCategoryField, c.category);
        setPerson(zora, kSourceLowField, c.sourceLow);
        setPerson(zora, kSourceHighField, c.sourceHigh);
        if (c.working) life->workingOutfits[neighbor] = withoutEverydayPart(fileAgeData(0), kHair);
        if (c.aged) life->agedLooks[neighbor] = withoutEverydayPart(fileAgeData(0), kFace);
        // Counted after the preparation, so the differences below come from addEverydayZora alone.
        const std::size_t instances = scene.instances.size();
        const std::size_t actors = scene.actors.size();

        const std::optional<Actor> actor = life->addEverydayZora(scene, zora.id);
        // An assertion, because the lines below dereference c.parts whenever there is an actor.
        ASSERT_EQ(actor.has_value(), c.parts.has_value()) << c.name;
        EXPECT_EQ(scene.actors.size(), actors) << c.name << ": the actor stays out of the scene";
        expectCharacterKept(c.name);
        if (!actor) {
            EXPECT_EQ(scene.instances.size(), instances) << c.name;
            continue;
        }
        EXPECT_EQ(partNames(*actor), named("portrait", *c.parts)) << c.name;
        // One new instance per part: {hair, face, body} adds three and {face, body} two. The name
        // set alone would not show a part added twice.
        EXPECT_EQ(scene.instances.size(), instances + c.parts->size()) << c.name;
        ASSERT_TRUE(actor->idle) << c.name;
        EXPECT_EQ(actor->idle->animation->name, std::string(wrn::test::kZoraIdle) + "_anim") << c.name;
        // A portrait Zora stands at the identity transform, whatever its place on the lot.
        EXPECT_EQ(actor->world.m, wrn::scene::Transform{}.m) << c.name;
        for (const Actor::Skinned& part : actor->skinned)
            EXPECT_EQ(scene.instances[part.instance].level, scene.groundLevel) << c.name;
    }
}

// Builds the same Zora twice, freeing the first one's slots in between, to watch which instance
// slot and which face mesh the second one gets.
TEST_F(PictureZora, aPortraitZoraTakesTheLastFreeSlotInsideTheSceneAndWearsThePickedFace) {
    SimObject& zora = zoraObject(1);
    setPerson(zora, kCategoryField, kFormalCategory);
    const std::optional<Actor> plain = life->addEverydayZora(scene, zora.id);
    ASSERT_TRUE(plain);
    // Gives the mesh of the actor's face part, or -1 when it wears none.
    const auto faceMesh = [&](const Actor& actor) {
        for (const Actor::Skinned& part : actor.skinned)
            if (scene.instances[part.instance].name == "portrait " + partModel(kFace))
                return scene.instances[part.instance].mesh;
        return -1;
    };
    const int plainFace = faceMesh(*plain);
    // The actor was never added to scene.actors, so it is handed over for its instances to be
    // released.
    life->removePictureZora(scene, *plain);

    // Ten past the end of the scene, so writing to this slot would go out of bounds.
    const std::uint64_t beyond = scene.instances.size() + 10;
    const std::uint64_t inside = plain->skinned.front().instance;
    // The usable slot is at the back of the list and is expected to go to the first part. The
    // parts after it then meet the slot past the scene, which must be passed over and left in the
    // list.
    life->freeInstanceSlots = {beyond, inside};
    life->pickedFaces[neighborOf(1)] = {.faceMaterial = "picked-face", .overlays = {}};
    const std::optional<Actor> picked = life->addEverydayZora(scene, zora.id);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->skinned.front().instance, inside);
    EXPECT_EQ(life->freeInstanceSlots, (std::vector<std::uint64_t>{beyond})) << "a slot past the scene stays free";
    EXPECT_NE(faceMesh(*picked), plainFace) << "the picked face is worn";
    // A missing face would also differ from plainFace, so -1 is ruled out separately.
    EXPECT_NE(faceMesh(*picked), -1);
}

TEST_F(PictureZora, aPortraitZoraNeedsAPersonWithACharacterFile) {
    struct Case {
        const char* name;
        // A function rather than an id, because the change it makes must be applied to the lot
        // that SetUp has just made.
        std::function<std::int16_t()> object;
    };
    const std::vector<Case> cases{
        {"no such object", [] { return std::int16_t{0}; }},
        {"not a person", [this] { return firstOf(wrn::test::sample::kFridgeGuid); }},
        {"a Zora set aside",
         [this] {
             world().keepUntilUnload(zoraObject(0));
             return zora(0);
         }},
        {"a Zora without a neighbor",
         [this] {
             // The GUID is stored as two 16-bit words, low half first: 0x5A00F7FF becomes 0xF7FF
             // in word 14 and 0x5A00 in word 15.
             zoraObject(0).definition.words[14] = static_cast<std::uint16_t>(kUnknownGuid & 0xFFFF);
             zoraObject(0).definition.words[15] = static_cast<std::uint16_t>(kUnknownGuid >> 16);
             return zora(0);
         }},
        {"a neighbor without a character file",
         [this] {
             withoutFile(0);
             return zora(0);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        // In the everyday category a Zora without a source gets no actor anyway. The formal one
        // removes that reason, so a refusal comes from the row's own condition.
        for (std::size_t n = 0; n < 3; ++n)
            setPerson(zoraObject(n), kCategoryField, kFormalCategory);
        // Called last, since some rows take away the object or the neighbor that zoraObject relies
        // on.
        const std::int16_t id = c.object();
        const std::size_t instances = scene.instances.size();
        EXPECT_FALSE(life->addEverydayZora(scene, id)) << c.name;
        EXPECT_EQ(scene.instances.size(), instances) << c.name;
        expectCharacterKept(c.name);
    }
}

TEST_F(PictureZora, anEverydayOutfitThatCantBeBuiltIsSaidOnceAndGivesNone) {
    SimObject& zora = zoraObject(0);
    // Takes the Zora past the rule that its own actor will do, so that the damaged file is really
    // read.
    setPerson(zora, kCategoryField, kFormalCategory);
    damagedFile(neighborOf(0));
    // Both attempts run inside one capture: each must fail, while the message appears a single
    // time.
    const std::string log = wrn::test::warned([&] {
        EXPECT_FALSE(life->addEverydayZora(scene, zora.id));
        EXPECT_FALSE(life->addEverydayZora(scene, zora.id));
    });
    EXPECT_EQ(wrn::test::occurrences(log, "portraits: a Zora's everyday outfit can't be built: "), 1u) << log;
    expectCharacterKept("after the failure");
}

TEST_F(PictureZora, aFamilyPictureZoraStandsAtItsPlaceInItsEverydayOutfit) {
    const std::int16_t neighbor = neighborOf(2);
    setPerson(zoraObject(2), kCategoryField, kFormalCategory);
    // The Zora is in its formal category and the formal lists keep the hair, so a result without
    // hair shows that the everyday lists of the working copy were used.
    life->workingOutfits[neighbor] = withoutEverydayPart(fileAgeData(2), kHair);
    const wrn::scene::Transform place = wrn::scene::Transform::at(1.5f, -2, 0.25f, 0.5f);
    const std::optional<Actor> actor = life->addFamilyPictureZora(scene, neighbor, place);
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->world.m, place.m);
    EXPECT_EQ(partNames(*actor), named("familyPicture", {kFace, kBody}));
    ASSERT_TRUE(actor->idle);
    EXPECT_EQ(actor->idle->animation->name, std::string(wrn::test::kZoraIdle) + "_anim");
    expectCharacterKept("a member built");

    withoutFile(1);
    EXPECT_FALSE(life->addFamilyPictureZora(scene, kOwnNeighbor, place)) << "without a character file";
    // An id of 0 stands for no neighbor and has to be refused like a missing file.
    EXPECT_FALSE(life->addFamilyPictureZora(scene, 0, place)) << "no neighbor";
}

TEST_F(PictureZora, aFamilyPictureZoraThatCantBeBuiltIsSaidOnceAndLeftOut) {
    const std::int16_t neighbor = neighborOf(0);
    damagedFile(neighbor);
    const std::size_t instances = scene.instances.size();
    const std::string log = wrn::test::warned([&] {
        EXPECT_FALSE(life->addFamilyPictureZora(scene, neighbor, {}));
        EXPECT_FALSE(life->addFamilyPictureZora(scene, neighbor, {}));
    });
    EXPECT_EQ(wrn::test::occurrences(log, "family picture: a Zora can't be built: "), 1u) << log;
    // Two failed attempts must leave no half-built parts behind in the scene.
    EXPECT_EQ(scene.instances.size(), instances);
    expectCharacterKept("after the failure");
}

// The arrangement that the members give with the world's ties and relationships.
wrn::sim::FamilyPicture arranged(const wrn::sim::World& world, const std::vector<FamilyPictureZora>& members) {
    // Uses the same arrangeFamilyPicture as the expected result's source. The tests thus check
    // which members and facts the live lot gathers, not whether the arrangement itself is right.
    wrn::sim::FamilyPictureFacts facts;
    facts.ties = [&world](std::int16_t id, wrn::famt::TieType kind) { return world.familyTies(id, kind); };
    facts.relationship = [&world](std::int16_t from, std::int16_t to) -> std::optional<std::vector<int>> {
        const std::vector<std::int32_t>* values = world.neighborRelationshipIfAny(from, to);
        // No record is passed on as no value, which keeps it distinct from a record of zeros.
        if (!values) return std::nullopt;
        return std::vector<int>(values->begin(), values->end());
    };
    return wrn::sim::arrangeFamilyPicture(members, facts);
}

void expectSamePicture(const std::optional<wrn::sim::FamilyPicture>& got, const wrn::sim::FamilyPicture& want,
                       const std::string& what) {
    // ASSERT_TRUE leaves this helper but not the test that called it; it protects the dereferences
    // below.
    ASSERT_TRUE(got) << what;
    EXPECT_EQ(got->camera, want.camera) << what;
    EXPECT_EQ(got->places, want.places) << what;
    EXPECT_EQ(got->missingRule, want.missingRule) << what;
}

class FamilyPictures : public PictureZora {
protected:
    // Lists the three sample Zoras in order with the facts they have untouched. A test that
    // changes a Zora must make the same change here in its copy.
    std::vector<FamilyPictureZora> household() {
        std::vector<FamilyPictureZora> members;
        for (std::size_t n = 0; n < 3; ++n)
            members.push_back({.id = neighborOf(n),
                               .guid = wrn::test::SampleInstall::zoraGuid(n),
                               .species = 0,
                               .age = kAdultAge,
                               .gender = 0});
        return members;
    }
    // Returns the world's own list, so edits take effect at once. at() throws if the family has no
    // record, and a reference kept from before SetUp belongs to the old lot.
    std::vector<std::uint32_t>& familyMembers() {
        return world().ownNeighborhood().familyMembers.at(wrn::test::sample::kFamily);
    }
};

TEST_F(FamilyPictures, theHouseholdStandsInItsFamilysOrderWithItsLiveFactsTiesAndRelationships) {
    std::vector<FamilyPictureZora> members = household();
    ASSERT_EQ(members.size(), 3u);
    // With an id of 0 the first member would count as no neighbor.
    ASSERT_NE(members[0].id, 0);
    // The second a grown dog, the third a woman: each changes the pose the arrangement gives.
    setPerson(zoraObject(1), kSpeciesField, 1);
    setPerson(zoraObject(2), kGenderField, 1);
    members[1].species = 1;
    members[2].gender = 1;
    // The family lists its third member first.
    std::vector<std::uint32_t>& order = familyMembers();
    // Turns {A, B, C} into {C, A, B}; the expected members are turned the same way on the next
    // line.
    std::rotate(order.begin(), order.begin() + 2, order.end());
    std::rotate(members.begin(), members.begin() + 2, members.end());
    const wrn::sim::FamilyPicture plain = arranged(world(), members);
    expectSamePicture(life->familyPicture(), plain, "the household as it is");

    // After the rotation members[1] is the first Zora and members[2] the second. The tie is set
    // from both sides, as each setFamilyTie call names one direction.
    ASSERT_TRUE(world().setFamilyTie(members[1].id, members[2].id, kSpouseTie));
    ASSERT_TRUE(world().setFamilyTie(members[2].id, members[1].id, kSpouseTie));
    world().neighborRelationship(members[1].id, members[2].id) = {60, 60, 60, 1};
    world().neighborRelationship(members[2].id, members[1].id) = {60, 60, 60, 1};
    const wrn::sim::FamilyPicture married = arranged(world(), members);
    // Without a visible change, the comparison below would also pass if familyPicture ignored ties
    // and relationships.
    EXPECT_NE(married.places, plain.places) << "the tie and relationship change the arrangement";
    expectSamePicture(life->familyPicture(), married, "after the wedding");
}

// Adds a fourth member that has no object on the lot, so its species, age and gender have to come
// from stored person data.
TEST_F(FamilyPictures, aMemberAwayFromTheLotTakesTheWorldsPersonDataElseTheSavedOne) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> saved;
        std::optional<std::vector<std::int16_t>> worlds;
        FamilyPictureZora want;
    };
    std::vector<std::int16_t> savedCat(wrn::sim::World::kNeighborPersonData, 0);
    savedCat[kSpeciesField] = 3;
    savedCat[kAgeField] = 60;
    savedCat[kGenderField] = 1;
    // Copied from the saved cat, so gender agrees in both, while species 1 and age 25 reveal that
    // the world's copy was read.
    std::vector<std::int16_t> worldsDog = savedCat;
    worldsDog[kSpeciesField] = 1;
    worldsDog[kAgeField] = 25;
    // Holds 66 values, indexes 0 to 65, while the species is at index 186.
    std::vector<std::int16_t> shortChild(kGenderField + 1, 0); // ends before the species
    shortChild[kAgeField] = 8;
    shortChild[kGenderField] = 1;
    const std::vector<Case> cases{
        {"saved only", savedCat, std::nullopt, {.species = 3, .age = 60, .gender = 1}},
        {"the world's copy first", savedCat, worldsDog, {.species = 1, .age = 25, .gender = 1}},
        {"a field past the end reads 0", shortChild, std::nullopt, {.species = 0, .age = 8, .gender = 1}},
    };
    for (const Case& c : cases) {
        SetUp();
        wrn::sim::SavedNeighbor away;
        away.guid = kOwnGuid;
        away.personData = c.saved;
        world().ownNeighborhood().neighbors[kOwnNeighbor] = away;
        if (c.worlds) world().personDataById[kOwnNeighbor] = *c.worlds;
        // Appended to the family's list, so the expected member also goes to the end.
        familyMembers().push_back(kOwnGuid);
        std::vector<FamilyPictureZora> members = household();
        FamilyPictureZora want = c.want;
        want.id = kOwnNeighbor;
        want.guid = kOwnGuid;
        members.push_back(want);
        expectSamePicture(life->familyPicture(), arranged(world(), members), c.name);
    }
}

TEST_F(FamilyPictures, guidsWithoutANeighborAreLeftOutAndAHouseholdWithoutMembersHasNoPicture) {
    std::vector<std::uint32_t>& order = familyMembers();
    // Placed second, giving {A, unknown, B, C}: the unknown GUID must be skipped without ending
    // the walk, or B and C would be lost.
    order.insert(order.begin() + 1, kUnknownGuid);
    expectSamePicture(life->familyPicture(), arranged(world(), household()), "a stranger's GUID");

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"no GUID names a neighbor",
         [this] {
             familyMembers() = {kUnknownGuid, kUnknownGuid + 1};
         }},
        {"an empty family", [this] { familyMembers().clear(); }},
        {"no family record", [this] { world().ownNeighborhood().familyMembers.erase(wrn::test::sample::kFamily); }},
        {"no household on the lot", [this] { world().currentLot.reset(); }},
    };
    for (const Case& c : cases) {
        SetUp();
        // Shows that the fresh lot does have a picture, so its absence afterwards is due to the
        // change.
        ASSERT_TRUE(life->familyPicture()) << c.name;
        c.change();
        EXPECT_FALSE(life->familyPicture()) << c.name;
    }
}

TEST_F(FamilyPictures, theStageIsTheOneItsCameraNames) {
    const std::optional<wrn::scene::FamilyPictureStage> stage = life->familyPictureStage("family");
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->camera.eye, wrn::test::pictures::kThumbEye);
    // Marks are keyed by the number in their node names, here 2 and 3.
    ASSERT_EQ(stage->marks.size(), 2u);
    ASSERT_TRUE(stage->marks.contains(3));
    // Element 3 of the matrix is the x position, which the stage resource sets to 0.5 for this
    // mark.
    EXPECT_FLOAT_EQ(stage->marks.at(3).m[3], 0.5f);
    EXPECT_FALSE(life->familyPictureStage("couple")) << "no camera of that name";
}

} // namespace
} // namespace app
