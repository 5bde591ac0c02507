/*
 * Checks how a lot's life builds stairs out of objects, in a small lot made by hand. One call
 * places a piece or leaves no live object behind; another asks whether a piece would be blocked at
 * a spot, using a spare tester object per GUID that stays in a map until dropped; the last links
 * the finished steps and numbers the staircase. Results are read straight from the objects' data
 * cells and attributes.
 */
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace wrn::test {
namespace {

using namespace hand_lot;
using app::LotLife;

constexpr std::uint32_t kStepGuid = 0x0000E700; // stands on any open tile; its wall cell starts at 0x0100
constexpr std::uint32_t kBareGuid = 0x0000E701; // without the standing words: refused everywhere
constexpr std::uint32_t kUnknownGuid = 0x0000EFFF;
constexpr std::size_t kWallsCell = 13;
constexpr std::size_t kValueCell = 41;
// The next and previous cells hold object ids, with -1 at an end of the chain; a piece that was
// never linked still reads 0.
constexpr std::size_t kNextCell = 80;
constexpr std::size_t kPreviousCell = 81;

struct StairLot {
    StairLot() {
        lot.addStandingType(kStepGuid, {{5, 0x0100}});
        lot.addType(kBareGuid, {});
    }
    LotLife& life() { return *lot.life; }
    // The live objects of the GUID.
    std::vector<std::int16_t> liveOf(std::uint32_t guid) {
        std::vector<std::int16_t> ids;
        for (const auto& [id, object] : lot.world().objects)
            if (!object->removed && sim::guidOf(*object) == guid) ids.push_back(id);
        return ids;
    }
    // The multi-tile group's parts stand on open tiles too.
    void letTheGroupStand() {
        for (const std::uint32_t guid : {kLeadPartGuid, kOtherPartGuid}) {
            // Writes into the type the simulation itself uses, so it affects all objects of that
            // type and has to run before the group is placed.
            auto& type = const_cast<sim::ObjectType&>(*life().simulation->code().objectType(guid));
            for (const auto& [word, value] : standingWords())
                type.definition.words[word] = value;
        }
    }
    HandLot lot;
};

LotLife::StairPiece step(std::uint32_t guid = kStepGuid) {
    return {.guid = guid,
            .x = 4.5f,
            .y = 3.5f,
            .level = 1,
            .facing = 2,
            .height = 1.25f,
            .value = 30,
            .wallFlags = std::uint16_t{0x0400}};
}

TEST(AddStairPiece, makesThePieceAtItsSpotWithItsWallFlagsValueAndHeightRunningNoPlacement) {
    StairLot stairs;
    // Drops whatever building the lot has logged, so the check below sees just the calls made by
    // adding the piece.
    stairs.lot.calls.clear();
    const std::optional<std::uint32_t> made = stairs.life().addStairPiece(step());
    ASSERT_TRUE(made);
    const sim::SimObject& piece = *stairs.life().lotObject(*made);
    EXPECT_EQ(sim::guidOf(piece), kStepGuid);
    // The piece's flag joins the type's own: 0x0100 with 0x0400 gives 0x0500, where overwriting
    // would leave 0x0400.
    EXPECT_EQ(piece.objectData[kWallsCell], 0x0500);
    EXPECT_EQ(piece.objectData[kValueCell], 30);
    EXPECT_EQ(stairs.life().handSpotOf(*made), (LotLife::HandSpot{4.5f, 3.5f, 1, 2, 0, -1}));
    EXPECT_EQ(piece.elevation, 1.25f);
    EXPECT_EQ(piece.elevationIndex, -1) << "a piece joins a staircase only when it is finished";
    // The streamed text is evaluated on failure alone, so front() is not reached while the list is
    // empty.
    EXPECT_TRUE(stairs.lot.calls.empty()) << stairs.lot.calls.front();

    LotLife::StairPiece plain = step();
    // Without flags the wall cell keeps the type's value. The first piece still stands on this
    // spot and does not hinder the second.
    plain.wallFlags.reset();
    const std::optional<std::uint32_t> second = stairs.life().addStairPiece(plain);
    ASSERT_TRUE(second);
    EXPECT_EQ(stairs.life().lotObject(*second)->objectData[kWallsCell], 0x0100);
}

TEST(AddStairPiece, givesEveryMemberOfAMultiTilePieceTheHeight) {
    StairLot stairs;
    stairs.letTheGroupStand();
    LotLife::StairPiece piece = step(kMasterGuid);
    piece.wallFlags.reset();
    const std::optional<std::uint32_t> made = stairs.life().addStairPiece(piece);
    ASSERT_TRUE(made);
    // The returned id leads to the whole group; a height set on one tile alone would split the
    // step between two elevations.
    const std::vector<std::int16_t> group = stairs.life().handGroup(*made);
    ASSERT_EQ(group.size(), 2u);
    for (const std::int16_t id : group)
        EXPECT_EQ(stairs.lot.world().find(id)->elevation, 1.25f) << id;
}

TEST(AddStairPiece, leavesNothingBehindWhenThePieceCantBeMadeOrMayNotStandThere) {
    StairLot stairs;
    EXPECT_FALSE(stairs.life().addStairPiece(step(kUnknownGuid)));

    EXPECT_FALSE(stairs.life().addStairPiece(step(kBareGuid))); // refused by the group test
    EXPECT_TRUE(stairs.liveOf(kBareGuid).empty());

    // Each tile now counts as locked, so a type that may otherwise stand is refused because of its
    // place.
    stairs.lot.world().lockedTileAt = [](int, int, int) -> std::optional<bool> { return true; };
    EXPECT_FALSE(stairs.life().addStairPiece(step()));
    EXPECT_TRUE(stairs.liveOf(kStepGuid).empty());
    for (const auto& [id, object] : stairs.lot.world().objects) {
        if (sim::guidOf(*object) == kStepGuid) {
            EXPECT_FALSE(object->kept) << "dropped for good, not set aside";
        }
    }

    // With the lock gone the same piece goes in, which shows that the lock was what refused it.
    stairs.lot.world().lockedTileAt = nullptr;
    EXPECT_TRUE(stairs.life().addStairPiece(step()));
}

struct TestCall {
    std::int16_t object;
    float x;
    float y;
    int level;
    std::int16_t facing;
    bool operator==(const TestCall&) const = default;
};

TEST(StairPieceBlocked, asksTheSimulationsTestWithOneTesterPerGuidUntilTheTestersAreDropped) {
    StairLot stairs;
    std::vector<TestCall> calls;
    stairs.life().simulation->stairPieceTest = [&calls](const sim::SimObject& object, float x, float y, int level,
                                                        std::int16_t facing) {
        calls.push_back({object.id, x, y, level, facing});
        // Splits the two spots asked about, 4.5 free and 6.5 blocked, so an answer that ignored
        // the test would show.
        return x > 5;
    };
    EXPECT_FALSE(stairs.life().stairPieceBlocked(kStepGuid, 4.5f, 3.5f, 2, 6));
    EXPECT_TRUE(stairs.life().stairPieceBlocked(kStepGuid, 6.5f, 3.5f, 1, 0));
    ASSERT_EQ(stairs.life().stairTesters.size(), 1u);
    const std::int16_t tester = stairs.life().stairTesters.at(kStepGuid);
    // Both questions reach the test with the same tester, and with the spot, level and facing
    // unchanged.
    EXPECT_EQ(calls, (std::vector<TestCall>{{tester, 4.5f, 3.5f, 2, 6}, {tester, 6.5f, 3.5f, 1, 0}}));
    EXPECT_EQ(stairs.liveOf(kStepGuid), std::vector<std::int16_t>{tester});
    EXPECT_EQ(stairs.lot.world().find(tester)->x, -65536) << "a tester is never placed";

    stairs.life().dropStairTesters();
    EXPECT_TRUE(stairs.life().stairTesters.empty());
    EXPECT_TRUE(stairs.liveOf(kStepGuid).empty());
    EXPECT_FALSE(stairs.lot.world().findIncludingRemoved(tester)->kept);

    EXPECT_TRUE(stairs.life().stairPieceBlocked(kStepGuid, 6.5f, 3.5f, 1, 0));
    const std::int16_t next = stairs.life().stairTesters.at(kStepGuid);
    EXPECT_NE(next, tester);
    EXPECT_EQ(calls.back().object, next);

    // A tester that went some other way is made again.
    stairs.lot.world().remove(*stairs.lot.world().find(next));
    EXPECT_TRUE(stairs.life().stairPieceBlocked(kStepGuid, 6.5f, 3.5f, 1, 0));
    EXPECT_NE(stairs.life().stairTesters.at(kStepGuid), next);
    EXPECT_EQ(stairs.liveOf(kStepGuid).size(), 1u);
}

TEST(StairPieceBlocked, isNotBlockedWithoutATestOrATester) {
    StairLot stairs;
    EXPECT_FALSE(stairs.life().stairPieceBlocked(kStepGuid, 6.5f, 3.5f, 1, 0));
    EXPECT_EQ(stairs.life().stairTesters.size(), 1u) << "the tester is made before the test is looked for";

    bool asked = false;
    // This test would block any piece, so the false below has to come from there being no tester
    // to ask about.
    stairs.life().simulation->stairPieceTest = [&asked](const sim::SimObject&, float, float, int, std::int16_t) {
        asked = true;
        return true;
    };
    EXPECT_FALSE(stairs.life().stairPieceBlocked(kUnknownGuid, 6.5f, 3.5f, 1, 0));
    EXPECT_FALSE(asked);
    EXPECT_FALSE(stairs.life().stairTesters.contains(kUnknownGuid));
}

std::vector<std::int16_t> attributesOf(const sim::SimObject& object) {
    return {object.attributes.begin(), object.attributes.end()};
}

TEST(FinishStaircase, linksTheChainAndNumbersEveryPieceWithTheLowestFreeNumber) {
    StairLot stairs;
    sim::SimObject& landing = stairs.lot.makeGroup(); // a piece outside the chain, of two tiles
    sim::SimObject& first = stairs.lot.make(kStepGuid);
    sim::SimObject& middle = stairs.lot.makeGroup(); // a step of two tiles
    sim::SimObject& last = stairs.lot.make(kStepGuid);
    // The links go into attributes 0 and 1: an empty list has to grow to two, while the third 9 of
    // the longer one has to survive.
    first.attributes.clear();
    last.attributes.assign({9, 9, 9});
    std::map<std::int32_t, std::vector<std::int16_t>>& staircases = stairs.lot.world().staircases;
    // Numbers 0, 1 and 3 are taken, so the gap at 2 must be filled; using the count of entries
    // would give 3 and overwrite the last one.
    staircases = {{0, {30}}, {1, {31}}, {3, {33}}};

    const std::vector<std::uint32_t> pieces{idOf(landing), idOf(first), idOf(middle), idOf(last)};
    const std::vector<std::uint32_t> chain{idOf(first), idOf(middle), idOf(last)};
    stairs.life().finishStaircase(pieces, chain);

    EXPECT_EQ(first.objectData[kPreviousCell], -1);
    EXPECT_EQ(first.objectData[kNextCell], middle.id);
    EXPECT_EQ(attributesOf(first), (std::vector<std::int16_t>{-1, middle.id}));
    // Both tiles of the middle step carry the links to the steps before and after it; they do not
    // point at each other.
    for (const std::int16_t id : stairs.life().handGroup(idOf(middle))) {
        const sim::SimObject& tile = *stairs.lot.world().find(id);
        EXPECT_EQ(tile.objectData[kPreviousCell], first.id) << id;
        EXPECT_EQ(tile.objectData[kNextCell], last.id) << id;
        ASSERT_GE(tile.attributes.size(), 2u);
        EXPECT_EQ(tile.attributes[0], first.id);
        EXPECT_EQ(tile.attributes[1], last.id);
    }
    EXPECT_EQ(last.objectData[kPreviousCell], middle.id);
    EXPECT_EQ(last.objectData[kNextCell], -1);
    EXPECT_EQ(attributesOf(last), (std::vector<std::int16_t>{middle.id, -1, 9}));
    EXPECT_EQ(landing.objectData[kPreviousCell], 0) << "a piece outside the chain isn't linked";

    // One id stands for each piece, even one of two tiles. The chain comes first, in order, and
    // the landing follows, although it led the list passed in.
    EXPECT_EQ(staircases.at(2), (std::vector<std::int16_t>{first.id, middle.id, last.id, landing.id}));
    EXPECT_EQ(staircases.size(), 4u);
    // The number, unlike the record above, goes to each tile: two of the landing, two of the
    // middle step and two single steps make six.
    std::vector<std::int16_t> numbered = stairs.life().handGroup(idOf(landing));
    const std::vector<std::int16_t> middleTiles = stairs.life().handGroup(idOf(middle));
    numbered.insert(numbered.end(), middleTiles.begin(), middleTiles.end());
    numbered.push_back(first.id);
    numbered.push_back(last.id);
    ASSERT_EQ(numbered.size(), 6u);
    for (const std::int16_t id : numbered)
        EXPECT_EQ(stairs.lot.world().find(id)->elevationIndex, 2) << id;
}

TEST(FinishStaircase, aChainOfOneStepHasNoNeighboursAndTheFirstStaircaseIsZero) {
    StairLot stairs;
    sim::SimObject& only = stairs.lot.make(kStepGuid);
    only.attributes.assign({5});
    // The same list serves as pieces and as chain, and the step must still appear just once in the
    // staircase's record.
    const std::vector<std::uint32_t> ids{idOf(only)};
    stairs.life().finishStaircase(ids, ids);
    EXPECT_EQ(only.objectData[kPreviousCell], -1);
    EXPECT_EQ(only.objectData[kNextCell], -1);
    EXPECT_EQ(attributesOf(only), (std::vector<std::int16_t>{-1, -1}));
    EXPECT_EQ(stairs.lot.world().staircases,
              (std::map<std::int32_t, std::vector<std::int16_t>>{{0, std::vector<std::int16_t>{only.id}}}));
    EXPECT_EQ(only.elevationIndex, 0);
}

} // namespace
} // namespace wrn::test
