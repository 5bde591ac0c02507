/*
 * Reads and writes a level's wall graph and finds its points by id. The record is a head, eight
 * header words and then the points, values and walls as counted lists, in the same order both
 * ways. A PointIndex chooses its lookup once, when it is built: by place in the point list,
 * through a table indexed by id, or through a hash map.
 */
#include "formats/lot/wall_graph.h"

#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"

#include <algorithm>
#include <stdexcept>

namespace wrn::wallgraph {

using namespace buildframe;

namespace {

constexpr std::string_view kClassName = "cWallGraph";

Point readPoint(BinaryReader& reader) {
    Point point;
    point.id = reader.i32();
    point.x = reader.f32();
    point.y = reader.f32();
    point.level = reader.i32();
    return point;
}

Wall readWall(BinaryReader& reader) {
    Wall wall;
    wall.id = reader.u32();
    wall.from = reader.i32();
    wall.fromValue = reader.i32();
    wall.to = reader.i32();
    wall.toValue = reader.i32();
    return wall;
}

// `itemSize` must be the bytes `readItem` takes for one item: 16 for a point's four fields, 20 for
// a wall's five.
template <typename Item, typename ReadItem>
std::vector<Item> readList(BinaryReader& reader, std::size_t itemSize, ReadItem readItem) {
    std::size_t count = readSignedCount(reader, itemSize);
    std::vector<Item> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        items.push_back(readItem(reader));
    return items;
}

} // namespace

// Searches from the front, so the first point of a repeated id wins, as in PointIndex. The result
// points into `points` and is no longer valid once that vector reallocates.
const Point* WallGraph::point(int id) const {
    for (const Point& candidate : points)
        if (candidate.id == id) return &candidate;
    return nullptr;
}

WallGraph parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    WallGraph graph;
    Head head = readHead(reader);
    graph.classId = head.classId;
    graph.version = head.version;
    readClassName(reader, kClassName);
    graph.className = kClassName;
    for (std::uint32_t& word : graph.header)
        word = reader.u32();
    graph.points = readList<Point>(reader, 16, readPoint);
    graph.values = readList<std::int32_t>(reader, 4, [](BinaryReader& in) { return in.i32(); });
    graph.walls = readList<Wall>(reader, 20, readWall);
    if (reader.left() != 0) throw std::runtime_error("cWallGraph: data left after the walls");
    return graph;
}

std::vector<std::uint8_t> write(const WallGraph& graph) {
    BinaryWriter writer;
    // The head is written from the constants, not from the graph's own classId, version and
    // className.
    writeHead(writer, kClassId, kVersion, kClassName);
    for (std::uint32_t word : graph.header)
        writer.u32(word);
    writeCount(writer, graph.points.size());
    for (const Point& point : graph.points) {
        writer.i32(point.id);
        writer.f32(point.x);
        writer.f32(point.y);
        writer.i32(point.level);
    }
    writeCount(writer, graph.values.size());
    for (std::int32_t value : graph.values)
        writer.i32(value);
    writeCount(writer, graph.walls.size());
    for (const Wall& wall : graph.walls) {
        writer.u32(wall.id);
        writer.i32(wall.from);
        writer.i32(wall.fromValue);
        writer.i32(wall.to);
        writer.i32(wall.toValue);
    }
    return std::move(writer.bytes);
}

PointIndex::PointIndex(const WallGraph& graph) {
    // Ids 1, 2, 3 pass, while 1, 3 fails at the second point. An empty graph passes too, with a
    // count of 0, so lookups in it give null.
    std::int64_t expected = 0;
    inOrder_ = std::all_of(graph.points.begin(), graph.points.end(),
                           [&](const Point& point) { return point.id == ++expected; });
    if (inOrder_) {
        points_ = graph.points.data();
        count_ = graph.points.size();
        return;
    }
    // Ids up to twice the point count (and a little) keep the table small.
    std::int64_t densest = 2 * std::int64_t(graph.points.size()) + 64, highest = -1;
    // One id outside the range rules the table out: ten points allow ids 0 to 83, and an id of 84
    // or -1 sends the whole graph to the map.
    dense_ = true;
    for (const Point& point : graph.points) {
        dense_ = dense_ && point.id >= 0 && point.id < densest;
        highest = std::max<std::int64_t>(highest, point.id);
    }
    if (dense_) {
        // An empty graph has already returned, so `highest` is at least 0 here. Ids without a
        // point keep a null slot.
        byPosition_.assign(static_cast<std::size_t>(highest + 1), nullptr);
        // Only an empty slot is filled, so the first point of an id stays; emplace does the same
        // for the map below.
        for (const Point& point : graph.points)
            if (!byPosition_[std::size_t(point.id)]) byPosition_[std::size_t(point.id)] = &point;
        return;
    }
    // Set before the reserve, which sizes the buckets by it, so the fill needs no rehash.
    byId_.max_load_factor(1.0f);
    byId_.reserve(graph.points.size());
    for (const Point& point : graph.points)
        byId_.emplace(point.id, &point);
}

// Serves graphs not numbered in order. Exactly one of the table and the map was filled, and
// `dense_` tells which.
const Point* PointIndex::found(int id) const {
    if (dense_) return id >= 0 && std::size_t(id) < byPosition_.size() ? byPosition_[std::size_t(id)] : nullptr;
    auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

WallGraph::WallGraph() = default;
WallGraph::WallGraph(const WallGraph&) = default;
WallGraph::WallGraph(WallGraph&&) noexcept = default;
WallGraph& WallGraph::operator=(const WallGraph&) = default;
WallGraph& WallGraph::operator=(WallGraph&&) noexcept = default;
WallGraph::~WallGraph() = default;

} // namespace wrn::wallgraph
