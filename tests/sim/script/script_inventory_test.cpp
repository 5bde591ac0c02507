/*
 * Puts tokens straight into the world's lot inventory, runs Lua snippets that list, find, add,
 * change and remove them, and compares the result on both sides: the globals the script leaves
 * behind and the token structures in C++. Numbers cross from Lua into 16-bit fields, so several
 * snippets pass values that have to wrap. Scripts hold handles to tokens that the inventory also
 * holds, which is why a change made through a handle shows up in the vector. Turning a token into
 * an object goes through callbacks on the ScriptCall, which one test replaces with recorders.
 */
#include "sim/script/script_api_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test_lua::Failure;
using test_lua::failureOf;
using test_lua::kRanToItsEnd;
using test_lua::ScriptLot;
using test_lua::tokenOf;

constexpr std::uint32_t kGuid = 1000;

// The lot inventory of lot 0, which every World has; scripts reach it as `inv`.
struct InventoryLot : ScriptLot {
    // The reference stays good for the life of the world, but a test that assigns a new vector
    // replaces the tokens behind it.
    Inventory& inventory() { return *world.inventory(inventory_kind::kLot, 0); }
    // The line put in front declares `inv` as a local, so a snippet has to declare it again
    // through this method on every run.
    bool runWith(const std::string& text) { return run("local inv = Inventory.new(1, 0)\n" + text); }
    // Writes a listing as "key=guid " pairs, with a space after the last one too. The walk uses
    // pairs because a filtered listing has gaps that would end ipairs early, and it sorts the keys
    // because pairs promises no order.
    std::string keys(const std::string& listing) {
        if (!runWith("local list, keys = " + listing + ", {} for k in pairs(list) do table.insert(keys, k) end " +
                     "table.sort(keys) local out = '' for _, k in ipairs(keys) do " +
                     "out = out .. k .. '=' .. list[k]:getGUID() .. ' ' end Out = out"))
            return "(failed: " + call.message + ")";
        return text("Out");
    }
};

