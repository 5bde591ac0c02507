/*
 * Checks the signatures that tell whether an object type's code changed after a save.
 * treeSignature walks the call graph from one tree and sums the version of each tree it reaches,
 * then adds the starting tree's version shifted up by 16. savedTypeValues packs the signatures of
 * the init and main trees and two definition words into two 64-bit values, typeValueHalves cuts
 * those into 16-bit halves, and typeChangedSinceSave compares such halves with the ones in a saved
 * type table entry. The walk goes through a code source, which the tests fill by group and id.
 */
#include "sim/loading/type_signature.h"

#include "support/memory_code_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kSignatureGroup = 0x7F000010;
constexpr std::uint32_t kSemiGroup = 0x7F000020;

// Each opcode stands for one instruction. An opcode of 256 or more, if not negative as a signed
// 16-bit number, is a call to the tree with that id.
bhav::Behavior tree(std::uint32_t version, std::initializer_list<std::uint16_t> opcodes = {}) {
    bhav::Behavior behavior;
    behavior.treeVersion = version;
    for (std::uint16_t opcode : opcodes)
        behavior.instructions.push_back(bhav::Instruction{opcode, 0, 0, 0, {}});
    return behavior;
}

struct SignatureCase {
    const char* name;
    std::vector<std::pair<std::uint16_t, bhav::Behavior>> ownTrees; // in the group their id says
    std::uint16_t asked;
    std::uint32_t expected;
};

// Places a test tree where the walk will look for it. Id 40000 lands in the semi-global group, so
// the 0 expected for it isn't caused by an absent tree.
std::uint32_t groupFor(std::uint16_t id) {
    if (id < 4096) return kGlobalGroup;
    return id < 8192 ? kSignatureGroup : kSemiGroup;
}

// A starting tree of version 3 that calls one of version 7 gives 10 + (3 << 16), however often
// they call each other, because a visited tree isn't counted again. That also ends the walk on
// cycles. Tree 0 gives 0 even when present. In the last case 2 + 0xFFFFFFFF wraps to 1 before 2 <<
// 16 is added.
TEST(TreeSignature, sumsTheVersionsOfTheTreeAndEveryTreeItCallsOnce) {
    for (const SignatureCase& c : {
             SignatureCase{"tree 0", {{0, tree(9)}}, 0, 0},
             SignatureCase{"a tree that calls nothing", {{4096, tree(5)}}, 4096, 5 + (5u << 16)},
             SignatureCase{"a tree calling itself", {{4096, tree(5, {4096, 4096})}}, 4096, 5 + (5u << 16)},
             SignatureCase{"two trees calling each other",
                           {{4096, tree(3, {4097})}, {4097, tree(7, {4096})}},
                           4096,
                           10 + (3u << 16)},
             SignatureCase{"a missing callee adds nothing", {{4096, tree(3, {4200})}}, 4096, 3 + (3u << 16)},
             SignatureCase{"a missing tree", {{4097, tree(3)}}, 4096, 0},
             SignatureCase{"opcodes below 256 and negative ones call nothing",
                           {{4096, tree(3, {2, 255, 0x8100})}, {255, tree(100)}},
                           4096,
                           3 + (3u << 16)},
             SignatureCase{"ids from 32768 are passed over", {{40000, tree(3)}}, 40000, 0},
             SignatureCase{"global, own and semi-global callees",
                           {{4096, tree(1, {300, 8192})}, {300, tree(10)}, {8192, tree(100)}},
                           4096,
                           111 + (1u << 16)},
             SignatureCase{
                 "the sum wraps at 32 bits", {{4096, tree(2, {4097})}, {4097, tree(0xFFFFFFFF)}}, 4096, 1 + (2u << 16)},
         }) {
        test::MemoryCodeSource code;
        code.semiGlobalGroups[kSignatureGroup] = kSemiGroup;
        for (const auto& [id, behavior] : c.ownTrees)
            code.addBehavior(groupFor(id), id, behavior);
        EXPECT_EQ(treeSignature(code, kSignatureGroup, c.asked), c.expected) << c.name;
    }
}

TEST(TreeSignature, asksForTreesInTheirGroupsOnly) {
    test::MemoryCodeSource code;
    code.semiGlobalGroups[kSignatureGroup] = kSemiGroup;
    // Both callees are stored under the wrong group on purpose. If the walk fell back to the own
    // group, the low part would be 111 and not 1.
    code.addBehavior(kSignatureGroup, 4096, tree(1, {300, 8192}));
    code.addBehavior(kSignatureGroup, 300, tree(10));   // a global id is not looked for in the own group
    code.addBehavior(kSignatureGroup, 8192, tree(100)); // nor a semi-global one
    EXPECT_EQ(treeSignature(code, kSignatureGroup, 4096), 1 + (1u << 16));
}

// Notes every tree it is asked for, in order.
class RecordingCodeSource : public test::MemoryCodeSource {
public:
    std::vector<std::pair<std::uint32_t, std::uint16_t>> asked;

    std::shared_ptr<const bhav::Behavior> behavior(std::uint32_t group, std::uint16_t id) override {
        // Noted before the lookup, so a request for a tree that doesn't exist is recorded as well.
        asked.emplace_back(group, id);
        return MemoryCodeSource::behavior(group, id);
    }
};

