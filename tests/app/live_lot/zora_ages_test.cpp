/*
 * Checks how a Zora's body and clothes change while a lot runs. Requests to buildOutfit edit a
 * working copy in workingOutfits, and buildAgeData, or a request to remember, commits a look to
 * agedLooks; both maps go by neighbor id. The scene is changed separately: buildNewAges and
 * wearChangedOutfits read the pending marks on the simulation's objects, replace the parts of the
 * matching actor and clear the marks. dressFromSource links the two sides by turning a Zora's
 * person data into a pending outfit.
 */
#include "app/live_lot/lot_life.h"
#include "app/live_lot/zora_looks.h"

#include "diag/log.h"
#include "live_lot_case.h"
#include "scene/zora/outfit_catalog.h"
#include "scene/zora/zora_look.h"
#include "sim/core/sim_object.h"
#include "support/captured_warnings.h"
#include "support/outfit_object.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::sim::SimObject;
using wrn::sim::World;

constexpr std::uint32_t kYoungAdult = 64; // an age whose body needs faces of its own
constexpr std::uint32_t kElder = 16;
constexpr std::uint32_t kUnknownOutfit = 0x9000; // no object type has it

class ZoraAges : public wrn::test::LiveLotCase {
protected:
    void SetUp() override {
        // Forgets which places have warned already, so a line logged in an earlier test or case
        // can be logged and checked again.
        wrn::diag::forgetWarnedSites();
        LiveLotCase::SetUp();
    }

    // Needs a Zora that has a character file, so it can't be used for one after withoutFile.
    std::filesystem::path fileOf(std::size_t n) { return *life->simulation->characterFile(neighborOf(n)); }
    // Reads the look from the file itself, without any working copy or committed age, which makes
    // it the baseline for comparisons.
    wrn::scene::AgeData fileAgeData(std::size_t n) {
        return *wrn::scene::characterAgeData(*shared()->assets, fileOf(n));
    }
    // Gives a reference into the scene's own list, so changes reach the scene. Tests look the
    // actor up again after a change instead of relying on the earlier reference.
    wrn::scene::Actor& actorOf(std::int16_t id) {
        for (wrn::scene::Actor& actor : scene.actors)
            if (actor.id == id) return actor;
        throw std::runtime_error("no actor");
    }
    // Lists the instance numbers in part order, so comparing two lists shows whether the drawn
    // parts were replaced.
    static std::vector<std::uint64_t> instancesOf(const wrn::scene::Actor& actor) {
        std::vector<std::uint64_t> instances;
        for (const wrn::scene::Actor::Skinned& part : actor.skinned)
            instances.push_back(part.instance);
        return instances;
    }
    static void setPerson(SimObject& zora, std::size_t field, std::int16_t value) {
        zora.ensurePersonData()[field] = value;
    }
};

TEST_F(ZoraAges, aNewAgeIsCommittedWithTheKeysOfItsListsAndDropsTheWorkingCopy) {
    const std::int16_t neighbor = neighborOf(0);
    // Put there beforehand so that its removal by the age-up can be seen.
    life->workingOutfits[neighbor] = fileAgeData(0);
    ASSERT_TRUE(world().ageOutfitKeys);
    const std::optional<std::uint32_t> character = shared()->assets->characterGroup;
    const std::optional<std::set<std::uint32_t>> keys = world().ageOutfitKeys(zoraObject(0), kElder);
    ASSERT_TRUE(keys);
    ASSERT_TRUE(life->agedLooks.contains(neighbor));
    EXPECT_FALSE(keys->empty());
    EXPECT_EQ(*keys, wornOutfitKeys(life->agedLooks.at(neighbor)));
    // The changed look is noted by neighbor id, not by the id of the Zora's object on the lot.
    EXPECT_EQ(life->changedLookIds, (std::set<std::int16_t>{neighbor}));
    EXPECT_FALSE(life->workingOutfits.contains(neighbor));
    EXPECT_EQ(shared()->assets->characterGroup, character) << "the assets' character is put back";
}

