/*
 * Checks how a live lot places two sorts of markers in a scene: those under the object in the hand
 * and those a tool asks for. MarkerLot sets up a lot turned a quarter with one drawn object; its
 * frame methods empty the list of changed instances, run one placing call and return what it
 * listed. Tests set the live lot's fields, run a frame, then compare that list and the instances'
 * transforms. Marker instances are pooled and carry over between frames, so each step relies on
 * the frames before it.
 */
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "sim/walking/headings.h"
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace wrn::test {
namespace {

using namespace hand_lot;
using app::LotLife;

// The transform of a hidden marker: the instance stays in the scene under its index, but every
// point of it collapses into one.
constexpr std::array<float, 12> kZero{};

// The lot turned a quarter about its corner at (100, 50): its first axis runs along the scene's y, its second
// along the scene's -x, exactly.
scene::Transform quarterTurn() {
    scene::Transform turned;
    // Three rows of four, each ending in its shift: a lot point (x, y) lands at (100 - y, 50 + x),
    // so (2, 3) lands at (97, 52).
    turned.m = {0, -1, 0, 100, 1, 0, 0, 50, 0, 0, 1, 0};
    return turned;
}

// A hand lot whose scene draws one object: the lead tile of a two-tile group, on storey grid 3 in light group 2.
struct MarkerLot {
    MarkerLot() {
        lot.life->lotTransform = quarterTurn();
        scene.groundLevel = 2;
        // The object is drawn by the middle one of three, so a marker placed from the first or
        // last instance would miss the expected transform.
        scene.instances.resize(3);
        scene::Instance& drawn = scene.instances[1];
        drawn.transform = scene::Transform::at(7, 8, 9, 0.5f);
        drawn.level = 3;
        drawn.lightGroup = 2;
        // The lead alone gets a record. The second tile has none, so its marker's place has to be
        // worked out from the lead's.
        scene::PlacedObject placed;
        placed.objectId = idOf(lead);
        placed.instance = 1;
        scene.placedObjects.push_back(placed);
    }
    LotLife& life() { return *lot.life; }
    // One frame of the hand marker; what it listed.
    std::vector<std::uint64_t> handFrame() {
        // Emptied first, so that the returned list holds only what this one call adds.
        life().changedInstances.clear();
        life().placeHandMarker(scene);
        return life().changedInstances;
    }
    std::vector<std::uint64_t> toolFrame() {
        life().changedInstances.clear();
        life().placeToolMarkers(scene);
        return life().changedInstances;
    }
    const scene::Instance& instance(std::uint64_t index) const { return scene.instances.at(index); }

    HandLot lot;
    // Made from lot, so it must be declared after it: members are initialised in order of
    // declaration, and the constructor's body already uses the lead.
    sim::SimObject& lead = lot.makeGroup();
    scene::Scene scene;
};

// For checks in which the order of listing doesn't matter. It sorts a copy, so the pools keep
// their own order, in which entry 0 belongs to the lead and entry 1 to the second tile.
std::vector<std::uint64_t> sorted(std::vector<std::uint64_t> indexes) {
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

TEST(HandMarker, showsAMarkerUnderEveryTileShiftingATileNotDrawnYetFromTheFirst) {
    MarkerLot markers;
    const std::vector<std::int16_t> group = markers.life().handGroup(idOf(markers.lead));
    ASSERT_EQ(group.size(), 2u);
    const sim::SimObject& second = *markers.lot.world().find(group[1]);
    markers.life().handObject = idOf(markers.lead);
    markers.life().handFits = true;

    const std::vector<std::uint64_t> listed = markers.handFrame();
    // Bound by reference: bad is empty now and is read again below, once a refused frame has
    // filled it.
    const auto& [good, bad] = markers.life().handMarkerInstances;
    ASSERT_EQ(good.size(), 2u);
    EXPECT_TRUE(bad.empty());
    EXPECT_EQ(sorted(listed), sorted(good));
    const scene::Transform drawn = markers.instance(1).transform;
    EXPECT_EQ(markers.instance(good[0]).transform.m, drawn.m);
    // The route plane's step between the tiles, turned as the lot is: (dx, dy) is drawn at (-dy, dx).
    const float dx = static_cast<float>(second.x - markers.lead.x) / 65536.0f;
    const float dy = static_cast<float>(second.y - markers.lead.y) / 65536.0f;
    // Positions count 65536 to a scene unit. With both tiles at one place the shift would be zero
    // and the second marker's check would prove nothing.
    ASSERT_NE(dx * dx + dy * dy, 0.0f);
    scene::Transform shifted = drawn;
    // Elements 3 and 7 hold the shift along the scene's x and y: a step of (1, 0) adds 1 to
    // element 7 alone, a step of (0, 1) takes 1 from element 3.
    shifted.m[3] -= dy;
    shifted.m[7] += dx;
    EXPECT_EQ(markers.instance(good[1]).transform.m, shifted.m);
    for (const std::uint64_t index : good) {
        EXPECT_EQ(markers.instance(index).level, 3);
        EXPECT_EQ(markers.instance(index).lightGroup, 2);
        EXPECT_EQ(markers.instance(index).name, "objectPlacementIconGood");
        EXPECT_EQ(markers.instance(index).part, scene::Part::kObject);
    }
    EXPECT_TRUE(markers.handFrame().empty()) << "nothing moved";

    // The place the live lot keeps for the drawn tile wins over its instance's own.
    const scene::Transform kept = scene::Transform::at(1, 2, 3, 0);
    markers.life().standingPlaces[1] = kept;
    EXPECT_EQ(sorted(markers.handFrame()), sorted(good));
    EXPECT_EQ(markers.instance(good[0]).transform.m, kept.m);

    // Refused: the bad markers take the same places in the same frame and the good ones hide.
    markers.life().handFits = false;
    const std::vector<std::uint64_t> refused = markers.handFrame();
    ASSERT_EQ(bad.size(), 2u);
    // Two bad markers placed and two good ones hidden, 2 + 2 changes in one frame.
    EXPECT_EQ(refused.size(), 4u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(markers.instance(good[i]).transform.m, kZero);
        EXPECT_EQ(markers.instance(bad[i]).name, "objectPlacementIconBad");
    }
    EXPECT_EQ(markers.instance(bad[0]).transform.m, kept.m);
    shifted = kept;
    shifted.m[3] -= dy;
    shifted.m[7] += dx;
    EXPECT_EQ(markers.instance(bad[1]).transform.m, shifted.m);
}

TEST(HandMarker, hidesEveryMarkerOnceWhenNothingIsHeldAndShowsNoneForATileOffTheLot) {
    MarkerLot markers;
    // A frame that fits and then a refused one fill both pools, and leave the bad markers as the
    // ones showing.
    markers.life().handObject = idOf(markers.lead);
    markers.life().handFits = true;
    markers.handFrame();
    markers.life().handFits = false;
    markers.handFrame();
    const auto& [good, bad] = markers.life().handMarkerInstances;
    ASSERT_EQ(good.size(), 2u);
    ASSERT_EQ(bad.size(), 2u);

    markers.life().handObject = 0;
    EXPECT_EQ(sorted(markers.handFrame()), sorted(bad)) << "the good ones were hidden already";
    for (const std::uint64_t index : {good[0], good[1], bad[0], bad[1]})
        EXPECT_EQ(markers.instance(index).transform.m, kZero);
    EXPECT_TRUE(markers.handFrame().empty());

    // A tile without a position has no marker; without a drawn tile to shift from, neither has the other.
    markers.life().handObject = idOf(markers.lead);
    const std::vector<std::int16_t> group = markers.life().handGroup(idOf(markers.lead));
    // One whole unit below zero, which is off the lot. handFits is still false, so the bad markers
    // are the ones to read here.
    markers.lot.world().find(group[1])->x = -65536;
    markers.handFrame();
    EXPECT_EQ(markers.instance(bad[0]).transform.m, markers.instance(1).transform.m);
    EXPECT_EQ(markers.instance(bad[1]).transform.m, kZero);
    // Instance 1 stays in the scene, but no record ties it to the lead any more. The second tile
    // gets a valid x again, so its marker can be missing only for want of a drawn tile.
    markers.scene.placedObjects.clear();
    markers.lot.world().find(group[1])->x = markers.lead.x;
    markers.handFrame();
    EXPECT_EQ(markers.instance(bad[0]).transform.m, kZero);
    EXPECT_EQ(markers.instance(bad[1]).transform.m, kZero);
}

TEST(ToolMarkers, useOneInstanceOfTheModelsPoolPerMarkerAndHideTheRest) {
    MarkerLot markers;
    auto marker = [](float x, const char* model = "stairPreview") {
        return LotLife::ToolMarker{.model = model, .x = x, .y = 2.5f, .level = 1, .lift = 0, .facing = 0};
    };
    // Each model's markers take its pool's entries in list order: 1.5, 2.5 and 3.5 take entries 0,
    // 1 and 2 of stairPreview, and 0.5 takes entry 0 of arrow.
    markers.life().toolMarkers = {marker(1.5f), marker(2.5f), marker(0.5f, "arrow"), marker(3.5f)};
    const std::vector<std::uint64_t> first = markers.toolFrame();
    const std::vector<std::uint64_t>& pool = markers.life().markerInstances.at("stairPreview");
    ASSERT_EQ(pool.size(), 3u);
    ASSERT_EQ(markers.life().markerInstances.at("arrow").size(), 1u);
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(markers.instance(pool[2]).name, "stairPreview");
    EXPECT_EQ(markers.instance(pool[2]).part, scene::Part::kObject);
    EXPECT_TRUE(markers.toolFrame().empty()) << "nothing moved";

    markers.life().toolMarkers = {marker(1.5f), marker(2.5f)};
    // Compared unsorted, so the hidden arrow must be listed before the hidden stair marker. The
    // two markers that stay where they were aren't listed.
    EXPECT_EQ(markers.toolFrame(),
              (std::vector<std::uint64_t>{markers.life().markerInstances.at("arrow")[0], pool[2]}));
    EXPECT_EQ(markers.instance(pool[2]).transform.m, kZero);
    EXPECT_TRUE(markers.toolFrame().empty());

    const std::size_t instances = markers.scene.instances.size();
    markers.life().toolMarkers = {marker(1.5f), marker(2.5f), marker(5.5f)};
    EXPECT_EQ(markers.toolFrame(), std::vector<std::uint64_t>{pool[2]});
    EXPECT_EQ(markers.scene.instances.size(), instances) << "a hidden instance is used again";
}

TEST(ToolMarkers, standOnTheGroundOrFloorThereRaisedByTheLiftAndFollowItsHeight) {
    MarkerLot markers;
    std::vector<std::array<float, 3>> asked;
    float ground = 1.5f;
    // Reads ground by reference, so a later change of ground raises the marker although
    // toolMarkers stays as it is.
    markers.scene.heightAt = [&](int level, float x, float y) {
        asked.push_back({static_cast<float>(level), x, y});
        return ground;
    };
    markers.life().toolMarkers = {
        {.model = "stairPreview", .x = 3.5f, .y = 2.5f, .level = 2, .lift = 0.75f, .facing = 2}};
    ASSERT_EQ(markers.toolFrame().size(), 1u);
    // The marker's y comes first: (3.5, 2.5) is asked about as (2.5, 3.5). The single entry also
    // shows that the height is asked for once in the frame.
    EXPECT_EQ(asked, (std::vector<std::array<float, 3>>{{2, 2.5f, 3.5f}}));
    // A reference into the scene's vector of instances. It holds through the later frames because
    // they reuse this instance; adding one could move the vector's storage.
    const scene::Instance& shown = markers.instance(markers.life().markerInstances.at("stairPreview")[0]);
    // The ground's 1.5 and the lift's 0.75 make 2.25; the lot's own transform is applied last.
    EXPECT_EQ(shown.transform.m, (quarterTurn() * scene::Transform::at(2.5f, 3.5f, 2.25f, sim::compassHeading(2))).m);
    // Grid level 2 for the ground plus 2 - 1 for the second storey gives 3.
    EXPECT_EQ(shown.level, 3) << "the ground's grid level, plus the storey above it";

    ground = 2.0f;
    ASSERT_EQ(markers.toolFrame().size(), 1u);
    EXPECT_EQ(shown.transform.m, (quarterTurn() * scene::Transform::at(2.5f, 3.5f, 2.75f, sim::compassHeading(2))).m);

    // With no heights to ask for, the lift alone is left: 0.75.
    markers.scene.heightAt = nullptr;
    markers.life().toolMarkers[0].facing = 9; // past the compass: turned as its heading says
    ASSERT_EQ(markers.toolFrame().size(), 1u);
    EXPECT_EQ(shown.transform.m, (quarterTurn() * scene::Transform::at(2.5f, 3.5f, 0.75f, sim::compassHeading(9))).m);
}

} // namespace
} // namespace wrn::test