TEST(TreeSignature, asksDepthFirstFromAStackWithCalleesPushedInInstructionOrder) {
    RecordingCodeSource code;
    code.semiGlobalGroups[kSignatureGroup] = kSemiGroup;
    // Pushing 300, 8192 and 4097 leaves 4097 on top, so its callees 301 and 300 are handled before
    // 8192 is reached.
    code.addBehavior(kSignatureGroup, 4096, tree(1, {300, 8192, 4097}));
    code.addBehavior(kSignatureGroup, 4097, tree(2, {301, 300}));
    code.addBehavior(kGlobalGroup, 300, tree(4));
    code.addBehavior(kGlobalGroup, 301, tree(8));
    code.addBehavior(kSemiGroup, 8192, tree(16));
    // The versions are powers of two, so 31 can only come from counting all five trees once each.
    EXPECT_EQ(treeSignature(code, kSignatureGroup, 4096), 31 + (1u << 16));
    // The last callee pushed is asked first; 300, pushed again by 4097, is asked once.
    EXPECT_EQ(code.asked, (std::vector<std::pair<std::uint32_t, std::uint16_t>>{{kSignatureGroup, 4096},
                                                                                {kSignatureGroup, 4097},
                                                                                {kGlobalGroup, 300},
                                                                                {kGlobalGroup, 301},
                                                                                {kSemiGroup, 8192}}));
}

ObjectType typeWith(std::size_t wordCount) {
    ObjectType type;
    type.group = kSignatureGroup;
    type.instance = 0x80;
    type.definition.words.assign(wordCount, 0);
    // Each word is set only when the definition is long enough to hold it, which lets the same
    // helper build the short definition of 59 words.
    if (wordCount > kAttributeCountWord) type.definition.words[kAttributeCountWord] = 0x1234;
    if (wordCount > kArrayCountWord) type.definition.words[kArrayCountWord] = 0xABCD;
    return type;
}

TEST(SavedTypeValues, signsTheInitAndMainFunctionsAndTakesWords58And59) {
    test::MemoryCodeSource code;
    code.addBehavior(kSignatureGroup, 4096, tree(2));
    code.addBehavior(kSignatureGroup, 4097, tree(3));
    std::uint64_t init = 2 + (2u << 16);
    std::uint64_t main = 3 + (3u << 16);

    ObjectType type = typeWith(60);
    // The function list is keyed by the type's group and instance. Its first entry is the init
    // function and its second the main function, with the tree id as the second number of each.
    code.functions[codeKey(type.group, type.instance)] = {{0, 4096}, {0, 4097}};
    EXPECT_EQ(savedTypeValues(code, type), (SavedTypeValues{init | main << 32, 0x1234 | 0xABCDull << 32}));

    ObjectType short59 = typeWith(59);
    code.functions[codeKey(short59.group, short59.instance)] = {{0, 4096}};
    // Neither gap is an error: the list has no main entry and the definition has no word 59, so
    // both upper halves are 0.
    EXPECT_EQ(savedTypeValues(code, short59), (SavedTypeValues{init, 0x1234}));

    ObjectType noList = typeWith(60);
    // No function list is stored under instance 0x81, so both signatures are 0 while the
    // definition words are still taken.
    noList.instance = 0x81;
    EXPECT_EQ(savedTypeValues(code, noList), (SavedTypeValues{0, 0x1234 | 0xABCDull << 32}));
}

TEST(TypeChangedSinceSave, anyOfTheFourSavedValuesDifferingMeansChanged) {
    test::MemoryCodeSource code;
    code.addBehavior(kSignatureGroup, 4096, tree(1, {4098}));
    code.addBehavior(kSignatureGroup, 4098, tree(5));
    code.addBehavior(kSignatureGroup, 4097, tree(2, {4099}));
    code.addBehavior(kSignatureGroup, 4099, tree(9));
    ObjectType type = typeWith(60);
    type.definition.words[kAttributeCountWord] = 0x1234;
    type.definition.words[kArrayCountWord] = 0x5678;
    code.functions[codeKey(type.group, type.instance)] = {{0, 4096}, {0, 4097}};
    // init 6 + (1 << 16), main 11 + (2 << 16), words 58 and 59, each low half first.
    const std::array<std::int16_t, 8> saved = {6, 1, 11, 2, 0x1234, 0, 0x5678, 0};

    objt::Entry entry;
    std::copy(saved.begin(), saved.end(), entry.values.begin());
    // A nonzero value outside the compared range shows that the rest of the entry is ignored.
    entry.values[8] = 99; // values past the eight halves take no part
    EXPECT_FALSE(typeChangedSinceSave(code, type, entry));
    // Changes one half at a time, including those that are 0, so a comparison that skipped the
    // upper half of a value would fail here.
    for (std::size_t half = 0; half < saved.size(); ++half) {
        objt::Entry changed = entry;
        ++changed.values[half];
        EXPECT_TRUE(typeChangedSinceSave(code, type, changed)) << "value " << half;
    }
}

// The halves run from the least significant up, first value before second. 0xDEF0 and 0x9ABC don't
// fit a signed 16-bit number, so they keep their bits and read as negative.
TEST(TypeValueHalves, splitsEachValueLowHalfFirst) {
    EXPECT_EQ(typeValueHalves({0x9ABCDEF012345678ull, 0x0004000300020001ull}),
              (std::array<std::int16_t, 8>{0x5678, 0x1234, static_cast<std::int16_t>(0xDEF0),
                                           static_cast<std::int16_t>(0x9ABC), 1, 2, 3, 4}));
}

} // namespace
} // namespace wrn::sim
