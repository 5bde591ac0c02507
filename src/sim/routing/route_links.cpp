#include "sim/routing/route_links.h"

#include <algorithm>
#include <bit>

namespace wrn::sim {
namespace {

constexpr int kPlusX = 0;
constexpr int kPlusY = 1;
constexpr int kMinusX = 2;
constexpr int kMinusY = 3;

// The two children of a cell that face a neighbour lying on the given side of them: a neighbour across +x sees
// the low-x children, and so on.
constexpr std::array<std::array<int, 2>, 4> kFacing{{{0, 2}, {0, 1}, {1, 3}, {2, 3}}};

constexpr int kStepX[4] = {1, 0, -1, 0};
constexpr int kStepY[4] = {0, 1, 0, -1};
constexpr int kOrderDepth = 30; // deeper than any grid's cells

bool isLeaf(const RouteGrid& grid, int cell) { return grid.cells[static_cast<std::size_t>(cell)].isLeaf(); }

int childOf(const RouteGrid& grid, int cell, int k) {
    return grid.cells[static_cast<std::size_t>(cell)].children[static_cast<std::size_t>(k)];
}

// Across the parent's edge: the parent's neighbour when it is a leaf, else its child beside this one.
int across(const RouteGrid& grid, int neighbour, int facingChild) {
    if (neighbour < 0 || isLeaf(grid, neighbour)) return neighbour;
    return childOf(grid, neighbour, facingChild);
}

// The low 32 bits of v moved to the even bits.
std::uint64_t spreadBits(std::uint64_t v) {
    v &= 0xFFFFFFFFu;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
    v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
    v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;
    v = (v | (v << 2)) & 0x3333333333333333ull;
    v = (v | (v << 1)) & 0x5555555555555555ull;
    return v;
}

// Where a whole build's walk of the tree meets the cell: the walk visits children in index order (bit 0 the high x,
// bit 1 the high y), so that is the order of the cells' first points' interleaved coordinates.
std::uint64_t walkOrder(const RouteGrid::Cell& cell) {
    const int shift = kOrderDepth - cell.depth;
    const auto x = static_cast<std::uint64_t>(static_cast<std::uint32_t>(cell.x)) << shift;
    const auto y = static_cast<std::uint64_t>(static_cast<std::uint32_t>(cell.y)) << shift;
    return spreadBits(x) | spreadBits(y) << 1;
}

// The cell of the given depth at that column and row, or the leaf above it that holds it: walked down from a cell
// at depth `from` on the way there (the root at 0).
int cellAtDepth(const RouteGrid& grid, int depth, int x, int y, int from = 0, int start = 0) {
    int cell = start;
    for (int at = from; at < depth && !isLeaf(grid, cell); ++at) {
        const int shift = depth - at - 1;
        const int k = ((x >> shift) & 1) | (((y >> shift) & 1) << 1);
        cell = childOf(grid, cell, k);
    }
    return cell;
}

struct Beside {
    int leaf;
    std::uint64_t order;
};

// The leaves of a cell's subtree along its side facing the given side of a neighbour, in the walk's order.
void leavesAlong(const RouteGrid& grid, int cell, int side, std::vector<Beside>& found) {
    if (isLeaf(grid, cell)) {
        found.push_back({cell, walkOrder(grid.cells[static_cast<std::size_t>(cell)])});
        return;
    }
    for (int k : kFacing[static_cast<std::size_t>(side)])
        leavesAlong(grid, childOf(grid, cell, k), side, found);
}

} // namespace

void RouteLinks::invalidate(const RouteGrid& grid) {
    lazyGrid_ = &grid;
    neighbours.resize(grid.cells.size());
    stamps_.resize(grid.cells.size(), 0u);
    if (++version_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0u);
        version_ = 1;
    }
}

