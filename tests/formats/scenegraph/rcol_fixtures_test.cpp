/*
 * Pins down block layouts by comparing independent descriptions of the same block. fixtures()
 * pairs bytes spelled out in hex with the builder's output, and adds a check that looks at fixed
 * offsets and at what the rcol and scenegraph readers return. One parameterised test demands equal
 * bytes, runs the check and writes the resource back. The other feeds truncated and bit-flipped
 * bytes to a list of readers, which must return or throw a message with a known prefix. The shared
 * hex strings are nested in one another, so changing one shifts offsets in many fixtures.
 */
#include "formats/scenegraph/rcol.h"
#include "formats/scenegraph/scenegraph_light.h"
#include "formats/scenegraph/scenegraph_mesh.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "formats/scenegraph/scenegraph_shape.h"

#include "support/raw_package.h"
#include "support/rcol_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

// Hand-written bytes of each block kind, read by the lossless and the lean readers and compared with what the
// builder lays out, so that neither the builder nor a reader can carry a layout mistake alone.
namespace wrn::test {
namespace {

// The space after each part only keeps the parts apart; the strings given to fromHex hold spaces
// throughout.
std::string hex(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts)
        joined.append(part).append(" ");
    return joined;
}

// Shared parts, as the stream tables lay them out.
const std::string kGraph =
    "10 634F626A65637447726170684E6F6465 00000000 04000000  00000000  01 67"; // no extensions, "g"
// A record in these strings is a length byte, that many letters, a 4-byte type id and a 4-byte
// version; the leading 14 is hexadecimal for 20 letters. The strings are initialised in the order
// they are defined, so each must stay below those it uses, as kTree below kGraph.
const std::string kTree = hex({"14 63436F6D706F736974696F6E547265654E6F6465 00000000 0B000000", kGraph, "00000000"});
// Words are little-endian: 0000803F is 0x3F800000, the float 1.0. This record keeps its type id
// even when nested in a renderable, where the records around it hold zero.
const std::string kTransform = hex({"0E 635472616E73666F726D4E6F6465 62642465 07000000", kTree,
                                    "0000803F 00000040 00004040",          // position 1, 2, 3
                                    "00000000 00000000 00000000 0000803F", // rotation 0, 0, 0, 1
                                    "FFFFFFFF"});
// The short 0x0102 is stored as 02 01. The closing 09 is the byte that the viewerRef check looks
// for just before the fixed part.
const std::string kRenderableBody =
    hex({"0F 6352656E64657261626C654E6F6465 00000000 05000000", "0C 63426F756E6465644E6F6465 00000000 05000000",
         kTransform, "0201 00000000 07000000 09"}); // short, no texts, word, byte
const std::string kSgResource = "0B 6353475265736F75726365 00000000 02000000";
const std::string kViewerBase = "12 635669657765725265664E6F6465 42617365 00000000 05000000";

// Builder-side counterpart of kTransform. The rotation is not set, so the default in TransformSpec
// has to match the 0, 0, 0, 1 in the hex.
TransformSpec fixtureTransform() { return {.name = "g", .position = {1, 2, 3}, .extraWord = 0xFFFFFFFF}; }
RenderableSpec fixtureRenderable() {
    return {.transform = fixtureTransform(), .shortValue = 0x0102, .wordValue = 7, .byteValue = 9};
}

// Puts the same 12 bytes before each block: a zero word, a word of one and the type id. Offsets
// counted from the front in the checks therefore begin at 12. The tail is appended as it is, for
// long parts that would be clumsy in hex.
Bytes oneBlock(std::string_view typeId, const std::string& block, const Bytes& tail = {}) {
    Bytes bytes = fromHex(hex({"00000000 01000000", typeId, block}));
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// bytes is the hand-written side and built the builder's. check gets the bytes along with the
// resource read from them, so it can compare offsets with fields and run the lean readers itself.
struct HexFixture {
    std::string name;
    Bytes bytes;
    Bytes built;
    std::function<void(const Bytes&, const rcol::Resource&)> check;
};

// at(0) throws if there is no block and std::get throws if it was read as another kind, so both
// end as a failed test. The reference points into resource, which has to outlive it.
template <class Alternative> const Alternative& only(const rcol::Resource& resource) {
    return std::get<Alternative>(resource.blocks.at(0));
}

// The checks use two kinds of offset. Those from the front shift when a record name or shared
// string before them changes length; those counted back from the end depend only on the fields
// that close the block.
std::vector<HexFixture> fixtures() {
    std::vector<HexFixture> all;
    all.push_back({"resourceNode",
                   oneBlock("33C919E5", hex({"0D 635265736F757263654E6F6465 33C919E5 07000000", "01", kSgResource,
                                             "04 63726573", kTree, "01 44332211"})),
                   rcolResource({resourceNodeBlock(
                       {.resourceName = "cres", .nodeName = "g", .byteValue = 1, .wordValue = 0x11223344})}),
                   [](const Bytes& bytes, const rcol::Resource& resource) {
                       EXPECT_EQ(bytes.at(0x22), 1); // named, after the 12-byte head and the 22-byte record
                       // The last four bytes are 44 33 22 11, which make 0x11223344 in
                       // little-endian order.
                       EXPECT_EQ(only<rcol::ResourceNode>(resource).wordValue, getU32(bytes, bytes.size() - 4));
                       auto node = scenegraph::parseResourceNode(bytes).nodes.at(0);
                       EXPECT_EQ(node.kind, scenegraph::kNodeNamedResource);
                       EXPECT_EQ(node.name, "cres");
                   }});
    all.push_back({"transform", oneBlock("62642465", kTransform), rcolResource({transformBlock(fixtureTransform())}),
                   [](const Bytes& bytes, const rcol::Resource& resource) {
                       // 0x63 is 99: 12 bytes of head, 23 of transform record and 64 of tree.
                       EXPECT_EQ(getU32(bytes, 0x63), 0x3F800000u); // position x after head, records and tree
                       // The lossless reader keeps floats as bit patterns, which lets them be
                       // written back unchanged; the lean reader gives real floats, compared
                       // below.
                       EXPECT_EQ(only<rcol::TransformBlock>(resource).transform.words[0], 0x3F800000u);
                       auto node = scenegraph::parseResourceNode(bytes).nodes.at(0);
                       EXPECT_EQ(node.position, (std::array<float, 3>{1, 2, 3}));
                       EXPECT_EQ(node.name, "g");
                   }});
    all.push_back({"dataList",
                   oneBlock("566D836A", hex({"12 63446174614C697374457874656E73696F6E 566D836A 01000000",
                                             "0A 63457874656E73696F6E 00000000 03000000", "07 01 72 01000000",
                                             "02 01 6E 07000000"})),
                   rcolResource({dataListBlock({.name = "r", .children = {{.type = 2, .name = "n", .number = 7}}})}),
                   [](const Bytes& bytes, const rcol::Resource& resource) {
                       // The records take 27 and 19 bytes, and 12 + 27 + 19 = 58, or 0x3A.
                       EXPECT_EQ(bytes.at(0x3A), 7); // the list's type byte after the two records
                       EXPECT_EQ(only<rcol::DataList>(resource).value.children.at(0).number, 7u);
                       EXPECT_EQ(scenegraph::parseDataLists(bytes).at(0).find("n")->number, 7u);
                   }});
    all.push_back(
        {"boneData",
         oneBlock("C55B07E9", hex({"12 63426F6E6544617461457874656E73696F6E C55B07E9 05000000",
                                   "0A 63457874656E73696F6E 00000000 03000000",
                                   "01000000 02000000 03000000 04000000 05000000 06000000 07000000 08000000"})),
         rcolResource({boneDataBlock(5, {1, 2, 3, 4, 5, 6, 7, 8})}),
         [](const Bytes& bytes, const rcol::Resource& resource) {
             // The offset equals that of the data list because the two record names here are just
             // as long, 18 and 10 letters.
             EXPECT_EQ(getU32(bytes, 0x3A), 1u);
             EXPECT_EQ(only<rcol::BoneData>(resource).words[7], 8u);
             EXPECT_EQ(scenegraph::parseResourceNode(bytes).nodes.at(0).bone->at(7), 8u);
         }});
    // A count stands before the shapes, the values and the data bytes. The name "v" has no count
    // of its own: it follows the values directly, one name for the one value.
    all.push_back(
        {"shapeRef",
         oneBlock("17552465",
                  hex({"0D 6353686170655265664E6F6465 17552465 15000000", kRenderableBody, "01000000 0000 02000000",
                       "03000000", "01000000 04000000", "01 76", "01000000 AA", "06000000"})),
         rcolResource({shapeRefBlock({.version = 21,
                                      .renderable = fixtureRenderable(),
                                      .shapes = {2},
                                      .wordValue = 3,
                                      .values = {4},
                                      .valueNames = {"v"},
                                      .data = {0xAA},
                                      .lastValue = 6})}),
         [](const Bytes& bytes, const rcol::Resource& resource) {
             // lastValue fills the final four bytes, so the single data byte is fifth from the
             // end.
             EXPECT_EQ(bytes.at(bytes.size() - 5), 0xAA);
             EXPECT_EQ(only<rcol::ShapeRef>(resource).valueNames, std::vector<std::string>{"v"});
             EXPECT_EQ(scenegraph::parseResourceNode(bytes).nodes.at(0).shapes, std::vector<std::uint32_t>{2});
         }});
    all.push_back({"lightRef",
                   oneBlock("18203D25", hex({"0D 634C696768745265664E6F6465 18203D25 0A000000", kRenderableBody,
                                             "0000 04000000 EFBE"})),
                   rcolResource({lightRefBlock(fixtureRenderable(), 4, 0xBEEF)}),
                   [](const Bytes& bytes, const rcol::Resource& resource) {
                       // Only the two bytes EF BE follow the index, so it starts 4 + 2 = 6 bytes
                       // from the end.
                       EXPECT_EQ(getU32(bytes, bytes.size() - 6), 4u);
                       EXPECT_EQ(only<rcol::LightRef>(resource).light.index, 4u);
                       EXPECT_EQ(scenegraph::parseResourceNode(bytes).nodes.at(0).kind, scenegraph::kNodeLightRef);
                   }});
    // The fixed part carries no length in the bytes; its 155 bytes follow the renderable directly.
    all.push_back(
        {"viewerRef",
         oneBlock("BB6DA7DC", hex({"0E 635669657765725265664E6F6465 BB6DA7DC 0D000000", kViewerBase, kRenderableBody}),
                  Bytes(155, 0xAB)),
         rcolResource({viewerRefBlock({.renderable = fixtureRenderable(), .fixed = Bytes(155, 0xAB)})}),
         [](const Bytes& bytes, const rcol::Resource& resource) {
             EXPECT_EQ(bytes.at(bytes.size() - 156), 9); // the renderable's byte, then the fixed part
             // The 5 comes from kViewerBase; the outer record has version 13, so the two cannot be
             // mixed up unnoticed.
             EXPECT_EQ(only<rcol::ViewerRef>(resource).base.version, 5u);
             EXPECT_EQ(scenegraph::parseResourceNode(bytes).nodes.at(0).kind, scenegraph::kNodeViewer);
         }});
    all.push_back({"recursiveViewerRef",
                   oneBlock("8E2B150C",
                            hex({"17 635669657765725265664E6F6465526563757273697665 8E2B150C 01000000", kViewerBase,
                                 kRenderableBody, "02 01 6D"}),
                            viewerPlane(0, 0xABCD, {0, 0, 2, 4})),
                   rcolResource({viewerRefBlock({.kind = ViewerKind::Recursive,
                                                 .version = 1,
                                                 .renderable = fixtureRenderable(),
                                                 .recursiveByte = 2,
                                                 .recursiveText = "m",
                                                 .fixed = viewerPlane(0, 0xABCD, {0, 0, 2, 4})})}),
                   [](const Bytes& bytes, const rcol::Resource& resource) {
                       EXPECT_EQ(bytes.at(bytes.size() - 67), 2); // recursive byte, text "m", then 64 bytes
                       EXPECT_EQ(only<rcol::ViewerRef>(resource).recursiveText, "m");
                       auto plane = scenegraph::parseResourceNode(bytes).nodes.at(0).plane;
                       // Leaves the lambda before the dereference below if there is no plane. It
                       // ends only this check, so the test still goes on to write the resource
                       // back.
                       ASSERT_TRUE(plane);
                       // All four numbers are divided by the length of the normal: (0, 0, 2) has
                       // length 2, so 2 and 4 become 1 and 2.
                       EXPECT_EQ(plane->plane, (std::array<float, 4>{0, 0, 1, 2}));
                   }});
    all.push_back({"geometryNode",
                   oneBlock("8C83A37B", hex({"0D 6347656F6D657472794E6F6465 8C83A37B 0C000000", kGraph, kSgResource,
                                             "03 67656F", "0100 02000000 03"})),
                   rcolResource({geometryNodeBlock("g", "geo", 1, 2, 3)}),
                   [](const Bytes& bytes, const rcol::Resource& resource) {
                       // The word is followed by one byte, hence 5 from the end. The values 1, 2
                       // and 3 differ, so fields in the wrong order would show.
                       EXPECT_EQ(getU32(bytes, bytes.size() - 5), 2u);
                       EXPECT_EQ(only<rcol::GeometryNode>(resource).resource.name, "geo");
                   }});
    // A named item and an unnamed one: flag 0, then a block reference of two bytes and a number.
    all.push_back({"shape",
                   oneBlock("F7B16EFC", hex({"06 635368617065 F7B16EFC 08000000", kSgResource, "01 73",
                                             "0D 635265666572656E744E6F6465 00000000 01000000", kGraph, "00000000",
                                             "02000000", "00000000 01 02 6D30", "01000000 00 0304 05000000",
                                             "01000000 01 70 01 74 00 00000000 09000000"})),
                   rcolResource({shapeBlock(
                       {.name = "s",
                        .nodeName = "g",
                        .items = {{.level = 0, .modelName = "m0"}, {.level = 1, .byte0 = 3, .byte1 = 4, .index = 5}},
                        .parts = {{.subset = "p", .material = "t", .wordValue = 9}}})}),
                   [](const Bytes& bytes, const rcol::Resource& resource) {
                       // 0x6A is 106: head 12, shape record 15, resource record 20, name 2,
                       // referent record 22, graph 31 and a zero word of 4.
                       EXPECT_EQ(getU32(bytes, 0x6A), 2u); // item count
                       // The count takes 4 bytes and the first item 8 (level, flag, length byte,
                       // two letters), so the second item starts at 0x76 and its flag comes after
                       // a 4-byte level.
                       EXPECT_EQ(bytes.at(0x7A), 0);       // the second item's flag
                       EXPECT_EQ(getU32(bytes, 0x7D), 5u); // its block number
                       const auto& item = only<rcol::Shape>(resource).items.at(1);
                       EXPECT_EQ(item.index, 5u);
                       scenegraph::Shape lean = scenegraph::parseShape(bytes);
                       // The unnamed item keeps its place as an empty text, so position 1 means
                       // the same item here and in modelRefs.
                       EXPECT_EQ(lean.modelNames, (std::vector<std::string>{"m0", ""}));
                       EXPECT_EQ(lean.modelRefs.at(1), item.index); // both readers agree on the unnamed item
                       EXPECT_EQ(lean.parts.at(0).material, "t");
                   }});
    // The element holds 0C, or 12, bytes of data: three floats for one vertex. The link's three
    // index lists have their own counts, 1, 0 and 0, and empty lists still take a count word.
    // Element, vertex and corner indices are two bytes wide.
    all.push_back(
        {"mesh",
         oneBlock("87864FAC", hex({"16 6347656F6D6574727944617461436F6E7461696E6572 87864FAC 04000000", kSgResource,
                                   "01 6D", "01000000 00000000 8107835B 00000000 02000000 00000000",
                                   "0C000000 0000803F 00000040 00004040 00000000",
                                   "01000000 01000000 0000 00000000 00000000 01000000 0000 00000000 00000000",
                                   "01000000 02000000 00000000 01 67 03000000 0000 0000 0000 00000000 00000000",
                                   "00000000 00000000", "01000000 03000000 0000803F 00000040 00004040 0000 0000 0000",
                                   "00000000"})),
         rcolResource({meshBlock(
             {.name = "m",
              .elements = {{.kind = scenegraph::kElementPositions, .format = 2, .data = floatBytes({1, 2, 3})}},
              .links = {{.elements = {0}, .indexLists = {{{0}, {}, {}}}}},
              .groups = {{.primitive = 2, .name = "g", .indices = {0, 0, 0}}},
              .bounds = {.points = {1, 2, 3}, .corners = {0, 0, 0}}})}),
         [](const Bytes& bytes, const rcol::Resource& resource) {
             // Counting back: a zero word 4, three corners 6, three floats 12, then the corner
             // count and the point count at 4 each make 30.
             EXPECT_EQ(getU32(bytes, bytes.size() - 30), 1u); // one bounding point
             // points is a flat list of floats, so one point counts as 3 here but as 1 in the
             // bytes.
             EXPECT_EQ(only<rcol::Mesh>(resource).bounds.points.size(), 3u);
             scenegraph::Mesh lean = scenegraph::parseMesh(bytes);
             EXPECT_TRUE(lean.hasHulls);
             EXPECT_EQ(scenegraph::vertexFloats(lean, lean.elementLinks.at(0), scenegraph::kElementPositions, 0),
                       (std::vector<float>{1, 2, 3}));
         }});
    // The spec leaves out the third text of the hex, so the builder has to supply it by default.
    all.push_back({"material",
                   oneBlock("78695949", hex({"13 634D6174657269616C446566696E6974696F6E 78695949 0B000000", kSgResource,
                                             "01 6D", "01 64", "10 5374616E646172644D6174657269616C",
                                             "02000000 01 61 01 31 01 61 01 32", "01000000 01 74"})),
                   rcolResource({materialBlock(
                       {.name = "m", .description = "d", .properties = {{"a", "1"}, {"a", "2"}}, .textures = {"t"}})}),
                   [](const Bytes& bytes, const rcol::Resource& resource) {
                       // The count and four 2-byte texts take 12 bytes, and the texture count with
                       // its one name 6, which makes 18.
                       EXPECT_EQ(getU32(bytes, bytes.size() - 18), 2u); // property count
                       EXPECT_EQ(only<rcol::Material>(resource).properties.size(), 2u);
                       // The name "a" occurs twice. The lossless reader keeps both entries, as
                       // writing the same bytes back requires; the lean one holds a single value
                       // per name, and the last wins.
                       EXPECT_EQ(scenegraph::parseMaterial(bytes).properties.at("a"), "2");
                   }});
    return all;
}

// GoogleTest finds this through the argument's namespace, so it must stay beside HexFixture.
// Without it, a failing parameter would be printed as a dump of its raw bytes.
void PrintTo(const HexFixture& fixture, std::ostream* out) { *out << fixture.name; }

class RcolHexFixture : public testing::TestWithParam<HexFixture> {};

TEST_P(RcolHexFixture, readersAndBuilderAgreeWithTheHandWrittenBytes) {
    const HexFixture& fixture = GetParam();
    // EXPECT rather than ASSERT, so a builder mismatch does not hide what the readers make of the
    // hand-written bytes.
    EXPECT_EQ(fixture.built, fixture.bytes);
    rcol::Resource resource = rcol::read(fixture.bytes);
    fixture.check(fixture.bytes, resource);
    EXPECT_EQ(rcol::write(resource), fixture.bytes);
}

// The exception type alone cannot tell a reader's own refusal from a runtime_error raised by the
// standard library, so the start of the text decides.
bool isOwnMessage(const std::string& message) {
    for (std::string_view prefix : {"scenegraph: ", "scenegraph record: ", "BinaryReader: "})
        if (message.starts_with(prefix)) return true;
    return false;
}

// Every reader either reads the bytes or refuses them with its own kind of message.
void readWithEveryReader(std::span<const std::uint8_t> bytes) {
    // Readers also get blocks of kinds they are not meant for, which they have to refuse or read
    // without harm. Each one has its own try below, so a refusal by one does not keep the next
    // from running.
    const std::function<void()> readers[] = {
        [&] { rcol::read(bytes); },
        [&] { scenegraph::parseResourceNode(bytes); },
        [&] { scenegraph::parseDataLists(bytes); },
        [&] { scenegraph::parseMesh(bytes); },
        [&] { scenegraph::parseShape(bytes); },
        [&] { scenegraph::parseMaterial(bytes); },
        [&] { scenegraph::parseLight(bytes); },
        [&] { scenegraph::parseSceneObject(bytes); },
    };
    for (const auto& read : readers) {
        try {
            read();
        } catch (const std::runtime_error& error) {
            // Only runtime_error is caught. A std::bad_alloc or std::length_error from an
            // oversized count, or a std::out_of_range from at(), passes through and fails the
            // test.
            EXPECT_TRUE(isOwnMessage(error.what())) << error.what();
        }
    }
}

TEST_P(RcolHexFixture, truncationsAndBitFlipsGiveOnlyOwnMessages) {
    const Bytes& bytes = GetParam().bytes;
    // Starts at 0, so empty input is covered, and stops one byte short of the full block, which
    // the other test reads.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        readWithEveryReader(std::span(bytes).first(size));
    Bytes flipped = bytes;
    for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        // % binds tighter than <<, so bit 13 flips mask 1 << 5, or 0x20, in byte 1.
        flipped[bit / 8] ^= static_cast<std::uint8_t>(1 << bit % 8);
        readWithEveryReader(flipped);
        // Restores the byte before the next round, so each input differs from the fixture in
        // exactly one bit and a single copy serves for all rounds.
        flipped[bit / 8] = bytes[bit / 8];
    }
}

// The fixture name becomes part of the test name, so it must be unique and hold only letters,
// digits or underscores. A fixture added to fixtures() runs in both tests with no further change.
INSTANTIATE_TEST_SUITE_P(EveryBlockKind, RcolHexFixture, testing::ValuesIn(fixtures()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace wrn::test
