#include "formats/lot/wall_graph.h"

#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"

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
    byId_.max_load_factor(1.0f);
    byId_.reserve(graph.points.size());
    for (const Point& point : graph.points)
        byId_.emplace(point.id, &point);
}

const Point* PointIndex::operator()(int id) const {
    auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

} // namespace wrn::wallgraph
