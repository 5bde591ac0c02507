#include "sim/rooms/room_map.h"

#include "diag/log.h"
#include "formats/lot/wall_graph.h"
#include "sim/placement/half_away.h"
#include "sim/rooms/room_votes.h"
#include "sim/routing/thread_buffers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// Rooms from a wall graph: the walls mark the quarter edges and half-diagonals they run along and vote for the room
// numbers of their sides; the quarters joined between the marks make regions, and each region takes its most voted
// number.
namespace wrn::sim {
namespace {

constexpr int kLevelReach = 16;          // the points' levels lie within -16 to 16
constexpr float kFarthestPoint = 512.0f; // tiles from the origin
constexpr std::uint32_t kUnvisited = 0xFFFFFFFF;

// Bit q: the quarter's outer edge is walled; bit 4 + k: the half-diagonal toward quarter k of its tile is.
constexpr std::uint8_t edgeBit(int quarter) { return static_cast<std::uint8_t>(1u << quarter); }
constexpr std::uint8_t diagonalBit(int quarter) { return static_cast<std::uint8_t>(16u << quarter); }

struct Region {
    int level = 0;
    int quarterCount = 0;
    bool reachesEdge = false;
};

// The whole-tile end points of a wall that divides, on its first point's level, and its two sides' numbers.
struct WallLine {
    int level = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int right = 0; // the side toward (dy, -dx)
    int left = 0;
};

// One quarter that a unit piece of a wall touches: its tile, the wall bits the piece gives it and whether it lies on
// the wall's right side.
struct Touch {
    int x, y, quarter;
    std::uint8_t bits;
    bool onRight;
};

// The quarters a unit piece touches, by the piece's lower corner and direction; off the lot ones included.
int piecesTouches(int x, int y, int stepX, int stepY, Touch (&touches)[4]) {
    int lowX = std::min(x, x + stepX), lowY = std::min(y, y + stepY);
    if (stepX == 0) {
        touches[0] = {x, lowY, 3, edgeBit(3), stepY > 0};
        touches[1] = {x - 1, lowY, 1, edgeBit(1), stepY < 0};
        return 2;
    }
    if (stepY == 0) {
        touches[0] = {lowX, y - 1, 2, edgeBit(2), stepX > 0};
        touches[1] = {lowX, y, 0, edgeBit(0), stepX < 0};
        return 2;
    }
    // Rising, the half-diagonals 0-3 and 1-2 are walled and quarters 0 and 1 lie toward +x and -y; falling, the
    // half-diagonals 0-1 and 2-3 and quarters 1 and 2 lie toward +x and +y.
    bool rising = stepX == stepY;
    bool zeroOnRight = rising ? stepX > 0 : stepY < 0;
    bool twoOnRight = !(rising ? stepX > 0 : stepY < 0);
    touches[0] = {lowX, lowY, 0, diagonalBit(rising ? 3 : 1), zeroOnRight};
    touches[1] = {lowX, lowY, 1, diagonalBit(rising ? 2 : 0), rising ? zeroOnRight : twoOnRight};
    touches[2] = {lowX, lowY, 2, diagonalBit(rising ? 1 : 3), twoOnRight};
    touches[3] = {lowX, lowY, 3, diagonalBit(rising ? 0 : 2), rising ? twoOnRight : zeroOnRight};
    return 4;
}

// Calls visit(at, touch) for every quarter on the lot that a unit piece of the wall touches.
template <typename Visit> void forEachTouch(const RoomMap& map, const WallLine& line, Visit&& visit) {
    int dx = line.x1 - line.x0, dy = line.y1 - line.y0;
    int steps = std::max(std::abs(dx), std::abs(dy));
    int stepX = (dx > 0) - (dx < 0), stepY = (dy > 0) - (dy < 0);
    Touch touches[4];
    for (int i = 0; i < steps; ++i) {
        int count = piecesTouches(line.x0 + i * stepX, line.y0 + i * stepY, stepX, stepY, touches);
        for (int t = 0; t < count; ++t) {
            const Touch& touch = touches[t];
            if (touch.x < 0 || touch.y < 0 || touch.x >= map.sizeX || touch.y >= map.sizeY) continue;
            visit(map.index(line.level, touch.x, touch.y, touch.quarter), touch);
        }
    }
}

bool finiteWithin(float value) { return std::isfinite(value) && std::fabs(value) <= kFarthestPoint; }

// The walls mark the quarters they divide and vote, each unit piece one vote for each quarter it touches, for the
// region the fill then finds there. The marks are kept in a list by row, few beside the map's quarters, and spread
// over a buffer of one row's quarters while the fill is on that row. A thread keeps one from map to map, so that its
// buffers are there already.
class Division {
public:
    // For a map whose sizes and levels are set and whose quarters are still to come.
    void start(RoomMap& map, std::size_t quarterCount);

