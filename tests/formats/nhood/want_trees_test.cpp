/*
 * Hands short XML texts to parse and compares the Tree it builds, one reading rule per test. The
 * nodes come back as one flat list in document order, linked by index: parent points up, with -1
 * for the root, and children point down. Properties and groups attach to whatever is open when the
 * scan meets them, so several cases put a tag outside its proper home and check that nothing picks
 * it up. Others pin the caps on depth, nodes and keys.
 */
#include "formats/nhood/want_trees.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn {
namespace {

using want_trees::Node;
using want_trees::parse;
using want_trees::Tree;

// Opens one node inside another and closes them together at the end, giving each node its level as
// id. So nested(2) is node 0 holding node 1, and a node's index in the parsed list equals its id.
std::string nested(int depth) {
    std::string text;
    for (int level = 0; level < depth; ++level)
        text += "<wantNode><AnyUint32 key=\"id\">" + std::to_string(level) + "</AnyUint32>";
    for (int level = 0; level < depth; ++level)
        text += "</wantNode>";
    return text;
}

TEST(WantTrees, readsTheTreePropertiesNodesAndConditionGroups) {
    Tree tree = parse(R"(<?xml version="1.0"?>
<wantTree>
  <AnyUint32 key="id">0x10</AnyUint32>
  <AnyString key="folder">  Career  </AnyString>
  <wantNode>
    <AnyUint32 key="wantId">7</AnyUint32>
    <AnyBoolean key="visible">True</AnyBoolean>
    <AnyBoolean key="regeneration">true</AnyBoolean>
    <AnyBoolean key="inheritSubject">false</AnyBoolean>
    <AnySint32 key="minScore">-5</AnySint32>
    <AnySint32 key="maxScore">900</AnySint32>
    <AnyUint32 key="lifetime">48</AnyUint32>
    <AnyUint32 key="objectField">3</AnyUint32>
    <AnyUint32 key="integerField">4</AnyUint32>
    <AnyUint32 key="unknown">99</AnyUint32>
    <ads key="mood" weight="-2" superZero="True">
      <range min="1" max="0x20" index="-3"/>
      <bool key="happy" value="True"/>
      <bool key="sad" value="False"/>
      <bool key="calm" value=" true "/>
    </ads>
    <ads key="personData" weight="9"><range min="4"/></ads>
    <wantNode>
      <AnySint32 key="scoreOverride">12</AnySint32>
    </wantNode>
    <wantNode/>
  </wantNode>
</wantTree>)");
    EXPECT_EQ(tree.id, 16);
    EXPECT_EQ(tree.folder, "Career");
    ASSERT_EQ(tree.nodes.size(), 3u);

    const Node& root = tree.nodes[0];
    EXPECT_EQ(root.wantId, 7);
    EXPECT_TRUE(root.visible);
    EXPECT_TRUE(root.regeneration);
    EXPECT_FALSE(root.inheritSubject);
    EXPECT_EQ(root.minScore, -5);
    EXPECT_EQ(root.maxScore, 900);
    EXPECT_EQ(root.lifetime, 48);
    EXPECT_EQ(root.objectField, 3);
    EXPECT_EQ(root.integerField, 4);
    EXPECT_FALSE(root.scoreOverride.given);
    // The members stand in the order weight, superZero, keys, min, max, index. Only keys whose
    // value reads as true are kept, so sad is missing, while calm gets in because its value is
    // trimmed first.
    EXPECT_EQ(root.mood, (want_trees::Ads{-2, true, {"happy", "calm"}, 1, 32, -3}));
    // A range that names only min leaves max and index at 0.
    EXPECT_EQ(root.personData, (want_trees::Ads{9, false, {}, 4, 0, 0}));
    EXPECT_EQ(root.age, want_trees::Ads{});
    EXPECT_EQ(root.parent, -1);
    EXPECT_EQ(root.children, (std::vector<std::int32_t>{1, 2}));

    EXPECT_EQ(tree.nodes[1].parent, 0);
    EXPECT_EQ(tree.nodes[1].scoreOverride, (want_trees::ScoreOverride{12, true}));
    // A self-closing node stays open until the closing tag: the root's closing tag closes it instead.
    EXPECT_EQ(tree.nodes[2].parent, 0);
}

TEST(WantTrees, readsNumbersAsTheGameDoes) {
    struct Case {
        std::string value;
        std::int32_t expected;
    };
    // One bad character spoils the whole value: 12a gives 0, not 12. The limit is 32 bits, which
    // are then taken as signed: 4294967295 becomes -1, while 4294967296 is one too many and gives
    // 0.
    for (const Case& c : std::vector<Case>{{" 0x1F ", 31},
                                           {"0X1f", 31},
                                           {"-12", -12},
                                           {"-0x10", -16},
                                           {"12a", 0},
                                           {"+3", 0},
                                           {"0x", 0},
                                           {"0xg", 0},
                                           {"-", 0},
                                           {"", 0},
                                           {"4294967295", -1},
                                           {"4294967296", 0},
                                           {"0xFFFFFFFF", -1},
                                           {"0x100000000", 0},
                                           {"-2147483648", std::numeric_limits<std::int32_t>::min()}}) {
        Tree tree = parse("<wantNode><AnyUint32 key=\"wantId\">" + c.value + "</AnyUint32></wantNode>");
        ASSERT_EQ(tree.nodes.size(), 1u);
        EXPECT_EQ(tree.nodes[0].wantId, c.expected) << c.value;
    }
}

TEST(WantTrees, readsFlagsOnlyFromTheTwoTrueSpellings) {
    struct Case {
        std::string value;
        bool expected;
    };
    for (const Case& c :
         std::vector<Case>{{"True", true}, {" true ", true}, {"TRUE", false}, {"1", false}, {"", false}}) {
        Tree tree = parse("<wantNode><AnyBoolean key=\"visible\">" + c.value + "</AnyBoolean></wantNode>");
        ASSERT_EQ(tree.nodes.size(), 1u);
        EXPECT_EQ(tree.nodes[0].visible, c.expected) << c.value;
    }
}

TEST(WantTrees, givesAnEmptyTreeForTextWithoutTags) {
    // A tag without its closing bracket and a comment without its end yield nothing, not even a
    // half-read node.
    for (std::string text : {"", "no tags at all", "<wantNode", "<!-- <wantNode> never ends"}) {
        EXPECT_EQ(parse(text), Tree{}) << text;
    }
}

TEST(WantTrees, leavesOutASecondRootWithEverythingInside) {
    // The id 5 sits in the second root and must land neither on node 0 nor on the tree.
    Tree tree = parse("<wantNode></wantNode>"
                      "<wantNode><AnyUint32 key=\"id\">5</AnyUint32><wantNode></wantNode></wantNode>"
                      "<AnyUint32 key=\"id\">8</AnyUint32>");
    ASSERT_EQ(tree.nodes.size(), 1u);
    EXPECT_EQ(tree.nodes[0].id, 0);
    EXPECT_EQ(tree.id, 8); // the scan goes on after the left-out subtree
}

TEST(WantTrees, leavesOutNodesNestedDeeperThanSixtyFour) {
    // Levels 0 to 63 fit. The nodes with ids 64 and 65 are dropped, and their ids must not
    // overwrite that of node 63, the innermost one kept.
    Tree tree = parse(nested(66));
    ASSERT_EQ(tree.nodes.size(), 64u);
    EXPECT_EQ(tree.nodes[63].id, 63);
    EXPECT_EQ(tree.nodes[63].parent, 62);
    EXPECT_TRUE(tree.nodes[63].children.empty());
    EXPECT_EQ(parse(nested(64)).nodes.size(), 64u);
}

TEST(WantTrees, makesAtMost4096Nodes) {
    std::string text = "<wantNode>";
    // With the root this asks for 4101 nodes. The root counts towards the cap, so it ends with one
    // child fewer than kMaxNodes.
    for (int at = 0; at < 4100; ++at)
        text += "<wantNode><AnyUint32 key=\"id\">1</AnyUint32></wantNode>";
    text += "</wantNode>";
    Tree tree = parse(text);
    ASSERT_EQ(tree.nodes.size(), want_trees::kMaxNodes);
    EXPECT_EQ(tree.nodes[0].children.size(), want_trees::kMaxNodes - 1);
    EXPECT_EQ(tree.nodes.back().id, 1);
}

TEST(WantTrees, keepsBoolKeysOnlyInsideAGroupAndAtMost32) {
    std::string keys;
    // One key over the cap: k0 to k31 stay in order and k32 is dropped.
    for (int at = 0; at < 33; ++at)
        keys += "<bool key=\"k" + std::to_string(at) + "\" value=\"True\"/>";
    // The range and the bool keys outside a group have nothing to join, and the group named other
    // matches no member of the node, so its key must not turn up in one that does.
    Tree tree = parse("<wantNode><bool key=\"outside\" value=\"True\"/><range min=\"3\"/>"
                      "<ads key=\"age\">" +
                      keys +
                      "</ads>"
                      "<bool key=\"after\" value=\"True\"/>"
                      "<ads key=\"other\"><bool key=\"lost\" value=\"True\"/></ads></wantNode>");
    ASSERT_EQ(tree.nodes.size(), 1u);
    const want_trees::Ads& age = tree.nodes[0].age;
    ASSERT_EQ(age.keys.size(), 32u);
    EXPECT_EQ(age.keys.front(), "k0");
    EXPECT_EQ(age.keys.back(), "k31");
    EXPECT_EQ(age.min, 0);
    for (const want_trees::Ads* ads : {&tree.nodes[0].aspiration, &tree.nodes[0].mood, &tree.nodes[0].personData})
        EXPECT_TRUE(ads->keys.empty());
}

TEST(WantTrees, aNodeTagEndsTheOpenGroup) {
    // The mood group has no closing tag here. Opening the inner node ends it, so the later key and
    // range belong to neither node, though the outer one is open again by then.
    Tree tree = parse("<wantNode><ads key=\"mood\"><wantNode></wantNode><bool key=\"late\" value=\"True\"/>"
                      "<range min=\"2\"/></wantNode>");
    ASSERT_EQ(tree.nodes.size(), 2u);
    EXPECT_EQ(tree.nodes[0].mood, want_trees::Ads{});
    EXPECT_EQ(tree.nodes[1].mood, want_trees::Ads{});
}

TEST(WantTrees, skipsComments) {
    Tree tree = parse("<!-- <wantNode> --><wantNode><!-- <AnyUint32 key=\"id\">3</AnyUint32> --></wantNode>");
    ASSERT_EQ(tree.nodes.size(), 1u);
    EXPECT_EQ(tree.nodes[0].id, 0);
    EXPECT_TRUE(parse("<!-- <wantNode> -->").nodes.empty());
}

TEST(WantTrees, findsAttributesOnlyAfterWhitespace) {
    // xkey must not pass for key, nor xmin for min: the first group stays unnamed and fills
    // nothing, and the second gets max 2 but min 0. A tab or line break separates attributes as
    // well as a space does.
    Tree tree = parse("<wantNode><ads xkey=\"mood\" weight=\"4\"><range min=\"1\"/></ads>"
                      "<ads\tkey=\"age\"\nweight=\"5\"><range xmin=\"7\" max=\"2\"/></ads>"
                      "<ads key=\"relationship\" weight=\"6></ads></wantNode>");
    ASSERT_EQ(tree.nodes.size(), 1u);
    EXPECT_EQ(tree.nodes[0].mood, want_trees::Ads{});
    EXPECT_EQ(tree.nodes[0].age, (want_trees::Ads{5, false, {}, 0, 2, 0}));
    // An attribute without its closing quote is absent.
    EXPECT_EQ(tree.nodes[0].relationship.weight, 0);
}

TEST(WantTrees, stopsAtAPropertyWithoutAFurtherTag) {
    // The value is the text up to the next tag; with no further tag the 5 is not taken.
    Tree tree = parse("<AnyUint32 key=\"id\">5");
    EXPECT_EQ(tree.id, 0);
}

} // namespace
} // namespace wrn
