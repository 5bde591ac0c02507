/*
 * Checks reading and writing of face shapes, in which meshes refer by index to a shared pool of
 * points. stored turns a StoredShape into bytes, so a test can change one field and see how parse
 * takes it; oneMesh and poolSize do the same service for write, whose result is judged by the pool
 * it makes. Older versions are altered while being read, and written shapes are version 5. Close
 * points are merged on writing, so a round trip may move an offset slightly.
 */
#include "formats/nhood/faceshape.h"

#include "support/byte_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using faceshape::FaceShape;
using faceshape::Point;
using test::ByteBuilder;
using test::failureOf;

using Vec3 = std::array<float, 3>;

// The record before it is laid out as bytes. The version and the three tags are plain fields so
// that a test can spoil one of them and leave the rest good.
struct StoredShape {
    std::uint32_t version = 5;
    std::vector<std::uint32_t> keys;
    std::vector<Vec3> pool;
    std::vector<std::vector<std::uint16_t>> lists;
    std::uint32_t poolTag = 0x6B657965;
    std::uint32_t listsTag = 0x6D737472;
    std::uint32_t dataTag = 0x64617461;
};

Bytes stored(const StoredShape& shape) {
    ByteBuilder out;
    out.u32(shape.version).u32(static_cast<std::uint32_t>(shape.keys.size()));
    for (std::uint32_t key : shape.keys)
        out.u32(key);
    // The pool size and the list sizes are stored in 16 bits, which is where the writer's limits
    // come from.
    out.u32(shape.poolTag).u16(static_cast<std::uint16_t>(shape.pool.size()));
    for (const Vec3& point : shape.pool)
        for (float value : point)
            out.u32(std::bit_cast<std::uint32_t>(value));
    out.u32(shape.listsTag);
    // No list count is stored: the reader can tell how many lists follow only from the number of
    // keys, so keys and lists must be equally long.
    for (const auto& list : shape.lists) {
        out.u16(static_cast<std::uint16_t>(list.size()));
        for (std::uint16_t index : list)
            out.u16(index);
    }
    out.u32(shape.dataTag);
    return out.bytes;
}

// Two meshes sharing a pool: key (5, 0, 0) and key (4, 1, 15).
StoredShape twoMeshes(std::uint32_t version) {
    StoredShape shape;
    shape.version = version;
    // The lowest byte is the first part of the key: 0x000F0104 splits into 4, 1 and 15.
    shape.keys = {0xAA000005, 0x000F0104}; // the top byte isn't part of the key
    shape.pool = {{0.5f, -0.25f, 1}, {0.1f, 0.9f, 0}, {2, 3, 4}};
    // Indices go in pairs, an offset and then a texture coordinate. The list 0, 1, 2, 1 makes two
    // points, with offsets from pool entries 0 and 2 and the coordinate of both from entry 1,
    // whose third value is dropped.
    shape.lists = {{0, 1, 2, 1}, {2, 1}};
    return shape;
}

TEST(FaceShape, readsMeshesThroughThePool) {
    FaceShape shape = faceshape::parse(stored(twoMeshes(5)));
    ASSERT_EQ(shape.meshes.size(), 2u);
    const FaceShape::Mesh* baby = shape.find(5, 0, 0);
    ASSERT_NE(baby, nullptr);
    ASSERT_EQ(baby->points.size(), 2u);
    EXPECT_EQ(baby->points[0], (Point{{0.5f, -0.25f, 1}, {0.1f, 0.9f}}));
    EXPECT_EQ(baby->points[1], (Point{{2, 3, 4}, {0.1f, 0.9f}}));
    EXPECT_NE(shape.find(4, 1, 15), nullptr);
    EXPECT_EQ(shape.find(5, 0, 1), nullptr);
}

