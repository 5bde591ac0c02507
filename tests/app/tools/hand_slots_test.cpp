/*
 * Checks how LotLife::handSlotAt finds a container slot for the held object at a spot on the lot.
 * The search goes over the objects on the spot's tile, leaves out persons and the held group,
 * takes the first empty slot whose height fits, and then lets a redirection shift the slot or
 * change the container. Shelves registers the container types and makes the held object; a table
 * row sets up the tile and returns the container and slot expected. The choice also goes into
 * slotTarget, which the next search passes on to the redirection.
 */
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace wrn::test {
namespace {

using namespace hand_lot;
using app::LotLife;

constexpr std::uint32_t kShelfGuid = 0x0000E400;     // four slots of any height
constexpr std::uint32_t kMixedGuid = 0x0000E401;     // a slot of height 1 only, then one of any height
constexpr std::uint32_t kRefusingGuid = 0x0000E402;  // four slots, whose slot test refuses every object
constexpr std::uint32_t kPairedGuid = 0x0000E403;    // a multi-tile part naming its slot holder (word 31 = 2)
constexpr std::uint32_t kHolderGuid = 0x0000E404;    // the part holding the slots (word 31 = -2)
constexpr std::uint32_t kHeightTwoGuid = 0x0000E405; // two slots of height 2 only
constexpr std::size_t kHeights = 4;
constexpr std::size_t kRedirects = 98;

struct Shelves {
    explicit Shelves(HandLot& lot) : lot(lot) {
        lot.addType(kShelfGuid, {}, {13, 13, 13, 13});
        lot.addType(kMixedGuid, {}, {1, 13});
        lot.addType(kRefusingGuid, {}, {13, 13, 13, 13}, kRefusingSlots);
        lot.addType(kPairedGuid, {{10, 9}, {11, 0}, {31, 2}});
        lot.addType(kHolderGuid, {{10, 9}, {11, 1}, {31, 0xFFFE}}, {13, 13});
        lot.addType(kHeightTwoGuid, {}, {2, 2});
        // The held object stands at (8.5, 8.5), away from the tile most rows search, so it's no
        // candidate there. Its height bit fits slots of height 1 or of any height, but not those
        // of height 2.
        held = &lot.make(kPlainGuid, 8.5f, 8.5f);
        held->objectData[kHeights] = 0x01; // fits height 1
    }
    sim::SimObject& make(std::uint32_t guid, float x = 3.5f, float y = 4.5f) { return lot.make(guid, x, y); }
    HandLot& lot;
    sim::SimObject* held = nullptr;
};

struct SlotCase {
    const char* name;
    // Sets the tile at (3.5, 4.5) up; gives the container and slot expected, or none.
    std::function<std::optional<std::pair<std::int16_t, std::int16_t>>(Shelves&)> setUp;
    // Rows that leave the spot out search the tile (3, 4) on level 1, where Shelves::make puts its
    // objects by default.
    LotLife::HandSpot spot{3.5f, 4.5f, 1, 0, 0, -1};
};

TEST(HandSlotAt, takesTheFirstFittingSlotOfTheFirstContainerThatHasOne) {
    using Found = std::optional<std::pair<std::int16_t, std::int16_t>>;
    const SlotCase cases[] = {
        {"the first empty slot of the lowest id",
         [](Shelves& s) -> Found {
             sim::SimObject& first = s.make(kShelfGuid);
             s.make(kShelfGuid);
             s.lot.putIn(s.make(kPlainGuid), first, 0);
             return std::pair{first.id, std::int16_t{1}};
         }},
        {"a slot of another height is passed over",
         [](Shelves& s) -> Found {
             sim::SimObject& heightTwo = s.make(kHeightTwoGuid);
             sim::SimObject& mixed = s.make(kMixedGuid);
             (void)heightTwo;
             return std::pair{mixed.id, std::int16_t{0}};
         }},
        {"the held object's own slot counts as empty",
         [](Shelves& s) -> Found {
             sim::SimObject& shelf = s.make(kShelfGuid);
             s.lot.putIn(*s.held, shelf, 0);
             return std::pair{shelf.id, std::int16_t{0}};
         }},
        {"a refusing container ends the search",
         [](Shelves& s) -> Found {
             // Unlike a full container, one whose slot test refuses stops the search: the empty
             // shelf behind it isn't offered.
             s.make(kRefusingGuid);
             s.make(kShelfGuid);
             return std::nullopt;
         }},
        {"a full container is passed over",
         [](Shelves& s) -> Found {
             sim::SimObject& full = s.make(kMixedGuid);
             s.lot.putIn(s.make(kPlainGuid), full, 0);
             s.lot.putIn(s.make(kPlainGuid), full, 1);
             sim::SimObject& shelf = s.make(kShelfGuid);
             return std::pair{shelf.id, std::int16_t{0}};
         }},
        {"a paired part hands the slots to its holder",
         [](Shelves& s) -> Found {
             sim::SimObject& paired = s.make(kPairedGuid);
             sim::SimObject& holder = s.make(kHolderGuid, 6.5f, 6.5f);
             // Both parts name the same lead, which ties the paired part on the searched tile to
             // the holder at (6.5, 6.5) on another tile.
             paired.objectData[19] = paired.id;
             holder.objectData[19] = paired.id;
             return std::pair{holder.id, std::int16_t{0}};
         }},
        {"persons, other storeys and other tiles are no candidates",
         [](Shelves& s) -> Found {
             s.make(kShelfGuid, 3.5f, 5.5f);
             s.lot.make(kShelfGuid, 3.5f, 4.5f, 2);
             s.lot.place(*s.lot.world().find(s.lot.zora()), 3.5f, 4.5f);
             return std::nullopt;
         }},
        {"the held group is no candidate",
         [](Shelves& s) -> Found {
             sim::SimObject& shelf = s.make(kShelfGuid);
             // The height bit lets the shelf fit a slot, so that its being the held object is what
             // rules it out. The loop below reads held after the setup, so the change takes
             // effect.
             shelf.objectData[4] = 0x01;
             s.held = &shelf;
             return std::nullopt;
         }},
        {"a spot off the lot searches the clamped tile",
         [](Shelves& s) -> Found {
             sim::SimObject& shelf = s.make(kShelfGuid);
             // The spot (-3, 300) clamps to tile (0, 255). Just the tile fields are set, while x
             // and y stay at (3.5, 4.5): the search goes by the former, the expected spot by the
             // latter.
             shelf.tileX = 0;
             shelf.tileY = 255;
             return std::pair{shelf.id, std::int16_t{0}};
         },
         {-3.0f, 300.0f, 1, 0, 0, -1}},
        {"a redirection offset of 2 continues two slots on",
         [](Shelves& s) -> Found {
             sim::SimObject& shelf = s.make(kShelfGuid);
             // Bit 0x04 of cell 98 makes the search ask for a redirection, which answers with a
             // container and an offset. The first free slot 0 plus 2 gives slot 2.
             shelf.objectData[kRedirects] = 0x04;
             s.lot.redirection = std::array<std::int16_t, 2>{shelf.id, 2};
             return std::pair{shelf.id, std::int16_t{2}};
         }},
        {"a redirection offset of 2 past a taken slot",
         [](Shelves& s) -> Found {
             sim::SimObject& shelf = s.make(kShelfGuid);
             shelf.objectData[kRedirects] = 0x04;
             // Slots 0 and 3 are taken, so slot 1 is chosen first; the offset leads to 3, and the
             // walk on from there wraps round and ends where it began.
             s.lot.putIn(s.make(kPlainGuid), shelf, 0);
             s.lot.putIn(s.make(kPlainGuid), shelf, 3);
             s.lot.redirection = std::array<std::int16_t, 2>{shelf.id, 2};
             return std::pair{shelf.id, std::int16_t{1}}; // k = 1: from 3 (taken), 0 (taken), then 1
         }},
        {"a negative offset wraps round the slots",
         [](Shelves& s) -> Found {
             sim::SimObject& shelf = s.make(kShelfGuid);
             shelf.objectData[kRedirects] = 0x04;
             s.lot.redirection = std::array<std::int16_t, 2>{shelf.id, -1};
             return std::pair{shelf.id, std::int16_t{3}};
         }},
        {"a redirection to another live container",
         [](Shelves& s) -> Found {
             sim::SimObject& shelf = s.make(kShelfGuid);
             sim::SimObject& other = s.make(kMixedGuid, 9.5f, 9.5f);
             shelf.objectData[kRedirects] = 0x04;
             s.lot.redirection = std::array<std::int16_t, 2>{other.id, 0};
             return std::pair{other.id, std::int16_t{0}};
         }},
        {"a redirection to a missing container keeps the candidate",
         [](Shelves& s) -> Found {
             sim::SimObject& shelf = s.make(kShelfGuid);
             shelf.objectData[kRedirects] = 0x04;
             // The missing container 300 is ignored, but its offset still counts: 0 + 1 gives slot
             // 1 of the shelf.
             s.lot.redirection = std::array<std::int16_t, 2>{300, 1};
             return std::pair{shelf.id, std::int16_t{1}};
         }},
    };
    for (const SlotCase& row : cases) {
        SCOPED_TRACE(row.name);
        HandLot lot;
        Shelves shelves(lot);
        const Found expected = row.setUp(shelves);
        // A mark that no row expects, as the slots end at 3; both outcomes have to overwrite it.
        lot.life->slotTarget = {5, 5};
        const std::optional<LotLife::HandSpot> spot = lot.life->handSlotAt(idOf(*shelves.held), row.spot);
        ASSERT_EQ(spot.has_value(), expected.has_value());
        if (!spot) {
            EXPECT_EQ(lot.life->slotTarget, (std::pair<std::int16_t, std::int16_t>{-1, -1}));
            continue;
        }
        const sim::SimObject& container = *lot.world().find(expected->first);
        EXPECT_EQ(*spot, (LotLife::HandSpot{static_cast<float>(container.x) / 65536.0f,
                                            static_cast<float>(container.y) / 65536.0f, container.level,
                                            container.objectData[1], expected->first, expected->second}));
        // slotTarget holds the slot first and the container second, the reverse of the expected
        // pair.
        EXPECT_EQ(lot.life->slotTarget, (std::pair{expected->second, expected->first}));
    }
}

TEST(HandSlotAt, theRedirectionIsAskedWithTheSlotChosenLast) {
    HandLot lot;
    Shelves shelves(lot);
    sim::SimObject& shelf = shelves.make(kShelfGuid);
    shelf.objectData[kRedirects] = 0x04;
    lot.redirection = std::array<std::int16_t, 2>{shelf.id, 0};
    const LotLife::HandSpot spot{3.5f, 4.5f, 1, 0, 0, -1};
    ASSERT_TRUE(lot.life->handSlotAt(idOf(*shelves.held), spot));
    ASSERT_TRUE(lot.life->handSlotAt(idOf(*shelves.held), spot));
    EXPECT_FALSE(lot.life->handSlotAt(idOf(*shelves.held), {9.5f, 9.5f, 1, 0, 0, -1}));
    ASSERT_TRUE(lot.life->handSlotAt(idOf(*shelves.held), spot));
    const auto held = shelves.held->id;
    // Four searches give three questions, each as held object, slot, container. The first has no
    // earlier choice and sends -1, -1; the second sends slot 0 of the shelf. The third finds no
    // container, asks nothing and resets slotTarget, so the fourth sends -1, -1 again.
    EXPECT_EQ(lot.redirectionsAsked,
              (std::vector<std::array<std::int16_t, 3>>{{held, -1, -1}, {held, 0, shelf.id}, {held, -1, -1}}));
    EXPECT_FALSE(lot.life->handSlotAt(300, spot));
    EXPECT_EQ(lot.life->slotTarget, (std::pair<std::int16_t, std::int16_t>{-1, -1}));
}

TEST(HandSlotAt, noOffsetReadsOutsideTheContainersSlots) {
    // Every offset, the negative ones too, lands on one of the four slots; the sanitized build sees any other read.
    for (const std::int16_t offset : {-32768, -9, -5, -4, -1, 1, 3, 4, 7, 32767}) {
        SCOPED_TRACE(offset);
        HandLot lot;
        Shelves shelves(lot);
        sim::SimObject& shelf = shelves.make(kShelfGuid);
        shelf.objectData[kRedirects] = 0x04;
        lot.redirection = std::array<std::int16_t, 2>{shelf.id, offset};
        const auto spot = lot.life->handSlotAt(idOf(*shelves.held), {3.5f, 4.5f, 1, 0, 0, -1});
        ASSERT_TRUE(spot);
        // The remainder in C++ keeps the sign, so 4 is added before the second one: -9 % 4 is -1,
        // plus 4 is 3. The empty shelf's first choice is slot 0, so the wrapped offset is the slot
        // itself.
        EXPECT_EQ(spot->slot, ((offset % 4) + 4) % 4);
    }
}

} // namespace
} // namespace wrn::test
