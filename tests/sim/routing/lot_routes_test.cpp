/*
 * Tests how LotRoutes builds the route world from the kept lot, keeps it current, and answers for
 * models, joints and footprints. The fixture's World collects the ids of changed objects, and
 * asking for the route world uses them up: the first call builds, and later ones pass the ids to a
 * hook that the tests replace to see what arrives. Nothing is built until the route sources are
 * set, so setRouteSources comes before any check on a built world.
 */
#include "lot_routes_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

constexpr std::uint32_t kChair = 0x00C0FFEE;
constexpr std::uint32_t kOtherChair = 0x00C0FFEF;

// Counts the route world's updates, reporting the levels given.
struct UpdateRecorder {
    std::vector<std::set<short>> calls;
    std::vector<int> reported;

    // The hook holds a pointer to this recorder, which must therefore outlive any call through it.
    void install(sim::VmHooks& hooks) {
        hooks.updateRouteObjects = [this](sim::RouteWorld&, const sim::World&, sim::CodeSource&,
                                          const sim::RouteModelOf&, const std::set<short>& changed) {
            calls.push_back(changed);
            return reported;
        };
    }
};

// Asking too early returns null and leaves the lot in place, so the build can still happen later.
// The build then takes the lot, uses up the ids changed so far and drops the old links.
TEST_F(LotRoutesTest, routeWorldIsBuiltOnceFromTheKeptLotAfterTheSourcesAreSet) {
    sim::SimObject& chair = place(boxType(kChair), 2.5f, 2.5f);
    savedNames[std::uint32_t(chair.id)] = "chair";
    EXPECT_EQ(routes.routeWorld(), nullptr);
    EXPECT_NE(kept, nullptr);
    EXPECT_FALSE(world.modelJoint || world.inTheWayAt || world.fitsAt || world.stepBlocker || world.slotRoute ||
                 world.slotPlacementSpots);

    routes.setRouteSources(sources());
    EXPECT_TRUE(world.modelJoint && world.inTheWayAt && world.fitsAt && world.stepBlocker && world.slotRoute &&
                world.slotPlacementSpots);
    routes.routeLinks[0].stale = false;
    // The placed chair must have left a change behind, or the empty check after the build would
    // prove nothing.
    ASSERT_FALSE(world.changedIds.empty());
    sim::RouteWorld* built = routes.routeWorld();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(kept, nullptr);
    EXPECT_TRUE(world.changedIds.empty());
    EXPECT_TRUE(routes.routeLinks.empty());
    EXPECT_EQ(built->routeModels, (std::map<unsigned, std::string>{{unsigned(chair.id), "chair"}}));

    // Installed only after the build, to show that a call without changed ids skips the update
    // hook.
    UpdateRecorder updates;
    updates.install(vm.hooks);
    EXPECT_EQ(routes.routeWorld(), built);
    EXPECT_TRUE(updates.calls.empty());
}

// All three ids reach the hook in one call. Chair_cres is listed as Chair without its suffix, the
// object already listed as old keeps that name, and the one with no model name gets no entry.
TEST_F(LotRoutesTest, changedIdsAreNamedWhenMissingAndOnlyTheReportedLevelsGoStale) {
    routes.setRouteSources(sources());
    ASSERT_NE(routes.routeWorld(), nullptr);
    UpdateRecorder updates;
    updates.install(vm.hooks);
    updates.reported = {1};
    // Creates an entry for each level; the hook reports only level 1, so only that one may turn
    // stale.
    routes.routeLinks[0];
    routes.routeLinks[1];

    sim::SimObject& named = place(boxType(kChair), 2.5f, 2.5f);
    named.modelName = "Chair_cres";
    sim::SimObject& renamed = place(boxType(kOtherChair), 4.5f, 2.5f);
    renamed.modelName = "sofa";
    routes.routeWorldState->routeModels[unsigned(renamed.id)] = "old";
    sim::SimObject& nameless = place(code.types.at(kChair), 6.5f, 2.5f);
    ASSERT_NE(routes.routeWorld(), nullptr);

    ASSERT_EQ(updates.calls.size(), 1u);
    EXPECT_EQ(updates.calls[0], (std::set<short>{named.id, renamed.id, nameless.id}));
    EXPECT_EQ(routes.routeWorldState->routeModels,
              (std::map<unsigned, std::string>{{unsigned(named.id), "Chair"}, {unsigned(renamed.id), "old"}}));
    EXPECT_FALSE(routes.routeLinks[0].stale);
    EXPECT_TRUE(routes.routeLinks[1].stale);
    EXPECT_TRUE(world.changedIds.empty());
}