TEST(FaceShape, appliesTheOlderVersionsFixes) {
    // The same bytes give different meshes under an older version: version 3 loses the mesh (4, 1,
    // 15), while version 4 keeps it with its offset. In both, the mesh (5, 0, 0) has offsets set
    // to zero, and the texture coordinates stay.
    FaceShape three = faceshape::parse(stored(twoMeshes(3)));
    EXPECT_EQ(three.find(4, 1, 15), nullptr);
    ASSERT_EQ(three.meshes.size(), 1u);
    EXPECT_EQ(three.meshes[0].points[1].offset, (Vec3{0, 0, 0}));
    EXPECT_EQ(three.meshes[0].points[1].uv, (std::array<float, 2>{0.1f, 0.9f}));
    FaceShape four = faceshape::parse(stored(twoMeshes(4)));
    EXPECT_NE(four.find(4, 1, 15), nullptr);
    EXPECT_EQ(four.find(5, 0, 0)->points[0].offset, (Vec3{0, 0, 0}));
    EXPECT_EQ(four.find(4, 1, 15)->points[0].offset, (Vec3{2, 3, 4}));
}

TEST(FaceShape, anOddLastIndexIsCheckedButNotUsed) {
    StoredShape shape = twoMeshes(5);
    // Five indices make two pairs and a leftover. The pool has entries 0 to 2, so a leftover of 2
    // passes and 3 is refused although no point would use it.
    shape.lists[0] = {0, 1, 2, 1, 2};
    EXPECT_EQ(faceshape::parse(stored(shape)).meshes[0].points.size(), 2u);
    shape.lists[0].back() = 3;
    EXPECT_EQ(failureOf([&] { faceshape::parse(stored(shape)); }), "face shape: point past the pool");
}

TEST(FaceShape, refusesDamagedShapesWithTheirMessages) {
    struct Row {
        const char* name;
        std::function<void(StoredShape&)> damage;
        std::string message;
    };
    // The NaN goes into the third value of entry 1, which the lists use just as a texture
    // coordinate and so never read. It's refused all the same, because the check covers the pool
    // and not the points made from it.
    const std::vector<Row> rows = {
        {"version6", [](auto& s) { s.version = 6; }, "face shape: version 6 not read"},
        {"version2", [](auto& s) { s.version = 2; }, "face shape: version 2 not read"},
        {"poolTag", [](auto& s) { s.poolTag = 0; }, "face shape: no point pool"},
        {"listsTag", [](auto& s) { s.listsTag = 0; }, "face shape: no point lists"},
        {"dataTag", [](auto& s) { s.dataTag = 0; }, "face shape: no data tag"},
        {"nan", [](auto& s) { s.pool[1][2] = std::numeric_limits<float>::quiet_NaN(); },
         "face shape: a point that isn't a number"},
        {"infinity", [](auto& s) { s.pool[0][0] = std::numeric_limits<float>::infinity(); },
         "face shape: a point that isn't a number"},
        {"indexPastPool", [](auto& s) { s.lists[1][0] = 3; }, "face shape: point past the pool"},
    };
    for (const Row& row : rows) {
        StoredShape shape = twoMeshes(5);
        row.damage(shape);
        EXPECT_EQ(failureOf([&] { faceshape::parse(stored(shape)); }), row.message) << row.name;
    }
    Bytes manyKeys = stored(twoMeshes(5));
    // Bytes 4 and 5 are the low half of the key count, and 0x07D0 is 2000. That many keys would
    // need 8000 bytes, so the count itself is refused before a key is read.
    manyKeys[4] = 0xD0; // 2000 keys
    manyKeys[5] = 0x07;
    EXPECT_EQ(failureOf([&] { faceshape::parse(manyKeys); }), "BinaryReader: bad count 2000");
    Bytes cut = stored(twoMeshes(5));
    cut.resize(cut.size() - 2); // inside the data tag
    EXPECT_EQ(failureOf([&] { faceshape::parse(cut); }), "BinaryReader: unexpected end of data");
}

TEST(FaceShape, writesOlderShapesAsVersion5AndItsOwnOutputUnchanged) {
    FaceShape old = faceshape::parse(stored(twoMeshes(4)));
    Bytes written = faceshape::write(old);
    FaceShape read = faceshape::parse(written);
    EXPECT_EQ(read.version, 5u);
    // The version 4 changes were made while parsing, so the version 5 bytes hold the changed
    // offsets and reading them again alters nothing.
    EXPECT_EQ(read.meshes, old.meshes);
    EXPECT_EQ(faceshape::write(read), written);
    // The stored layout shares pool points as the writer does, so it comes back whole once its keys' unused
    // top bytes are 0.
    StoredShape own = twoMeshes(5);
    own.keys[0] = 0x00000005;
    EXPECT_EQ(faceshape::write(faceshape::parse(stored(own))), stored(own));
}