TEST(ScriptInventory, listsCountsAndFiltersTokens) {
    InventoryLot lot;
    // The arguments after the GUID are the flags and the category. Slot 2 has category 3, slot 4
    // is null and slot 5 has category 2, so the plain listings show just slots 1 and 3.
    lot.inventory().singularTokens = {tokenOf(kGuid, 1), tokenOf(2000, 3, 3), tokenOf(kGuid, 3), nullptr,
                                      tokenOf(kGuid, 1, 2)};
    lot.inventory().countedTokens = {tokenOf(kGuid, 1, 5), tokenOf(2000, 1)};
    // A listing keeps each token under its 1-based slot in the whole vector, so filtering leaves
    // gaps instead of renumbering. Flags must match exactly, and a GUID of -1 stands for any GUID.
    // Category 65538 wraps to 65538 - 65536 = 2 and finds slot 5. Counted tokens are listed
    // whatever their category: the first one has category 5 and still appears.
    const struct {
        const char* listing;
        const char* keys;
    } cases[] = {
        {"inv:getTokens()", "1=1000 3=1000 "},
        {"inv:getSingularTokens()", "1=1000 3=1000 "},
        {"inv:getTokensByGUID(1000)", "1=1000 3=1000 "},
        {"inv:getTokensByGUID(1000, 3)", "3=1000 "},
        {"inv:getTokensByGUID(-1, 3)", "3=1000 "},
        {"inv:getTokensByFlags(1)", "1=1000 "},
        {"inv:getSingularTokensByFlags(3)", "3=1000 "},
        {"inv:getSingularTokensByCategory(3)", "2=2000 "},
        {"inv:getSingularTokensByCategory(65538)", "5=1000 "},
        {"inv:getCountedTokens()", "1=1000 2=2000 "},
        {"inv:getCountedTokensByGUID(1000)", "1=1000 "},
        {"inv:getCountedTokensByFlags(1)", "1=1000 2=2000 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lot.keys(c.listing), c.keys) << c.listing;
    // Unlike the listings, the counts take in tokens with a category and skip just the null slot:
    // 4 tokens in all, 3 with GUID 1000 (slots 1, 3 and 5), 2 of those with flags 1 (slots 1 and
    // 5), and 2 with flags 3 (slots 2 and 3).
    ASSERT_TRUE(lot.runWith(R"(
        Counts = inv:countTokens() .. "," .. inv:countTokensByGUID(1000) .. "," .. inv:countTokensByGUID(1000, 1)
            .. "," .. inv:countTokensByFlags(3)
    )")) << lot.call.message;
    EXPECT_EQ(lot.text("Counts"), "4,3,2,2");
}

TEST(ScriptInventory, findsTokensByGuidFlagsAndMask) {
    InventoryLot lot;
    // Each token's single property is its own position, so the property a snippet reads back tells
    // which token was found.
    lot.inventory().singularTokens = {tokenOf(kGuid, 3, 0, {1}), tokenOf(kGuid, 4, 0, {2}), tokenOf(kGuid, 1, 0, {3}),
                                      tokenOf(kGuid, 1, 2, {4}), tokenOf(kGuid, 0, 0, {5}), tokenOf(kGuid, 0, 0, {6})};
    // The arguments are GUID, flags, mask and whether to search from the end. From the end with
    // flags 1 and mask 1, tokens 6 and 5 lack the bit and token 4 has a category, which leaves
    // token 3.
    const struct {
        const char* call;
        const char* found;
    } cases[] = {
        {"inv:findToken(1000)", "1"},       // no mask: the first not marked for deletion
        {"inv:findToken(1000, 1)", "3"},    // exactly 1: not the token with flags 3
        {"inv:findToken(1000, 1, 1)", "1"}, // bit 0 alone
        {"inv:findToken(1000, 0, 0, true)", "6"},
        {"inv:findToken(1000, 1, 1, true)", "3"}, // the category-2 token is passed over
        {"inv:findToken(2000)", "nil"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(lot.runWith("local t = " + std::string(c.call) +
                                " Found = t and tostring(t:getPropertiesCopy()[1]) or 'nil'"))
            << lot.call.message;
        EXPECT_EQ(lot.text("Found"), c.found) << c.call;
    }
}

TEST(ScriptInventory, addsTokensWithTheirPropertiesAndRemovesMarkedOnes) {
    InventoryLot lot;
    // Flag 4 marks the third token for deletion, so the removal leaves two, and index 3 is then
    // past the end. Indexes start at 1 here, which makes index 0 a miss as well; both give nil
    // rather than an error.
    ASSERT_TRUE(lot.runWith(R"(
        Added = tostring(inv:addToken(1000, 1, 2, 70000))
        inv:addTokenWithCategory(2000, 65539, {9, 8})
        inv:addToken(3000)
        local kept = inv:getTokenAtIndex(3)
        kept:setFlag(4)
        inv:removeTokensMarkedForDeletion()
        kept:pushProperty(5)
        Kept = kept:getGUID() .. ":" .. kept:countProperties()
        Missing = tostring(inv:getTokenAtIndex(0)) .. tostring(inv:getTokenAtIndex(3))
    )")) << lot.call.message;
    EXPECT_EQ(lot.text("Added"), "true");
    const Inventory::Tokens& tokens = lot.inventory().singularTokens;
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0]->guid, kGuid);
    // Arguments after the GUID become properties, and 70000 wraps to 4464.
    EXPECT_EQ(tokens[0]->properties, (std::vector<std::int16_t>{1, 2, 4464}));
    EXPECT_EQ(tokens[0]->flags | tokens[0]->category, 0);
    // 65539 wraps to 65539 - 65536 = 3.
    EXPECT_EQ(tokens[1]->category, 3);
    EXPECT_EQ(tokens[1]->properties.size(), 2u);
    EXPECT_EQ(lot.text("Kept"), "3000:1"); // the handle still reaches its token, out of the inventory
    EXPECT_EQ(lot.text("Missing"), "nilnil");
}

TEST(ScriptInventory, capsTokensAndProperties) {
    InventoryLot lot;
    // 32767 is the largest signed 16-bit number. Null slots count toward the limit, so a vector of
    // nothing but nulls is already full.
    lot.inventory().singularTokens.assign(32767, nullptr);
    EXPECT_EQ(failureOf(lot, "Inventory.new(1, 0):addToken(5)"), (Failure{155, "Too many tokens."}));
    lot.inventory().singularTokens = {tokenOf(kGuid)};
    EXPECT_EQ(failureOf(lot, R"(
        local values = {}
        for i = 1, 32768 do values[i] = 1 end
        Inventory.new(1, 0):getTokenAtIndex(1):setProperties(values))"),
              (Failure{155, "Too many token properties."}));
    // setProperties stores values until the limit and then fails, so the first 32767 stay in place
    // after the error. A later push finds the token full and changes nothing.
    EXPECT_EQ(lot.inventory().singularTokens[0]->properties.size(), 32767u);
    EXPECT_EQ(failureOf(lot, "Inventory.new(1, 0):getTokenAtIndex(1):pushProperty(1)"),
              (Failure{155, "Too many token properties."}));
    EXPECT_EQ(lot.inventory().singularTokens[0]->properties.size(), 32767u);
}

TEST(ScriptInventory, makesObjectsFromTokensThroughTheCallsCallbacks) {
    InventoryLot lot;
    auto archived = tokenOf(kGuid);
    archived->archive = 77;
    lot.inventory().singularTokens = {archived, tokenOf(2000), nullptr};
    std::vector<std::string> asked;
    // Captured by reference, so the test can change what the archive callback answers between
    // runs.
    std::int16_t restored = 0;
    auto runCreate = [&](int index) {
        // Resetting the call clears the callbacks of the previous run and its world, so both are
        // set again before the text runs.
        lot.call = {};
        lot.call.world = &lot.world;
        lot.call.restoreArchive = [&](std::uint32_t archive, std::span<const std::int16_t> values) {
            asked.push_back("restore " + std::to_string(archive) + " " + std::to_string(values[0]) + " " +
                            std::to_string(values[1]) + " " + std::to_string(values[2]) + " " +
                            std::to_string(values[3]));
            return restored;
        };
        lot.call.createOutOfWorld = [&](std::uint32_t guid) {
            asked.push_back("create " + std::to_string(guid));
            return std::int16_t{9};
        };
        EXPECT_TRUE(test_lua::runText(
            lot.runtime, "Made = Inventory.new(1, 0):createObjectFromToken(" + std::to_string(index) + ")", lot.call))
            << lot.call.message;
        return lot.number("Made");
    };
    restored = 12;
    // createObjectFromToken counts from 0, unlike getTokenAtIndex. An object id from the archive
    // callback is the final answer and nothing is created.
    EXPECT_EQ(runCreate(0), 12);
    restored = 0;
    // An answer of 0 from the archive falls back to creating an object from the token's GUID.
    EXPECT_EQ(runCreate(0), 9);
    EXPECT_EQ(runCreate(1), 9);
    // A null slot, an index past the end and a negative index all give 0 without asking either
    // callback, so the list below stays at four entries.
    EXPECT_EQ(runCreate(2), 0);
    EXPECT_EQ(runCreate(3), 0);
    EXPECT_EQ(runCreate(-1), 0);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"restore 77 1 1 0 0", "restore 77 1 1 0 0", "create 1000", "create 2000"}));
}

