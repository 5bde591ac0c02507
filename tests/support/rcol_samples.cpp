/*
 * Supplies named byte samples of scene-graph resources, most of them built from specs by the block
 * functions and wrapped by rcolResource. The smaller functions return filled specs that several
 * samples share, so changing one value there changes every sample that uses it. Each call builds
 * its data anew, and no state is kept between calls.
 */
#include "support/rcol_samples.h"

namespace wrn::test {

// Shared by the shape, light and viewer reference samples. Every list has at least one entry, and
// the short has two different bytes (written 02 01), so a wrong byte order shows up.
RenderableSpec someRenderable() {
    return {.transform = {.name = "joint", .children = {1}, .extensions = {2}, .position = {1, 2, 3}},
            .shortValue = 0x0102,
            .texts = {"a", "bc"},
            .wordValue = 7,
            .byteValue = 9};
}

// One root list with a child for each type from 1 to 9. The float counts must match what the types
// imply, because appendValue writes no count: one, two and three floats for types 3, 4 and 5, and
// four for type 8.
DataSpec everyValueType() {
    // The child named "empty" covers a list with a zero count. The integer is above the signed
    // 32-bit range, so reading it as signed changes its value.
    return {.type = 7,
            .name = "root",
            .children = {{.type = 1, .name = "byte", .number = 7},
                         {.type = 2, .name = "int", .number = 0xDEADBEEF},
                         {.type = 3, .name = "f1", .floats = {1.5f}},
                         {.type = 4, .name = "f2", .floats = {1, 2}},
                         {.type = 5, .name = "f3", .floats = {1, 2, 3}},
                         {.type = 6, .name = "text", .text = "hello"},
                         {.type = 7, .name = "empty"},
                         {.type = 8, .name = "f4", .floats = {1, 2, 3, 4}},
                         {.type = 9, .name = "bytes", .bytes = {1, 2, 3}}}};
}

// The version is left at its default of 4, so index entries are 16 bits wide and the bounds and
// hulls are written.
MeshSpec someMesh() {
    // The element's data is six floats, 24 bytes. One of the three index lists is empty, and so is
    // the first hull, which is stored as a lone zero count; the second hull has one point that all
    // three corners use. The corner numbers stay below the point count of their hull.
    return {
        .name = "body",
        .elements =
            {{.number = 0, .kind = 0x5B830781, .format = 2, .data = floatBytes({0, 0, 0, 1, 0, 0}), .extraList = {3}}},
        .links = {{.elements = {0}, .firstValue = 2, .secondValue = 5, .indexLists = {{{0, 1}, {}, {1}}}}},
        .groups = {{.primitive = 2, .link = 0, .name = "body", .indices = {0, 1, 0}, .value = 1, .joints = {0}}},
        .joints = {{0, 0, 0, 1, 1, 2, 3}},
        .morphs = {{"smile", "face"}},
        .bounds = {.points = {0, 0, 0, 1, 1, 1}, .corners = {0, 1, 0}},
        .hulls = {{}, {.points = {1, 2, 3}, .corners = {0, 0, 0}}}};
}

// Returns each sample as a name and its complete resource bytes.
std::vector<RcolSample> rcolSamples() {
    // At the default version 8 the two items take both paths: the first is written as flag 1 and a
    // name, the second as flag 0 and a reference with the bytes 3 and 4 and index 5.
    ShapeSpec shape{
        .name = "shape",
        .nodeName = "node",
        .wordList = {1, 2},
        .items = {{.level = 0, .modelName = "model_lod0"}, {.level = 1, .byte0 = 3, .byte1 = 4, .index = 5}},
        .parts = {{.subset = "body", .material = "skin_txmt", .byteValue = 1, .texts = {"x"}, .wordValue = 9}}};
    // The same property name appears twice with different values, so a reader that keeps
    // properties in a map by name would lose one. The default version 11 is high enough for the
    // texture list to be written.
    MaterialSpec material{.name = "skin_txmt",
                          .description = "skin",
                          .properties = {{"stdMatBaseTextureName", "a"}, {"stdMatBaseTextureName", "b"}},
                          .textures = {"skin_txtr"}};
    // With both fields cleared, the mesh ends in eight zero bytes: the point count of the bounds
    // and the hull count. The full mesh has 72 bytes there.
    MeshSpec emptyBounds = someMesh();
    emptyBounds.bounds = {};
    emptyBounds.hulls = {};
    // The first two samples are empty resources: eight zero bytes are a link count and a block
    // count, and the versioned one puts 0xFFFF0001, low byte first, in front of them. "plainLinks"
    // has one link and no blocks, 20 bytes in all. "dataListDeepest" nests 15 lists around one
    // integer. The last sample joins six blocks; bone data, geometry nodes and the shape, light
    // and viewer references appear only in samples of their own.
    return {
        {"allZeroResource", Bytes(8, 0)},
        {"versionedEmptyResource", fromHex("0100FFFF 00000000 00000000")},
        {"versionedLinksKeepInstanceHigh",
         rcolResource({resourceNodeBlock({.nodeName = "n"})}, {{1, 2, 3, 4}, {5, 6, 7, 8}}, Versioned::Yes)},
        {"plainLinks", rcolResource({}, {{1, 2, 3, 0}})},
        {"resourceNodeNamed", rcolResource({resourceNodeBlock({.resourceName = "model_cres",
                                                               .nodeName = "root",
                                                               .children = {1, 2},
                                                               .byteValue = 1,
                                                               .wordValue = 0x12345678})})},
        {"resourceNodeUnnamed", rcolResource({resourceNodeBlock({.nodeName = "root", .extensions = {3}})})},
        {"transform", rcolResource({transformBlock({.name = "bone", .children = {2}, .rotation = {0.5f, 0, 0, 1}})})},
        {"dataListEveryValueType", rcolResource({dataListBlock(everyValueType())})},
        {"dataListDeepest", rcolResource({dataListBlock(nestedLists(15))})},
        {"boneDataVersion4", rcolResource({boneDataBlock(4, {1, 2, 3, 4, 5, 6, 7, 8})})},
        {"boneDataVersion5", rcolResource({boneDataBlock(5, {8, 7, 6, 5, 4, 3, 2, 1})})},
        {"shapeRefVersion20",
         rcolResource({shapeRefBlock(
             {.version = 20, .renderable = someRenderable(), .shapes = {1}, .values = {4, 5}, .data = {1, 2}})})},
        {"shapeRefVersion21", rcolResource({shapeRefBlock({.version = 21,
                                                           .renderable = someRenderable(),
                                                           .shapes = {1, 2},
                                                           .wordValue = 3,
                                                           .values = {4, 5},
                                                           .valueNames = {"four", "five"},
                                                           .lastValue = 6})})},
        {"lightRef", rcolResource({lightRefBlock(someRenderable(), 4, 0xBEEF)})},
        {"viewerRef", rcolResource({viewerRefBlock({.renderable = someRenderable(), .fixed = Bytes(155, 0xAB)})})},
        {"recursiveViewerRef", rcolResource({viewerRefBlock({.kind = ViewerKind::Recursive,
                                                             .version = 1,
                                                             .renderable = someRenderable(),
                                                             .recursiveByte = 2,
                                                             .recursiveText = "mirror",
                                                             .fixed = Bytes(64, 0xCD)})})},
        {"geometryNode", rcolResource({geometryNodeBlock("node", "geometry", 1, 2, 3)})},
        {"shapeWithNamedAndUnnamedItems", rcolResource({shapeBlock(shape)})},
        {"mesh", rcolResource({meshBlock(someMesh())})},
        {"meshWithEmptyBoundingMesh", rcolResource({meshBlock(emptyBounds)})},
        {"materialWithRepeatedProperty", rcolResource({materialBlock(material)})},
        {"everyKindInOneResource",
         rcolResource({resourceNodeBlock({.resourceName = "r", .children = {1}}), transformBlock({.name = "t"}),
                       shapeBlock(shape), meshBlock(someMesh()), materialBlock(material),
                       dataListBlock(everyValueType())},
                      {{0xAC4F8687, 1, 2, 0}})},
    };
}

} // namespace wrn::test
