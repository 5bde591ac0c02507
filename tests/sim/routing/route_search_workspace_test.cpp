/*
 * Checks that a search gives the same plan, to the bit, whether it runs in a workspace used by
 * many searches before it or in a new one. Random mazes change between searches, and each round of
 * starts, goals, doors and portals is planned twice from equal generator states. The kept side
 * runs once over links built whole and once over links worked out on demand, while the fresh side
 * uses whole ones. A last test compares planRoute with a search object run directly.
 */
#include "sim/routing/route_search.h"

#include "sim/routing/route_items.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;

const RouteCostFunction kNoCallerCosts;
constexpr float kMazeSize = 12.0f;

// Equal to the bit, so a search that reads a stale node or passage shows even where the stale value is close.
bool sameFloatBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Returns nothing because a fatal gtest check may only be used in a void function. A size mismatch
// ends this helper before b is read past its end, but the calling test goes on. Comparing by bits
// tells 0.0 from -0.0 and lets two NaNs of the same pattern match.
void expectBitEqualWaypoints(const std::vector<RouteWaypoint>& a, const std::vector<RouteWaypoint>& b,
                             const std::string& name) {
    ASSERT_EQ(a.size(), b.size()) << name;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const RouteWaypoint& p = a[i];
        const RouteWaypoint& q = b[i];
        const bool same = sameFloatBits(p.x, q.x) && sameFloatBits(p.y, q.y) && sameFloatBits(p.cost, q.cost) &&
                          p.kind == q.kind && sameFloatBits(p.heading, q.heading) &&
                          sameFloatBits(p.holdFromStart, q.holdFromStart) &&
                          sameFloatBits(p.holdFromEnd, q.holdFromEnd) && p.level == q.level && p.portal == q.portal &&
                          p.door == q.door;
        EXPECT_TRUE(same) << name << " waypoint " << i << ": " << p.x << ", " << p.y << " against " << q.x << ", "
                          << q.y;
    }
}

// A level that changes between searches: a partition with a door across its middle, and boxes that come and go.
struct ChangingMaze {
    RouteGrid grid{kMazeSize, kMazeSize};
    RouteLinks links;
    RouteLinks lazyLinks; // worked out as searches reach cells, as a running lot's are
    std::vector<unsigned> boxes;
    // Box ids start well above the door ids 40 and 41 and are never reused, so removing one id
    // takes out one box.
    unsigned nextBox = 100;

    ChangingMaze(unsigned door, float doorX) {
        grid.add(floorItem({0, 0, kMazeSize, kMazeSize}));
        grid.add(wallItem({0, 5.9f, kMazeSize, 6.1f}, 2));
        // The doorway is 0.8 wide and pokes 0.1 out of the wall on both sides; for doorX = 3.5 it
        // covers 3.1 to 3.9. Its segment runs from low y to high y, so side 0 is the low-y half.
        RouteItem doorway = routeItem(RouteItemKind::Doorway, {doorX - 0.4f, 5.8f, doorX + 0.4f, 6.2f}, 1.0f, 0, door);
        doorway.doorSpan = RouteDoor{doorX, 5.8f, doorX, 6.2f};
        grid.add(doorway);
        links = RouteLinks::build(grid);
        lazyLinks.invalidate(grid);
    }

    void change(std::mt19937& random) {
        std::uniform_real_distribution<float> at(0.0f, kMazeSize - 1.0f);
        std::uniform_real_distribution<float> side(0.2f, 2.5f);
        // Five boxes force a removal and none forces an addition, so the count stays between 0 and
        // 5. In between, one change in three removes a box.
        if (boxes.size() > 4 || (!boxes.empty() && random() % 3 == 0)) {
            const std::size_t gone = random() % boxes.size();
            const unsigned id[] = {boxes[gone]};
            grid.remove(RouteItemKind::ObjectFootprint, id);
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(gone));
        } else {
            const float x = at(random);
            const float y = at(random);
            // One box in four has block level 1 and the others 14, so the mazes mix light
            // obstacles with heavy ones.
            const unsigned block = random() % 4 == 0 ? 1 : 14;
            grid.add(footprintItem({x, y, std::min(kMazeSize, x + side(random)), std::min(kMazeSize, y + side(random))},
                                   nextBox, static_cast<std::int32_t>(block)));
            boxes.push_back(nextBox++);
        }
        // Both sets of links have to follow each change to the grid. The whole set is brought up
        // to date at once; the lazy set is only told that what it knew no longer holds.
        links.rebuild(grid);
        lazyLinks.invalidate(grid);
    }
};

