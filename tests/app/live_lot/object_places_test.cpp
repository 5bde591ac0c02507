/*
 * Checks how LotLife carries the simulation's object positions into the drawn scene. Most tests
 * write to a simulated object (its position, facing, container or flags), run a placing pass and
 * read back the instance transforms, an actor's held list and the list of moved instances. LotLife
 * remembers where each object was, so unchanged ones cost no move, and the fixture runs traceIn
 * first to fill those records. Things in containers take their place from the container's slot,
 * composed outward from the table or the hand that holds them. The last test sends the moves on to
 * a renderer.
 */
#include "app/live_lot/lot_life.h"

#include "app/viewer/viewer.h"
#include "scene/model/scene.h"
#include "scene/posing/scene_pose.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/walking/headings.h"
#include "support/anim_builder.h"
#include "support/live_lot_fixture.h"
#include "support/stub_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace app {
namespace {

using wrn::scene::PlacedObject;
using wrn::scene::Transform;
using wrn::sim::SimObject;
namespace data = wrn::sim::object_data;

// One unit of drawn distance in the simulation's fixed-point positions: 98304 / 65536 gives 1.5.
constexpr std::int32_t kOne = 65536;

// Twelve values: three rows of four, with the position in the last column, so m[3], m[7] and m[11]
// are x, y and z.
void expectNear(const Transform& got, const Transform& want, float within = 1e-4f) {
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(got.m[i], want.m[i], within) << i;
}

// An instance whose whole transform is zero shrinks to a point, which is how a gone object
// disappears from the picture without losing its instance.
bool allZero(const Transform& t) {
    return std::all_of(t.m.begin(), t.m.end(), [](float v) { return v == 0; });
}

// A fresh live lot on a copy of the sample lot's scene, traced into it (which places the objects once).
class ObjectPlaces : public testing::Test {
protected:
    // The sample is built once for the suite, and each test copies the scene from it. Tests
    // therefore change their own scene and life; a change to shared would reach the tests that
    // follow.
    static void SetUpTestSuite() {
        shared = std::make_unique<wrn::test::LiveLotFixture>(wrn::test::SampleInstallOptions{.stairHeadShelf = true});
    }
    static void TearDownTestSuite() { shared.reset(); }

    void SetUp() override {
        life = std::make_unique<LotLife>(shared->load(), *shared->assets, nullptr);
        scene = shared->scene;
        shown.assign(scene.instances.size(), 1);
        life->traceIn(scene, pose, shown);
    }

