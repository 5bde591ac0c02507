/*
 * Checks how fence and arch posts are stored, styled and placed along runs. The tests build a
 * fresh lot, let the manager change it, and compare both the returned values and the lot's own
 * post list, which the manager edits. A post's style and need follow from the segments that meet
 * at its point, so those tests add segments first and ask afterwards. The run tests then combine
 * ends, spacing, turns and posts that already stand.
 */
#include "content/build/wall_manager.h"

#include "content/build/wall_manager_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::content {
namespace {

using namespace testing;
using Post = fencepostlayer::Post;

// Flattens posts to tuples, which compare field by field and print when an expectation fails. List
// order is kept, so a comparison also checks the order in which the lot stores its posts.
std::vector<std::tuple<int, float, float, std::uint32_t>> listOf(const std::vector<Post>& posts) {
    std::vector<std::tuple<int, float, float, std::uint32_t>> list;
    for (const Post& post : posts)
        list.emplace_back(post.level, post.x, post.y, post.value);
    return list;
}
using Posts = std::vector<std::tuple<int, float, float, std::uint32_t>>;

const WallManager::Allowed kAnywhere = [](float, float) { return true; };

// Adds one-tile segments of a style along a straight line of lattice corners.
void run(WallManager& manager, unsigned style, float x0, float y0, float dx, float dy, int tiles) {
    // Tile i goes from corner i to corner i + 1: x0 = 1, dx = 1 and three tiles give 1-2, 2-3 and
    // 3-4. Both ends come from the same expression, so one piece's end equals the next one's start
    // exactly.
    for (int i = 0; i < tiles; ++i) {
        WallSegment segment{x0 + dx * float(i), y0 + dy * float(i), x0 + dx * float(i + 1), y0 + dy * float(i + 1), 0};
        ASSERT_TRUE(manager.add(style, "", "", segment));
    }
}

// The list stays sorted by level, then x, then y, whatever the order of the calls: (1, 5) lands
// before both posts at x = 2, and level 1 comes last. A second post at a taken point is refused,
// even in another style.
TEST(FencePosts, postsGoInByPositionOncePerPoint) {
    WallLot walls;
    WallManager& manager = walls.make();
    EXPECT_TRUE(manager.addPost({0, 2, 2, kFence}));
    EXPECT_TRUE(manager.addPost({0, 1, 5, kFence}));
    EXPECT_TRUE(manager.addPost({1, 0, 0, kFence}));
    EXPECT_TRUE(manager.addPost({0, 2, 1, kArch}));
    EXPECT_FALSE(manager.addPost({0, 2, 2, kSpacedFence}));
    EXPECT_TRUE(manager.addPost({0, std::nextafter(2.0f, 3.0f), 2, kFence})); // positions compare exactly
    EXPECT_EQ(listOf(walls.lot.fencePosts), (Posts{{0, 1, 5, kFence},
                                                   {0, 2, 1, kArch},
                                                   {0, 2, 2, kFence},
                                                   {0, std::nextafter(2.0f, 3.0f), 2, kFence},
                                                   {1, 0, 0, kFence}}));
    // Lookups take x, y, level, while a Post is written level first.
    EXPECT_EQ(manager.postAt(2, 1, 0)->value, kArch);
    EXPECT_FALSE(manager.postAt(2, 1, 1).has_value());

    // The lot still holds a post at (2, 2), so these failures come from the missing list and not
    // from an empty point.
    manager.posts = nullptr;
    EXPECT_FALSE(manager.addPost({0, 7, 7, kFence}));
    EXPECT_FALSE(manager.removePost(2, 2, 0));
    EXPECT_FALSE(manager.postAt(2, 2, 0).has_value());
    EXPECT_TRUE(manager.addRunPosts(kFence, 1, 1, 3, 1, 0, 2, kAnywhere).added.empty());
}

// Duplicates are read and removed differently: postAt gives the first match in list order, here
// kFence, while removePost erases both in one call. The second removal therefore finds nothing and
// returns false.
TEST(FencePosts, removePostTakesEveryPostAtThePoint) {
    WallLot walls;
    // Two posts at one point, as a record written elsewhere might hold.
    walls.lot.fencePosts = {{0, 1, 1, kFence}, {0, 2, 2, kFence}, {0, 1, 1, kSpacedFence}};
    WallManager& manager = walls.make();
    EXPECT_EQ(manager.postAt(1, 1, 0)->value, kFence);
    EXPECT_TRUE(manager.removePost(1, 1, 0));
    EXPECT_EQ(listOf(walls.lot.fencePosts), (Posts{{0, 2, 2, kFence}}));
    EXPECT_FALSE(manager.removePost(1, 1, 0));
}

// The pieces touching the point with either end decide. An arch beats a fence of whatever height,
// otherwise the tallest fence wins. The order of adding must not matter: in the tie row the
// greenhouse half wall is added second but leaves along +x, which comes before +y in angle order.
TEST(FencePosts, postStyleAtPrefersArchesThenTheTallestFence) {
    struct Row {
        const char* name;
        std::vector<std::pair<unsigned, WallSegment>> pieces; // from the point (3, 3)
        std::optional<std::uint32_t> expected;
    };
    const Row rows[] = {
        {"taller fence", {{kFence, {3, 3, 4, 3, 0}}, {kSpacedFence, {3, 3, 3, 4, 0}}}, kSpacedFence},
        {"taller fence first", {{kSpacedFence, {3, 3, 4, 3, 0}}, {kFence, {3, 3, 3, 4, 0}}}, kSpacedFence},
        {"equal heights: the first in angle order",
         {{kHalfWall, {3, 3, 3, 4, 0}}, {kGreenhouseHalfWall, {3, 3, 4, 3, 0}}},
         kGreenhouseHalfWall},
        {"an arch wins", {{kFence, {3, 3, 4, 3, 0}}, {kArch, {3, 3, 3, 4, 0}}, {kSpacedFence, {2, 3, 3, 3, 0}}}, kArch},
        {"walls are no fences", {{kWall, {3, 3, 4, 3, 0}}}, std::nullopt},
        {"a fence of height -1 never wins", {{kLowFence, {3, 3, 4, 3, 0}}}, std::nullopt},
        {"nothing there", {}, std::nullopt},
    };
    for (const Row& row : rows) {
        WallLot walls;
        WallManager& manager = walls.make();
        for (const auto& [style, segment] : row.pieces)
            ASSERT_TRUE(manager.add(style, "", "", segment)) << row.name;
        EXPECT_EQ(manager.postStyleAt(3, 3, 0), row.expected) << row.name;
    }
    WallLot unfenced;
    WallManager& manager = unfenced.make(false);
    ASSERT_TRUE(manager.add(kWall, "", "", {3, 3, 4, 3, 0}));
    EXPECT_FALSE(manager.postStyleAt(3, 3, 0).has_value());
}

// At (3, 3) the spaced fence is the taller, so both posts recorded there change style, and the
// call returns the post as it was before. Posts keep their places in the list. An empty result
// means that nothing changed.
TEST(FencePosts, refreshPostRestylesFencePostsOnly) {
    WallLot walls;
    walls.lot.fencePosts = {{0, 3, 3, kFence}, {0, 3, 3, kFence}, {0, 5, 5, kArch}, {0, 1, 1, kFence}};
    WallManager& manager = walls.make();
    ASSERT_TRUE(manager.add(kFence, "", "", {3, 3, 4, 3, 0}));
    ASSERT_TRUE(manager.add(kSpacedFence, "", "", {3, 3, 3, 4, 0}));
    // This fence starts at the arch's post, so a refresh that ignored the post's own style would
    // turn it into a fence post.
    ASSERT_TRUE(manager.add(kSpacedFence, "", "", {5, 5, 5, 6, 0}));
    ASSERT_TRUE(manager.add(kFence, "", "", {1, 1, 1, 2, 0}));

    std::optional<Post> old = manager.refreshPost(3, 3, 0);
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->value, kFence);
    EXPECT_EQ(listOf(walls.lot.fencePosts),
              (Posts{{0, 3, 3, kSpacedFence}, {0, 3, 3, kSpacedFence}, {0, 5, 5, kArch}, {0, 1, 1, kFence}}));
    EXPECT_FALSE(manager.refreshPost(3, 3, 0).has_value()); // already right
    EXPECT_FALSE(manager.refreshPost(5, 5, 0).has_value()); // an arch's post
    EXPECT_EQ(manager.postAt(5, 5, 0)->value, kArch);
    EXPECT_FALSE(manager.refreshPost(1, 1, 0).has_value());
    EXPECT_FALSE(manager.refreshPost(7, 7, 0).has_value());
}