FaceShape oneMesh(std::vector<Point> points) {
    FaceShape shape;
    shape.meshes.push_back({{1, 2, 3}, std::move(points)});
    return shape;
}

std::size_t poolSize(const Bytes& bytes) {
    // version, mesh count, the keys, pool tag
    std::size_t at = 12 + 4 * std::size_t(bytes[4]);
    return bytes[at] | bytes[at + 1] << 8;
}

TEST(FaceShape, mergesPointsCloserThanATenThousandth) {
    struct Case {
        const char* name;
        Vec3 first;
        Vec3 second;
        // The offsets are given distinct or nearly equal values, while the coordinate (7, 7) adds
        // one pool entry of its own. A pool of 2 therefore means that the offsets were merged, and
        // 3 that they stayed apart.
        std::size_t pool; // with the one shared texture coordinate
    };
    // The pairs around 1 and around 100 are 0.00005 apart and must merge although they lie on two
    // sides of an edge. The pair at 100 is tried in both orders, since the later point has to find
    // the earlier one from either side.
    const std::vector<Case> cases = {
        {"apart0.00005", {1, 1, 1}, {1.00005f, 1, 1}, 2},
        {"apart0.0002", {1, 1, 1}, {1.0002f, 1, 1}, 3},
        {"acrossACellEdge", {0.99999f, 0, 0}, {1.00004f, 0, 0}, 2},
        {"outsideTheHashedRange", {150, 1, 1}, {150.00002f, 1, 1}, 2},
        {"outsideApart", {150, 1, 1}, {150.001f, 1, 1}, 3},
        {"oneInsideOneOutside", {99.99998f, 0, 0}, {100.00003f, 0, 0}, 2},
        {"oneOutsideOneInside", {100.00003f, 0, 0}, {99.99998f, 0, 0}, 2},
    };
    for (const Case& each : cases) {
        Bytes bytes = faceshape::write(oneMesh({{each.first, {7, 7}}, {each.second, {7, 7}}}));
        EXPECT_EQ(poolSize(bytes), each.pool) << each.name;
    }
}

TEST(FaceShape, aMergedPointTakesTheSmallestEqualIndex) {
    // The third offset is close to both earlier ones, which are apart from each other.
    FaceShape shape = oneMesh({{{0, 0, 0}, {9, 9}}, {{0.00015f, 0, 0}, {9, 9}}, {{0.00008f, 0, 0}, {9, 9}}});
    FaceShape read = faceshape::parse(faceshape::write(shape));
    EXPECT_EQ(read.meshes[0].points[2].offset, (Vec3{0, 0, 0}));
}

TEST(FaceShape, refusesWhatItCannotStore) {
    // A point takes two indices and the list size has 16 bits: 32768 points would need 65536,
    // while 32767 need 65534 and fit.
    EXPECT_EQ(failureOf([] { faceshape::write(oneMesh(std::vector<Point>(32768))); }),
              "face shape: a mesh with too many points to write");
    EXPECT_NO_THROW(faceshape::write(oneMesh(std::vector<Point>(32767))));
    // Distinct offsets along x in rows of y; the shared texture coordinate is the first offset.
    auto row = [](float y, int count) {
        std::vector<Point> points;
        for (int at = 0; at < count; ++at)
            points.push_back({{static_cast<float>(at) * 0.001f, y, 0}, {0, 0}});
        return points;
    };
    FaceShape many;
    // 32000 + 32000 + 1536 offsets are 65536 distinct pool entries, one more than 16 bits can
    // count, and each mesh alone stays below its own limit. Steps of 0.001 keep neighbours from
    // merging. Dropping one point leaves 65535, which is written.
    many.meshes = {{{1, 0, 0}, row(0, 32000)}, {{2, 0, 0}, row(1, 32000)}, {{3, 0, 0}, row(2, 1536)}};
    EXPECT_EQ(failureOf([&] { faceshape::write(many); }), "face shape: too many distinct points to write");
    many.meshes[2].points.pop_back();
    EXPECT_EQ(poolSize(faceshape::write(many)), 65535u);
}

} // namespace
} // namespace wrn
