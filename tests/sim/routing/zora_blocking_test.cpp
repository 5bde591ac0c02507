/*
 * Checks how Zoras and objects get in each other's way: the cost an object's function 5 puts on
 * passing it, portals closed by guard trees, the place and step tests, and the rings laid round
 * standing Zoras. The fixture gives the routes a Zora type and a probe tree body that logs its
 * runs in a list and overwrites a temporary. Each test places objects, sets raw data words or
 * trees, asks the routes, and compares the answers with the logged runs or with the outcomes
 * collected in judged.
 */
#include "lot_routes_fixture.h"

#include "sim/walking/walk_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

constexpr std::uint32_t kChair = 0x00C0FFEE;
constexpr std::uint32_t kZora = 0x0000B0B0;
constexpr std::uint32_t kSlider = 0x00005115; // lets things through when its function 5 says so
constexpr std::uint32_t kDoor = 0x0000D00E;
constexpr std::size_t kObjectFlags = 8;
constexpr std::size_t kPersonFlags = 40;
constexpr std::uint16_t kFalseTree = 0x1200;

class ZoraBlocking : public LotRoutesTest {
protected:
    ZoraBlocking() {
        routes.setRouteSources(sources());
        zoraType = &boxType(kZora, 0, {}, true);
        // Logs who ran, with which stack object and which first argument, -1 marking a run without
        // arguments, so that a test can tell whether a tree was started at all.
        probe.body = [this](sim::vm_detail::Execution& run, sim::Frame& frame) {
            runs.push_back({run.me().id, frame.stackObject, frame.params.empty() ? std::int16_t(-1) : frame.params[0]});
            // Makes a missing restore visible: the portal test puts 5 in this temporary and must
            // find 5, not 77, after the check.
            run.thread.temps[0] = 77;
        };
    }

    sim::SimObject& zoraAt(float x, float y, int level = 1) { return place(*zoraType, x, y, level); }

    struct Run {
        std::int16_t me, stackObject, argument;
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> runs;
    const sim::ObjectType* zoraType = nullptr;
};

TEST_F(ZoraBlocking, intersectionsRunFunctionFiveOnceAnIdAndAnswerItsCost) {
    sim::SimObject& slider = place(addType(kSlider, 6, {5}), 2.5f, 2.5f);
    // The cost is 1 plus this word in hundredths: 50 gives 1 + 50 / 100 = 1.5.
    slider.objectData[10] = 50;
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::LotRoutes::IntersectionTest test = routes.intersectionsFor(zora);
    EXPECT_EQ(test(std::uint32_t(slider.id)), std::optional<float>(1.5f));
    // The second question about the same id must get the remembered cost, since the run log below
    // holds a single entry for both.
    EXPECT_EQ(test(std::uint32_t(slider.id)), std::optional<float>(1.5f));
    EXPECT_EQ(runs, (std::vector<Run>{{slider.id, zora.id, zora.id}}));
    EXPECT_FALSE(test(std::uint32_t(zora.id))) << "no function 5";
    // 40000 doesn't fit a std::int16_t id, so the test must give no answer instead of wrapping it
    // to a negative id.
    EXPECT_FALSE(test(40000u));
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0].first.outcome, sim::Outcome::returnedTrue);

    sim::SimObject& shut = place(addType(kSlider + 1, 6, {}), 3.5f, 2.5f);
    // Function 5 exists here but its tree returns false, which gives the same empty answer as
    // having no function 5.
    code.functions[sim::codeKey(kRunGroup, code.types.at(kSlider + 1).instance)][5].actionTree = kFalseTree;
    addTree(kFalseTree, {record(bhav::kReturnFalse)});
    EXPECT_FALSE(routes.intersectionsFor(zora)(std::uint32_t(shut.id)));
    // This type is built with 5 functions, so index 5 lies just past the end of its table.
    sim::SimObject& few = place(addType(kSlider + 2, 5, {4}), 4.5f, 2.5f);
    EXPECT_FALSE(routes.intersectionsFor(zora)(std::uint32_t(few.id)));
}

TEST_F(ZoraBlocking, routingRunsPastTheNestingLimitAreNotStartedAndAreJudged) {
    sim::SimObject& slider = place(addType(kSlider, 16, {5, 15}), 2.5f, 2.5f);
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    // At the limit a run is refused before its first step: the tree's body logs nothing, yet the
    // refusal is still reported to judged, once for function 5 and once for the guard tree.
    vm.nesting = sim::Vm::kMaxNesting;
    EXPECT_FALSE(routes.intersectionsFor(zora)(std::uint32_t(slider.id)));
    // The portal needs a guard tree that would close it, or an open answer at the limit would
    // prove nothing.
    code.functions[sim::codeKey(kRunGroup, code.types.at(kSlider).instance)][15].checkTree = kFalseTree;
    addTree(kFalseTree, {record(bhav::kReturnFalse)});
    const std::int16_t ids[] = {slider.id};
    EXPECT_EQ(routes.portalCheck(zora, ids), std::make_pair(false, 1.0f)) << "the portal is left open";
    EXPECT_TRUE(runs.empty());
    ASSERT_EQ(judged.size(), 2u);
    for (const auto& [result, id] : judged) {
        EXPECT_EQ(result.outcome, sim::Outcome::depthLimit);
        EXPECT_EQ(result.message, "too many nested runs");
    }
    vm.nesting = 0;
    // With nesting back at 0 the same guard tree runs and closes the portal, so the open answer
    // above came from the limit alone.
    EXPECT_EQ(routes.portalCheck(zora, ids), std::make_pair(true, 1.0f));
}

