/*
 * Checks which object findBestObjectForFunction answers for a function number, and which objects
 * it passes over. A FunctionLot holds the world, the code source, the zora and the search's
 * inputs; add() and rated() put objects into it, and find() packs the operands, runs the search
 * and logs the trees it asks for. Tests change the lot's fields between building the objects and
 * calling find(), so a lot carries its state from one call to the next.
 */
#include "sim/autonomy/find_best_object.h"

#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kGroup = 0x7F00D0D0;
constexpr std::int32_t kTile = 65536;
// Index into the zora's objectData. The search puts a candidate's rating here before the check
// tree runs and takes back what the tree leaves.
constexpr std::size_t kRegister = 66;
constexpr std::uint16_t kCheck = 4100;

// Function number, its entry in the function table and its rating value (none for the fixed rating 50).
struct Known {
    std::uint16_t function;
    // Index into the object's function table, which must be longer than this for the function to
    // be offered.
    std::size_t entry;
    // Index into the offering object's objectData, not the rating itself.
    std::optional<std::size_t> rating;
};
// Tests pick rows by position: kKnown[0] is function 0 (entry 18, rating in data 31) and
// kKnown[13] is function 23 (entry 42, rated 50). A row inserted ahead of these changes what those
// tests examine.
const std::vector<Known> kKnown = {
    {0, 18, 31},  {1, 19, 32},  {2, 20, 33},  {3, 21, 36},  {6, 24, 37},  {7, 25, 38},  {8, 26, 26},  {10, 14, 61},
    {11, 28, 39}, {12, 16, 64}, {13, 17, 65}, {14, 29, 15}, {15, 31, {}}, {23, 42, {}}, {25, 44, {}}, {27, 53, {}},
};

// A table whose only entry is `entry`, with the given trees.
std::vector<objf::Function> offering(std::size_t entry, std::uint16_t check = 0, std::uint16_t action = 4200) {
    // The table ends right at the entry, so offering(17) has 18 slots and a lookup of entry 18
    // falls past its end.
    std::vector<objf::Function> functions(entry + 1);
    // A check of 0 means there is no check tree to run, yet the nonzero action still makes the
    // object offer the function. With both at 0 it offers nothing.
    functions[entry] = {check, action};
    return functions;
}

struct FunctionLot {
    World world;
    test::MemoryCodeSource code;
    SimObject* zora = nullptr;
    std::vector<std::uint8_t> operands = std::vector<std::uint8_t>(7, 0);
    std::vector<std::int16_t> temps = std::vector<std::int16_t>(8, 0);
    std::vector<std::pair<std::int16_t, std::uint16_t>> treesRun;
    // Plays the part of a check tree. The default says yes and leaves the rating register alone.
    std::function<bool(SimObject&)> tree = [](SimObject&) { return true; };
    std::uint16_t nextInstance = 1;

    FunctionLot() {
        zora = world.create(kGroup, test::personDefinition(), 0);
        place(*zora, 0, 0);
    }

    static void place(SimObject& object, std::int32_t x, std::int32_t y, std::int32_t level = 1) {
        object.x = x * kTile;
        object.y = y * kTile;
        object.level = level;
    }

    // An object of a type of its own with this function table; no table at all when `functions` is none.
    SimObject& add(std::optional<std::vector<objf::Function>> functions, std::int32_t x = 0, std::int32_t y = 0) {
        // A new instance number for each call goes into the type, its GUID and the key of its
        // function table, so no two objects share a table.
        std::uint16_t instance = nextInstance++;
        ObjectType type;
        type.group = kGroup;
        type.instance = instance;
        type.definition =
            test::definitionOf({{test::objd_word::kGuidLow, instance}, {test::objd_word::kGuidHigh, 0xAB}});
        if (functions) code.functions[codeKey(kGroup, instance)] = *functions;
        // Copied before the type is moved into the code source, because type.definition can't be
        // relied on after the move.
        objd::ObjectDefinition definition = type.definition;
        code.addType(std::move(type));
        SimObject& object = *world.create(kGroup, std::move(definition), 0);
        place(object, x, y);
        return object;
    }

