/*
 * Pins down that rcol::read and rcol::write undo each other exactly: sample resources must come
 * back byte for byte, and malformed or unstorable input is refused with a fixed message. The read
 * refusals hand broken bytes straight to rcol::read. The write refusals start from bytes that do
 * read, edit the Resource in memory, and expect rcol::write to fail. Both tables are parameterised
 * gtest suites whose row names become test names. Single tests cover details that a looser reader
 * would lose, such as the stored byte of a type 1 value.
 */
#include "formats/scenegraph/rcol.h"

#include "support/failure.h"
#include "support/raw_package.h"
#include "support/rcol_builder.h"
#include "support/rcol_samples.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <variant>

namespace wrn::test {
namespace {

class RcolRoundTrip : public testing::TestWithParam<RcolSample> {};

// Whole byte strings are compared, so a sample has to be in the exact form the writer emits; one
// that merely means the same would fail. The size check keeps blocks and blockTypes parallel,
// which rcol::write insists on too.
TEST_P(RcolRoundTrip, writesBackByteForByte) {
    const Bytes& bytes = GetParam().bytes;
    rcol::Resource resource = rcol::read(bytes);
    EXPECT_EQ(resource.blocks.size(), resource.blockTypes.size());
    EXPECT_EQ(rcol::write(resource), bytes);
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndVersion, RcolRoundTrip, testing::ValuesIn(rcolSamples()),
                         [](const auto& info) { return info.param.name; });

TEST(Rcol, readsAllZeroResourceAsEmptyUnversioned) {
    // Eight zero bytes are two 32-bit counts of zero, links and then block types, which is a
    // complete resource. A ninth byte is refused below.
    rcol::Resource resource = rcol::read(Bytes(8, 0));
    EXPECT_FALSE(resource.versioned);
    EXPECT_TRUE(resource.links.empty());
    EXPECT_TRUE(resource.blocks.empty());
}

TEST(Rcol, clearingVersionedDropsInstanceHigh) {
    rcol::Resource resource = rcol::read(rcolResource({}, {{1, 2, 3, 4}}, Versioned::Yes));
    ASSERT_TRUE(resource.versioned);
    EXPECT_EQ(resource.links.at(0).instanceHigh, 4u);
    resource.versioned = false;
    // The unversioned form has no room for the high instance word, so the 4 that was read is
    // dropped without a refusal and the expected link ends in 0.
    EXPECT_EQ(rcol::write(resource), rcolResource({}, {{1, 2, 3, 0}}));
}

// A type 1 value stored as 7 must stay 7 to be written back exactly, while
// scenegraph::parseDataLists turns such a value into 1.
TEST(Rcol, typeOneValueKeepsItsStoredByte) {
    rcol::Resource resource = rcol::read(rcolResource({dataListBlock(everyValueType())}));
    const auto& list = std::get<rcol::DataList>(resource.blocks.at(0));
    EXPECT_EQ(list.value.children.at(0).number, 7u);
}

TEST(Rcol, unnamedShapeItemKeepsItsReference) {
    ShapeSpec spec{.items = {{.level = 2, .byte0 = 3, .byte1 = 4, .index = 5}}};
    rcol::Resource resource = rcol::read(rcolResource({shapeBlock(spec)}));
    const rcol::Shape::Item& item = std::get<rcol::Shape>(resource.blocks.at(0)).items.at(0);
    EXPECT_EQ(item.named, 0);
    EXPECT_TRUE(item.name.empty());
    EXPECT_EQ(item.byteValue, 3);
    EXPECT_EQ(item.secondByte, 4);
    EXPECT_EQ(item.index, 5u);
}

TEST(Rcol, emptyBoundingMeshIsOneWord) {
    MeshSpec spec = someMesh();
    spec.bounds = {};
    spec.hulls = {};
    Bytes bytes = rcolResource({meshBlock(spec)});
    EXPECT_EQ(getU32(bytes, bytes.size() - 8), 0u); // the empty bounds, then the hull count
    rcol::Resource resource = rcol::read(bytes);
    const auto& mesh = std::get<rcol::Mesh>(resource.blocks.at(0));
    EXPECT_TRUE(mesh.bounds.points.empty());
    EXPECT_TRUE(mesh.bounds.corners.empty());
}

struct RefusalCase {
    std::string name;
    Bytes bytes;
    std::string message;
};

Bytes withoutLastByte(Bytes bytes) {
    bytes.pop_back();
    return bytes;
}

// Puts a zero link count and the block types ahead of raw block bytes. Nothing ties the ids to the
// bytes, so a case can announce one class and store another, or announce type 5 and store nothing.
Bytes withBlocks(std::vector<std::uint32_t> typeIds, const Bytes& blockBytes) {
    RcolBuilder builder;
    builder.u32(0).words(typeIds).raw(blockBytes);
    return builder.bytes;
}

// A material block whose texture list claims one more text than the memory limit allows, with a byte for each.
Bytes materialWithHugeTextureList() {
    // With a 32-byte std::string this is 268435456 / 32 + 1 = 8388609. Dividing by sizeof keeps
    // the count just past the limit where strings have another size.
    std::uint32_t count = 0x10000000 / sizeof(std::string) + 1;
    RcolBuilder builder;
    builder.header("cMaterialDefinition", 11, kMaterialId).resourceName("m").text("").text("").u32(0).u32(count);
    // A zero byte reads as an empty text, so the list has enough bytes for the entries it claims.
    // Without them the count could be refused as too large for the remaining bytes before the
    // memory limit matters.
    builder.bytes.resize(builder.bytes.size() + count, 0);
    return rcolResource({{kMaterialId, builder.bytes}});
}

// The root counts too: with its 65536 children it makes 65537 values, one over the limit.
Bytes tooManyDataValues() {
    DataSpec root{.type = 7, .name = "root"};
    root.children.assign(65536, DataSpec{.type = 2});
    return rcolResource({dataListBlock(root)});
}

std::vector<RefusalCase> refusalCases() {
    const std::string prefix = "scenegraph record: ";
    RcolBuilder longLength;
    // 0x8D 0x00 spells the length 13 in groups of seven bits, low bits first: 0x0D with the
    // continuation bit set, then 0. The single byte 0x0D says the same, so the length is right and
    // its form alone is refused.
    longLength.u8(0x8D).u8(0x00).raw(bytesOf("cResourceNode"));
    RcolBuilder unknownType;
    // Two valid headers come first so that the reader gets as far as the value's type byte.
    unknownType.header("cDataListExtension", 1).header("cExtension", 3).u8(10).text("");
    Bytes groupCount = rcolResource({meshBlock({.name = "m"})});
    groupCount.resize(groupCount.size() - 12); // cut the joints, morphs and bounds
    putU32(groupCount, groupCount.size() - 4, 1000);
    // In markerLikeLinkCount the first four bytes are 0xFFFF0000 in little-endian order, or
    // 4294901760. This reader takes them as a link count, though scenegraph::parseContainer
    // accepts the same word as a version marker.
    return {
        {"textLengthInLongerForm", withBlocks({kResourceNodeId}, longLength.bytes),
         prefix + "a text length stored in a longer form than the game writes"},
        {"shapeVersion7", rcolResource({shapeBlock({.version = 7})}), prefix + "cShape version 7 not read"},
        {"shapeRefVersion22", rcolResource({shapeRefBlock({.version = 22})}),
         prefix + "cShapeRefNode version 22 not read"},
        {"meshVersion3", rcolResource({meshBlock({.version = 3})}),
         prefix + "cGeometryDataContainer version 3 not read"},
        {"materialVersion10", rcolResource({materialBlock({.version = 10})}),
         prefix + "cMaterialDefinition version 10 not read"},
        {"boneDataVersion6", rcolResource({boneDataBlock(6, {})}), prefix + "cBoneDataExtension version 6 not read"},
        {"wrongBlockClass", withBlocks({kResourceNodeId}, shapeRefBlock({}).bytes),
         prefix + "expected cResourceNode, found cShapeRefNode"},
        {"byteAfterLastBlock", Bytes(9, 0), prefix + "1 bytes after the last block"},
        {"unknownBlockType", withBlocks({5}, {}), prefix + "block type 5 not read"},
        {"dataListTooDeep", rcolResource({dataListBlock(nestedLists(16))}), prefix + "data list too deep"},
        {"unknownDataValueType", withBlocks({kDataListId}, unknownType.bytes), prefix + "unknown data value type 10"},
        {"markerLikeLinkCount", fromHex("0000FFFF 00000000 00000000"), "BinaryReader: bad count 4294901760"},
        {"groupCountBeyondBytes", groupCount, "BinaryReader: bad count 1000"},
        {"truncatedBlock", withoutLastByte(rcolResource({boneDataBlock(4, {})})),
         "BinaryReader: unexpected end of data"},
    };
}

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// RefusalCase. Failures then show the row's name, not a dump of its bytes.
void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class RcolReadRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(RcolReadRefusal, refusesWithItsMessage) {
    EXPECT_EQ(failureOf([&] { rcol::read(GetParam().bytes); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(MalformedResources, RcolReadRefusal, testing::ValuesIn(refusalCases()),
                         [](const auto& info) { return info.param.name; });

// The two large fixtures are made only by the tests that need them.
TEST(Rcol, refusesTheValueAfterTheLast65536) {
    EXPECT_EQ(failureOf([] { rcol::read(tooManyDataValues()); }), "scenegraph record: too many data values");
}

TEST(Rcol, refusesListsBeyondRecordMemory) {
    EXPECT_EQ(failureOf([] { rcol::read(materialWithHugeTextureList()); }),
              "scenegraph record: lists that would take more memory than a record can hold");
}

// Each row takes a resource that reads, changes it the way a caller might, and expects the write to refuse.
struct WriteRefusalCase {
    std::string name;
    Bytes bytes;
    std::function<void(rcol::Resource&)> change;
    std::string message;
};

// Throws if there are no blocks or the first one holds another alternative, so a case built on the
// wrong fixture fails. The reference points into the resource.
template <class Alternative> Alternative& first(rcol::Resource& resource) {
    return std::get<Alternative>(resource.blocks.at(0));
}

// Follows the first child at each level and ignores its siblings. The pointer goes into the tree
// and dangles once a vector above it reallocates.
rcol::Value* innermost(rcol::Value& value) { return value.children.empty() ? &value : innermost(value.children.at(0)); }

std::vector<WriteRefusalCase> writeRefusalCases() {
    const std::string prefix = "scenegraph record: ";
    Bytes viewer = rcolResource({viewerRefBlock({.fixed = Bytes(155, 0)})});
    Bytes dataList = rcolResource({dataListBlock(everyValueType())});
    Bytes deepList = rcolResource({dataListBlock(nestedLists(15))});
    Bytes mesh = rcolResource({meshBlock(someMesh())});
    // The viewer's class name decides how long its fixed part must be: renaming it to the
    // recursive class makes 155 bytes wrong and 64 right, with no other edit.
    return {
        {"blocksWithoutTypes", viewer, [](auto& r) { r.blockTypes.clear(); },
         prefix + "blocks and block types don't match"},
        {"shortenedViewerFixedPart", viewer, [](auto& r) { first<rcol::ViewerRef>(r).fixed.resize(100); },
         prefix + "a fixed-size part has 100 bytes, not 155"},
        {"recursiveViewerWithPlainFixedPart", viewer,
         [](auto& r) { first<rcol::ViewerRef>(r).renderable.header.name = "cViewerRefNodeRecursive"; },
         prefix + "a fixed-size part has 155 bytes, not 64"},
        {"shapeRefNamesMissing",
         rcolResource({shapeRefBlock({.version = 21, .values = {1, 2, 3}, .valueNames = {"a", "b", "c"}})}),
         [](auto& r) { first<rcol::ShapeRef>(r).valueNames.pop_back(); },
         prefix + "a shape reference needs one name per value"},
        {"valueWithWrongFloatCount", dataList,
         [](auto& r) { first<rcol::DataList>(r).value.children.at(4).floats.push_back(0); },
         prefix + "a data value has the wrong number of floats"},
        {"valueOfUnknownType", dataList, [](auto& r) { first<rcol::DataList>(r).value.children.at(0).type = 12; },
         prefix + "unknown data value type 12"},
        {"valueTooDeep", deepList,
         [](auto& r) {
             rcol::Value* leaf = innermost(first<rcol::DataList>(r).value);
             // The leaf must become type 7, a list, before it can hold a child. That child lies
             // one level below the deepest one that reads.
             leaf->type = 7;
             leaf->children.push_back(rcol::Value{.type = 2});
         },
         prefix + "data list too deep"},
        {"tooManyValues", dataList,
         [](auto& r) { first<rcol::DataList>(r).value.children.resize(65536, rcol::Value{.type = 2}); },
         prefix + "too many data values"},
        {"boundingMeshWithPartialPoint", mesh, [](auto& r) { first<rcol::Mesh>(r).bounds.points.push_back(0); },
         prefix + "a bounding mesh that can't be stored"},
        {"boundingMeshWithCornersOnly", mesh,
         [](auto& r) {
             // The points aren't cleared here, so the case depends on someMesh() giving its first
             // hull none.
             first<rcol::Mesh>(r).hulls.at(0).corners = {0, 1, 2};
         },
         prefix + "a bounding mesh with corners but no points can't be stored"},
    };
}

void PrintTo(const WriteRefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class RcolWriteRefusal : public testing::TestWithParam<WriteRefusalCase> {};

TEST_P(RcolWriteRefusal, refusesWhatItCannotStoreExactly) {
    // The read stays outside failureOf, so a fixture that no longer reads fails the test and can't
    // pass for the refusal expected from the write.
    rcol::Resource resource = rcol::read(GetParam().bytes);
    GetParam().change(resource);
    EXPECT_EQ(failureOf([&] { rcol::write(resource); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(ChangedRecords, RcolWriteRefusal, testing::ValuesIn(writeRefusalCases()),
                         [](const auto& info) { return info.param.name; });

// Three values with a single name would be refused at version 21. Version 20 stores no names, so
// the mismatch is harmless and the output still equals the input.
TEST(Rcol, shapeRefVersion20NeitherNeedsNorWritesNames) {
    Bytes bytes = rcolResource({shapeRefBlock({.version = 20, .values = {1, 2, 3}})});
    rcol::Resource resource = rcol::read(bytes);
    first<rcol::ShapeRef>(resource).valueNames = {"ignored"};
    EXPECT_EQ(rcol::write(resource), bytes);
}

} // namespace
} // namespace wrn::test
