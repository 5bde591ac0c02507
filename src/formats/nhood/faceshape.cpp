/*
 * Converts face shapes between bytes and meshes whose points hold their own coordinates. On disk
 * the coordinates sit once in a shared pool, and each mesh is a list of indexes into it, two per
 * point. parse reads keys, pool and lists in that order, resolves the indexes and adapts older
 * versions. write goes the other way: it first runs every point through Pool, which hands out the
 * indexes, and only then writes, because the pool comes before the lists.
 */
#include "formats/nhood/faceshape.h"

#include "formats/binary_reader.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace wrn::faceshape {
namespace {

constexpr std::uint32_t kPoolTag = 0x6B657965;  // "eyek"
constexpr std::uint32_t kListsTag = 0x6D737472; // "rtsm"
constexpr std::uint32_t kDataTag = 0x64617461;  // "atad"
// Each point becomes two indexes and a list's length is 16 bits: 32767 points give 65534, while
// 32768 would give 65536 and be stored as 0.
constexpr std::size_t kMaxMeshPoints = 32767;
// The pool's length is 16 bits too, so 65535 points is the most it can state, with 65534 as the
// last index.
constexpr std::size_t kMaxPoolPoints = 65535;
constexpr float kSamePoint = 0.0001f;
constexpr float kHashedRange = 100.0f;

using Vec3 = std::array<float, 3>;

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error("face shape: " + message); }

// The negated comparison makes NaN unequal to everything, itself included.
bool same(const Vec3& a, const Vec3& b) {
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::fabs(a[axis] - b[axis]) < kSamePoint)) return false;
    return true;
}

std::vector<Vec3> readPool(BinaryReader& reader) {
    std::vector<Vec3> pool(reader.checkedCount(reader.u16(), 12));
    for (Vec3& point : pool) {
        for (float& value : point) {
            value = reader.f32();
            if (!std::isfinite(value)) fail("a point that isn't a number");
        }
    }
    return pool;
}

// The stored count is of indexes, not points. With a count of 5, indexes 0 and 1 fill the first
// point, 2 and 3 the second, and index 4 only has to lie inside the pool.
std::vector<Point> readPoints(BinaryReader& reader, const std::vector<Vec3>& pool) {
    std::size_t count = reader.checkedCount(reader.u16(), 2);
    std::vector<Point> points(count / 2); // an odd last index is checked but not used
    for (std::size_t at = 0; at < count; ++at) {
        std::uint16_t index = reader.u16();
        if (index >= pool.size()) fail("point past the pool");
        if (at / 2 >= points.size()) continue;
        Point& point = points[at / 2];
        if (at % 2 == 0)
            point.offset = pool[index];
        else
            point.uv = {pool[index][0], pool[index][1]};
    }
    return points;
}

// Older versions stored meshes the face code can't use as they are.
bool applyVersionFixes(std::uint32_t version, FaceShape::Mesh& mesh) {
    // False drops the whole mesh. The fix below keeps the mesh and its texture coordinates and
    // only clears the displacements.
    if (version == 3 && mesh.key == std::array<std::uint8_t, 3>{4, 1, 15}) return false;
    if (version <= 4 && mesh.key[0] == 5)
        for (Point& point : mesh.points)
            point.offset = {};
    return true;
}

// Merges points closer than 0.0001 on every axis, finding them through cells of that size rather than by
// scanning the pool.
class Pool {
public:
    // Returns the index of an equal stored point or appends this one. A merged point takes on the
    // stored one's coordinates, so the order of calls decides which values survive. Each index
    // goes into either cells_ or outside_, never both.
    std::uint16_t indexOf(const Vec3& point) {
        bool hashed = inHashedRange(point);
        std::size_t found = hashed ? findHashed(point) : findAnywhere(point);
        if (found != kNone) return static_cast<std::uint16_t>(found);
        if (points_.size() >= kMaxPoolPoints) fail("too many distinct points to write");
        std::size_t index = points_.size();
        points_.push_back(point);
        if (hashed)
            cells_[cellKey(cellOf(point))].push_back(index);
        else
            outside_.push_back(index);
        return static_cast<std::uint16_t>(index);
    }

    const std::vector<Vec3>& points() const { return points_; }

private:
    static constexpr std::size_t kNone = SIZE_MAX;
    using Cell = std::array<std::int64_t, 3>;

    // Keeps cell numbers within about a million either way. NaN fails the test as well, so cellOf
    // never converts a NaN or a huge value to an integer.
    static bool inHashedRange(const Vec3& point) {
        for (float value : point)
            if (!(value >= -kHashedRange && value <= kHashedRange)) return false;
        return true;
    }
    static Cell cellOf(const Vec3& point) {
        Cell cell;
        for (int axis = 0; axis < 3; ++axis)
            cell[axis] = static_cast<std::int64_t>(std::floor(point[axis] / kSamePoint));
        return cell;
    }
    // Two cells that share a key only share a list; equality is still checked point by point.
    static std::uint64_t cellKey(const Cell& cell) {
        // Adding 2097152 makes each coordinate positive before the conversion: cell -1000000
        // becomes 1097152. Larger results need a 22nd bit and overlap the neighboring axis, so
        // different cells can get the same key.
        std::uint64_t key = 0;
        for (std::int64_t axis : cell)
            key = key << 21 ^ static_cast<std::uint64_t>(axis + (1 << 21));
        return key;
    }