TEST(ScriptInventory, changesTokensThroughTheirHandles) {
    InventoryLot lot;
    lot.inventory().singularTokens = {tokenOf(kGuid, 1, 0, {7, 8})};
    // 65538 wraps to 2, so the flags go from 1 to 3, and clearing 1 leaves 2. Category 65540 wraps
    // to 4. Property 2 is the second value, so popping returns the -3 just set; popping an empty
    // list returns false and 0 instead of failing.
    ASSERT_TRUE(lot.runWith(R"(
        local t = inv:getTokenAtIndex(1)
        t:setFlag(65538)
        t:clearFlag(1)
        Test = tostring(t:testFlag(2)) .. tostring(t:testFlag(1))
        t:setCategory(65540)
        Set = t:setProperty(2, -3)
        Second = t:getProperty(2)
        local popped, value = t:popProperty()
        Popped = tostring(popped) .. value
        t:clearProperties()
        local empty, zero = t:popProperty()
        Empty = tostring(empty) .. zero
        t:setProperties({5}, 6)
    )")) << lot.call.message;
    const InventoryToken& changed = *lot.inventory().singularTokens[0];
    EXPECT_EQ(changed.flags, 2);
    EXPECT_EQ(changed.category, 4);
    EXPECT_EQ(lot.text("Test"), "truefalse");
    EXPECT_EQ(lot.number("Second"), -3);
    EXPECT_EQ(lot.text("Popped"), "true-3");
    EXPECT_EQ(lot.text("Empty"), "false0");
    EXPECT_EQ(changed.properties, (std::vector<std::int16_t>{0, 6})); // the table, not last, reads as 0

    // A table given as the last argument is spread into its values, so both forms store the same
    // list.
    const char* setters[] = {"t:setProperties({5, 6, 7})", "t:setProperties(5, 6, 7)"};
    for (const char* setter : setters) {
        ASSERT_TRUE(lot.runWith("local t = inv:getTokenAtIndex(1) " + std::string(setter))) << lot.call.message;
        EXPECT_EQ(changed.properties, (std::vector<std::int16_t>{5, 6, 7})) << setter;
    }
}

TEST(ScriptInventory, failWithTheirCodes) {
    InventoryLot lot;
    lot.inventory().singularTokens = {tokenOf(kGuid, 0, 0, {1})};
    // Code 89 goes with a kind of inventory that doesn't exist, 87 with an inventory that can't be
    // reached and 88 with a property index out of range. The token has one property, so both 2 and
    // 0 miss.
    const struct {
        const char* snippet;
        Failure failure;
    } cases[] = {
        {"Inventory.new(5, 1)", {89, "Object Error running script!"}},
        {"Inventory.new(-1, 1)", {89, "Object Error running script!"}},
        {"Inventory.new(1, 99)", {87, "Object Error running script!"}}, // a lot the neighborhood doesn't know
        {"Inventory.countTokens(nil)", {87, "Object Error running script!"}},
        {"InventoryToken.new()",
         {155, "Cannot directly create an InventoryToken--use Inventory class to access this wrapped class."}},
        {"InventoryToken.getGUID(Inventory.new(1, 0))", {155, "InventoryToken method called without its token"}},
        {"Inventory.new(1, 0):getTokenAtIndex(1):getProperty(2)", {88, "Object Error running script!"}},
        {"Inventory.new(1, 0):getTokenAtIndex(1):setProperty(0, 1)", {88, "Object Error running script!"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(lot, c.snippet), c.failure) << c.snippet;
    EXPECT_EQ(failureOf(lot, "Inventory.new(2, 40)"), kRanToItsEnd); // a family inventory is made on first use
    // Without a world even lot 0 can't be reached, so the call that works in the rows above now
    // fails with 87.
    lot.withWorld = false;
    EXPECT_EQ(failureOf(lot, "Inventory.new(1, 0)"), (Failure{87, "Object Error running script!"}));
}

} // namespace
} // namespace wrn::sim