TEST_F(ZoraAges, anAgeThatCantBeBuiltKeepsTheBodyAndSaysWhy) {
    struct Case {
        const char* name;
        bool file;
        std::uint32_t age;
        const char* line;
    };
    for (const Case& c : {Case{"no file", false, kElder, "Age: a Zora without a character file keeps its body"},
                          Case{"a young adult", true, kYoungAdult,
                               "Age: a baby's, a pet's or a new young adult's body isn't built yet (PR-62)"}}) {
        // Starts the lot afresh for the case, so that the empty maps below aren't affected by the
        // case before.
        SetUp();
        if (!c.file) withoutFile(0);
        const std::string log = wrn::test::warned([&] { EXPECT_FALSE(life->buildAgeData(zoraObject(0), c.age)); });
        EXPECT_NE(log.find(c.line), std::string::npos) << c.name << ": " << log;
        EXPECT_TRUE(life->agedLooks.empty()) << c.name;
        EXPECT_TRUE(life->changedLookIds.empty()) << c.name;
    }
}

TEST_F(ZoraAges, aNumberedOutfitPutsNothingOnAndAnswersTheCurrentKeys) {
    ASSERT_TRUE(world().buildOutfit);
    std::optional<World::BuiltOutfit> built;
    const std::string log =
        wrn::test::warned([&] { built = world().buildOutfit(zoraObject(0), {.sourceGuid = 0x1234}); });
    ASSERT_TRUE(built);
    EXPECT_FALSE(built->sourceUsed);
    // The request still succeeds: it answers the keys of what the Zora already wears, with
    // sourceUsed false to say that nothing was put on.
    EXPECT_EQ(built->keys, wornOutfitKeys(wrn::scene::workingCopy(fileAgeData(0))));
    EXPECT_FALSE(built->keys.empty());
    EXPECT_NE(log.find("Change Outfit: an outfit numbered in the neighborhood's age data isn't worn yet (PR-63)"),
              std::string::npos)
        << log;

    // Without a character file there is nothing to make a working copy from, so there is no answer
    // at all rather than one with empty keys.
    withoutFile(1);
    EXPECT_FALSE(life->buildOutfit(zoraObject(1), {}));
}

TEST_F(ZoraAges, outfitChangesEditOneWorkingCopyUntilStartedAgainKeptOrAged) {
    const std::int16_t neighbor = neighborOf(0);
    // An unknown source brings no clothes but still creates the working copy, which is all this
    // test needs from it.
    ASSERT_TRUE(life->buildOutfit(zoraObject(0), {.sourceGuid = kUnknownOutfit}));
    // A made-up property serves as a mark: it survives while the same copy is edited and is lost
    // when a new one is made.
    life->workingOutfits.at(neighbor).properties["marked"] = "1";
    ASSERT_TRUE(life->buildOutfit(zoraObject(0), {.sourceGuid = kUnknownOutfit}));
    EXPECT_TRUE(life->workingOutfits.at(neighbor).properties.contains("marked")) << "the same copy";
    ASSERT_TRUE(life->buildOutfit(zoraObject(0), {.rebuild = true}));
    EXPECT_FALSE(life->workingOutfits.at(neighbor).properties.contains("marked")) << "started again";
    EXPECT_TRUE(life->agedLooks.empty());

    life->workingOutfits.at(neighbor).properties["kept"] = "1";
    // Remembering copies the working outfit into the committed looks and leaves the working copy
    // in place, so the two can be compared.
    ASSERT_TRUE(life->buildOutfit(zoraObject(0), {.remember = true}));
    ASSERT_TRUE(life->agedLooks.contains(neighbor));
    EXPECT_EQ(life->agedLooks.at(neighbor).properties, life->workingOutfits.at(neighbor).properties);
    EXPECT_EQ(wornOutfitKeys(life->agedLooks.at(neighbor)), wornOutfitKeys(life->workingOutfits.at(neighbor)));
    EXPECT_TRUE(life->changedLookIds.empty()) << "keeping an outfit doesn't change the look";

    // Started again from the committed data, which now holds the kept mark.
    ASSERT_TRUE(life->buildOutfit(zoraObject(0), {.rebuild = true}));
    EXPECT_TRUE(life->workingOutfits.at(neighbor).properties.contains("kept"));
    ASSERT_TRUE(life->buildAgeData(zoraObject(0), kElder));
    EXPECT_FALSE(life->workingOutfits.contains(neighbor)) << "an age-up drops the working copy";
    // A plain request after the age-up makes a new working copy from the committed look, so it has
    // the new age and not the one in the character file.
    ASSERT_TRUE(life->buildOutfit(zoraObject(0), {}));
    EXPECT_EQ(life->workingOutfits.at(neighbor).properties.at("age"),
              life->agedLooks.at(neighbor).properties.at("age"));
}