// A fence that passes straight through needs no post, but an end, a bend or a third piece does.
// Spaced styles add two cases: a change of style in line needs one, and a post already standing on
// a spaced run counts as needed.
TEST(FencePosts, needsPostAtEndsJunctionsBendsAndStyleChanges) {
    struct Row {
        const char* name;
        std::vector<std::pair<unsigned, WallSegment>> pieces; // round the point (3, 3)
        bool postStands;
        bool expected;
    };
    const Row rows[] = {
        {"the end of a run", {{kFence, {3, 3, 4, 3, 0}}}, false, true},
        {"a straight run", {{kFence, {2, 3, 3, 3, 0}}, {kFence, {3, 3, 4, 3, 0}}}, false, false},
        {"a right angle", {{kFence, {2, 3, 3, 3, 0}}, {kFence, {3, 3, 3, 4, 0}}}, false, true},
        {"a diagonal bend", {{kFence, {2, 3, 3, 3, 0}}, {kFence, {3, 3, 4, 4, 0}}}, false, true},
        {"a straight diagonal", {{kFence, {2, 2, 3, 3, 0}}, {kFence, {3, 3, 4, 4, 0}}}, false, false},
        {"a junction", {{kFence, {2, 3, 3, 3, 0}}, {kFence, {3, 3, 4, 3, 0}}, {kFence, {3, 3, 3, 4, 0}}}, false, true},
        {"two spaced styles in line",
         {{kSpacedFence, {2, 3, 3, 3, 0}}, {kOtherSpacedFence, {3, 3, 4, 3, 0}}},
         false,
         true},
        {"one spaced style in line", {{kSpacedFence, {2, 3, 3, 3, 0}}, {kSpacedFence, {3, 3, 4, 3, 0}}}, false, false},
        {"a post stands on a spaced run",
         {{kSpacedFence, {2, 3, 3, 3, 0}}, {kSpacedFence, {3, 3, 4, 3, 0}}},
         true,
         true},
        {"a post stands on an unspaced run", {{kFence, {2, 3, 3, 3, 0}}, {kFence, {3, 3, 4, 3, 0}}}, true, false},
        {"an arch leaves the point",
         {{kFence, {2, 3, 3, 3, 0}}, {kFence, {3, 3, 4, 3, 0}}, {kArch, {3, 3, 3, 4, 0}}},
         false,
         true},
        {"walls are no fences", {{kWall, {3, 3, 4, 3, 0}}}, false, false},
        {"nothing there", {}, false, false},
    };
    for (const Row& row : rows) {
        WallLot walls;
        WallManager& manager = walls.make();
        for (const auto& [style, segment] : row.pieces)
            ASSERT_TRUE(manager.add(style, "", "", segment)) << row.name;
        // The post has to go in before the question, since needsPost reads posts as well as
        // segments: the same spaced run gives false without it and true with it.
        if (row.postStands) {
            ASSERT_TRUE(manager.addPost({0, 3, 3, kFence}));
        }
        EXPECT_EQ(manager.needsPost(3, 3, 0), row.expected) << row.name;
    }
    WallLot unfenced;
    WallManager& manager = unfenced.make(false);
    ASSERT_TRUE(manager.add(kWall, "", "", {3, 3, 4, 3, 0}));
    EXPECT_FALSE(manager.needsPost(3, 3, 0));
}

