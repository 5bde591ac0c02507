/*
 * Checks how the scenegraph parsers read containers, node trees and data lists. parseContainer
 * reads the links, parseResourceNode walks the declared block types in order and looks for the
 * bytes of each block, and parseDataLists returns the data lists alone. The walk is forgiving: a
 * block that is unknown or fails still gives a node, of kind kNodeNone, so later nodes keep their
 * position, and the walk stops where a block can't be found. Limits on links, depth and value
 * count throw with a fixed message instead.
 */
#include "formats/scenegraph/scenegraph_nodes.h"

#include "support/failure.h"
#include "support/raw_package.h"
#include "support/rcol_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace wrn::test {
namespace {

using scenegraph::parseDataLists;
using scenegraph::parseResourceNode;

Bytes withLinks(std::size_t count) {
    std::vector<LinkSpec> links(count, LinkSpec{1, 2, 3, 0});
    return rcolResource({}, links);
}

TEST(ScenegraphContainer, readsUpTo4096Links) {
    EXPECT_EQ(scenegraph::parseContainer(withLinks(4096)).links.size(), 4096u);
    EXPECT_EQ(failureOf([] { scenegraph::parseContainer(withLinks(4097)); }), "scenegraph: too many links");
}

TEST(ScenegraphContainer, takesAnyMarkerFrom0xFFFF0000AsVersioned) {
    Bytes bytes = rcolResource({}, {{1, 2, 3, 4}}, Versioned::Yes);
    // This is the lowest word taken as a marker and not as a link count; rcol::read refuses the
    // same word. Replacing the first word leaves the link after it in its four-word form, so the
    // high instance word must still be read.
    putU32(bytes, 0, 0xFFFF0000);
    scenegraph::Container container = scenegraph::parseContainer(bytes);
    ASSERT_EQ(container.links.size(), 1u);
    EXPECT_EQ(container.links[0].type, 1u);
    EXPECT_EQ(container.links[0].group, 2u);
    EXPECT_EQ(container.links[0].instance, 3u);
    EXPECT_EQ(container.links[0].instanceHigh, 4u);
}

TEST(ScenegraphNodes, readsEachNodeKind) {
    Bytes bytes = rcolResource({
        resourceNodeBlock({.resourceName = "model_cres", .nodeName = "tree", .children = {1, 2}}),
        transformBlock({.name = "bone",
                        .children = {3},
                        .extensions = {4},
                        .position = {1, 2, 3},
                        .rotation = {0, 0, 1, 0},
                        .extraWord = 7}),
        shapeRefBlock({.renderable = {.transform = {.name = "shape"}}, .shapes = {5, 6}}),
        lightRefBlock({.transform = {.name = "lamp"}}, 0, 0),
        resourceNodeBlock({.nodeName = "plain", .extensions = {8}}),
        dataListBlock({.name = "root", .children = {{.type = 2, .name = "n", .number = 9}}}),
        boneDataBlock(5, {1, 2, 3, 4, 5, 6, 7, 8}),
        viewerRefBlock({.renderable = {.transform = {.name = "eye"}}, .fixed = Bytes(155, 0)}),
    });
    auto nodes = parseResourceNode(bytes).nodes;
    ASSERT_EQ(nodes.size(), 8u);
    EXPECT_EQ(nodes[0].kind, scenegraph::kNodeNamedResource);
    // A resource name wins over the node name, so "tree" doesn't show. Node 4 has no resource name
    // and falls back to its node name, "plain".
    EXPECT_EQ(nodes[0].name, "model_cres");
    EXPECT_EQ(nodes[0].children, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(nodes[1].kind, scenegraph::kNodeTransform);
    EXPECT_EQ(nodes[1].name, "bone");
    EXPECT_EQ(nodes[1].children, std::vector<std::uint32_t>{3});
    EXPECT_EQ(nodes[1].extensions, std::vector<std::uint32_t>{4});
    EXPECT_EQ(nodes[1].position, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(nodes[1].rotation, (std::array<float, 4>{0, 0, 1, 0}));
    EXPECT_EQ(nodes[1].extraWord, 7u);
    EXPECT_EQ(nodes[2].kind, scenegraph::kNodeShapeRef);
    EXPECT_EQ(nodes[2].shapes, (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(nodes[3].kind, scenegraph::kNodeLightRef);
    EXPECT_EQ(nodes[3].name, "lamp");
    EXPECT_EQ(nodes[4].kind, scenegraph::kNodeUnnamedResource);
    EXPECT_EQ(nodes[4].name, "plain");
    EXPECT_EQ(nodes[4].extensions, std::vector<std::uint32_t>{8});
    EXPECT_EQ(nodes[5].kind, scenegraph::kNodeDataList);
    ASSERT_TRUE(nodes[5].dataList);
    EXPECT_EQ(nodes[5].dataList->find("n")->number, 9u);
    // Bone data has no kind of its own, so kNodeNone doesn't by itself mean that a block failed:
    // the eight words are still filled in.
    EXPECT_EQ(nodes[6].kind, scenegraph::kNodeNone);
    EXPECT_EQ(nodes[6].bone, (std::array<std::uint32_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(nodes[7].kind, scenegraph::kNodeViewer);
    // An all-zero fixed part gives no camera, but the node keeps its viewer kind. Callers must
    // test view before using it.
    EXPECT_FALSE(nodes[7].view);
}

// Three types are declared, but the bytes hold two blocks. The missing third ends the walk without
// an error, so nodes can be shorter than blockTypes and the two can't be assumed to match in size.
TEST(ScenegraphNodes, blockNotFoundEndsTheWalk) {
    RcolBuilder builder;
    builder.u32(0).words({kTransformId, kTransformId, kShapeRefId});
    builder.raw(transformBlock({.name = "a"}).bytes).raw(transformBlock({.name = "b"}).bytes);
    auto tree = parseResourceNode(builder.bytes);
    EXPECT_EQ(tree.blockTypes.size(), 3u);
    ASSERT_EQ(tree.nodes.size(), 2u);
    EXPECT_EQ(tree.nodes[1].name, "b");
}

TEST(ScenegraphNodes, failingBlockBecomesKindZeroAndTheWalkGoesOn) {
    BlockSpec broken = transformBlock({.name = "broken", .children = {1}});
    // The children count sits right before the one reference and the eight words at the block's end.
    putU32(broken.bytes, broken.bytes.size() - 32 - 6 - 4, 1000);
    Bytes bytes = rcolResource({broken, transformBlock({.name = "next"})});
    auto nodes = parseResourceNode(bytes).nodes;
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].kind, scenegraph::kNodeNone);
    // The name lies ahead of the bad count, so it had been read when the block failed, and it is
    // kept.
    EXPECT_EQ(nodes[0].name, "broken");
    EXPECT_EQ(nodes[1].kind, scenegraph::kNodeTransform);
    EXPECT_EQ(nodes[1].name, "next");
}

TEST(ScenegraphNodes, unknownBlockMovesTheSearchOnFiveBytes) {
    RcolBuilder unknown;
    // A class the parser can't read gives no block length, so the walk can't jump to the next
    // block. It has to search on through this header until the next declared id turns up.
    unknown.header("cSomethingElse", 1, 0x11111111);
    Bytes bytes = rcolResource({{0x11111111, unknown.bytes}, transformBlock({.name = "after"})});
    auto nodes = parseResourceNode(bytes).nodes;
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].kind, scenegraph::kNodeNone);
    EXPECT_EQ(nodes[1].name, "after");
}

TEST(ScenegraphNodes, searchNeverStartsANameBeforeThePosition) {
    // The transform id appears inside the first block's name, with a would-be class name before it.
    RcolBuilder trick;
    // These bytes look like the start of a block: the length 5, a class name of five letters, then
    // the id. A search that stepped back into the first block could take them for the second one,
    // and nodes[1] would not be "second".
    trick.u8(5).raw(bytesOf("cxxxx")).u32(0x65246462);
    Bytes first = transformBlock({.name = std::string(trick.bytes.begin(), trick.bytes.end())}).bytes;
    Bytes bytes = rcolResource({{0x65246462, first}, transformBlock({.name = "second"})});
    auto nodes = parseResourceNode(bytes).nodes;
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].name, "second");
}

TEST(ScenegraphNodes, viewerCameraOnlyFromVersion14WithSaneValues) {
    // Version and field of view are varied one at a time: 14 with 0.8 gives a view, while 13 with
    // 0.8 and 14 with 3.2 give none.
    auto viewOf = [](std::uint32_t version, float fieldOfView) {
        Bytes bytes =
            rcolResource({viewerRefBlock({.version = version, .fixed = viewerCamera(0.5f, 100, fieldOfView)})});
        return parseResourceNode(bytes).nodes.at(0).view;
    };
    auto view = viewOf(14, 0.8f);
    ASSERT_TRUE(view);
    EXPECT_FLOAT_EQ(view->fieldOfView, 0.8f);
    EXPECT_FLOAT_EQ(view->nearDistance, 0.5f);
    EXPECT_FLOAT_EQ(view->farDistance, 100);
    EXPECT_FALSE(viewOf(13, 0.8f));
    EXPECT_FALSE(viewOf(14, 3.2f));
}

TEST(ScenegraphNodes, recursiveViewerPlaneIsNormalised) {
    // The cut comes off the end of the resource, which is the end of the viewer's fixed part, as
    // no other block follows.
    auto planeOf = [](std::uint8_t b2, std::array<float, 4> plane, std::size_t cut = 0) {
        BlockSpec block =
            viewerRefBlock({.kind = ViewerKind::Recursive, .version = 1, .fixed = viewerPlane(b2, 0xABCD, plane)});
        Bytes bytes = rcolResource({block});
        bytes.resize(bytes.size() - cut);
        return parseResourceNode(bytes).nodes.at(0);
    };
    scenegraph::SceneNode node = planeOf(0, {0, 0, 2, 4});
    EXPECT_EQ(node.kind, scenegraph::kNodeViewer);
    ASSERT_TRUE(node.plane);
    EXPECT_EQ(node.plane->planeWord, 0xABCDu);
    // The normal (0, 0, 2) has length 2, and the fourth number is divided by it as well, so 4
    // becomes 2.
    EXPECT_EQ(node.plane->plane, (std::array<float, 4>{0, 0, 1, 2}));
    // A normal of length zero can't be normalised, so there is no plane. In the next check the
    // floats are good, and b2 being 1 is enough to leave it out.
    EXPECT_FALSE(planeOf(0, {0, 0, 0, 1}).plane);
    EXPECT_FALSE(planeOf(1, {0, 0, 2, 4}).plane);
    scenegraph::SceneNode cut = planeOf(0, {0, 0, 2, 4}, 60); // the plane's floats are gone
    // Running out of bytes here costs the plane alone; the node isn't turned into kNodeNone as the
    // broken transform above is.
    EXPECT_EQ(cut.kind, scenegraph::kNodeViewer);
    EXPECT_FALSE(cut.plane);
}

TEST(ScenegraphDataLists, readValuesOfEveryType) {
    DataSpec root{.name = "root",
                  .children = {{.type = 1, .name = "flag", .number = 7},
                               {.type = 5, .name = "v", .floats = {1, 2, 3}},
                               {.type = 6, .name = "t", .text = "x"},
                               {.type = 9, .name = "b", .bytes = {4, 5}},
                               {.type = 2, .name = "v", .number = 2}}};
    Bytes bytes = rcolResource({transformBlock({}), dataListBlock(root), dataListBlock({.name = "second"})});
    auto values = parseDataLists(bytes);
    // The transform block leaves no entry, so three blocks give two lists.
    ASSERT_EQ(values.size(), 2u);
    // The stored 7 becomes 1, because this parser reduces a type 1 value to a flag; rcol::read
    // keeps the 7.
    EXPECT_EQ(values[0].find("flag")->number, 1u);
    // Two children are called "v". The first in stored order is returned, so the later type 2
    // value can't be reached by name.
    EXPECT_EQ(values[0].find("v")->floats, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(values[0].find("t")->text, "x");
    EXPECT_EQ(values[0].find("b")->bytes, (Bytes{4, 5}));
    EXPECT_EQ(values[0].find("missing"), nullptr);
    // Searching a value that has no children is allowed and gives null.
    EXPECT_EQ(values[0].find("flag")->find("anything"), nullptr);
    EXPECT_EQ(values[1].name, "second");
}

TEST(ScenegraphDataLists, limitDepthAndValueCount) {
    // Depth 16 passes here and 17 is refused, one level more than rcol::read allows.
    EXPECT_EQ(parseDataLists(rcolResource({dataListBlock(nestedLists(16))})).size(), 1u);
    EXPECT_EQ(failureOf([] { parseDataLists(rcolResource({dataListBlock(nestedLists(17))})); }),
              "scenegraph: data list too deep");
    DataSpec many{.name = "root"};
    // The root counts as a value: 1 + 65535 = 65536 just fits, and the child added below makes
    // 65537.
    many.children.assign(65535, DataSpec{.type = 2});
    EXPECT_EQ(parseDataLists(rcolResource({dataListBlock(many)})).at(0).children.size(), 65535u);
    many.children.emplace_back(DataSpec{.type = 2});
    EXPECT_EQ(failureOf([&] { parseDataLists(rcolResource({dataListBlock(many)})); }),
              "scenegraph: too many data values");
    EXPECT_EQ(failureOf([] { parseDataLists(rcolResource({dataListBlock({.type = 10})})); }),
              "scenegraph: unknown data value type 10");
}

} // namespace
} // namespace wrn::test