    wrn::sim::World& world() { return life->simulation->world(); }
    // Finds removed objects as well, because a test marks one removed and still has to reach it
    // afterwards. The id has to exist: the result is dereferenced unchecked.
    SimObject& simulated(std::int16_t id) { return *world().findIncludingRemoved(id); }
    // Searches on each call, since tests reorder and extend the list; a reference kept across such
    // a change may point at another record or at nothing.
    PlacedObject& placed(std::int16_t id) {
        for (PlacedObject& object : scene.placedObjects)
            if (object.objectId == std::uint32_t(id)) return object;
        throw std::runtime_error("not placed");
    }
    // For objects that have an instance of their own: a negative one, which objects() leaves out,
    // would become a huge index in the cast.
    Transform& drawn(std::int16_t id) { return scene.instances[std::size_t(placed(id).instance)].transform; }
    // The sample's drawn objects that aren't Zora, in id order.
    std::vector<std::int16_t> objects() {
        // Sorted because the scene's list needn't be in id order, and the tests pick objects by
        // position in this result.
        std::vector<std::int16_t> ids;
        for (const PlacedObject& object : scene.placedObjects) {
            const SimObject* live = world().find(std::int16_t(object.objectId));
            if (object.instance >= 0 && live && !wrn::sim::isPerson(*live))
                ids.push_back(std::int16_t(object.objectId));
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The slot counts from 0 through the container's list of slots, or through a Zora's joints. An
    // entry's key plays no part: slot 1 of keys {1, 2} is the entry with key 2. Nothing moves in
    // the scene until a placing pass runs.
    void putIn(std::int16_t id, std::int16_t container, std::int16_t slot) {
        simulated(id).objectData[data::kContainer] = container;
        simulated(id).objectData[data::kContainerSlot] = slot;
    }
    // Empties both lists first, so that afterwards they hold this pass alone and a count of 1
    // means one move now.
    void place() {
        life->movedInstances.clear();
        life->relitInstances.clear();
        life->placeObjects(scene);
    }
    bool moved(std::int16_t id) {
        const auto instance = std::uint64_t(placed(id).instance);
        return std::any_of(life->movedInstances.begin(), life->movedInstances.end(),
                           [instance](const auto& entry) { return entry.first == instance; });
    }

    static std::unique_ptr<wrn::test::LiveLotFixture> shared;
    std::unique_ptr<LotLife> life;
    wrn::scene::Scene scene;
    wrn::scene::ScenePose pose;
    std::vector<std::uint8_t> shown;
};

std::unique_ptr<wrn::test::LiveLotFixture> ObjectPlaces::shared;

TEST_F(ObjectPlaces, theFirstPassMovesNothingAndFillsEveryRecord) {
    const wrn::scene::Scene before = shared->scene;
    EXPECT_TRUE(life->movedInstances.empty());
    for (const PlacedObject& object : scene.placedObjects) {
        ASSERT_LT(object.objectId, life->knownPlaces.size());
        // Records are indexed by object id, which is why the id must be below the list's size.
        const LotLife::KnownPlace& record = life->knownPlaces[object.objectId];
        const SimObject& live = simulated(std::int16_t(object.objectId));
        EXPECT_TRUE(record.valid) << object.objectId;
        EXPECT_FALSE(record.gone) << object.objectId;
        EXPECT_EQ(record.u, live.x);
        EXPECT_EQ(record.v, live.y);
        EXPECT_EQ(record.level, live.level);
        EXPECT_EQ(record.direction, live.objectData[data::kDirection]);
        EXPECT_EQ(scene.instances[std::size_t(object.instance)].transform.m,
                  before.instances[std::size_t(object.instance)].transform.m);
    }
    place();
    EXPECT_TRUE(life->movedInstances.empty());
    EXPECT_TRUE(life->relitInstances.empty());
}

TEST_F(ObjectPlaces, anObjectTheSimulationMovesIsPlacedThereInTheSameFrameAndNothingElseMoves) {
    const std::int16_t fridge = objects().at(2);
    SimObject& live = simulated(fridge);
    live.x += 2 * kOne;
    live.y += kOne / 2;
    live.level = 2;
    live.objectData[data::kDirection] = 3;
    // Pausing keeps the simulation from moving anything itself, while update still places objects;
    // the edit made here is thus the only difference.
    life->setPaused(true);
    life->update(16, scene);
    const float x = float(live.x) / kOne;
    const float y = float(live.y) / kOne;
    const float h = scene.standHeight(2, x, y, 3, live.objectData[42], live.objectData[68]);
    // The factors read from the outside in, as they do for slots: the placement is laid inside the
    // record's own transform, so swapping them would give another place.
    const Transform want = placed(fridge).transform * Transform::at(x, y, h, wrn::sim::compassHeading(3));
    ASSERT_EQ(life->movedInstances.size(), 1u);
    EXPECT_EQ(life->movedInstances[0].first, std::uint64_t(placed(fridge).instance));
    EXPECT_EQ(life->movedInstances[0].second.m, want.m);
    EXPECT_EQ(drawn(fridge).m, want.m);
    // Level 2 is drawn one above the ground level, so the simulation's level 1 is
    // scene.groundLevel.
    EXPECT_EQ(scene.instances[std::size_t(placed(fridge).instance)].level, scene.groundLevel + 1);
    place();
    EXPECT_TRUE(life->movedInstances.empty()) << "an unchanged object costs no move";
    EXPECT_TRUE(life->relitInstances.empty()) << "and no relight";
}

// Every facing, and values past the eight, turns the object exactly as the heading's own placement does.
TEST_F(ObjectPlaces, everyFacingTurnsAMovedObjectAsItsCompassHeading) {
    const std::int16_t id = objects().at(1);
    SimObject& live = simulated(id);
    // 8, -1 and 13 lie outside the eight facings 0 to 7. compassHeading decides what they mean,
    // and the placement has to agree with it exactly.
    for (const std::int16_t direction : {0, 1, 2, 3, 4, 5, 6, 7, 8, -1, 13}) {
        // A quarter unit each time makes the object count as moved even when the facing equals the
        // one it already had; otherwise the list could be empty and the size check fail.
        live.x += kOne / 4;
        live.objectData[data::kDirection] = direction;
        place();
        const float x = float(live.x) / kOne;
        const float y = float(live.y) / kOne;
        const float h = scene.standHeight(live.level, x, y, direction, live.objectData[42], live.objectData[68]);
        const Transform want = placed(id).transform * Transform::at(x, y, h, wrn::sim::compassHeading(direction));
        ASSERT_EQ(life->movedInstances.size(), 1u) << direction;
        EXPECT_EQ(drawn(id).m, want.m) << direction;
        EXPECT_EQ(life->movedInstances[0].second.m, want.m) << direction;
    }
}

TEST_F(ObjectPlaces, theHeightComesFromTheSavedHeightThenTheStandingHeightThenTheGround) {
    const std::int16_t id = objects().at(0);
    SimObject& live = simulated(id);
    live.objectData[42] = 11;
    live.objectData[68] = 22;
    struct Asked {
        int level, direction;
        short word, flags;
    };
    std::vector<Asked> asked;
    // Notes each call and answers 7, so the height tells which source was used: 1.5 is the saved
    // one, 7 the standing one and 3 the ground.
    const auto standing = [&asked](int level, float, float, int direction, short word, short flags) {
        asked.push_back({level, direction, word, flags});
        return 7.0f;
    };
    const auto ground = [](int, float, float) { return 3.0f; };
    struct Case {
        const char* name;
        std::int32_t savedTag;
        bool standHeight;
        bool heightAt;
        std::optional<float> height; // none: left where it stood
    };
    // A tag of -1 rules out the saved height. The last case has a saved height and still expects
    // no move, so without heightAt the object isn't placed at all.
    const Case cases[] = {
        {"saved", 0, true, true, 1.5f},
        {"standing", -1, true, true, 7.0f},
        {"ground", -1, false, true, 3.0f},
        {"no height function", 0, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        live.elevationIndex = c.savedTag;
        live.elevation = 1.5f;
        live.x += kOne;
        scene.standHeight = c.standHeight ? std::function(standing) : nullptr;
        scene.heightAt = c.heightAt ? std::function(ground) : nullptr;
        const Transform before = drawn(id);
        asked.clear();
        place();
        if (!c.height) {
            EXPECT_EQ(drawn(id).m, before.m) << c.name;
            EXPECT_FALSE(moved(id)) << c.name;
            continue;
        }
        EXPECT_FLOAT_EQ(drawn(id).m[11], *c.height) << c.name;
        // Only the standing case may ask the function: a saved height wins before it is called,
        // and the ground case has none set.
        EXPECT_EQ(asked.size(), c.name == std::string("standing") ? 1u : 0u) << c.name;
    }
    // The loop ended without a heightAt, so both functions are set again. This pass checks that
    // words 42 and 68 arrive in that order, as 11 and 22.
    live.elevationIndex = -1;
    live.x += kOne;
    scene.standHeight = standing;
    scene.heightAt = ground;
    asked.clear();
    place();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].level, live.level);
    EXPECT_EQ(asked[0].direction, live.objectData[data::kDirection]);
    EXPECT_EQ(asked[0].word, 11);
    EXPECT_EQ(asked[0].flags, 22);
}

TEST_F(ObjectPlaces, aChainNineDeepFollowsItsTableInTheSameFrame) {
    const std::vector<std::int16_t> ids = objects();
    ASSERT_GE(ids.size(), 9u);
    const Transform up = Transform::at(0, 0, 1, 0);
    // Each object stands in slot 0 of the one before it, one unit higher: the ninth ends 8 units
    // above the first.
    for (std::size_t k = 0; k < 9; ++k) {
        placed(ids[k]).slots = {{.key = 1, .place = up}};
        if (k > 0) putIn(ids[k], ids[k - 1], 0);
    }
    place();
    // After the settling pass only the bottom object is changed in the simulation. The other eight
    // keep their own data, so their moves have to come from their containers, all in this one
    // pass.
    simulated(ids[0]).x += 3 * kOne;
    place();
    EXPECT_EQ(life->movedInstances.size(), 9u);
    Transform want = drawn(ids[0]);
    for (std::size_t k = 1; k < 9; ++k) {
        want = want * up;
        expectNear(drawn(ids[k]), want);
    }
}

// The passes are counted over the live lot's life; the count starts again before it would wrap, and a chain still
// follows its table in that frame.
TEST_F(ObjectPlaces, aChainFollowsItsTableWhereverThePassCountStands) {
    const std::vector<std::int16_t> ids = objects();
    ASSERT_GE(ids.size(), 9u);
    const Transform up = Transform::at(0, 0, 1, 0);
    for (std::size_t k = 0; k < 9; ++k) {
        placed(ids[k]).slots = {{.key = 1, .place = up}};
        if (k > 0) putIn(ids[k], ids[k - 1], 0);
    }
    place();
    constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();
    // 4294967295 is the last value 32 bits hold, and one more would be 0. The three starts put the
    // count right at the end, one before it and a little earlier.
    for (const std::uint32_t count : {kLast - 18, kLast - 1, kLast}) {
        SCOPED_TRACE(count);
        life->placingPass = count;
        simulated(ids[0]).x += kOne;
        place();
        EXPECT_EQ(life->movedInstances.size(), 9u);
        Transform want = drawn(ids[0]);
        for (std::size_t k = 1; k < 9; ++k) {
            want = want * up;
            expectNear(drawn(ids[k]), want);
        }
    }
}

TEST_F(ObjectPlaces, whatAZoraHoldsGoesOntoItsHeldListAndLeavesItWhenPutInATable) {
    const std::vector<std::int16_t> ids = objects();
    const std::int16_t tray = ids[0];
    const std::int16_t cup = ids[1];
    const std::int16_t table = ids[2];
    wrn::scene::Actor& zora = scene.actors.front();
    // The list index is the slot and the value is the joint, so slot 0 is joint 4 and slot 3 has
    // none.
    zora.slots = {4};
    const Transform onTray = Transform::at(0.25f, 0, 0.5f, 0);
    placed(tray).slots = {{.key = 1, .place = std::nullopt}, {.key = 2, .place = onTray}};
    placed(table).slots = {{.key = 3, .place = Transform::at(0, 0, 0.75f, 0)}};
    const Transform trayWas = drawn(tray);
    putIn(tray, std::int16_t(zora.id), 0);
    putIn(cup, tray, 1);
    place();
    ASSERT_EQ(zora.held.size(), 2u);
    const auto heldOf = [&](std::int16_t id) -> const wrn::scene::Actor::Held* {
        for (const wrn::scene::Actor::Held& held : zora.held)
            if (held.instance == std::uint64_t(placed(id).instance)) return &held;
        return nullptr;
    };
    ASSERT_NE(heldOf(tray), nullptr);
    ASSERT_NE(heldOf(cup), nullptr);
    EXPECT_EQ(heldOf(tray)->joint, 4);
    EXPECT_EQ(heldOf(tray)->place.m, Transform{}.m);
    EXPECT_EQ(heldOf(cup)->joint, 4);
    EXPECT_EQ(heldOf(cup)->place.m, onTray.m) << "the tray's slot, composed";
    // The pass leaves the instance's transform alone for held things: their entries in the held
    // list are what it gives here.
    EXPECT_EQ(drawn(tray).m, trayWas.m) << "posing places what a Zora holds";

    putIn(tray, std::int16_t(zora.id), 3);
    place();
    ASSERT_NE(heldOf(tray), nullptr);
    EXPECT_EQ(heldOf(tray)->joint, -1) << "a slot the Zora has no joint for";
    EXPECT_EQ(zora.held.size(), 2u) << "held once";

    // Only the tray is moved. The cup still names the tray as its container, so its entry in the
    // Zora's list has to be given up along with the tray's.
    putIn(tray, table, 0);
    place();
    EXPECT_TRUE(zora.held.empty()) << "the cup follows the tray out of the Zora's hands";
    expectNear(drawn(tray), drawn(table) * Transform::at(0, 0, 0.75f, 0));
    expectNear(drawn(cup), drawn(tray) * onTray);
}

TEST_F(ObjectPlaces, aChainEndingInAZorasHandComposesItsSlotsFromTheHandOutward) {
    const std::vector<std::int16_t> ids = objects();
    const std::int16_t tray = ids[0];
    const std::int16_t bowl = ids[1];
    const std::int16_t cup = ids[2];
    wrn::scene::Actor& zora = scene.actors.front();
    zora.slots = {7};
    // A turn on the tray's slot, so that composing the two slots the wrong way round moves the cup elsewhere.
    const Transform onTray = Transform::at(0.25f, 0, 0.5f, 1.0f);
    const Transform inBowl = Transform::at(0.5f, 0.125f, 0.25f, 0);
    placed(tray).slots = {{.key = 1, .place = std::nullopt}, {.key = 2, .place = onTray}};
    placed(bowl).slots = {{.key = 3, .place = inBowl}};
    putIn(tray, std::int16_t(zora.id), 0);
    putIn(bowl, tray, 1);
    putIn(cup, bowl, 0);
    place();
    const auto heldOf = [&](std::int16_t id) -> const wrn::scene::Actor::Held* {
        for (const wrn::scene::Actor::Held& held : zora.held)
            if (held.instance == std::uint64_t(placed(id).instance)) return &held;
        return nullptr;
    };
    ASSERT_EQ(zora.held.size(), 3u);
    for (const std::int16_t id : {tray, bowl, cup}) {
        ASSERT_NE(heldOf(id), nullptr) << id;
        EXPECT_EQ(heldOf(id)->joint, 7) << "the hand's joint for the tray's slot, however deep";
    }
    EXPECT_EQ(heldOf(tray)->place.m, Transform{}.m);
    EXPECT_EQ(heldOf(bowl)->place.m, onTray.m);
    expectNear(heldOf(cup)->place, onTray * inBowl);
    // Without a turn both orders would add up to x = 0.25 + 0.5 = 0.75. With it, onTray * inBowl
    // turns the bowl's offset before adding 0.25, so the two differ by far more than 0.01.
    EXPECT_GT(std::abs(heldOf(cup)->place.m[3] - (inBowl * onTray).m[3]), 0.01f)
        << "the fixture tells the orders apart";
}

// A placing notes where each placed object is and which chains reach no Zora, and that holds for it alone: a table
// whose chain reached no Zora in one frame takes what it holds into a Zora's hand in the next, and a tray finds its
// table where the scene lists it now.
TEST_F(ObjectPlaces, whatAPlacingNotesOfChainsAndPlacedObjectsHoldsForThatPlacingAlone) {
    const std::vector<std::int16_t> ids = objects();
    const std::int16_t table = ids[0];
    const std::int16_t tray = ids[1];
    const std::int16_t cup = ids[2];
    wrn::scene::Actor& zora = scene.actors.front();
    zora.slots = {4};
    const Transform onTable = Transform::at(0, 0, 0.75f, 0);
    const Transform onTray = Transform::at(0.25f, 0, 0.5f, 0);
    placed(table).slots = {{.key = 1, .place = onTable}};
    placed(tray).slots = {{.key = 2, .place = onTray}};
    putIn(tray, table, 0);
    putIn(cup, tray, 0);
    place();
    // This step makes the pass follow a chain that ends on the lot, where no Zora is found; the
    // next placing then has to forget that finding.
    simulated(table).x += kOne;
    place();
    ASSERT_TRUE(zora.held.empty());
    expectNear(drawn(cup), drawn(table) * onTable * onTray);

    putIn(table, std::int16_t(zora.id), 0);
    place();
    ASSERT_EQ(zora.held.size(), 3u) << "the chain reaches the Zora in this placing";
    for (const wrn::scene::Actor::Held& held : zora.held)
        EXPECT_EQ(held.joint, 4);

    putIn(table, 0, 0);
    place();
    ASSERT_TRUE(zora.held.empty());
    // Reversing the list gives records other positions while their ids stay, so a container
    // remembered by its position in the list would be the wrong object.
    std::reverse(scene.placedObjects.begin(), scene.placedObjects.end());
    simulated(table).x += kOne;
    place();
    EXPECT_TRUE(moved(cup));
    expectNear(drawn(tray), drawn(table) * onTable);
    expectNear(drawn(cup), drawn(table) * onTable * onTray);
}

TEST_F(ObjectPlaces, goneObjectsCollapseAndAreNotShadedAndAKeptOneComesBackWhenRestored) {
    const std::vector<std::int16_t> ids = objects();
    struct Case {
        const char* name;
        void (*make)(SimObject& object, LotLife& life);
    };
    const Case cases[] = {
        {"off the lot", [](SimObject& object, LotLife&) { object.x = -65536; }},
        {"removed", [](SimObject& object, LotLife& life) { life.simulation->world().restoreRemovedMark(object); }},
        {"kept by the hand", [](SimObject& object, LotLife& life) { life.keptByHand.insert(object.id); }},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const std::int16_t id = ids[k];
        const auto instance = std::uint64_t(placed(id).instance);
        const std::uint8_t shadow = scene.instances[instance].shadowKind;
        // The request to shade is put in beforehand: it has to be still waiting after the pass,
        // which shows that a gone object is skipped rather than shaded.
        life->toShade.insert(instance);
        cases[k].make(simulated(id), *life);
        place();
        EXPECT_TRUE(allZero(drawn(id))) << cases[k].name;
        EXPECT_TRUE(moved(id)) << cases[k].name;
        EXPECT_TRUE(life->toShade.contains(instance)) << cases[k].name << ": not shaded";
        EXPECT_EQ(scene.instances[instance].shadowKind, shadow) << cases[k].name;
    }
    world().liftRemovedMark(simulated(ids[1]));

    const std::int16_t sold = ids[3];
    const Transform stood = drawn(sold);
    // A sold object that is kept doesn't vanish by that alone; it collapses once its id is in
    // keptByHand too.
    world().keepSold(simulated(sold));
    place();
    EXPECT_EQ(drawn(sold).m, stood.m) << "kept for undo, it stays";
    life->keptByHand.insert(sold);
    place();
    EXPECT_TRUE(allZero(drawn(sold)));
    world().restoreKept(simulated(sold));
    life->keptByHand.erase(sold);
    place();
    expectNear(drawn(sold), stood);
}

TEST_F(ObjectPlaces, aSlotWithoutAPlacementGivesNothingAndItsObjectStandsWhereTheContainerStands) {
    const std::vector<std::int16_t> ids = objects();
    const std::int16_t table = ids[0];
    const std::int16_t book = ids[1];
    placed(table).slots = {{.key = 1, .place = std::nullopt}, {.key = 2, .place = Transform::at(0, 1, 0, 0)}};
    // Two ways to have no place: entry 0 exists without one, and position 2 is past the end of the
    // two entries, though one of them has the key 2.
    EXPECT_FALSE(life->slotPlace(placed(table), 0, scene));
    EXPECT_FALSE(life->slotPlace(placed(table), 2, scene));
    putIn(book, table, 0);
    place();
    EXPECT_EQ(drawn(book).m, drawn(table).m);

    // An object whose own animation moves its instance stands where it was put.
    const Transform standing = Transform::at(9, 9, 0, 0);
    // The table's instance transform is left as it was, so slot 1 shows which of the two slotPlace
    // builds on: one unit along y from (9, 9, 0), that is (9, 10, 0).
    life->standingPlaces[std::uint64_t(placed(table).instance)] = standing;
    EXPECT_EQ(life->standingPlace(placed(table), scene).m, standing.m);
    expectNear(*life->slotPlace(placed(table), 1, scene), standing * Transform::at(0, 1, 0, 0));
}

TEST_F(ObjectPlaces, anAnimatingContainersSlotFollowsItsSlotBonesPose) {
    // The staircase's head, drawn with the staircase's model, lifts the bone its slot is on two units.
    const std::int16_t head = shared->sample().stairHead();
    // A copy that never enters the scene's list: it draws with the foot's instance but has the
    // head's id, so slotPlace reads the head's animation.
    PlacedObject drawnHead = placed(shared->sample().stairFoot());
    drawnHead.objectId = std::uint32_t(head);
    drawnHead.slots = {{.key = 1, .place = Transform::at(0, 0, 0.5f, 0)}};
    wrn::test::AnimSpec lift;
    lift.name = "lift";
    lift.headerName = "lift";
    wrn::test::AnimTargetSpec& target = lift.targets.emplace_back();
    target.type = 1;
    target.name = "skeleton";
    const wrn::test::AnimCurveSpec still{.keys = {{.time = 0, .value = 0}}};
    const wrn::test::AnimCurveSpec up{.keys = {{.time = 0, .value = 2}}};
    // The three curves are x, y and z: the first two hold 0 and the third holds 2. Each has a
    // single key at time 0, so the pose doesn't depend on how far the animation has played.
    target.channels.push_back({"stair_top", wrn::test::channelFlags(4), {still, still, up}});
    life->animations.byName["lift"] =
        std::make_shared<const wrn::anim::Animation>(wrn::anim::parse(wrn::test::buildAnimation(lift)));
    const Transform base = scene.instances[std::size_t(drawnHead.instance)].transform;
    // Playing nothing, the slot stands where the model puts it.
    expectNear(*life->slotPlace(drawnHead, 0, scene), base * Transform::at(0, 0, 0.5f, 0));

    simulated(head).animation = wrn::sim::PlayingAnimation{.name = "lift", .startMs = 0, .lengthMs = 1000};
    const std::optional<Transform> lifted = life->slotPlace(drawnHead, 0, scene);
    ASSERT_TRUE(lifted);
    // The bone's animated pose takes the place of the slot's stored offset instead of adding to
    // it: the height is 2 above the base, not 2.5.
    EXPECT_NEAR(lifted->m[11], base.m[11] + 2, 1e-4);
    EXPECT_NEAR(lifted->m[3], base.m[3], 1e-4);
    EXPECT_NEAR(lifted->m[7], base.m[7], 1e-4);
}

TEST_F(ObjectPlaces, aTilesSlotIsItsLeadsRestingBoneOnceFoundAndNoneForALeadOfItself) {
    const std::int16_t head = shared->sample().stairHead();
    const std::int16_t foot = shared->sample().stairFoot();
    ASSERT_EQ(simulated(head).objectData[data::kGroup], foot);
    const std::optional<Transform> slot = life->partSlot(head, 0, scene);
    ASSERT_TRUE(slot);
    ASSERT_EQ(life->partSlotPlaces.size(), 1u);
    const std::optional<Transform>& rest = life->partSlotPlaces.begin()->second;
    ASSERT_TRUE(rest);
    expectNear(*slot, drawn(foot) * *rest);
    EXPECT_GT(std::abs(rest->m[3]) + std::abs(rest->m[7]), 0.5f) << "the bone stands away from the lead's origin";

    // Cached: a changed entry is what the next answer uses, until the cache is emptied.
    const Transform shifted = Transform::at(0, 0, 5, 0);
    // Writing a false value into the cache shows that the next call reads it instead of working
    // the place out again. Clearing it brings the first answer back.
    life->partSlotPlaces.begin()->second = shifted;
    expectNear(*life->partSlot(head, 0, scene), drawn(foot) * shifted);
    life->partSlotPlaces.clear();
    expectNear(*life->partSlot(head, 0, scene), *slot);

    simulated(foot).objectData[data::kGroup] = foot;
    EXPECT_FALSE(life->partSlot(foot, 0, scene));
    EXPECT_FALSE(life->partSlot(head, 7, scene)) << "a slot the tile has no bone for";
}

TEST_F(ObjectPlaces, hiddenModelsHideTheirInstancesAndAZorasHidesAllItsParts) {
    const std::int16_t id = objects().at(0);
    struct Case {
        std::int16_t flags;
        bool hidden;
    };
    // 33 is 32 + 1, so either bit hides and both together do too, while 2 doesn't. The false cases
    // come after the true ones, which shows that hidden is also cleared again.
    for (const Case& c : {Case{1, true}, Case{32, true}, Case{33, true}, Case{2, false}, Case{0, false}}) {
        simulated(id).objectData[34] = c.flags;
        life->hideModels(scene);
        EXPECT_EQ(scene.instances[std::size_t(placed(id).instance)].hidden, c.hidden) << c.flags;
    }
    const wrn::scene::Actor& zora = scene.actors.front();
    simulated(std::int16_t(zora.id)).objectData[34] = 1;
    life->hideModels(scene);
    ASSERT_FALSE(zora.skinned.empty());
    for (const wrn::scene::Actor::Skinned& part : zora.skinned)
        EXPECT_TRUE(scene.instances[part.instance].hidden);
    simulated(std::int16_t(zora.id)).objectData[34] = 0;

    // The unknown id shares the instance of a hidden object and comes after it.
    simulated(id).objectData[34] = 1;
    // Copied by value before push_back, which may move the list's records elsewhere. The pass goes
    // through the list in order, so the last record has the final word on an instance that two of
    // them share.
    PlacedObject unknown = placed(id);
    unknown.objectId = 999;
    scene.placedObjects.push_back(unknown);
    scene.instances[std::size_t(unknown.instance)].hidden = true;
    life->hideModels(scene);
    EXPECT_FALSE(scene.instances[std::size_t(unknown.instance)].hidden) << "an unknown id is shown";
}

// The stub back-end, noting every place it is given.
class PlacesNoted : public wrn::test::StubRenderer {
public:
    void setPlace(std::size_t instance, const Transform& place) override {
        places.emplace_back(instance, place);
        StubRenderer::setPlace(instance, place);
    }
    std::vector<std::pair<std::size_t, Transform>> places;
};

TEST(CarriedObjects, theRendererGetsThePlaceAtTheCounterWhereTheZoraPutTheCarriedPhoneDown) {
    wrn::test::LiveLotFixture lot({.phoneCarriedToTheFridge = true});
    wrn::scene::ScenePose pose;
    const std::vector<std::uint8_t> shown(lot.scene.instances.size(), 1);
    lot.life->traceIn(lot.scene, pose, shown);
    PlacesNoted renderer;
    wrn::test::fillInstances(renderer, lot.scene.instances.size());
    namespace sample = wrn::test::sample;
    const std::int16_t phone = lot.sample().firstOf(sample::kPhoneGuid);
    const std::int16_t fridge = lot.sample().firstOf(sample::kFridgeGuid);
    const std::int16_t zoraId = lot.sample().zora().front();
    const auto placedOf = [&lot](std::int16_t id) -> const PlacedObject& {
        for (const PlacedObject& object : lot.scene.placedObjects)
            if (object.objectId == std::uint32_t(id)) return object;
        throw std::runtime_error("not placed");
    };
    const auto instance = std::size_t(placedOf(phone).instance);
    const wrn::scene::Actor* zora = nullptr;
    for (const wrn::scene::Actor& actor : lot.scene.actors)
        if (actor.id == zoraId) zora = &actor;
    ASSERT_NE(zora, nullptr);
    const SimObject& live = *lot.life->simulation->world().find(phone);
    bool held = false;
    bool down = false;
    // The phone is taken after 5 ticks and put down 10 later: well within 400 frames of 50 ms.
    for (int frame = 0; frame < 400 && !down; ++frame) {
        // Emptied each frame, so when the loop stops the list holds the places of the frame in
        // which the phone was put down.
        renderer.places.clear();
        lot.life->update(50, lot.scene);
        // Sent after update and before the checks: the loop ends on the frame that sets down, and
        // that frame's moves must be with the renderer by then.
        sendLotChanges({.moved = {lot.life->movedInstances.begin(), lot.life->movedInstances.end()}}, lot.scene,
                       renderer);
        held = held || std::any_of(zora->held.begin(), zora->held.end(),
                                   [&](const wrn::scene::Actor::Held& part) { return part.instance == instance; });
        down = live.objectData[data::kContainer] == fridge;
    }
    ASSERT_TRUE(held) << "the Zora held the phone";
    ASSERT_TRUE(down) << "the phone was put down on the fridge";
    EXPECT_TRUE(zora->held.empty());
    const auto noted = std::find_if(renderer.places.begin(), renderer.places.end(),
                                    [instance](const auto& entry) { return entry.first == instance; });
    ASSERT_NE(noted, renderer.places.end()) << "the frame that put it down handed its place on";
    const Transform counter = lot.scene.instances[std::size_t(placedOf(fridge).instance)].transform;
    EXPECT_EQ(noted->second.m, counter.m) << "the fridge's slot has no bone, so the phone stands where the fridge does";
}

} // namespace
} // namespace app
