#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// One level's walls: corner points and the walls between them.
namespace wrn::wallgraph {

constexpr std::uint32_t kClassId = 0x0A284D0B;
constexpr std::uint32_t kVersion = 3;

struct Point {
    std::int32_t id = 0;
    float x = 0;
    float y = 0;
    std::int32_t level = 0; // negative below ground
};

struct Wall {
    std::uint32_t id = 0;  // what the wall layer keys its entries on
    std::int32_t from = 0; // point id
    std::int32_t fromValue = 0;
    std::int32_t to = 0; // point id
    std::int32_t toValue = 0;
};

struct WallGraph {
    // Out of line: every unit that made, copied or dropped a graph would compile all of its containers' code.
    WallGraph();
    WallGraph(const WallGraph&);
    WallGraph(WallGraph&&) noexcept;
    WallGraph& operator=(const WallGraph&);
    WallGraph& operator=(WallGraph&&) noexcept;
    ~WallGraph();

    std::uint32_t classId = kClassId;
    std::uint32_t version = kVersion;
    std::string className;
    std::array<std::uint32_t, 8> header{}; // words 2 to 5 hold the lowest level and the lot's size
    std::vector<Point> points;
    std::vector<std::int32_t> values; // ascending, so walls find theirs by binary search
    std::vector<Wall> walls;

    // A linear search for single lookups; many lookups go through a PointIndex.
    const Point* point(int id) const;
};

WallGraph parse(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> write(const WallGraph& graph);

// Finds points by id in one graph, which must outlive the index and stay unchanged while it is used. The first point
// of an id wins.
class PointIndex {
public:
    explicit PointIndex(const WallGraph& graph);
    // Inline, as a graph's walls ask for two points each.
    const Point* operator()(int id) const {
        if (!inOrder_) return found(id);
        // One test for both ends: an id below 1 wraps past the count.
        std::size_t at = static_cast<std::size_t>(id) - 1;
        return at < count_ ? points_ + at : nullptr;
    }

private:
    const Point* found(int id) const;

    // Graphs mostly number their points 1, 2, 3... in order, and those are found where they lie without a table;
    // others numbered from about 1 up are found by position in one, the rest through the map.
    bool inOrder_ = false;
    const Point* points_ = nullptr;
    std::size_t count_ = 0;
    bool dense_ = false;
    std::vector<const Point*> byPosition_;
    std::unordered_map<int, const Point*> byId_;
};

} // namespace wrn::wallgraph