TEST_F(ZoraAges, anOutfitObjectsOutfitIsPutOnTheWorkingCopyAndDressesFromTheSource) {
    constexpr std::uint32_t kOutfitGuid = 0x5A00F800;
    constexpr std::uint32_t kGroup = 0x7F00F800;
    // Works out as 0x10004: the shift is done before the or.
    constexpr std::uint32_t kTops = 1u << 16 | 4; // the everyday tops
    wrn::test::TempFolder folder;
    wrn::test::OutfitSet top{
        .instance = 1,
        .values = wrn::test::ageDataValues({{"age", "8"}, {"gender", "1"}}, {{.key = kTops, .entries = {0}}}),
        .references = {{wrn::test::charactertype::kPartSet, kGroup, 0x333, 0}}};
    wrn::test::addOutfitObject(*life->simulation, folder / "outfit.package", kOutfitGuid, kGroup,
                               wrn::test::outfitResources(kGroup, {top}));

    const std::optional<World::BuiltOutfit> built = life->buildOutfit(zoraObject(0), {.sourceGuid = kOutfitGuid});
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->sourceUsed);
    // The keys answered are those of the working copy after the top was put on, not of the look
    // before.
    EXPECT_EQ(built->keys, wornOutfitKeys(life->workingOutfits.at(neighborOf(0))));

    SimObject& other = zoraObject(1);
    setPerson(other, 8, 5);
    // Person data holds 16-bit values with a sign, so the guid is split: 0x5A00F800 gives -2048 in
    // field 119 and 23040 in field 120. The low half must be joined again without its sign, or it
    // would spoil the high half.
    setPerson(other, 119, static_cast<std::int16_t>(kOutfitGuid & 0xFFFF));
    setPerson(other, 120, static_cast<std::int16_t>(kOutfitGuid >> 16));
    life->dressFromSource(other.id);
    EXPECT_TRUE(other.outfitPending);
    EXPECT_EQ(other.outfitChange.category, 5);
    EXPECT_EQ(other.outfitChange.sourceGuid, std::optional<std::uint32_t>(kOutfitGuid));
}