TEST_F(LotRoutesTest, aRouteWorldWithoutLevelsIsNoRouteWorld) {
    *kept = content::Lot{};
    routes.setRouteSources(sources());
    EXPECT_EQ(routes.routeWorld(), nullptr);
    // The null pointer alone cannot tell this from a world nobody has asked for yet: here the lot
    // is used up and counts as built.
    EXPECT_TRUE(routes.routeWorldBuilt());
    EXPECT_EQ(kept, nullptr);
}

TEST_F(LotRoutesTest, settingTheSourcesAgainReinstallsTheCallbacksAndKeepsTheBuiltWorld) {
    routes.setRouteSources(sources());
    sim::RouteWorld* built = routes.routeWorld();
    ASSERT_NE(built, nullptr);
    world.modelJoint = nullptr;
    world.stepBlocker = nullptr;
    world.slotRoute = nullptr;
    // The first sources would find this model, so the null answer at the end shows that the second
    // ones are in use.
    models["lamp"];
    sim::RouteSources again = sources();
    again.routeModel = [](const std::string&) -> const sim::RouteModel* { return nullptr; };
    routes.setRouteSources(std::move(again));
    EXPECT_TRUE(world.modelJoint && world.stepBlocker && world.slotRoute);
    EXPECT_EQ(routes.routeWorld(), built);
    EXPECT_EQ(routes.routeSources->routeModel("lamp"), nullptr);
}

TEST_F(LotRoutesTest, aChangedLotGetsANewRouteWorldWithTheOldNames) {
    routes.setRouteSources(sources());
    routes.lotChanged(lot().build());
    EXPECT_FALSE(routes.routeWorldBuilt()) << "nothing to replace before the first build";

    sim::RouteWorld* built = routes.routeWorld();
    ASSERT_NE(built, nullptr);
    // Put into the old world by hand, so the name can reach the new one only by being carried
    // over.
    built->routeModels[5] = "lamp";
    routes.routeLinks[0];
    place(boxType(kChair), 2.5f, 2.5f);
    std::map<unsigned, std::string> namesGiven;
    vm.hooks.addRouteObjects = [&](sim::RouteWorld&, const sim::World&, sim::CodeSource&,
                                   const std::map<unsigned, std::string>& names,
                                   const sim::RouteModelOf&) { namesGiven = names; };
    PlacementLotBuilder wider = lot();
    wider.roomWall(1, 1, 1, 3, 7);
    routes.lotChanged(wider.build());
    ASSERT_NE(routes.routeWorldState, nullptr);
    EXPECT_NE(routes.routeWorldState.get(), built);
    EXPECT_EQ(namesGiven, (std::map<unsigned, std::string>{{5u, "lamp"}}));
    EXPECT_TRUE(world.changedIds.empty());
    EXPECT_TRUE(routes.routeLinks.empty());
}