    // An object offering the function, rated `rating` when the function has a rating value.
    SimObject& rated(const Known& known, std::int16_t rating, std::int32_t x = 0, std::uint16_t check = 0) {
        SimObject& object = add(offering(known.entry, check), x);
        // For a function with the fixed rating, the rating argument is dropped and the object
        // counts as 50.
        if (known.rating) object.objectData[*known.rating] = rating;
        return object;
    }

    std::uint32_t find(std::uint16_t function, std::uint8_t roomFlags = 0, bool list = false,
                       const SimObject* origin = nullptr) {
        // The function number is split low byte first: 0x0100 becomes 0 in operand 0 and 1 in
        // operand 1.
        operands[0] = static_cast<std::uint8_t>(function);
        operands[1] = static_cast<std::uint8_t>(function >> 8);
        operands[2] = roomFlags;
        operands[6] = list ? 1 : 0;
        return findBestObjectForFunction(FunctionSearch{
            .world = world,
            .code = code,
            .zora = *zora,
            .operands = operands,
            .temps = temps,
            .origin = origin ? *origin : *zora,
            .runTree =
                [this](SimObject& object, std::uint16_t id) {
                    // Logged before tree() runs, because a test's tree may remove objects from the
                    // world.
                    treesRun.emplace_back(object.id, id);
                    return tree(object);
                },
        });
    }
};

// A find is answered as bit 16 above the object's 16-bit id, so it differs from 0, the answer for
// nothing found: id 5 gives 0x10005. The cast keeps a negative id from spreading its sign over the
// upper half.
std::uint32_t found(const SimObject& object) { return 0x10000u | static_cast<std::uint16_t>(object.id); }

TEST(FindBestObject, findsEachKnownFunctionAtItsEntryWithItsRating) {
    for (const Known& known : kKnown) {
        FunctionLot lot;
        // Entry 14 is the one function 10 uses, so that row takes 15 for its decoy. The decoy has
        // no check tree and adds nothing to treesRun.
        lot.add(offering(known.entry == 14 ? 15 : 14)); // another entry only
        SimObject& offers = lot.rated(known, 40, 0, kCheck);
        std::int16_t seen = 0;
        lot.tree = [&](SimObject&) {
            // Reading the register inside the tree shows that the rating is written before the
            // tree is called.
            seen = lot.zora->objectData[kRegister];
            return true;
        };
        EXPECT_EQ(lot.find(known.function), found(offers)) << known.function;
        EXPECT_EQ(seen, known.rating ? 40 : 50) << known.function;
        // Exactly one run is expected: the check tree of the offering object, and not its action
        // tree.
        EXPECT_EQ(lot.treesRun, (std::vector<std::pair<std::int16_t, std::uint16_t>>{{offers.id, kCheck}}));
    }
}

TEST(FindBestObject, answersNothingForOtherFunctionsWithoutLookingAtObjects) {
    // 0x100 has a low byte of 0, so a search that ignored operand 1 would take it for function 0.
    for (std::uint16_t function : {4, 5, 9, 16, 22, 24, 26, 28, 29, 100, 0x100, 0xFFFF}) {
        FunctionLot lot;
        // Entries 0 to 59 include all those in kKnown, and each object has a check tree. A
        // candidate that was looked at would show in treesRun or replace the 123 in the register.
        for (std::size_t entry = 0; entry < 60; ++entry)
            lot.add(offering(entry, kCheck));
        lot.zora->objectData[kRegister] = 123;
        EXPECT_EQ(lot.find(function), 0u) << function;
        EXPECT_TRUE(lot.treesRun.empty()) << function;
        EXPECT_EQ(lot.zora->objectData[kRegister], 123) << function;
    }
}