// Spaced posts are counted from the start: three tiles from x = 1 give posts at 1 and 3, and one
// at 4 because the run ends there. An arch gets one at each corner, so four tiles give five posts.
TEST(FencePosts, runPostsStandAtEndsSpacingsAndTurns) {
    struct Row {
        const char* name;
        unsigned style;
        int tiles;
        Posts expected;
    };
    const Row rows[] = {
        {"unspaced fence: both ends", kFence, 3, {{0, 1, 1, kFence}, {0, 4, 1, kFence}}},
        {"spaced fence: every second tile too",
         kSpacedFence,
         3,
         {{0, 1, 1, kSpacedFence}, {0, 3, 1, kSpacedFence}, {0, 4, 1, kSpacedFence}}},
        {"arch: every tile",
         kArch,
         4,
         {{0, 1, 1, kArch}, {0, 2, 1, kArch}, {0, 3, 1, kArch}, {0, 4, 1, kArch}, {0, 5, 1, kArch}}},
    };
    for (const Row& row : rows) {
        WallLot walls;
        WallManager& manager = walls.make();
        // The arch row lays no segments, so its posts come from the style, ends and tile count
        // passed in.
        if (row.style != kArch) run(manager, row.style, 1, 1, 1, 0, row.tiles);
        WallManager::PostChanges changes =
            manager.addRunPosts(row.style, 1, 1, 1 + float(row.tiles), 1, 0, row.tiles, kAnywhere);
        EXPECT_EQ(listOf(changes.added), row.expected) << row.name;
        EXPECT_TRUE(changes.restyled.empty()) << row.name;
        EXPECT_EQ(listOf(walls.lot.fencePosts), row.expected) << row.name;
    }
}