TEST_F(ZoraBlocking, thePortalsGuardTreeRunsOnTheZoraWithItsTemporariesKept) {
    const sim::ObjectType& doorType = addType(kDoor, 16, {15});
    sim::SimObject& door = place(doorType, 2.5f, 2.5f);
    // The portal's cost works like the one for passing: 25 gives 1 + 25 / 100 = 1.25.
    door.objectData[53] = 25;
    sim::SimObject& plain = place(addType(kChair, 4, {}), 3.5f, 2.5f);
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    zora.thread.temps[0] = 5;
    EXPECT_EQ(routes.portalCheck(zora, {}), std::make_pair(false, 1.0f));
    // No object placed here has the id 999; neither it nor the plain object may close the portal
    // or add cost.
    const std::int16_t plainOnly[] = {plain.id, 999};
    EXPECT_EQ(routes.portalCheck(zora, plainOnly), std::make_pair(false, 1.0f));
    const std::int16_t both[] = {plain.id, door.id};
    EXPECT_EQ(routes.portalCheck(zora, both), std::make_pair(false, 1.25f)) << "no guard tree: open";
    EXPECT_TRUE(runs.empty());

    std::vector<objf::Function>& functions = code.functions[sim::codeKey(kRunGroup, doorType.instance)];
    functions[15].checkTree = functions[15].actionTree; // records and returns true
    EXPECT_EQ(routes.portalCheck(zora, both), std::make_pair(false, 1.25f));
    // The guard tree runs on the asking Zora, with the door as stack object and an argument of 0.
    // The plain object in the same list starts nothing.
    EXPECT_EQ(runs, (std::vector<Run>{{zora.id, door.id, 0}}));
    EXPECT_EQ(zora.thread.temps[0], 5);
    functions[15].checkTree = kFalseTree;
    addTree(kFalseTree, {record(bhav::kReturnFalse)});
    // A closed portal still reports its cost, so the two halves of the pair are independent.
    EXPECT_EQ(routes.portalCheck(zora, both), std::make_pair(true, 1.25f));
    EXPECT_EQ(zora.thread.temps[0], 5);
}

