/*
 * Checks the reader of binary face info records and the step that turns a mask mesh into weighted
 * texture-coordinate points. Records are built byte by byte, so counts and text lengths can be
 * made to lie about what follows. Mask meshes are built from coordinate and mask elements joined
 * by links, some of them malformed on purpose, to show that such a link is passed over without
 * stopping the others.
 */
#include "scene/zora/face_blend.h"

#include "support/byte_builder.h"
#include "support/failure.h"
#include "support/skins_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores each float's exact bit pattern, so values read back can be compared with == and no
// tolerance.
Bytes floatData(const std::vector<float>& values) {
    test::ByteBuilder out;
    for (float value : values)
        out.u32(std::bit_cast<std::uint32_t>(value));
    return out.bytes;
}

// Takes plain floats and not pairs, so a test can also build an element holding half a vertex.
scenegraph::Element coordinates(const std::vector<float>& values) {
    return {.kind = scenegraph::kElementTextureCoordinates, .format = 1, .data = floatData(values)};
}

// Four bytes a vertex, the fourth the region's weight out of 255.
scenegraph::Element mask(const std::vector<std::uint8_t>& weights) {
    scenegraph::Element element{.kind = kFaceRegionMaskElement, .format = 4};
    for (std::uint8_t weight : weights)
        element.data.insert(element.data.end(), {9, 9, 9, weight});
    return element;
}

// Joins the points into one string, so a single comparison covers count, order and values and a
// failure prints the whole list.
std::string pointsText(const std::vector<MaskPoint>& points) {
    std::string text;
    for (const MaskPoint& point : points)
        text += (text.empty() ? "" : " ") + std::to_string(point.u) + "," + std::to_string(point.v) + "@" +
                std::to_string(point.weight);
    return text;
}

TEST(ReadFaceInfo, ReadsWhatTheFixtureWrites) {
    for (const FaceInfo& info : test::faceInfoSamples())
        EXPECT_EQ(readFaceInfo(test::faceInfoBytes(info)), info);
    // The round trip would also pass if writer and reader swapped the same two fields. Checking
    // known values from the last sample rules that out.
    const FaceInfo read = readFaceInfo(test::faceInfoBytes(test::faceInfoSamples().back()));
    ASSERT_EQ(read.ranges.size(), 2u);
    EXPECT_EQ(read.ranges[0].low, -1.5f);
    EXPECT_EQ(read.pairs[1].lowered, "eyes");
}