    void addWall(const WallLine& line);
    void fill();
    void name();

private:
    // A row's tiles between two walls across it are all joined, each to its neighbours: such a run is one set
    // however long it is. A tile a diagonal splits is a segment of its own, of four sets, one a quarter, joined as
    // its marks allow.
    struct Segment {
        std::uint32_t x0 = 0, x1 = 0; // the row's tiles x0 to x1 - 1
        std::uint32_t node = 0;       // the set, or a split tile's quarter 0 (quarter q is node + q)
        bool split = false;
        std::uint32_t quarter(std::uint32_t q) const { return split ? node + q : node; }
        std::uint32_t east() const { return quarter(1); }  // the set along its last tile's x + 1 edge
        std::uint32_t south() const { return quarter(2); } // and along each tile's y + 1 edge
    };
    // The run a row is gathering, from x0 to the next wall across the row or split tile.
    struct Run {
        std::uint32_t x0 = 0;
        bool joinsLeft = false; // to the segment before it, a split tile whose quarter 1 no wall closes
    };
    // One side of a wall along x: quarter 0 or 2 of a row's tiles x0 to x1 - 1, each voting for one number. A side
    // is kept whole, not a mark a tile, as it marks only the row's bits of walled edges and mostly lies in one set.
    struct Span {
        std::uint8_t quarter = 0;
        std::uint16_t x0 = 0, x1 = 0;
        std::int32_t room = 0;
        std::uint32_t next = kUnvisited; // the row's span added before it
    };
    // The votes of a span's tiles that lie in one set.
    struct SpanVotes {
        std::uint32_t node = 0;
        std::int32_t room = 0;
        std::uint32_t count = 0;
    };
    // A quarter on the map that a unit piece of a wall along y or diagonal touches, with the marks it gives and the
    // number it votes for.
    // Sixteen bytes, as the sort moves each one and the fill reads each: rows are at most 16 times 256, tiles 256.
    struct Mark {
        std::uint16_t row = 0; // level and y
        std::uint8_t x = 0;
        std::uint8_t quarter = 0;
        std::uint8_t bits = 0;
        bool onRight = false;
        std::uint32_t node = 0; // of the set holding the quarter, once filled
        std::int32_t room = 0;
    };

    Mark* newMarks(std::size_t count);
    void addSide(std::uint32_t level, bool alongX, int tile, int quarter, bool onRight, int low, int high,
                 std::int32_t room);
    void sortMarks();
    bool repeatAbove(std::uint32_t row, bool lastRow, std::uint32_t up, Mark* marks, const Mark* marksEnd);
    void voteSpans(std::uint32_t row, std::uint32_t firstSpan);
    std::uint32_t newNodes(std::uint32_t count);
    std::uint32_t rootOf(std::uint32_t node);
    void unite(std::uint32_t a, std::uint32_t b);
    std::uint32_t above(std::uint32_t& segment, std::uint32_t x) const;
    void addMarked(std::uint32_t x, Run& run, bool firstRow, std::uint32_t& up);
    void closeRun(const Run& run, std::uint32_t x1, bool firstRow, std::uint32_t& up);
    void markEdges(std::uint32_t row, bool firstRow, bool lastRow);
    void label();
    void writeOverRowBefore(const Segment*& before, const Segment& segment, std::uint32_t room,
                            const std::vector<std::uint32_t>& winners, std::uint32_t* row) const;
    void write(const std::vector<std::uint32_t>& winners);

