#include "sim/routing/route_grid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace wrn::sim {
namespace {

constexpr float kLargestLevel = 256.0f; // tiles along either axis
constexpr float kSmallestCell = 0.125f; // tiles

float clampedSide(float side) {
    if (!std::isfinite(side)) return 1.0f;
    return std::clamp(side, 1.0f, kLargestLevel);
}

bool overlaps(const RouteRect& a, const RouteRect& b) {
    return std::max(a.x0, b.x0) < std::min(a.x1, b.x1) && std::max(a.y0, b.y0) < std::min(a.y1, b.y1);
}

bool covers(const RouteRect& outer, const RouteRect& inner) {
    return outer.x0 <= inner.x0 && outer.x1 >= inner.x1 && outer.y0 <= inner.y0 && outer.y1 >= inner.y1;
}

// Whether a rectangle reaches into all four quarters of a cell with positive area.
bool overlapsQuarters(const RouteRect& rect, const RouteRect& cell) {
    const float midX = (cell.x0 + cell.x1) * 0.5f;
    const float midY = (cell.y0 + cell.y1) * 0.5f;
    return overlaps(rect, {cell.x0, cell.y0, midX, midY}) && overlaps(rect, {midX, cell.y0, cell.x1, midY}) &&
           overlaps(rect, {cell.x0, midY, midX, cell.y1}) && overlaps(rect, {midX, midY, cell.x1, cell.y1});
}

} // namespace

RouteRect RouteGrid::Cell::bounds() const {
    return {static_cast<float>(x) * size, static_cast<float>(y) * size, static_cast<float>(x + 1) * size,
            static_cast<float>(y + 1) * size};
}

RouteGrid::RouteGrid(float levelWidth, float levelHeight)
    : width(clampedSide(levelWidth)), height(clampedSide(levelHeight)) {
    float root = 1.0f;
    while (root < std::max(width, height))
        root *= 2.0f;
    maxDepth = static_cast<int>(std::lround(std::log2(root / kSmallestCell)));
    Cell cell;
    cell.size = root;
    cells.push_back(std::move(cell));
}

bool RouteGrid::accepts(const RouteItem& item) {
    const RouteRect& r = item.rect;
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1) && r.x0 <= r.x1 &&
           r.y0 <= r.y1 && !std::isnan(item.cost);
}

void RouteGrid::add(const RouteItem& item) {
    if (!accepts(item)) return;
    items.push_back(item);
    insert(static_cast<int>(items.size()) - 1, 0);
}

// A leaf keeps an item that covers it whole, and at the last level but one an item that would land in all four
// quarters anyway; so the copies a split hands its children still overlap each of them.
bool RouteGrid::takes(const Cell& cell, const RouteRect& rect) const {
    const RouteRect bounds = cell.bounds();
    return covers(rect, bounds) || (cell.depth == maxDepth - 1 && overlapsQuarters(rect, bounds));
}

bool RouteGrid::insert(int item, int cell) {
    if (!validItem(item) || !validCell(cell)) return false;
    const RouteRect& rect = items[static_cast<std::size_t>(item)].rect;
    Cell& here = cells[static_cast<std::size_t>(cell)];
    if (!overlaps(rect, here.bounds())) return false;
    if (!here.isLeaf()) return insertIntoChildren(item, cell);
    if (here.depth >= maxDepth || takes(here, rect)) {
        here.items.push_back(item);
        forgetPassage(here);
        return true;
    }
    split(cell);
    return insertIntoChildren(item, cell);
}

bool RouteGrid::insertIntoChildren(int item, int cell) {
    const std::array<int, 4> children = cells[static_cast<std::size_t>(cell)].children;
    bool taken = false;
    for (int child : children)
        taken = insert(item, child) || taken;
    return taken;
}

// Cells of the smallest size are never split: the point lookup counts on it.
void RouteGrid::split(int cell) {
    if (!validCell(cell)) return;
    if (const Cell& leaf = cells[static_cast<std::size_t>(cell)]; !leaf.isLeaf() || leaf.depth >= maxDepth) return;
    const Cell parent = cells[static_cast<std::size_t>(cell)];
    std::array<int, 4> children{};
    for (int k = 0; k < 4; ++k) {
        Cell child;
        child.depth = parent.depth + 1;
        child.x = 2 * parent.x + (k & 1);
        child.y = 2 * parent.y + (k >> 1);
        child.size = parent.size * 0.5f;
        child.items = parent.items;
        children[static_cast<std::size_t>(k)] = static_cast<int>(cells.size());
        cells.push_back(std::move(child));
        parents_.push_back(cell);
    }
    Cell& split = cells[static_cast<std::size_t>(cell)];
    split.children = children;
    split.items.clear();
    forgetPassage(split);
}