TEST_F(ZoraBlocking, placeTestFindsTheFirstZoraCloseByUnderItsConditions) {
    struct Row {
        std::string name;
        float x;
        std::function<void(sim::SimObject& zora, sim::SimObject& other)> setUp;
        bool blocked;
    };
    // From x = 1.0 a Zora at 1.28 blocks and one at 1.29 doesn't. The other rows stay at 1.1, well
    // within reach, so only the condition each sets can free the spot.
    const Row rows[] = {
        {"close", 1.28f, [](sim::SimObject&, sim::SimObject&) {}, true},
        {"too far", 1.29f, [](sim::SimObject&, sim::SimObject&) {}, false},
        {"in a container", 1.1f, [](sim::SimObject&, sim::SimObject& o) { o.objectData[2] = 3; }, false},
        {"on another level", 1.1f, [](sim::SimObject&, sim::SimObject& o) { o.level = 2; }, false},
        {"without a place", 1.1f, [](sim::SimObject&, sim::SimObject& o) { o.y = -65536; }, false},
        {"letting through", 1.1f, [](sim::SimObject&, sim::SimObject& o) { o.objectData[kObjectFlags] = 0x10; }, false},
        {"asked by one letting through", 1.1f,
         [](sim::SimObject& z, sim::SimObject&) { z.objectData[kObjectFlags] = 0x4; }, false},
        {"of the other layer", 1.1f,
         [](sim::SimObject&, sim::SimObject& o) { o.objectData[kGroundFlagsData] = 0x1000; }, false},
        {"removed", 1.1f, [&](sim::SimObject&, sim::SimObject& o) { world.removeOne(o); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the Zoras of the row before, which would otherwise block this one. The loop
        // relies on removeOne leaving the map's entries in place until purge.
        for (const auto& [id, object] : world.objects)
            world.removeOne(*object);
        world.purge();
        sim::SimObject& zora = zoraAt(1.0f, 1.0f);
        sim::SimObject& other = zoraAt(row.x, 1.0f);
        row.setUp(zora, other);
        const std::uint32_t answer = routes.placeTest(zora, 1.0f, 1.0f, 1, nullptr);
        // An answer of 0 means free; a blocker is its 16-bit id with bit 16 set, so id 7 would
        // give 0x10007.
        EXPECT_EQ(answer, row.blocked ? (0x10000u | std::uint16_t(other.id)) : 0u);
    }
    // These two stand two tiles from the place the rows used, out of reach of the Zora the last
    // row left behind.
    sim::SimObject& zora = zoraAt(3.0f, 3.0f);
    sim::SimObject& other = zoraAt(3.1f, 3.0f);
    auto passes = [&](std::uint32_t id) {
        return id == std::uint32_t(other.id) ? std::optional<float>(1.0f) : std::nullopt;
    };
    EXPECT_EQ(routes.placeTest(zora, 3.0f, 3.0f, 1, passes), 0u) << "the test lets it through";
}

TEST_F(ZoraBlocking, placeTestAsksTheRouteGridWhenNoZoraIsClose) {
    sim::SimObject& chair = place(boxType(kChair), 2.5f, 2.5f);
    standable(chair);
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    ASSERT_NE(routes.routeWorld(), nullptr);
    EXPECT_EQ(routes.placeTest(zora, 2.5f, 2.5f, 1, nullptr), 0x10000u | std::uint16_t(chair.id));
    EXPECT_EQ(routes.placeTest(zora, 5.5f, 5.5f, 1, nullptr), 0u);
    // The spot the chair blocks on level 1 counts as free where there is no grid to ask.
    EXPECT_EQ(routes.placeTest(zora, 2.5f, 2.5f, 3, nullptr), 0u) << "no grid on that level";
}

TEST_F(ZoraBlocking, aZoraBlockedWhereItStandsMayStepOut) {
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& other = zoraAt(1.5f, 1.0f);
    // The step would end 0.1 from the other Zora and is blocked; the next one ends 0.5 away and is
    // free.
    EXPECT_EQ(world.stepBlocker(zora, 1.4f, 1.0f, 1), other.id);
    EXPECT_EQ(routes.stepBlocker(zora, 2.0f, 1.0f, 1), 0);
    // Now the Zora already stands within reach, 0.2 away. Its step to 1.4 also ends 0.2 away but
    // must be allowed, or the two could never part.
    put(other, 1.2f, 1.0f);
    EXPECT_EQ(routes.stepBlocker(zora, 1.4f, 1.0f, 1), 0);
    EXPECT_TRUE(world.inTheWayAt(zora, 1.1f, 1.0f, 1, 0)) << "a person asks placeTest";
}

TEST_F(ZoraBlocking, standingZoraAreRingedAndGoneOnesLoseTheirRings) {
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& standing = zoraAt(3.0f, 3.0f);
    sim::SimObject& walking = zoraAt(5.0f, 3.0f);
    walking.walking.emplace();
    sim::SimObject& halted = zoraAt(5.0f, 5.0f);
    halted.walking.emplace().halted = true;
    sim::SimObject& held = zoraAt(6.0f, 6.0f);
    held.objectData[2] = 9;
    ASSERT_NE(routes.routeWorld(), nullptr);
    // Indexing creates the entry for level 0, so there is something for ringZora to mark as stale.
    routes.routeLinks[0];

    routes.ringZora(zora, halted.id);
    // A reference, so the later checks see what each further ringZora call did to the same map.
    const std::map<short, sim::ZoraRings>& rings = routes.routeWorldState->rings;
    // Just the standing and the halted Zora have rings; the asking, the walking and the held one
    // have none.
    ASSERT_EQ(rings.size(), 2u);
    ASSERT_TRUE(rings.contains(standing.id));
    // Ring levels count from 0, while objects are placed on levels from 1.
    EXPECT_EQ(rings.at(standing.id).level, 0);
    EXPECT_NEAR(rings.at(standing.id).body.x0, 2.9f, 0.02f);
    EXPECT_FALSE(rings.at(standing.id).noOuterRing);
    EXPECT_TRUE(rings.at(halted.id).noOuterRing) << "the marked one";
    EXPECT_TRUE(routes.routeLinks[0].stale);

    // Naming the walking Zora as blocker is what earns it a ring, although it is on the move.
    zora.walking.emplace().block.blocker = walking.id;
    world.removeOne(standing);
    routes.ringZora(zora, 0);
    EXPECT_TRUE(rings.contains(walking.id)) << "the blocker keeps its ring while it moves";
    EXPECT_FALSE(rings.contains(standing.id));
    world.purge();
    routes.ringZora(walking, 0);
    EXPECT_FALSE(rings.contains(walking.id)) << "the asking Zora has none";
    EXPECT_FALSE(rings.contains(zora.id)) << "walking";
    EXPECT_TRUE(rings.contains(halted.id));
}

} // namespace
} // namespace wrn::test