    // Keeps the lowest matching index, the same answer findAnywhere's scan from the front would
    // give, so the result doesn't depend on the order in which cells are visited.
    std::size_t findHashed(const Vec3& point) const {
        std::size_t best = kNone;
        auto consider = [&](std::size_t index) {
            if (index < best && same(points_[index], point)) best = index;
        };
        Cell home = cellOf(point);
        // Points less than 0.0001 apart are at most one cell apart in exact arithmetic; the second
        // cell on each side covers float rounding in the division.
        for (std::int64_t dx = -2; dx <= 2; ++dx)
            for (std::int64_t dy = -2; dy <= 2; ++dy)
                for (std::int64_t dz = -2; dz <= 2; ++dz) {
                    auto cell = cells_.find(cellKey({home[0] + dx, home[1] + dy, home[2] + dz}));
                    if (cell == cells_.end()) continue;
                    for (std::size_t index : cell->second)
                        consider(index);
                }
        // A point just past 100 can still match one just inside: 100.00005 is in outside_ but
        // equals 100 here.
        for (std::size_t index : outside_)
            consider(index);
        return best;
    }
    std::size_t findAnywhere(const Vec3& point) const {
        for (std::size_t index = 0; index < points_.size(); ++index)
            if (same(points_[index], point)) return index;
        return kNone;
    }

    std::vector<Vec3> points_;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
    std::vector<std::size_t> outside_;
};

} // namespace

// The pointer leads into meshes, so adding or removing meshes can leave it dangling.
const FaceShape::Mesh* FaceShape::find(std::uint8_t key0, std::uint8_t key1, std::uint8_t key2) const {
    for (const Mesh& mesh : meshes)
        if (mesh.key == std::array<std::uint8_t, 3>{key0, key1, key2}) return &mesh;
    return nullptr;
}

FaceShape parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    FaceShape shape;
    shape.version = reader.u32();
    if (shape.version < 3 || shape.version > 5) fail("version " + std::to_string(shape.version) + " not read");
    std::vector<std::array<std::uint8_t, 3>> keys(reader.checkedCount(reader.u32(), 4));
    for (auto& key : keys) {
        std::uint32_t stored = reader.u32();
        // The lowest byte comes first and the top byte is dropped: 0x000F0104 gives the key {4, 1,
        // 15}.
        key = {static_cast<std::uint8_t>(stored), static_cast<std::uint8_t>(stored >> 8),
               static_cast<std::uint8_t>(stored >> 16)};
    }
    if (reader.u32() != kPoolTag) fail("no point pool");
    std::vector<Vec3> pool = readPool(reader);
    if (reader.u32() != kListsTag) fail("no point lists");
    for (const auto& key : keys) {
        // The list is read even for a mesh that is then dropped, since the next key's list starts
        // right after it.
        FaceShape::Mesh mesh{key, readPoints(reader, pool)};
        if (applyVersionFixes(shape.version, mesh)) shape.meshes.push_back(std::move(mesh));
    }
    if (reader.u32() != kDataTag) fail("no data tag");
    return shape;
}

std::vector<std::uint8_t> write(const FaceShape& shape) {
    Pool pool;
    std::vector<std::vector<std::uint16_t>> lists;
    for (const FaceShape::Mesh& mesh : shape.meshes) {
        if (mesh.points.size() > kMaxMeshPoints) fail("a mesh with too many points to write");
        std::vector<std::uint16_t>& indexes = lists.emplace_back();
        for (const Point& point : mesh.points) {
            indexes.push_back(pool.indexOf(point.offset));
            // Texture coordinates share the pool with the displacements, with 0 as their third
            // value, so a pair such as (0.5, 0.5) can reuse the displacement (0.5, 0.5, 0).
            indexes.push_back(pool.indexOf({point.uv[0], point.uv[1], 0.0f}));
        }
    }
    BinaryWriter writer;
    writer.u32(kWrittenVersion);
    writer.u32(static_cast<std::uint32_t>(shape.meshes.size()));
    for (const FaceShape::Mesh& mesh : shape.meshes)
        writer.u32(std::uint32_t(mesh.key[0]) | std::uint32_t(mesh.key[1]) << 8 | std::uint32_t(mesh.key[2]) << 16);
    writer.u32(kPoolTag);
    writer.u16(static_cast<std::uint16_t>(pool.points().size()));
    for (const Vec3& point : pool.points())
        for (float value : point)
            writer.f32(value);
    writer.u32(kListsTag);
    for (const auto& indexes : lists) {
        writer.u16(static_cast<std::uint16_t>(indexes.size()));
        for (std::uint16_t index : indexes)
            writer.u16(index);
    }
    writer.u32(kDataTag);
    // bytes is a member of writer, so without std::move the return would copy it.
    return std::move(writer.bytes);
}

} // namespace wrn::faceshape