// A whole build links each pair of touching leaves when it visits the first of the two, appending each to the
// other's list. So a leaf's list holds first the leaves visited before it, in visiting order, then the rest as its
// own visit meets them: side by side, each side's in visiting order.
void RouteLinks::workOut(int cell) const {
    const auto at = static_cast<std::size_t>(cell);
    stamps_[at] = version_;
    std::vector<int>& list = neighbours[at];
    list.clear();
    const RouteGrid& grid = *lazyGrid_;
    const RouteGrid::Cell& here = grid.cells[at];
    if (!here.isLeaf()) return;
    thread_local std::vector<Beside> found;
    found.clear();
    // The way down to this cell: a neighbour's way is the same down to the depth where their columns or rows
    // part, so each side's walk starts there instead of at the root.
    std::array<int, kOrderDepth + 1> way{};
    int known = 0; // the deepest depth `way` holds
    if (here.depth <= kOrderDepth) {
        for (int cellAt = 0; known < here.depth && !isLeaf(grid, cellAt);) {
            const int shift = here.depth - known - 1;
            cellAt = childOf(grid, cellAt, ((here.x >> shift) & 1) | (((here.y >> shift) & 1) << 1));
            way[static_cast<std::size_t>(++known)] = cellAt;
        }
    }
    const int span = 1 << here.depth;
    for (int side = 0; side < 4; ++side) {
        const int x = here.x + kStepX[side];
        const int y = here.y + kStepY[side];
        if (x < 0 || y < 0 || x >= span || y >= span) continue;
        const auto parted = static_cast<unsigned>((x ^ here.x) | (y ^ here.y));
        const int shared = std::clamp(here.depth - static_cast<int>(std::bit_width(parted)), 0, known);
        leavesAlong(grid, cellAtDepth(grid, here.depth, x, y, shared, way[static_cast<std::size_t>(shared)]), side,
                    found);
    }
    const std::uint64_t mine = walkOrder(here);
    thread_local std::vector<Beside> earlier;
    earlier.clear();
    for (const Beside& other : found)
        if (other.order < mine) earlier.push_back(other);
    std::sort(earlier.begin(), earlier.end(), [](const Beside& a, const Beside& b) { return a.order < b.order; });
    for (const Beside& other : earlier)
        list.push_back(other.leaf);
    for (const Beside& other : found)
        if (other.order > mine) list.push_back(other.leaf);
}

RouteLinks RouteLinks::build(const RouteGrid& grid) {
    RouteLinks links;
    links.rebuild(grid);
    return links;
}

void RouteLinks::rebuild(const RouteGrid& grid) {
    lazyGrid_ = nullptr;
    // The lists are emptied, not freed: warm, a rebuild allocates nothing.
    neighbours.resize(grid.cells.size());
    for (std::vector<int>& list : neighbours)
        list.clear();
    if (grid.cells.empty()) return;
    visit(grid, 0, {-1, -1, -1, -1});
}

void RouteLinks::visit(const RouteGrid& grid, int cell, const Sides& sides) {
    if (isLeaf(grid, cell)) {
        for (int side = 0; side < 4; ++side) {
            if (sides[static_cast<std::size_t>(side)] >= 0) {
                linkAlong(grid, cell, sides[static_cast<std::size_t>(side)], side);
            }
        }
        return;
    }
    const auto& children = grid.cells[static_cast<std::size_t>(cell)].children;
    for (int k = 0; k < 4; ++k) {
        const bool highX = (k & 1) != 0;
        const bool highY = (k >> 1) != 0;
        Sides inner;
        inner[kPlusX] = highX ? across(grid, sides[kPlusX], k - 1) : children[static_cast<std::size_t>(k + 1)];
        inner[kPlusY] = highY ? across(grid, sides[kPlusY], k - 2) : children[static_cast<std::size_t>(k + 2)];
        inner[kMinusX] = highX ? children[static_cast<std::size_t>(k - 1)] : across(grid, sides[kMinusX], k + 1);
        inner[kMinusY] = highY ? children[static_cast<std::size_t>(k - 2)] : across(grid, sides[kMinusY], k + 2);
        visit(grid, children[static_cast<std::size_t>(k)], inner);
    }
}

// Links a leaf to the leaves of another cell's subtree that lie along their shared edge.
void RouteLinks::linkAlong(const RouteGrid& grid, int leaf, int other, int side) {
    if (isLeaf(grid, other)) {
        link(leaf, other);
        return;
    }
    for (int k : kFacing[static_cast<std::size_t>(side)])
        linkAlong(grid, leaf, childOf(grid, other, k), side);
}

void RouteLinks::link(int a, int b) {
    std::vector<int>& fromA = neighbours[static_cast<std::size_t>(a)];
    if (std::find(fromA.begin(), fromA.end(), b) == fromA.end()) fromA.push_back(b);
    std::vector<int>& fromB = neighbours[static_cast<std::size_t>(b)];
    if (std::find(fromB.begin(), fromB.end(), a) == fromB.end()) fromB.push_back(a);
}

} // namespace wrn::sim