void RouteGrid::remove(RouteItemKind kind, std::span<const unsigned> ids) {
    // Our own sorted copy: bisection over an unsorted list would silently keep some of the items.
    std::vector<unsigned> wanted(ids.begin(), ids.end());
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    std::vector<int> doomed;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == kind && std::binary_search(wanted.begin(), wanted.end(), items[i].id)) {
            doomed.push_back(static_cast<int>(i));
        }
    }
    // From the highest index down, so the lower doomed indices stay where they are while the last item fills
    // each hole.
    bool merged = false;
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        const int index = *it;
        removeFrom(0, index, merged);
        const int last = static_cast<int>(items.size()) - 1;
        if (index != last) {
            rename(0, last, index);
            items[static_cast<std::size_t>(index)] = std::move(items.back());
        }
        items.pop_back();
    }
    if (merged) dropUnusedCells();
}

bool RouteGrid::removeFrom(int cell, int item, bool& merged) {
    if (!validItem(item) || !validCell(cell)) return false;
    Cell& here = cells[static_cast<std::size_t>(cell)];
    if (!overlaps(items[static_cast<std::size_t>(item)].rect, here.bounds())) return false;
    if (here.isLeaf()) {
        const std::size_t before = here.items.size();
        std::erase(here.items, item);
        forgetPassage(here);
        return here.items.size() < before;
    }
    const std::array<int, 4> children = here.children;
    bool lost = false;
    for (int child : children)
        lost = removeFrom(child, item, merged) || lost;
    if (!lost) return false;
    if (mayMerge(cell, item)) merged = true;
    return true;
}

void RouteGrid::rename(int cell, int from, int to) {
    if (!validItem(from) || !validCell(cell)) return;
    Cell& here = cells[static_cast<std::size_t>(cell)];
    if (!overlaps(items[static_cast<std::size_t>(from)].rect, here.bounds())) return;
    if (here.isLeaf()) {
        std::replace(here.items.begin(), here.items.end(), from, to);
        forgetPassage(here);
        return;
    }
    const std::array<int, 4> children = here.children;
    for (int child : children)
        rename(child, from, to);
}

bool RouteGrid::mayMerge(int cell, int item) {
    if (!validCell(cell)) return false;
    const Cell& here = cells[static_cast<std::size_t>(cell)];
    if (here.isLeaf()) return false;
    std::vector<int> joined;
    for (int child : here.children) {
        const Cell& quarter = cells[static_cast<std::size_t>(child)];
        if (!quarter.isLeaf()) return false;
        joined.insert(joined.end(), quarter.items.begin(), quarter.items.end());
    }
    std::sort(joined.begin(), joined.end());
    joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
    std::erase(joined, item);
    for (int held : joined) {
        if (!validItem(held) || !takes(here, items[static_cast<std::size_t>(held)].rect)) return false;
    }
    Cell& merging = cells[static_cast<std::size_t>(cell)];
    merging.items = std::move(joined);
    forgetPassage(merging);
    dropped_.insert(dropped_.end(), merging.children.begin(), merging.children.end());
    merging.children = {-1, -1, -1, -1};
    return true;
}