TEST_F(ZoraAges, dressingFromTheSourceSetsAPendingChangeOnlyWhereThereIsOneToWear) {
    struct Case {
        const char* name;
        std::int16_t category;
        std::int16_t defaultSource;
        std::uint32_t sourceGuid;
        bool pending;
        const char* line;
    };
    // A category other than 0 is enough for a pending change when no source is named, but a named
    // source that brings nothing cancels it, though the category is the same 5.
    const std::vector<Case> cases{
        {"everyday, no source", 0, 0, 0, false, nullptr},
        {"category 5, no source", 5, 0, 0, true, nullptr},
        {"a default source", 0, 3, 0, false,
         "a Zora's default outfit source (person data 0x69) isn't worn yet (PR-63)"},
        {"a source that brings no outfit", 5, 0, kUnknownOutfit, false, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        SimObject& object = zoraObject(0);
        setPerson(object, 8, c.category);
        setPerson(object, 105, c.defaultSource);
        // For 0x9000 this stores -28672 in the low field and 0 in the high one; a guid of 0 in
        // both means no source.
        setPerson(object, 119, static_cast<std::int16_t>(c.sourceGuid & 0xFFFF));
        setPerson(object, 120, static_cast<std::int16_t>(c.sourceGuid >> 16));
        const std::string log = wrn::test::warned([&] { life->dressFromSource(object.id); });
        EXPECT_EQ(object.outfitPending, c.pending) << c.name;
        if (c.pending) {
            EXPECT_EQ(object.outfitChange.category, c.category) << c.name;
            // The change was made for the category alone, so it must not name a source.
            EXPECT_FALSE(object.outfitChange.sourceGuid) << c.name;
        }
        if (c.line) {
            EXPECT_NE(log.find(c.line), std::string::npos) << c.name << ": " << log;
        }
        // Asking for a source creates the working copy even when nothing comes of it, so its
        // presence tells whether the source was asked for.
        EXPECT_EQ(life->workingOutfits.contains(neighborOf(0)), c.sourceGuid != 0) << c.name << ": asked for it";
    }
}

TEST_F(ZoraAges, aChangedOutfitOnTheSameSkeletonSwapsTheSkinnedPartsAndRelights) {
    const std::int16_t id = zora(0);
    wrn::scene::Actor& actor = actorOf(id);
    ASSERT_TRUE(actor.rig);
    const std::vector<std::uint64_t> old = instancesOf(actor);
    const std::shared_ptr<const wrn::scene::Rig> oldRig = actor.rig;
    // The part list and the relit level are filled in by hand, so that the test can see both being
    // replaced.
    life->zoraParts[id] = old;
    life->ownAnimations[std::uint32_t(id)].lastRelitLevel = 2;
    zoraObject(0).outfitPending = true;
    life->wearChangedOutfits(scene);
    EXPECT_FALSE(zoraObject(0).outfitPending);
    const std::vector<std::uint64_t> now = instancesOf(actorOf(id));
    EXPECT_EQ(now.size(), old.size());
    // As many parts as before but under new instance numbers, since the new parts are added rather
    // than written over the old ones.
    EXPECT_NE(now, old);
    EXPECT_EQ(life->zoraParts.at(id), now);
    // The slots of the removed parts must be handed back, or they couldn't be used for later
    // parts.
    for (const std::uint64_t freed : old)
        EXPECT_TRUE(std::count(life->freeInstanceSlots.begin(), life->freeInstanceSlots.end(), freed));
    EXPECT_NE(actorOf(id).rig, oldRig) << "a copy of its own";
    EXPECT_EQ(actorOf(id).rig->nodes.size(), oldRig->nodes.size());
    // The animation entry is kept and its level goes from 2 to -1, which no longer matches the
    // level it was lit for.
    EXPECT_EQ(life->ownAnimations.at(std::uint32_t(id)).lastRelitLevel, -1);
}

TEST_F(ZoraAges, anOutfitOnAnotherSkeletonOrWithoutAFileIsNotWorn) {
    struct Case {
        const char* name;
        bool renamed;
        const char* line;
    };
    for (const Case& c :
         {Case{"a joint renamed", true, "Change Outfit: an outfit on another skeleton isn't worn yet (PR-62)"},
          Case{"no file", false, "Change Outfit: a Zora without a character file keeps what it wears"}}) {
        SetUp();
        const std::int16_t id = zora(0);
        wrn::scene::Actor& actor = actorOf(id);
        ASSERT_TRUE(actor.rig);
        if (c.renamed) {
            // The rig is shared and read-only through the actor, so a copy is renamed and put in
            // its place. One differing joint name is enough to make the skeletons differ.
            auto rig = std::make_shared<wrn::scene::Rig>(*actor.rig);
            rig->nodes.at(1).name += "-renamed";
            actor.rig = rig;
        } else {
            withoutFile(0);
        }
        const std::vector<std::uint64_t> old = instancesOf(actor);
        zoraObject(0).outfitPending = true;
        const std::string log = wrn::test::warned([&] { life->wearChangedOutfits(scene); });
        // The mark is cleared even though nothing was worn, so the same request isn't tried again
        // on the next call.
        EXPECT_FALSE(zoraObject(0).outfitPending) << c.name;
        EXPECT_EQ(instancesOf(actorOf(id)), old) << c.name;
        EXPECT_NE(log.find(c.line), std::string::npos) << c.name << ": " << log;
        // With the renamed joint the new parts had already been made, and their slots are given
        // back, as many as the Zora has parts. Without a file nothing was made, so nothing is
        // freed.
        EXPECT_EQ(life->freeInstanceSlots.size(), c.renamed ? old.size() : 0u) << c.name << ": the new parts freed";
    }
}

TEST_F(ZoraAges, aNewAgeChangesTheActorInPlaceAndQueuesTheZoraOnce) {
    const std::int16_t id = zora(0);
    wrn::scene::Actor& actor = actorOf(id);
    ASSERT_TRUE(actor.rig);
    ASSERT_GT(actor.rig->nodes.size(), 2u);
    const std::vector<std::uint64_t> old = instancesOf(actor);
    actor.clips.push_back({});
    // Three cases for things in hand: a real joint, no joint (-1), and an index past the end of
    // the rig.
    actor.held = {{.instance = 1, .joint = 2}, {.instance = 2, .joint = -1}, {.instance = 3, .joint = 9999}};
    // The joint is remembered by name because its index may differ in the new rig. The held thing
    // must follow the name, and the other two must end up at -1.
    const std::string heldJoint = actor.rig->nodes[2].name;
    life->ownAnimations[std::uint32_t(id)] = {};
    // Committed by hand, since buildNewAges takes the body from agedLooks and doesn't build the
    // age data itself.
    life->agedLooks[neighborOf(0)] = fileAgeData(0);

    zoraObject(0).pendingAge = kElder;
    life->buildNewAges(scene);
    EXPECT_FALSE(zoraObject(0).pendingAge);
    const wrn::scene::Actor& aged = actorOf(id);
    EXPECT_NE(instancesOf(aged), old);
    EXPECT_TRUE(aged.clips.empty());
    EXPECT_EQ(aged.held[0].joint, aged.rig->find(heldJoint));
    EXPECT_EQ(aged.held[1].joint, -1);
    EXPECT_EQ(aged.held[2].joint, -1);
    // Unlike a change of clothes, which keeps the entry and resets its level, a new age drops the
    // Zora's own animation altogether.
    EXPECT_FALSE(life->ownAnimations.contains(std::uint32_t(id)));

    zoraObject(0).pendingAge = kElder;
    life->buildNewAges(scene);
    // Two ages before anyone takes the Zora still leave it in the queue once. takeAgedZora removes
    // what it returns, so the second call finds nothing.
    EXPECT_EQ(life->agedZora, (std::vector<std::int16_t>{id}));
    EXPECT_EQ(life->takeAgedZora(), std::optional<std::int16_t>(id));
    EXPECT_EQ(life->takeAgedZora(), std::nullopt);

    // Without committed age data the flag is cleared and the body stays.
    life->agedLooks.clear();
    const std::vector<std::uint64_t> kept = instancesOf(actorOf(id));
    zoraObject(0).pendingAge = kElder;
    life->buildNewAges(scene);
    EXPECT_FALSE(zoraObject(0).pendingAge);
    EXPECT_EQ(instancesOf(actorOf(id)), kept);
}

TEST_F(ZoraAges, theFirstFrameDressesEveryZoraFromItsSourceOnceAlsoWhilePaused) {
    life->setPaused(true);
    // The unknown source puts nothing on, but the working copy it leaves behind shows that the
    // Zora was dressed from its source.
    for (std::size_t n = 0; n < 2; ++n) {
        setPerson(zoraObject(n), 119, static_cast<std::int16_t>(kUnknownOutfit));
        setPerson(zoraObject(n), 120, 0);
    }
    // Keeps what the two updates print out of the test's output; the captured text is dropped
    // below.
    testing::internal::CaptureStdout();
    life->update(16, scene);
    EXPECT_TRUE(life->dressedFromSource);
    EXPECT_TRUE(life->workingOutfits.contains(neighborOf(0)));
    EXPECT_TRUE(life->workingOutfits.contains(neighborOf(1)));
    // Emptied so that a second round of dressing would show up as new entries after the next
    // update.
    life->workingOutfits.clear();
    life->update(16, scene);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(life->workingOutfits.empty()) << "dressed once";
}

} // namespace
} // namespace app