// The smallest pair is four empty texts, each a 4-byte length, so 16 bytes; the smallest range is
// two numbers, two empty texts and two floats, so 24. A count of 1 is therefore refused with 15 or
// 23 bytes left. The leading number isn't held to one value: 0 and 7 both pass.
TEST(ReadFaceInfo, RefusesCountsAndTextsTheBytesCantHoldAndIgnoresTheRest) {
    const auto head = [](std::uint32_t pairs) { return test::ByteBuilder{}.u32(7).u32(pairs); };
    const auto cutRanges = [&] { return head(0).u32(1).raw(Bytes(23, 0)).bytes; };
    test::ByteBuilder withTail = head(0).u32(1).u32(5).u32(0).text32("a").text32("b");
    withTail.u32(std::bit_cast<std::uint32_t>(-1.5f)).u32(std::bit_cast<std::uint32_t>(2.0f)).raw({1, 2, 3});
    struct Row {
        const char* name;
        Bytes bytes;
        std::string failure;
    };
    const std::vector<Row> rows{
        {"twelve zero bytes", Bytes(12, 0), "(no failure)"},
        // The first text's length would be a short read: the count is refused before it is looked at.
        {"a pair in 15 bytes", head(1).u32(0xFFFFFFFF).raw(Bytes(11, 0)).bytes, "BinaryReader: bad count 1"},
        {"a range in 23 bytes", cutRanges(), "BinaryReader: bad count 1"},
        {"a text past the end", head(1).u32(100).raw(Bytes(12, 0)).bytes, "BinaryReader: unexpected end of data"},
        {"no range count", head(0).bytes, "BinaryReader: unexpected end of data"},
        {"bytes after the last range", withTail.bytes, "(no failure)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Comparing the full message separates a count refused up front from a read that runs out
        // of data later.
        EXPECT_EQ(test::failureOf([&] { readFaceInfo(row.bytes); }), row.failure);
    }
    EXPECT_EQ(readFaceInfo(Bytes(12, 0)), FaceInfo{});
    const FaceInfo tail = readFaceInfo(withTail.bytes);
    ASSERT_EQ(tail.ranges.size(), 1u);
    EXPECT_EQ(tail.ranges[0], (FaceRange{5, 0, "a", "b", -1.5f, 2.0f}));
}

TEST(ReadFacePairs, ReadsTheRangesTooAndKeepsThePairs) {
    const FaceInfo info = test::faceInfoSamples().back();
    Bytes bytes = test::faceInfoBytes(info);
    EXPECT_EQ(readFacePairs(bytes), info.pairs);
    bytes.resize(bytes.size() - 6); // the last range's floats cut short; every pair is whole
    // The pairs come before the ranges, yet a damaged range still makes the call throw and no
    // pairs are returned.
    EXPECT_EQ(test::failureOf([&] { readFacePairs(bytes); }), "BinaryReader: unexpected end of data");
}

// The fourth byte is divided by 255, so 1 becomes 1/255 and 255 becomes exactly 1. The 9s in the
// other three bytes must not show up in the result.
TEST(MaskPoints, WeighsEachVertexByItsFourthMaskByte) {
    scenegraph::Mesh mesh;
    mesh.elements = {coordinates({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}), mask({0, 1, 255})};
    mesh.elementLinks = {{.elements = {0, 1}}};
    const std::vector<MaskPoint> points = maskPoints(mesh);
    ASSERT_EQ(points.size(), 2u) << "a weight of 0 gives no point";
    EXPECT_EQ(points[0], (MaskPoint{0.3f, 0.4f, 1.0f / 255.0f}));
    EXPECT_EQ(points[1], (MaskPoint{0.5f, 0.6f, 1.0f}));
}

TEST(MaskPoints, PassesOverLinksWithoutAWholeMaskAndKeepsLinkThenVertexOrder) {
    scenegraph::Mesh mesh;
    mesh.elements = {
        coordinates({0.1f, 0.1f, 0.2f, 0.2f}),
        mask({7}), // 4 bytes: one vertex's mask for two vertices
        coordinates({0.5f}),
        mask({7, 7}),
        coordinates({0.7f, 0.7f, 0.8f, 0.8f}),
        mask({10, 20}),
        coordinates({0.9f, 0.9f}),
        mask({30}),
    };
    scenegraph::ElementLink indexed{.elements = {4, 5}};
    // Vertex 0 takes coordinate entry 1 (0.8) but mask entry 0 (10), and vertex 1 takes 0.7 with
    // 20.
    indexed.indexLists[2] = {1, 0}; // the coordinates swap; the mask still goes by vertex number
    // Points follow the order of the links, not of the elements: elements 6 and 7 come out before
    // 4 and 5. The four unusable links add nothing and don't throw.
    mesh.elementLinks = {
        {.elements = {0, 1}},  // short mask
        {.elements = {0}},     // no mask element
        {.elements = {2, 3}},  // one coordinate float
        {.elements = {6, 7}},  // whole
        indexed,               // whole, through an index list
        {.elements = {99, 7}}, // an element number past the elements
    };
    const auto w = [](int byte) { return std::to_string(static_cast<float>(byte) / 255.0f); };
    const auto p = [&](const char* uv, int byte) { return std::string(uv) + "@" + w(byte); };
    EXPECT_EQ(pointsText(maskPoints(mesh)),
              p("0.900000,0.900000", 30) + " " + p("0.800000,0.800000", 10) + " " + p("0.700000,0.700000", 20));
}

TEST(MaskPoints, GiveNothingForPackedCoordinates) {
    scenegraph::Mesh mesh;
    // Eight bytes are two packed vertices, and the mask has two weights, so the counts agree and
    // the coordinate format alone is the reason for the empty result.
    mesh.elements = {{.kind = scenegraph::kElementTextureCoordinates, .format = 4, .data = Bytes(8, 1)}, mask({9, 9})};
    mesh.elementLinks = {{.elements = {0, 1}}};
    EXPECT_TRUE(maskPoints(mesh).empty());
}

} // namespace
} // namespace wrn::scene