// Keeps the cells still reachable from the root in their old order. Only merges cut cells off, and a cell is
// made after its parent, so everything before the first cut-off cell stays where it is; a later cell is dropped
// when a merge cut it off or its parent was dropped.
void RouteGrid::dropUnusedCells() {
    if (dropped_.empty()) return;
    std::sort(dropped_.begin(), dropped_.end());
    const std::size_t first = static_cast<std::size_t>(dropped_.front());
    std::vector<int> renumbered(cells.size() - first, -1);
    std::size_t next = 0; // in dropped_
    std::size_t kept = first;
    for (std::size_t cell = first; cell < cells.size(); ++cell) {
        const int parent = parents_[cell];
        const bool cutOff = next < dropped_.size() && static_cast<std::size_t>(dropped_[next]) == cell;
        while (next < dropped_.size() && static_cast<std::size_t>(dropped_[next]) <= cell)
            ++next;
        const int newParent =
            parent < static_cast<int>(first) ? parent : renumbered[static_cast<std::size_t>(parent) - first];
        if (cutOff || newParent < 0) continue;
        renumbered[cell - first] = static_cast<int>(kept);
        if (kept != cell) {
            cells[kept] = std::move(cells[cell]);
            for (int& child : cells[static_cast<std::size_t>(newParent)].children) {
                if (child == static_cast<int>(cell)) child = static_cast<int>(kept);
            }
        }
        parents_[kept] = newParent;
        ++kept;
    }
    cells.resize(kept);
    parents_.resize(kept);
    dropped_.clear();
}

std::vector<RouteItem> RouteGrid::itemsOf(RouteItemKind kind, unsigned id) const {
    std::vector<RouteItem> found;
    for (const RouteItem& item : items) {
        if (item.kind == kind && item.id == id) found.push_back(item);
    }
    return found;
}

// The child at each level is the next bit of the point's column and row in smallest cells: with sizes that are
// powers of two, x >= a cell's middle exactly when that bit is set.
int RouteGrid::leafAt(float x, float y) const {
    const float root = rootSize();
    // Written so that NaN fails too.
    if (!(x >= 0.0f && y >= 0.0f && x < root && y < root)) return -1;
    const float perTile = 1.0f / kSmallestCell;
    const auto column = static_cast<std::uint32_t>(x * perTile);
    const auto row = static_cast<std::uint32_t>(y * perTile);
    int cell = 0;
    for (int below = maxDepth - 1;; --below) {
        const Cell& here = cells[static_cast<std::size_t>(cell)];
        if (here.isLeaf()) return cell;
        const std::uint32_t quarter = ((column >> below) & 1u) | (((row >> below) & 1u) << 1);
        cell = here.children[quarter];
    }
}

RouteGrid::Passage RouteGrid::passage(const Cell& cell, const RouteCostFunction* costFor) const {
    if (cell.keptBlock >= 0) return {cell.keptBlock, cell.keptCost};
    bool plain = true;
    const Passage found = workOutPassage(cell, costFor, plain);
    if (cell.keptBlock == kPassageUnknown) {
        cell.keptBlock = plain ? found.block : kPassageNotKept;
        cell.keptCost = found.cost;
    }
    return found;
}

// One pass over the items, counting each blocking level both ways: a doorway anywhere in the cell opens the
// walls it cuts through, so blocks of 2 and more are left out then. `plain` is cleared by an item whose cost is
// the caller's, by a doorway and by a door's side.
RouteGrid::Passage RouteGrid::workOutPassage(const Cell& cell, const RouteCostFunction* costFor, bool& plain) const {
    if (cell.items.empty()) return {kNoFloor, FLT_MAX};
    const bool asking = costFor && *costFor;
    bool hasFloor = false;
    bool hasDoorway = false;
    Passage all{0, 1.0f};
    Passage open{0, 1.0f}; // without blocks of 2 and more
    for (int index : cell.items) {
        const RouteItem& item = items[static_cast<std::size_t>(index)];
        hasFloor = hasFloor || item.floor;
        hasDoorway = hasDoorway || item.kind == RouteItemKind::Doorway;
        if (item.costFromCaller || item.kind == RouteItemKind::Doorway || item.kind == RouteItemKind::DoorSide)
            plain = false;
        if (item.kind == RouteItemKind::DoorSide) continue;
        if (asking && item.costFromCaller) {
            if (const std::optional<float> asked = (*costFor)(item.id)) {
                all.cost = std::max(all.cost, *asked);
                open.cost = std::max(open.cost, *asked);
                continue;
            }
        }
        all.block = std::max(all.block, item.block);
        all.cost = std::max(all.cost, item.cost);
        if (item.block < 2) {
            open.block = std::max(open.block, item.block);
            open.cost = std::max(open.cost, item.cost);
        }
    }
    const Passage found = hasDoorway ? open : all;
    if (!hasFloor) return {kNoFloor, FLT_MAX};
    if (found.block >= 2) return {found.block, FLT_MAX};
    return found;
}

} // namespace wrn::sim