TEST(FindBestObject, function15AlsoTakesLockValuesFrom0x200To0x2FF) {
    struct Row {
        std::uint16_t function;
        std::int16_t lock;
        bool finds;
    };
    // Both ends of the range pass, and their outer neighbours 0x1FF and 0x300 fail. Function 23
    // refuses 0x200 although it has the fixed rating too, so the range does not come with that
    // rating.
    for (Row row :
         {Row{15, 0, true}, Row{15, 0x200, true}, Row{15, 0x2FF, true}, Row{15, 0x300, false}, Row{15, 0x1FF, false},
          Row{15, -1, false}, Row{0, 0x2FF, false}, Row{0, 1, false}, Row{23, 0x200, false}, Row{0, 0, true}}) {
        FunctionLot lot;
        // Each row's function must be listed in kKnown, since the result of the lookup is
        // dereferenced directly.
        const Known& known =
            *std::find_if(kKnown.begin(), kKnown.end(), [&](const Known& k) { return k.function == row.function; });
        SimObject& object = lot.rated(known, 40);
        object.objectData[107] = row.lock;
        EXPECT_EQ(lot.find(row.function) != 0, row.finds) << row.function << " " << row.lock;
    }
}

TEST(FindBestObject, leavesOutObjectsThatCannotServe) {
    struct Row {
        const char* what;
        std::function<SimObject&(FunctionLot&)> make;
        std::uint8_t roomFlags;
        bool finds;
    };
    auto withData = [](std::size_t index, std::int16_t value) {
        // Captures by value, because index and value belong to a call that has returned by the
        // time the row is used.
        return [=](FunctionLot& lot) -> SimObject& {
            SimObject& object = lot.rated(kKnown[0], 40);
            object.objectData[index] = value;
            return object;
        };
    };
    // Room flag bit 7 excuses an object in use, but not one ruled out by data 87 or 82. In data 56
    // the values 1 and 4 rule an object out and 2 does not. A rating of -5 still serves while 0
    // does not, so 0 is a special value and not a lower bound.
    std::vector<Row> rows = {
        {"a plain one", withData(0, 0), 0, true},
        {"in use", withData(25, 2), 0, false},
        {"in use, room flag bit 7", withData(25, 2), 0x80, true},
        {"data 87 above 0", withData(87, 1), 0x80, false},
        {"data 82 bit 2", withData(82, 4), 0x80, false},
        {"data 82 other bits", withData(82, ~4), 0, true},
        {"data 56 bit 0", withData(56, 1), 0, false},
        {"data 56 bit 2", withData(56, 4), 0, false},
        {"data 56 bit 1", withData(56, 2), 0, true},
        {"rated 0", withData(31, 0), 0, false},
        {"rated below 0", withData(31, -5), 0, true},
        {"removed",
         [](FunctionLot& lot) -> SimObject& {
             SimObject& object = lot.rated(kKnown[0], 40);
             lot.world.remove(object);
             return object;
         },
         0, false},
        {"both trees 0",
         [](FunctionLot& lot) -> SimObject& {
             SimObject& object = lot.add(offering(18, 0, 0));
             object.objectData[31] = 40;
             return object;
         },
         0, false},
        {"table too short",
         [](FunctionLot& lot) -> SimObject& {
             SimObject& object = lot.add(offering(17));
             object.objectData[31] = 40;
             return object;
         },
         0, false},
        {"no function table",
         [](FunctionLot& lot) -> SimObject& {
             SimObject& object = lot.add(std::nullopt);
             object.objectData[31] = 40;
             return object;
         },
         0, false},
        {"no type",
         [](FunctionLot& lot) -> SimObject& {
             SimObject& object = lot.rated(kKnown[0], 40);
             // Changes the object's own definition while the registered type keeps 0xAB, so the
             // object's GUID matches no type and leads to no function table.
             object.definition.words[test::objd_word::kGuidHigh] = 0xCD;
             return object;
         },
         0, false},
    };
    for (const Row& row : rows) {
        FunctionLot lot;
        SimObject& object = row.make(lot);
        // found(object) is evaluated just for rows that expect a find, so the removed object is
        // not read again.
        EXPECT_EQ(lot.find(0, row.roomFlags), row.finds ? found(object) : 0u) << row.what;
    }
    // In use with bit 7: any function.
    FunctionLot unrated;
    // Function 23 has no rating value, so the 0 passed here is not stored and does not rule the
    // object out.
    SimObject& object = unrated.rated(kKnown[13], 0);
    object.objectData[25] = 2;
    EXPECT_EQ(unrated.find(23, 0x80), found(object));
    EXPECT_EQ(unrated.find(23, 0), 0u);
}