// The levels hold pointers to the mazes' grids and links, so a round is valid only while the
// vector of mazes stays where it is.
struct SearchRound {
    std::vector<RouteLevel> levels;
    std::vector<RoutePortal> portals;
    std::vector<RouteStart> starts;
    std::vector<RouteGoal> goals;
    std::vector<RouteDoorState> doors;
    std::uint32_t seed = 0;
};

SearchRound searchRoundOf(std::mt19937& random, std::vector<ChangingMaze>& mazes, int levelCount) {
    std::uniform_real_distribution<float> at(0.2f, kMazeSize - 0.2f);
    SearchRound round;
    for (int level = 0; level < levelCount; ++level)
        round.levels.push_back(
            {&mazes[static_cast<std::size_t>(level)].grid, &mazes[static_cast<std::size_t>(level)].links});
    if (levelCount == 2) {
        RoutePortal stair;
        stair.x = {at(random), at(random)};
        stair.y = {at(random), at(random)};
        stair.level = {0, 1};
        stair.twoWay = random() % 2 == 0;
        stair.cost = 2.0f;
        round.portals.push_back(stair);
    }
    const int levelCountAt = levelCount;
    const auto levelOf = [&] { return static_cast<int>(random() % static_cast<unsigned>(levelCountAt)); };
    round.starts.push_back({at(random), at(random), levelOf()});
    const int goalCount = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < goalCount; ++i) {
        RouteGoal goal;
        goal.x = at(random);
        goal.y = at(random);
        goal.level = levelOf();
        // Scores are 0, 1 or 2 for up to three goals, so ties that the route cost must settle come
        // up often.
        goal.score = static_cast<float>(random() % 3);
        round.goals.push_back(goal);
    }
    // States for both doors are passed even when a round has one level, so the search also meets
    // the state of a door, 41, that is not on its level. Each side is blocked one time in five.
    for (unsigned id : {40u, 41u}) {
        RouteDoorState door;
        door.id = id;
        door.cost = static_cast<float>(random() % 4);
        door.blockedFrom = {random() % 5 == 0, random() % 5 == 0};
        round.doors.push_back(door);
    }
    round.seed = static_cast<std::uint32_t>(random());
    return round;
}

// The goals must not be empty, since the first one supplies the target; searchRoundOf adds at
// least one. The plan is written into a caller's object, which lets a test reuse it too.
bool planThrough(RouteSearch::Workspace& workspace, const SearchRound& round, RoutePlan& into, RouteRandom& jitter,
                 RouteRandom& noise) {
    const RouteGoal& aim = round.goals.front();
    return planRoute(workspace, round.levels, round.portals, round.starts, round.goals, aim.x, aim.y, round.doors,
                     jitter, noise, kNoCallerCosts, into);
}

// The kept workspace searches over links built whole, or over lazy links; the fresh one always over whole ones.
class RouteSearchReuseTest : public testing::TestWithParam<bool> {};