// An object's own name wins over a saved one. A saved object with neither gets an empty name, even
// though its type has a text to offer; only when the saved guid no longer matches is the name made
// from that text, made_cres giving made.
TEST_F(LotRoutesTest, modelNamesComeFromTheSaveOnlyForUnchangedObjectsWithoutTheirOwn) {
    code.texts[{kRunGroup, 133}] = {"", "made_cres"};
    struct Row {
        const char* name;
        std::optional<std::string> savedName; // none: not in the saved names
        std::string ownName;
        bool typeChanged;
        std::string expected;
    };
    const Row rows[] = {
        {"saved name", "table", "", false, "table"},
        {"saved empty name", "", "", false, ""},
        {"saved without a name", std::nullopt, "", false, ""},
        {"own name over the saved one", "table", "desk", false, "desk"},
        {"type changed: made name", "table", "", true, "made"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        savedNames.clear();
        savedGuids.clear();
        sim::SimObject& object = make(code.types.count(kChair) ? code.types.at(kChair) : boxType(kChair));
        object.modelName = row.ownName;
        object.objectData[0] = 1; // entry 1 of the model names
        savedGuids[std::uint32_t(object.id)] = row.typeChanged ? kOtherChair : kChair;
        if (row.savedName) savedNames[std::uint32_t(object.id)] = *row.savedName;
        EXPECT_EQ(routes.isSaved(object), !row.typeChanged);
        EXPECT_EQ(routes.modelOf(object), row.expected);
        // Removes the row's object for good, so the next row starts without it.
        world.removeOne(object);
        world.purge();
    }
}

// The low half of the guid is in word 14 and the high half in word 15. Cut to 15 words, 0x12345678
// reads as 0x5678; cut to 14, it reads as 0. Even a guid of 0 needs an entry in the saved guids to
// match.
TEST_F(LotRoutesTest, theGuidOfAShortDefinitionIsZeroOrHasNoHighHalf) {
    sim::SimObject& object = make(boxType(0x12345678));
    savedGuids[std::uint32_t(object.id)] = 0x12345678;
    EXPECT_TRUE(routes.isSaved(object));
    object.definition.words.resize(15);
    EXPECT_FALSE(routes.isSaved(object));
    savedGuids[std::uint32_t(object.id)] = 0x5678;
    EXPECT_TRUE(routes.isSaved(object));
    object.definition.words.resize(14);
    EXPECT_FALSE(routes.isSaved(object));
    savedGuids[std::uint32_t(object.id)] = 0;
    EXPECT_TRUE(routes.isSaved(object));
    savedGuids.clear();
    EXPECT_FALSE(routes.isSaved(object));
}

// One joint gets three poses, so the answer shows its source: 1, 2 in the bones, 3, 4 in the node
// and 5, 6 in the save. The save says HAND where the question says hand, so the match ignores
// case.
TEST_F(LotRoutesTest, modelJointsTakeTheSavedPoseOnlyOfObjectsStillOfTheirType) {
    sim::RouteModel& model = models["lamp"];
    model.bones["hand"] = {1.0f, 2.0f, 0.0f, 0.0f};
    model.nodes.push_back({"hand", -1, {3.0f, 4.0f, 0.0f}, {0, 0, 0, 1}});
    sim::SimObject& lamp = make(boxType(kChair));
    savedNames[std::uint32_t(lamp.id)] = "lamp";
    savedGuids[std::uint32_t(lamp.id)] = kChair;
    savedJoints[std::uint32_t(lamp.id)] = {{"HAND", {5.0f, 6.0f, 0.0f}, {0, 0, 0, 1}}};

    EXPECT_FALSE(routes.modelJoint(lamp.id, "hand")) << "no route sources yet";
    routes.setRouteSources(sources());
    std::optional<sim::ModelBone> posed = world.modelJoint(lamp.id, "hand");
    ASSERT_TRUE(posed);
    EXPECT_FLOAT_EQ(posed->x, 5.0f);
    EXPECT_FLOAT_EQ(posed->y, 6.0f);

    // With another type in the save, its name and joints no longer apply. The object therefore
    // needs a name of its own, and the answer falls back to the bone's x of 1.
    savedGuids[std::uint32_t(lamp.id)] = kOtherChair;
    lamp.modelName = "lamp";
    posed = routes.modelJoint(lamp.id, "hand");
    ASSERT_TRUE(posed);
    EXPECT_FLOAT_EQ(posed->x, 1.0f);
    EXPECT_FALSE(routes.modelJoint(lamp.id, "foot"));
    EXPECT_FALSE(routes.modelJoint(std::int16_t(lamp.id + 1), "hand"));
    lamp.modelName = "unknown";
    EXPECT_FALSE(routes.modelJoint(lamp.id, "hand"));
}

TEST_F(LotRoutesTest, aPartStandsOnItsLeadersModelAtItsOwnPlace) {
    // The leader's model covers two tiles side by side; each part stands on its own tile of it.
    sim::RouteModel& model = models["bench"];
    // With the leader at x 2.5 this covers 2 to 4, of which the part at 3.5 keeps 3 to 4.
    model.extent = sim::RouteRect{-0.5f, -0.5f, 1.5f, 0.5f};
    sim::ObjectType partType = boxType(kChair);
    partType.definition.words[objd_word::kMultiTileMaster] = 1;
    const sim::ObjectType& part = code.addType(partType);
    sim::SimObject& leader = place(part, 2.5f, 2.5f);
    sim::SimObject& other = place(part, 3.5f, 2.5f);
    // The leader names itself as well, so both parts lead to the same object and its model.
    leader.objectData[sim::object_data::kGroup] = leader.id;
    other.objectData[sim::object_data::kGroup] = leader.id;
    leader.modelName = "bench";
    other.modelName = "stool"; // not the one it stands on
    EXPECT_TRUE(routes.standingFootprint(other).empty()) << "no route sources: no model";

    routes.setRouteSources(sources());
    const std::vector<sim::RouteRect> rects = routes.standingFootprint(other);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NEAR(rects[0].x0, 3.0f, 0.02f);
    EXPECT_NEAR(rects[0].x1, 4.0f, 0.02f);

    sim::SimObject stray = other;
    stray.definition.words[objd_word::kGuidLow] = 0x4444;
    EXPECT_TRUE(routes.standingFootprint(stray).empty());
}

} // namespace
} // namespace wrn::test