TEST(FindBestObject, takesTheCheckTreesAnswerAndTheRatingItLeaves) {
    struct Row {
        const char* what;
        bool answer;
        std::int16_t leaves; // in the rating register
        bool finds;
    };
    for (Row row : {Row{"yes, rating kept", true, 40, true}, Row{"no", false, 40, false},
                    Row{"yes, rating cleared", true, 0, false}, Row{"yes, rating lowered", true, 5, true}}) {
        FunctionLot lot;
        SimObject& checked = lot.rated(kKnown[0], 40, 0, kCheck);
        // On the same tile with a rating of 10, this one wins whenever the checked object drops
        // out or ends below 10.
        SimObject& other = lot.rated(kKnown[0], 10, 0); // no check tree
        lot.tree = [&](SimObject&) {
            lot.zora->objectData[kRegister] = row.leaves;
            return row.answer;
        };
        // With 5 left in the register the checked object still qualifies but loses to 10, hence
        // the second condition.
        EXPECT_EQ(lot.find(0), row.finds && row.leaves > 10 ? found(checked) : found(other)) << row.what;
    }
}

// The value compared is rating / (distance / 5 + 1), with the distance in tiles.
TEST(FindBestObject, ratesByDistanceCountingALevelAsTenTiles) {
    {
        FunctionLot lot;
        lot.rated(kKnown[0], 40, 5); // 40 / (5 / 5 + 1) = 20
        SimObject& near = lot.rated(kKnown[0], 25, 0);
        EXPECT_EQ(lot.find(0), found(near));
    }
    {
        FunctionLot lot;
        SimObject& far = lot.rated(kKnown[0], 40, 5);
        // The far object is worth 20, as above. Losing to 25 and beating 19 pins that value from
        // both sides.
        lot.rated(kKnown[0], 19, 0);
        EXPECT_EQ(lot.find(0), found(far));
    }
    // One level up counts as ten tiles: 40 / (10 / 5 + 1) = 13.3, so 13 on the tile loses and 14
    // wins.
    for (std::int16_t onTheTile : {13, 14}) {
        FunctionLot lot;
        SimObject& upstairs = lot.rated(kKnown[0], 40, 0); // 40 / 3 = 13.3
        upstairs.level = 2;
        SimObject& here = lot.rated(kKnown[0], onTheTile, 0);
        EXPECT_EQ(lot.find(0), found(onTheTile == 14 ? here : upstairs)) << onTheTile;
    }
    {
        FunctionLot lot;
        SimObject& first = lot.rated(kKnown[0], 30, 3);
        // Three tiles along y instead of x gives the same distance, and both objects come to 30 /
        // (3 / 5 + 1) = 18.75.
        lot.rated(kKnown[0], 30, 0, 0).y = 3 * kTile;
        EXPECT_EQ(lot.find(0), found(first)); // equal values keep the lower id
    }
    {
        FunctionLot lot;
        lot.rated(kKnown[0], 25, 0);
        // It offers entry 0, which is not function 0's entry, so it serves as a place to measure
        // from and can't be the answer.
        SimObject& origin = lot.add(offering(0), 10, 0);
        SimObject& nearOrigin = lot.rated(kKnown[0], 25, 10);
        // From the origin the first object is ten tiles off and worth 25 / 3 = 8.3, while the last
        // keeps 25. Measured from the zora it would be the other way round.
        EXPECT_EQ(lot.find(0, 0, false, &origin), found(nearOrigin));
    }
}