TEST_P(RouteSearchReuseTest, searchesThroughOneWorkspaceGiveTheSamePlansAsFreshOnes) {
    std::mt19937 random(4242);
    std::vector<ChangingMaze> mazes;
    mazes.emplace_back(40, 3.5f);
    mazes.emplace_back(41, 8.5f);
    // Adding the second maze may make the vector move the first one, and its grid then has a new
    // address that its lazy links were not told of.
    for (ChangingMaze& maze : mazes)
        maze.lazyLinks.invalidate(maze.grid); // over each grid where it now lies
    RouteSearch::Workspace kept;
    RoutePlan reused;
    int planned = 0;
    int crossedDoors = 0;
    int climbed = 0;
    for (int index = 0; index < 100; ++index) {
        const std::string name = "search " + std::to_string(index);
        mazes[static_cast<std::size_t>(random() % 2)].change(random);
        // Rounds alternate between one level and two, so the kept workspace keeps meeting a search
        // of another size than its last.
        const SearchRound round = searchRoundOf(random, mazes, 1 + index % 2);
        SearchRound keptRound = round;
        if (GetParam())
            for (std::size_t level = 0; level < keptRound.levels.size(); ++level)
                keptRound.levels[level].links = &mazes[level].lazyLinks;
        RouteRandom keptJitter{round.seed};
        RouteRandom keptNoise{round.seed ^ 0x5555u};
        // Copied before either search runs, because planning advances the generators it is given.
        RouteRandom freshJitter = keptJitter;
        RouteRandom freshNoise = keptNoise;
        // The plan object is kept along with the workspace, so points left over from an earlier
        // plan would show up as a difference.
        const bool viaKept = planThrough(kept, keptRound, reused, keptJitter, keptNoise);
        RouteSearch::Workspace freshSpace;
        RoutePlan fresh;
        const bool viaFresh = planThrough(freshSpace, round, fresh, freshJitter, freshNoise);
        ASSERT_EQ(viaKept, viaFresh) << name;
        // Equal end states mean both searches drew the same amount of randomness. This is checked
        // before rounds without a plan are skipped, so it covers failed searches as well.
        EXPECT_EQ(keptJitter.state, freshJitter.state) << name;
        EXPECT_EQ(keptNoise.state, freshNoise.state) << name;
        if (!viaKept) continue;
        ++planned;
        EXPECT_EQ(reused.goal, fresh.goal) << name;
        expectBitEqualWaypoints(reused.points, fresh.points, name + " points");
        expectBitEqualWaypoints(reused.path, fresh.path, name + " path");
        for (const RouteWaypoint& w : fresh.points) {
            crossedDoors += w.kind == WaypointKind::DoorCrossing ? 1 : 0;
            climbed += w.kind == WaypointKind::PortalDeparture ? 1 : 0;
        }
    }
    // The mazes must have led the searches through doors and up stairs, or the comparison proves little.
    EXPECT_GT(planned, 50);
    EXPECT_GT(crossedDoors, 0);
    EXPECT_GT(climbed, 0);
}

INSTANTIATE_TEST_SUITE_P(Links, RouteSearchReuseTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "lazy" : "whole"; });

TEST(RouteSearchWorkspaceTest, aSearchWithItsOwnWorkspaceMatchesPlanRoute) {
    std::mt19937 random(99);
    std::vector<ChangingMaze> mazes;
    mazes.emplace_back(40, 3.5f);
    mazes.emplace_back(41, 8.5f);
    for (int index = 0; index < 20; ++index) {
        const SearchRound round = searchRoundOf(random, mazes, 2);
        RouteRandom jitter{round.seed};
        RouteRandom noise{round.seed + 1};
        // The copies must be taken before planRoute uses the originals, or the second search would
        // start from a later random state.
        RouteRandom ownJitter = jitter;
        RouteRandom ownNoise = noise;
        const RouteGoal& aim = round.goals.front();
        const auto viaPlanRoute = planRoute(round.levels, round.portals, round.starts, round.goals, aim.x, aim.y,
                                            round.doors, jitter, noise, kNoCallerCosts);
        RouteSearch own(round.levels, round.portals, aim.x, aim.y, round.doors, ownJitter, ownNoise, kNoCallerCosts);
        const auto viaOwn = own.run(round.starts, round.goals);
        ASSERT_EQ(viaPlanRoute.has_value(), viaOwn.has_value()) << index;
        if (!viaOwn) continue;
        expectBitEqualWaypoints(viaPlanRoute->path, viaOwn->path, "round " + std::to_string(index));
    }
}

} // namespace
} // namespace wrn::sim