TEST(FencePosts, runPostsMeetTheFencesAlreadyThere) {
    WallLot walls;
    WallManager& manager = walls.make();
    // A fence that goes on past the run's far end, and one that turns off it half way.
    run(manager, kFence, 1, 2, 1, 0, 6);
    ASSERT_TRUE(manager.add(kFence, "", "", {3, 2, 3, 3, 0}));
    // (5, 2) gets a post although the fence goes straight on, because it is an end of the run as
    // passed in. (3, 2) is a junction, and at (2, 2) and (4, 2) the fence passes straight through.
    WallManager::PostChanges changes = manager.addRunPosts(kFence, 1, 2, 5, 2, 0, 4, kAnywhere);
    EXPECT_EQ(listOf(changes.added), (Posts{{0, 1, 2, kFence}, {0, 3, 2, kFence}, {0, 5, 2, kFence}}));

    // A taller fence along the run restyles the standing posts; a post of the same style is not reported.
    run(manager, kSpacedFence, 1, 5, 1, 0, 2);
    ASSERT_TRUE(manager.addPost({0, 1, 5, kFence}));
    ASSERT_TRUE(manager.addPost({0, 2, 5, kSpacedFence}));
    changes = manager.addRunPosts(kSpacedFence, 1, 5, 3, 5, 0, 2, kAnywhere);
    EXPECT_EQ(listOf(changes.added), (Posts{{0, 3, 5, kSpacedFence}}));
    // A restyled entry holds the post as it was before the change, while the lot already has the
    // new style.
    EXPECT_EQ(listOf(changes.restyled), (Posts{{0, 1, 5, kFence}}));
    EXPECT_EQ(manager.postAt(1, 5, 0)->value, kSpacedFence);
}

TEST(FencePosts, runPostsKeepOutWhereNotAllowed) {
    WallLot walls;
    WallManager& manager = walls.make();
    // On this diagonal the rule refuses x = 3, which drops the far post alone: a refused point
    // does not cancel the rest of the run.
    run(manager, kFence, 1, 1, 1, 1, 2);
    WallManager::PostChanges changes =
        manager.addRunPosts(kFence, 1, 1, 3, 3, 0, 2, [](float x, float) { return x != 3; });
    EXPECT_EQ(listOf(changes.added), (Posts{{0, 1, 1, kFence}}));

    // A run of zero tiles, a style that is neither fence nor arch, and a null placement rule each
    // give an empty result.
    EXPECT_TRUE(manager.addRunPosts(kFence, 1, 1, 3, 3, 0, 0, kAnywhere).added.empty());
    EXPECT_TRUE(manager.addRunPosts(kWall, 5, 5, 6, 5, 0, 1, kAnywhere).added.empty());
    EXPECT_TRUE(manager.addRunPosts(kFence, 5, 5, 6, 5, 0, 1, nullptr).added.empty());
    WallLot unfenced;
    EXPECT_TRUE(unfenced.make(false).addRunPosts(kFence, 5, 5, 6, 5, 0, 1, kAnywhere).added.empty());
    // With make(false) a fence run adds nothing, but an arch run still does: one tile has two
    // ends, hence two posts.
    EXPECT_EQ(unfenced.make(false).addRunPosts(kArch, 5, 5, 6, 5, 0, 1, kAnywhere).added.size(), 2u);
}

} // namespace
} // namespace wrn::content