TEST(FindBestObject, keepsToTheRoomsTheFlagsAsk) {
    struct Row {
        const char* what;
        std::uint8_t flags;
        std::int16_t room;
        bool finds;
    };
    // Room 5 is indoors (its first layer region is 3), room 6 outdoors (region 0), room 7 has no record; the
    // origin stands in room 5 and temporary 0 holds 6.
    const std::vector<Row> rows = {
        {"no flags", 0, 7, true},
        {"bit 0, outdoors", 0x01, 6, true},
        {"bit 0, no record", 0x01, 7, true},
        {"bit 0, indoors", 0x01, 5, false},
        {"bit 1, indoors", 0x02, 5, true},
        {"bit 1, outdoors", 0x02, 6, false},
        {"bit 1, no record", 0x02, 7, false},
        {"bit 2, the origin's room", 0x04, 5, true},
        {"bit 2, another room", 0x04, 6, false},
        {"bit 5, another room", 0x20, 6, true},
        {"bit 5, the origin's room", 0x20, 5, false},
        {"bit 6, temporary 0's room", 0x40, 6, true},
        {"bit 6, another room", 0x40, 5, false},
        {"bit 0 before bit 2", 0x05, 6, true},
        {"bit 2 before bit 6", 0x44, 6, false},
    };
    for (const Row& row : rows) {
        FunctionLot lot;
        lot.world.roomMap.rooms[5] = RoomInfo{5, 1, 4, false, {3, -1}};
        lot.world.roomMap.rooms[6] = RoomInfo{6, 1, 4, true, {0, 2}};
        lot.zora->objectData[object_data::kRoom] = 5;
        lot.temps[0] = 6;
        SimObject& object = lot.rated(kKnown[0], 40);
        object.objectData[object_data::kRoom] = row.room;
        EXPECT_EQ(lot.find(0, row.flags), row.finds ? found(object) : 0u) << row.what;
    }
    FunctionLot noTemps;
    // Bit 6 takes its room from temporary 0, and without that temporary no object qualifies.
    noTemps.temps.clear();
    noTemps.rated(kKnown[0], 40);
    EXPECT_EQ(noTemps.find(0, 0x40), 0u);
}

TEST(FindBestObject, withTheListFlagKeepsToTheRoomsOfAnObjectArray) {
    struct Row {
        const char* what;
        std::int16_t holder; // 0: the holder's id, else this id
        std::int16_t array;
        std::size_t temps;
        bool finds;
    };
    // Array 1 lists room 9, array 0 does not, array 2 is empty, and 3 and -1 name no array. The
    // last row keeps the holder's id in temporary 0 but loses temporary 1, which carries the array
    // index.
    const std::vector<Row> rows = {
        {"listed", 0, 1, 8, true},           {"not listed", 0, 0, 8, false},      {"empty array", 0, 2, 8, false},
        {"past the arrays", 0, 3, 8, false}, {"negative index", 0, -1, 8, false}, {"no holder", 999, 1, 8, false},
        {"one temporary", 0, 1, 1, false},
    };
    for (const Row& row : rows) {
        FunctionLot lot;
        // Without a function table the holder can't be the answer itself.
        SimObject& holder = lot.add(std::nullopt);
        holder.objectArrays = {{1, 2}, {4, 9, 3}, {}};
        SimObject& object = lot.rated(kKnown[0], 40);
        object.objectData[object_data::kRoom] = 9;
        lot.temps[0] = row.holder == 0 ? holder.id : row.holder;
        lot.temps[1] = row.array;
        // Shrinks after both temporaries are written; done earlier, the write to temps[1] would
        // fall outside a vector of one.
        lot.temps.resize(row.temps);
        EXPECT_EQ(lot.find(0, 0, true), row.finds ? found(object) : 0u) << row.what;
        EXPECT_EQ(lot.find(0, 0x04, true), 0u) << row.what; // a room flag decides first (room 9 isn't the origin's)
    }
}

TEST(FindBestObject, listsTheObjectsBeforeAnyTreeRuns) {
    FunctionLot lot;
    SimObject& first = lot.rated(kKnown[0], 10, 0, kCheck);
    SimObject& second = lot.rated(kKnown[0], 40, 0);
    // Runs for the first object alone, since the others have no check tree. It removes a 40 and
    // adds a 90, both better than the 10 expected, so the answer shows that a listed object
    // removed meanwhile is dropped and a new one is not considered.
    lot.tree = [&](SimObject&) {
        lot.world.remove(second);
        SimObject& added = lot.rated(kKnown[0], 90, 0);
        (void)added;
        return true;
    };
    EXPECT_EQ(lot.find(0), found(first));
}

} // namespace
} // namespace wrn::sim