    RoomMap* map_ = nullptr;
    std::uint32_t sizeX_ = 0;
    std::uint32_t rows_ = 0;                   // levels times sizeY
    std::uint32_t wordsPerRow_ = 0;            // of the bit rows
    std::vector<std::uint64_t> rowMarks_;      // by row, bit x for a tile x with marks
    std::vector<Mark> marks_;                  // as the walls give them, then by row
    std::size_t markCount_ = 0;                // in marks_, which may hold more until sorted
    std::vector<Mark> sorted_;                 // where sorting puts them
    std::vector<std::uint32_t> rowMarkStarts_; // by row, its first mark, then the end
    std::vector<Span> spans_;                  // as the walls give them
    std::vector<std::uint32_t> rowSpans_;      // by row, its last span, or kUnvisited
    std::vector<SpanVotes> spanVotes_;         // as the fill finds them
    std::vector<std::uint8_t> rowWalls_;       // the row being filled: by tile and quarter, the quarter's marks
    std::vector<std::uint32_t> rowNodes_;      // and by marked tile, its node times 2, + 1 when split
    // The row being filled: bit x for a tile x walled along its edge at y, and along its edge at y + 1.
    const std::uint64_t* walledAbove_ = nullptr;
    const std::uint64_t* walledBelow_ = nullptr;
    bool anyWalledAbove_ = false; // some bit of walledAbove_ is set
    // By row, the bits of walledAbove_ and then those of walledBelow_, as the walls along x mark them.
    std::vector<std::uint64_t> rowWalled_;
    std::vector<Segment> segments_;        // row after row, each row's in x order
    std::vector<std::uint32_t> rowStarts_; // each row's first segment, then the end
    // By row: each of its segments is a run that took the node of a run of the same tiles above, so that its
    // quarters are those of the row above whatever the rooms; and that for the row being filled so far.
    std::vector<std::uint8_t> repeatsAbove_;
    bool rowRepeats_ = false;
    // By node, in the order of the nodes' first quarters, so that a root always comes before its set's other nodes;
    // after labelling, the node's region.
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint32_t> levelNodes_; // each level's first node, then the end
    std::vector<std::uint32_t> runMarked_;  // the marked tiles of the run being gathered
    std::vector<std::uint32_t> edgeNodes_;  // nodes with a quarter on the lot's edge that no wall closes
    std::vector<Region> regions_;
    VoteTally tally_;
    std::vector<std::uint32_t> winners_, winningCounts_; // by region
    std::vector<std::uint32_t> row_;                     // one row's quarters, as written
};

// Some bit from x0 to x1 - 1, x0 < x1, of a bit row whose words are each XORed with `flip` is set. Runs mostly lie
// in one word of their row.
[[gnu::always_inline]] inline bool anyInRange(const std::uint64_t* bits, std::uint32_t x0, std::uint32_t x1,
                                              std::uint64_t flip) {
    const std::uint32_t first = x0 / 64, last = (x1 - 1) / 64;
    const std::uint64_t low = ~std::uint64_t{0} << (x0 % 64), high = ~std::uint64_t{0} >> (63 - (x1 - 1) % 64);
    if (first == last) return ((bits[first] ^ flip) & low & high) != 0;
    if ((bits[first] ^ flip) & low) return true;
    for (std::uint32_t word = first + 1; word < last; ++word)
        if (bits[word] ^ flip) return true;
    return ((bits[last] ^ flip) & high) != 0;
}

bool anyClear(const std::uint64_t* bits, std::uint32_t x0, std::uint32_t x1) {
    return anyInRange(bits, x0, x1, ~std::uint64_t{0});
}
bool anySet(const std::uint64_t* bits, std::uint32_t x0, std::uint32_t x1) { return anyInRange(bits, x0, x1, 0); }

// Sets bits x0 to x1 - 1 of a bit row, x0 < x1.
void setBits(std::uint64_t* bits, std::uint32_t x0, std::uint32_t x1) {
    for (std::uint32_t word = x0 / 64; word * 64 < x1; ++word) {
        std::uint64_t inRange = ~std::uint64_t{0};
        if (word == x0 / 64) inRange &= ~std::uint64_t{0} << (x0 % 64);
        if (word == (x1 - 1) / 64) inRange &= ~std::uint64_t{0} >> (63 - (x1 - 1) % 64);
        bits[word] |= inRange;
    }
}

void Division::start(RoomMap& map, std::size_t quarterCount) {
    map_ = &map;
    sizeX_ = static_cast<std::uint32_t>(map.sizeX);
    rows_ = static_cast<std::uint32_t>(map.levelCount * map.sizeY);
    wordsPerRow_ = (sizeX_ + 63) / 64;
    rowMarks_.assign(static_cast<std::size_t>(rows_) * wordsPerRow_, 0);
    markCount_ = 0;
    spans_.clear();
    rowSpans_.assign(rows_, kUnvisited);
    spanVotes_.clear();
    rowMarkStarts_.assign(rows_ + 1, 0);
    rowWalls_.assign(static_cast<std::size_t>(sizeX_) * 4, 0);
    rowNodes_.resize(sizeX_);
    rowWalled_.assign(static_cast<std::size_t>(rows_) * wordsPerRow_ * 2, 0);
    segments_.clear();
    rowStarts_.clear();
    repeatsAbove_.clear();
    parent_.clear();
    levelNodes_.clear();
    runMarked_.clear();
    edgeNodes_.clear();
    regions_.clear();
    tally_.clear();
    map.quarters.reserve(quarterCount);
}

void Division::addWall(const WallLine& line) {
    auto level = static_cast<std::uint32_t>(line.level - map_->lowestLevel);
    const int sizeY = map_->sizeY;
    int dx = line.x1 - line.x0, dy = line.y1 - line.y0;
    if (dx != 0 && dy != 0) {
        forEachTouch(*map_, line, [&](std::size_t, const Touch& touch) {
            auto x = static_cast<std::uint32_t>(touch.x);
            auto row = level * static_cast<std::uint32_t>(sizeY) + static_cast<std::uint32_t>(touch.y);
            *newMarks(1) = {static_cast<std::uint16_t>(row),
                            static_cast<std::uint8_t>(x),
                            static_cast<std::uint8_t>(touch.quarter),
                            touch.bits,
                            touch.onRight,
                            0,
                            touch.onRight ? line.right : line.left};
            ++rowMarkStarts_[row + 1];
            rowMarks_[static_cast<std::size_t>(row) * wordsPerRow_ + x / 64] |= std::uint64_t{1} << (x % 64);
        });
        return;
    }
    // Along an axis, the pieces touch the quarters facing the line in the tiles on either side of it, those on the
    // map: along x quarter 2 below it and 0 above, along y quarter 3 past it and 1 before; the first side is the
    // right one walking toward +x or +y.
    const bool alongX = dy == 0;
    const bool forward = (alongX ? dx : dy) > 0;
    const int across = alongX ? line.y0 : line.x0, length = alongX ? map_->sizeX : sizeY;
    const int low = std::max(0, std::min(alongX ? line.x0 : line.y0, alongX ? line.x1 : line.y1));
    const int high = std::min(length, std::max(alongX ? line.x0 : line.y0, alongX ? line.x1 : line.y1));
    const int sides[2][2] = {{alongX ? across - 1 : across, alongX ? 2 : 3},
                             {alongX ? across : across - 1, alongX ? 0 : 1}};
    for (int side = 0; side < 2; ++side) {
        int tile = sides[side][0], quarter = sides[side][1];
        if (tile < 0 || tile >= (alongX ? sizeY : map_->sizeX) || low >= high) continue;
        bool onRight = side == 0 ? forward : !forward;
        addSide(level, alongX, tile, quarter, onRight, low, high, onRight ? line.right : line.left);
    }
}

// Room for the count of marks after those given, which the caller sets; the list grows by doubling, without the
// clearing and the test for room a push of each mark would cost.
Division::Mark* Division::newMarks(std::size_t count) {
    if (markCount_ + count > marks_.size()) marks_.resize(std::max(marks_.size() * 2, markCount_ + count));
    Mark* first = marks_.data() + markCount_;
    markCount_ += count;
    return first;
}

// One side of an axis wall, tiles low to high - 1 along it: along x a span of one row, along y a mark a row.
void Division::addSide(std::uint32_t level, bool alongX, int tile, int quarter, bool onRight, int low, int high,
                       std::int32_t room) {
    auto row = level * static_cast<std::uint32_t>(map_->sizeY) + static_cast<std::uint32_t>(alongX ? tile : low);
    if (alongX) {
        setBits(rowWalled_.data() + (static_cast<std::size_t>(row) * 2 + (quarter == 0 ? 0 : 1)) * wordsPerRow_,
                static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(high));
        spans_.push_back({static_cast<std::uint8_t>(quarter), static_cast<std::uint16_t>(low),
                          static_cast<std::uint16_t>(high), room, rowSpans_[row]});
        rowSpans_[row] = static_cast<std::uint32_t>(spans_.size() - 1);
        return;
    }
    Mark mark{0,   static_cast<std::uint8_t>(tile), static_cast<std::uint8_t>(quarter), edgeBit(quarter), onRight, 0,
              room};
    Mark* out = newMarks(static_cast<std::size_t>(high - low));
    std::uint64_t* word = rowMarks_.data() + static_cast<std::size_t>(row) * wordsPerRow_ + tile / 64;
    const std::uint64_t bit = std::uint64_t{1} << (tile % 64);
    for (int along = low; along < high; ++along, ++row, ++out, word += wordsPerRow_) {
        mark.row = static_cast<std::uint16_t>(row);
        *out = mark;
        ++rowMarkStarts_[row + 1];
        *word |= bit;
    }
}

// Orders the marks by row, keeping their order within a row: a count of each row's, then each put in its row's place.
void Division::sortMarks() {
    for (std::uint32_t row = 0; row < rows_; ++row)
        rowMarkStarts_[row + 1] += rowMarkStarts_[row];
    sorted_.resize(markCount_);
    // Each row's start counts up as its marks are put, and is its end after; the row before's end is its start.
    for (const Mark* mark = marks_.data(); mark != marks_.data() + markCount_; ++mark)
        sorted_[rowMarkStarts_[mark->row]++] = *mark;
    std::copy_backward(rowMarkStarts_.begin(), rowMarkStarts_.end() - 1, rowMarkStarts_.end());
    rowMarkStarts_[0] = 0;
    marks_.swap(sorted_);
}

std::uint32_t Division::newNodes(std::uint32_t count) {
    auto first = static_cast<std::uint32_t>(parent_.size());
    for (std::uint32_t i = 0; i < count; ++i)
        parent_.push_back(first + i);
    return first;
}

// The regions are the sets of quarters joined across the edges and half-diagonals no wall marks (the marks of a
// piece are alike on its two sides). Row by row in index order, the row's marked tiles cut it into runs and split
// tiles, each joined to the row's segment before it and to the segments above it as the walls between allow;
// labelling then numbers the sets by their first quarters, the order a fill from each unvisited quarter in turn
// would give.
void Division::fill() {
    sortMarks();
    const auto sizeY = static_cast<std::uint32_t>(map_->sizeY);
    rowStarts_.reserve(rows_ + 1);
    repeatsAbove_.reserve(rows_);
    // Rows by level and y, so that no row divides to find its place on its level.
    for (std::uint32_t row = 0; row < rows_;) {
        levelNodes_.push_back(static_cast<std::uint32_t>(parent_.size()));
        for (std::uint32_t y = 0; y < sizeY; ++y, ++row) {
            rowStarts_.push_back(static_cast<std::uint32_t>(segments_.size()));
            bool firstRow = y == 0; // of its level
            rowRepeats_ = !firstRow;
            std::uint32_t up = firstRow ? 0 : rowStarts_[row - 1];
            Mark* rowMarks = marks_.data() + rowMarkStarts_[row];
            Mark* rowMarksEnd = marks_.data() + rowMarkStarts_[row + 1];
            const std::uint32_t firstSpan = rowSpans_[row];
            if (!firstRow && firstSpan == kUnvisited && repeatAbove(row, y + 1 == sizeY, up, rowMarks, rowMarksEnd))
                continue;
            for (const Mark* mark = rowMarks; mark != rowMarksEnd; ++mark)
                rowWalls_[mark->x * 4 + mark->quarter] |= mark->bits;
            walledAbove_ = rowWalled_.data() + static_cast<std::size_t>(row) * wordsPerRow_ * 2;
            walledBelow_ = walledAbove_ + wordsPerRow_;
            anyWalledAbove_ = firstSpan != kUnvisited && anySet(walledAbove_, 0, sizeX_);
            Run run;
            const std::uint64_t* marked = rowMarks_.data() + static_cast<std::size_t>(row) * wordsPerRow_;
            for (std::uint32_t word = 0; word < wordsPerRow_; ++word)
                for (std::uint64_t bits = marked[word]; bits != 0; bits &= bits - 1)
                    addMarked(word * 64 + static_cast<std::uint32_t>(std::countr_zero(bits)), run, firstRow, up);
            closeRun(run, sizeX_, firstRow, up);
            markEdges(row, firstRow, y + 1 == sizeY);
            repeatsAbove_.push_back(rowRepeats_);
            voteSpans(row, firstSpan);
            // Only marked tiles set anything in the row's buffers.
            for (Mark* mark = rowMarks; mark != rowMarksEnd; ++mark) {
                std::uint32_t node = rowNodes_[mark->x];
                mark->node = node / 2 + (node % 2) * mark->quarter;
                rowWalls_[mark->x * 4 + mark->quarter] = 0;
            }
        }
    }
    rowStarts_.push_back(static_cast<std::uint32_t>(segments_.size()));
    levelNodes_.push_back(static_cast<std::uint32_t>(parent_.size()));
    label();
}

// Fills a row below another of its level and without walls along x that repeats the row above, as most rows between
// rooms and inside them do, and says whether it did. A row without marks is one run open along its edge at y, and
// under a run of the whole row it takes that run's node, as closing it would; its outer edges are all open. A row of
// the marks of the row above, in the same order and none on a diagonal, has the runs above, open above, so that each
// takes its node, and each mark that of its like above; its outer edges are those above, which the row above gave,
// but along the lot's last row.
bool Division::repeatAbove(std::uint32_t row, bool lastRow, std::uint32_t up, Mark* marks, const Mark* marksEnd) {
    if (marks == marksEnd) {
        if (segments_.size() - up != 1 || segments_.back().split) return false;
        Segment whole = segments_.back();
        segments_.push_back(whole);
        edgeNodes_.push_back(whole.node);
        repeatsAbove_.push_back(1);
        return true;
    }
    const Mark* above = marks_.data() + rowMarkStarts_[row - 1];
    const std::size_t count = static_cast<std::size_t>(marksEnd - marks);
    if (lastRow || static_cast<std::size_t>(marks - above) != count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (marks[i].x != above[i].x || marks[i].quarter != above[i].quarter || marks[i].bits != above[i].bits ||
            (marks[i].bits & 0xF0) != 0)
            return false;
    for (std::size_t i = 0; i < count; ++i)
        marks[i].node = above[i].node;
    for (std::uint32_t s = up; s < rowStarts_[row]; ++s) {
        Segment same = segments_[s];
        segments_.push_back(same);
    }
    repeatsAbove_.push_back(1);
    return true;
}

// Each span of the filled row votes with each of its tiles for the set holding its quarter there, a count a
// segment it crosses.
void Division::voteSpans(std::uint32_t row, std::uint32_t firstSpan) {
    const Segment* rowFirst = segments_.data() + rowStarts_[row];
    for (std::uint32_t at = firstSpan; at != kUnvisited; at = spans_[at].next) {
        const Span& span = spans_[at];
        const Segment* segment = rowFirst;
        while (segment->x1 <= span.x0)
            ++segment;
        for (;; ++segment) {
            std::uint32_t count =
                std::min<std::uint32_t>(segment->x1, span.x1) - std::max<std::uint32_t>(segment->x0, span.x0);
            spanVotes_.push_back({segment->quarter(span.quarter), span.room, count});
            if (segment->x1 >= span.x1) break;
        }
    }
}

// Parents always lie before their children, so that labelling finds a parent already numbered.
std::uint32_t Division::rootOf(std::uint32_t node) {
    while (parent_[node] != node) {
        parent_[node] = parent_[parent_[node]];
        node = parent_[node];
    }
    return node;
}

void Division::unite(std::uint32_t a, std::uint32_t b) {
    a = rootOf(a);
    b = rootOf(b);
    if (a < b) std::swap(a, b);
    parent_[a] = b;
}

// The segment of the row above that holds tile x, found from `segment` on.
std::uint32_t Division::above(std::uint32_t& segment, std::uint32_t x) const {
    while (segments_[segment].x1 <= x)
        ++segment;
    return segment;
}

// A marked tile walled along its edge at x ends the run before it; a split tile ends it and stands alone, its
// quarters joined across the half-diagonals, then the edges at y and x, as its own marks allow.
void Division::addMarked(std::uint32_t x, Run& run, bool firstRow, std::uint32_t& up) {
    const std::uint8_t* bits = rowWalls_.data() + static_cast<std::size_t>(x) * 4;
    std::uint32_t tileBits;
    std::memcpy(&tileBits, bits, sizeof tileBits);
    if ((tileBits & 0xF0F0F0F0u) == 0) { // no half-diagonal is walled
        if (bits[3] & edgeBit(3)) {
            closeRun(run, x, firstRow, up);
            run = {x, false};
        }
        runMarked_.push_back(x);
        return;
    }
    closeRun(run, x, firstRow, up);
    rowRepeats_ = false;
    Segment segment{x, x + 1, newNodes(4), true};
    rowNodes_[x] = segment.node * 2 + 1;
    for (std::uint32_t q = 0; q < 4; ++q)
        if (!(bits[q] & diagonalBit(static_cast<int>((q + 1) & 3))))
            unite(segment.node + q, segment.node + ((q + 1) & 3));
    if (!firstRow && !(walledAbove_[x / 64] >> (x % 64) & 1))
        unite(segment.quarter(0), segments_[above(up, x)].south());
    if (x > 0 && !(bits[3] & edgeBit(3))) unite(segment.quarter(3), segments_.back().east());
    segments_.push_back(segment);
    run = {x + 1, true};
}

// Ends the run before tile x1: one set, joined to the segment before it and, where a tile of it is open along its
// edge at y, to each segment above.
[[gnu::always_inline]] inline void Division::closeRun(const Run& run, std::uint32_t x1, bool firstRow,
                                                      std::uint32_t& up) {
    if (run.x0 >= x1) return;
    // A run open along its whole edge at y under a run of the same tiles joins it whole: it takes that run's node
    // instead of a node of its own and a union, as runs between the same walls mostly do.
    std::uint32_t node = 0;
    bool joinedAbove = false;
    const bool walledAbove = !firstRow && anyWalledAbove_ && anySet(walledAbove_, run.x0, x1); // along an edge at y
    if (!firstRow && !walledAbove) {
        const Segment& over = segments_[above(up, run.x0)];
        joinedAbove = over.x0 == run.x0 && over.x1 == x1 && !over.split;
        node = over.node;
    }
    rowRepeats_ = rowRepeats_ && joinedAbove;
    if (!joinedAbove) node = newNodes(1);
    if (run.joinsLeft) unite(node, segments_.back().east());
    segments_.push_back({run.x0, x1, node, false});
    for (std::uint32_t x : runMarked_)
        rowNodes_[x] = node * 2;
    runMarked_.clear();
    if (firstRow || joinedAbove) return;
    for (above(up, run.x0);; ++up) {
        const Segment& over = segments_[up];
        if (!walledAbove || anyClear(walledAbove_, std::max(over.x0, run.x0), std::min(over.x1, x1)))
            unite(node, over.south());
        if (over.x1 >= x1) break;
    }
}

// A region reaches the lot's edge through a quarter on it whose outer edge no wall marks.
void Division::markEdges(std::uint32_t row, bool firstRow, bool lastRow) {
    const Segment* first = segments_.data() + rowStarts_[row];
    const Segment* end = segments_.data() + segments_.size();
    if (firstRow || lastRow)
        for (const Segment* segment = first; segment != end; ++segment) {
            if (firstRow && anyClear(walledAbove_, segment->x0, segment->x1)) edgeNodes_.push_back(segment->quarter(0));
            if (lastRow && anyClear(walledBelow_, segment->x0, segment->x1)) edgeNodes_.push_back(segment->quarter(2));
        }
    if (!(rowWalls_[3] & edgeBit(3))) edgeNodes_.push_back(first->quarter(3));
    if (!(rowWalls_[(sizeX_ - 1) * 4 + 1] & edgeBit(1))) edgeNodes_.push_back(end[-1].quarter(1));
}

// Numbers the sets by their first nodes, counts their quarters and marks those that reach the lot's edge.
void Division::label() {
    for (std::size_t level = 0; level + 1 < levelNodes_.size(); ++level)
        for (std::uint32_t n = levelNodes_[level]; n < levelNodes_[level + 1]; ++n) {
            if (parent_[n] == n) {
                parent_[n] = static_cast<std::uint32_t>(regions_.size());
                regions_.push_back({map_->lowestLevel + static_cast<int>(level), 0, false});
            } else {
                parent_[n] = parent_[parent_[n]];
            }
        }
    // Runs of one set on rows after each other share its node.
    for (const Segment& segment : segments_) {
        if (!segment.split) {
            regions_[parent_[segment.node]].quarterCount += static_cast<int>(segment.x1 - segment.x0) * 4;
            continue;
        }
        for (std::uint32_t q = 0; q < 4; ++q)
            ++regions_[parent_[segment.node + q]].quarterCount;
    }
    for (std::uint32_t node : edgeNodes_)
        regions_[parent_[node]].reachesEdge = true;
}

// Puts the room in each quarter of tiles x0 to x1 - 1 of the row's buffer.
void fillTiles(std::uint32_t* row, std::uint32_t x0, std::uint32_t x1, std::uint32_t room) {
    const std::uint32_t tile[4] = {room, room, room, room};
    for (std::uint32_t* at = row + static_cast<std::size_t>(x0) * 4; x0 < x1; ++x0, at += 4)
        std::memcpy(at, tile, sizeof tile);
}

// Puts a run's room in the row's buffer, which holds the row before: only over the tiles of each segment there, from
// `before` on, that gave some quarter another room.
void Division::writeOverRowBefore(const Segment*& before, const Segment& segment, std::uint32_t room,
                                  const std::vector<std::uint32_t>& winners, std::uint32_t* row) const {
    while (before->x1 <= segment.x0)
        ++before;
    for (const Segment* over = before; over->x0 < segment.x1; ++over) {
        bool same = true;
        for (std::uint32_t q = 0; q < (over->split ? 4u : 1u); ++q)
            same = same && winners[parent_[over->node + q]] == room;
        if (!same) fillTiles(row, std::max(over->x0, segment.x0), std::min(over->x1, segment.x1), room);
        if (over->x1 >= segment.x1) break;
    }
}

// Each quarter gets its region's room, a row at a time: filling the whole map first would cost as much again. The
// row's buffer still holds the row before, which rows inside a room or between rooms mostly repeat, or repeat over
// most of their tiles: only the tiles whose room differs from what lies there are written.
void Division::write(const std::vector<std::uint32_t>& winners) {
    const auto sizeY = static_cast<std::uint32_t>(map_->sizeY);
    std::vector<std::uint32_t>& row = row_;
    row.resize(static_cast<std::size_t>(sizeX_) * 4);
    for (std::uint32_t r = 0, y = 0; r < rows_; ++r, y = y + 1 == sizeY ? 0 : y + 1) {
        if (y == 0 || !repeatsAbove_[r]) {
            const Segment* before = y == 0 ? nullptr : segments_.data() + rowStarts_[r - 1];
            for (std::uint32_t s = rowStarts_[r]; s < rowStarts_[r + 1]; ++s) {
                const Segment& segment = segments_[s];
                if (segment.split) {
                    for (std::uint32_t q = 0; q < 4; ++q)
                        row[segment.x0 * 4 + q] = winners[parent_[segment.node + q]];
                    continue;
                }
                std::uint32_t room = winners[parent_[segment.node]];
                if (before)
                    writeOverRowBefore(before, segment, room, winners, row.data());
                else
                    fillTiles(row.data(), segment.x0, segment.x1, room);
            }
        }
        map_->quarters.insert(map_->quarters.end(), row.begin(), row.end());
    }
}

// Each region takes its most voted number, the smaller on a tie; a region without votes or won by -1 is in no
// room. Regions come in fill order, so a number's record keeps the level of the first region that took it.
void Division::name() {
    // A side of a wall mostly lies in one region: its votes there are counted at once, a run for each side.
    std::uint32_t runRegion[2] = {kUnvisited, kUnvisited}, runVotes[2] = {0, 0};
    std::int32_t runRoom[2] = {0, 0};
    for (const Mark& mark : marks_) {
        int side = mark.onRight ? 1 : 0;
        std::uint32_t id = parent_[mark.node];
        if ((id != runRegion[side] || mark.room != runRoom[side]) && runVotes[side] != 0) {
            tally_.add(runRegion[side], runRoom[side], runVotes[side]);
            runVotes[side] = 0;
        }
        runRegion[side] = id;
        runRoom[side] = mark.room;
        ++runVotes[side];
    }
    for (int side = 0; side < 2; ++side)
        if (runVotes[side] != 0) tally_.add(runRegion[side], runRoom[side], runVotes[side]);
    for (const SpanVotes& votes : spanVotes_)
        tally_.add(parent_[votes.node], votes.room, votes.count);
    std::vector<std::uint32_t>& winners = winners_;
    winners.assign(regions_.size(), RoomMap::kNoRoom);
    winningCounts_.assign(regions_.size(), 0);
    for (const VoteTally::Slot& slot : tally_.slots()) {
        if (slot.region == VoteTally::kNoSlot) continue;
        std::uint32_t& best = winningCounts_[slot.region];
        std::uint32_t& winner = winners[slot.region];
        if (slot.count > best || (slot.count == best && slot.room < static_cast<std::int32_t>(winner))) {
            best = slot.count;
            winner = static_cast<std::uint32_t>(slot.room);
        }
    }
    for (std::size_t id = 0; id < regions_.size(); ++id) {
        if (winners[id] == RoomMap::kNoRoom) continue;
        const Region& facts = regions_[id];
        int number = static_cast<int>(winners[id]);
        auto [entry, made] = map_->rooms.try_emplace(number);
        RoomInfo& info = entry->second;
        if (made) {
            info.number = number;
            info.level = facts.level;
        }
        info.quarterCount += facts.quarterCount;
        if (facts.reachesEdge) info.outside = true;
    }
    write(winners);
}

// The levels the points span, when they fit in the map.
bool takeLevels(RoomMap& map, const wallgraph::WallGraph& graph) {
    auto [lowest, highest] = std::minmax_element(graph.points.begin(), graph.points.end(),
                                                 [](const auto& a, const auto& b) { return a.level < b.level; });
    std::int64_t low = lowest->level, high = highest->level;
    if (low < -kLevelReach || high > kLevelReach || high - low >= RoomMap::kMaxLevels) {
        WRN_WARN_ONCE("rooms: walls spread over more than 16 levels leave the lot without rooms");
        return false;
    }
    map.lowestLevel = static_cast<int>(low);
    map.levelCount = static_cast<int>(high - low + 1);
    return true;
}

// The wall's line when it divides: both points found, finite, near the lot, along an axis or at 45 degrees.
std::optional<WallLine> lineOf(const wallgraph::Wall& wall, const wallgraph::PointIndex& points) {
    const wallgraph::Point* from = points(wall.from);
    const wallgraph::Point* to = points(wall.to);
    if (!from || !to) return std::nullopt;
    if (!finiteWithin(from->x) || !finiteWithin(from->y) || !finiteWithin(to->x) || !finiteWithin(to->y)) {
        WRN_WARN_ONCE("rooms: a wall past 512 tiles or with broken numbers divides no rooms");
        return std::nullopt;
    }
    // Exact for a value finiteWithin passes.
    auto rounded = [](float value) { return static_cast<int>(roundExactHalfAway(value)); };
    WallLine line{from->level,    rounded(from->x), rounded(from->y), rounded(to->x),
                  rounded(to->y), wall.fromValue,   wall.toValue};
    int dx = line.x1 - line.x0, dy = line.y1 - line.y0;
    if (dx == 0 && dy == 0) return std::nullopt;
    if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) return std::nullopt;
    return line;
}

} // namespace

RoomMap::RoomMap(const wallgraph::WallGraph& graph) {
    sizeX = static_cast<std::int32_t>(graph.header[3]);
    sizeY = static_cast<std::int32_t>(graph.header[4]);
    if (sizeX > kMaxSide || sizeY > kMaxSide) {
        WRN_WARN_ONCE("rooms: a lot larger than 256 tiles has no rooms");
        return;
    }
    if (graph.points.empty() || sizeX < 1 || sizeY < 1 || !takeLevels(*this, graph)) return;
    ThreadBuffers<Division> buffers;
    Division& division = buffers.get();
    division.start(*this, static_cast<std::size_t>(levelCount) * sizeY * sizeX * 4);
    wallgraph::PointIndex points(graph);
    for (const wallgraph::Wall& wall : graph.walls)
        if (std::optional<WallLine> line = lineOf(wall, points)) division.addWall(*line);
    division.fill();
    division.name();
}

} // namespace wrn::sim
