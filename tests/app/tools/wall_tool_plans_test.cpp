/*
 * Checks the wall tool's planning functions as plain arithmetic, with no game, scene or mouse. A
 * start corner and a cursor position go in, and a plan comes out holding the pieces in drawing
 * order, the end corner, a kind number and a diagonal flag. The kinds seen are 0 for a line, 1 for
 * a room, 2 for a diagonal room and 3 for an octagon. Two helpers carry the checks of shape: one
 * demands joined unit steps on the start's level, the other flattens the pieces into a list of
 * corners to compare. Size labels are read back from the same plans.
 */
#include "app/tools/wall_tool_plans.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

namespace app {

// GoogleTest finds this printer by argument-dependent lookup in the namespace of the corner's
// enclosing class, so it has to stay in app. Inside the unnamed namespace below, the lookup would
// miss it and failures would print raw bytes.
void PrintTo(const WallTool::Corner& corner, std::ostream* out) {
    *out << "(" << corner.x << ", " << corner.y << ", " << corner.level << ")";
}

namespace {

using Corner = WallTool::Corner;
using Plan = WallTool::Plan;
using Piece = WallTool::Piece;

// Every piece is one unit step, on the start's level.
void expectUnitPieces(const Plan& plan, const Corner& start, const char* name) {
    for (const Piece& piece : plan.runs) {
        // The larger of the two axis steps must be 1, so a diagonal step such as (0, 0) to (1, 1)
        // counts as one piece, while a piece of no length fails.
        EXPECT_EQ(std::max(std::abs(piece.second.x - piece.first.x), std::abs(piece.second.y - piece.first.y)), 1)
            << name;
        EXPECT_EQ(piece.first.level, start.level) << name;
        EXPECT_EQ(piece.second.level, start.level) << name;
    }
    // Counting from 1 and looking back keeps an empty plan and a single piece out of the loop,
    // with no subtraction from an unsigned zero.
    for (std::size_t i = 1; i < plan.runs.size(); ++i)
        EXPECT_EQ(plan.runs[i].first, plan.runs[i - 1].second) << name << ": the pieces join up";
}

// The corners the pieces pass through, the first piece's start first.
std::vector<Corner> path(const Plan& plan) {
    // Second ends alone are added after the first start, so n joined pieces give n + 1 corners and
    // a closed outline repeats its first corner at the end. A gap between pieces wouldn't show
    // here; expectUnitPieces looks for that.
    std::vector<Corner> corners;
    if (!plan.runs.empty()) corners.push_back(plan.runs.front().first);
    for (const Piece& piece : plan.runs)
        corners.push_back(piece.second);
    return corners;
}

TEST(WallToolModes, ModifiersPickTheMode) {
    struct Row {
        bool control, shift, alt;
        WallTool::Mode mode;
    };
    // The base is a mode that shift alone doesn't give, so rows expecting it show that alt without
    // control, with or without shift, leaves the base mode standing. Control with shift still
    // gives 1; alt must join them to reach 4.
    const WallTool::Mode base = WallTool::kDiagonalRoom;
    for (const Row& row : {Row{true, false, false, 1}, Row{true, true, false, 1}, Row{true, false, true, 3},
                           Row{true, true, true, 4}, Row{false, true, false, 2}, Row{false, true, true, base},
                           Row{false, false, true, base}, Row{false, false, false, base}})
        EXPECT_EQ(WallTool::modeFor(row.control, row.shift, row.alt, base), row.mode)
            << row.control << row.shift << row.alt;
    // Kinds 1 to 3 map to the mode one higher; 0 and the values just outside the range, 4 and -1,
    // fall back to mode 0.
    for (const auto& [kind, mode] : std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}, {0, 0}, {4, 0}, {-1, 0}})
        EXPECT_EQ(WallTool::baseMode(kind), mode) << kind;
}

TEST(WallToolSnap, HalvesGoUp) {
    // Halves go towards the higher number on both sides of zero: 2.5 becomes 3 and -0.5 becomes 0,
    // not -1. The level passes through unchanged.
    EXPECT_EQ(WallTool::snap(2.5f, -0.5f, 1), (Corner{3, 0, 1}));
    EXPECT_EQ(WallTool::snap(-2.6f, 0.49f, 2), (Corner{-3, 0, 2}));
}

TEST(WallToolLine, LinesRunInTheNearestOfEightDirections) {
    const Corner start{0, 0, 2};
    struct Row {
        const char* name;
        float x, y;
        Corner end;
        std::size_t pieces;
        bool diagonal;
    };
    // The border row's y is the tangent of 22.5 degrees, halfway between east and the diagonal,
    // and the tie goes to east. A length of 2.5 gives 2 pieces here, although snap would take 2.5
    // to 3. The last row leans towards the diagonal but rounds to no pieces, and then the diagonal
    // flag stays false.
    for (const Row& row : {
             Row{"east", 3.2f, 0.1f, {3, 0, 2}, 3, false},
             Row{"north-east diagonal", 2, 2, {2, 2, 2}, 2, true},
             Row{"west", -4, 0.3f, {-4, 0, 2}, 4, false},
             Row{"south-west diagonal", -1.1f, -0.9f, {-1, -1, 2}, 1, true},
             Row{"border takes the even direction", 1, 0.41421356f, {1, 0, 2}, 1, false},
             Row{"a half length rounds to even", 2.5f, 0, {2, 0, 2}, 2, false},
             Row{"no move", 0, 0, start, 0, false},
             Row{"short of a half", 0.3f, 0.2f, start, 0, false},
         }) {
        const Plan plan = WallTool::line(start, row.x, row.y);
        EXPECT_EQ(plan.end, row.end) << row.name;
        EXPECT_EQ(plan.runs.size(), row.pieces) << row.name;
        EXPECT_EQ(plan.diagonal, row.diagonal) << row.name;
        EXPECT_EQ(plan.kind, 0) << row.name;
        // A plan without pieces has an empty path, on which back() would be undefined; its end was
        // already compared above.
        if (!plan.runs.empty()) {
            EXPECT_EQ(path(plan).back(), row.end) << row.name;
        }
        expectUnitPieces(plan, start, row.name);
    }
    EXPECT_EQ(WallTool::sizeText(start, WallTool::line(start, 0, 0)), "0 x 0");
    EXPECT_EQ(WallTool::sizeText(start, WallTool::line(start, 3.2f, 0.1f)), "3 x 0");
    // The label counts pieces, not distance, so the diagonal to (2, 2) reads 2.
    EXPECT_EQ(WallTool::sizeText(start, WallTool::line(start, 2, 2)), "2 x 0 (diagonal)");
}

TEST(WallToolRoom, RoomsGoAroundTheRectangle) {
    const Corner start{1, 1, 1};
    const Plan plan = WallTool::room(start, 4, 3);
    EXPECT_EQ(plan.kind, 1);
    EXPECT_FALSE(plan.diagonal);
    EXPECT_EQ(plan.end, (Corner{4, 3, 1}));
    // From (1, 1) to (4, 3) the sides are 3 and 2, so the outline has 2 * (3 + 2) = 10 pieces. The
    // corners at 3, 5 and 8 fix the order: along x first, then y, then back the same way.
    ASSERT_EQ(plan.runs.size(), 10u);
    const std::vector<Corner> corners = path(plan);
    EXPECT_EQ(corners[0], start);
    EXPECT_EQ(corners[3], (Corner{4, 1, 1}));
    EXPECT_EQ(corners[5], (Corner{4, 3, 1}));
    EXPECT_EQ(corners[8], (Corner{1, 3, 1}));
    EXPECT_EQ(corners[10], start);
    expectUnitPieces(plan, start, "room");
    EXPECT_EQ(WallTool::sizeText(start, plan), "3 x 2");

    // The cursor's 1.2 snaps to the start's y of 1, leaving a rectangle of no depth. It must
    // become one run of 3 pieces, as going round it would lay each piece twice.
    const Plan flat = WallTool::room(start, 4, 1.2f);
    EXPECT_EQ(flat.kind, 0) << "a side of no length is a line";
    EXPECT_EQ(flat.runs.size(), 3u);
    EXPECT_EQ(WallTool::sizeText(start, flat), "3 x 0");
    EXPECT_TRUE(WallTool::room(start, 1, 1).runs.empty());
}

TEST(WallToolDiagonal, TheCursorsTriangleNamesTheReachableCorner) {
    struct Row {
        const char* name;
        Corner start;
        float x, y;
        Corner end;
    };
    // Diagonal steps keep x + y even or odd as it was at the start, so just one end of a tile edge
    // can be reached. At (2.1, 3.5) the nearest edge joins (2, 3) and (2, 4): the even start (0,
    // 0) gets (2, 4), the odd start (1, 0) gets (2, 3).
    for (const Row& row : {
             Row{"low-x edge, even start", {0, 0, 1}, 2.1f, 3.5f, {2, 4, 1}},
             Row{"low-x edge, odd start", {1, 0, 1}, 2.1f, 3.5f, {2, 3, 1}},
             Row{"high-y edge", {0, 0, 1}, 2.5f, 3.9f, {2, 4, 1}},
             Row{"high-x edge", {0, 0, 1}, 2.9f, 3.5f, {3, 3, 1}},
             Row{"low-y edge", {1, 0, 1}, 2.5f, 3.1f, {2, 3, 1}},
             Row{"centre counts as the high-y edge", {1, 0, 1}, 2.5f, 3.5f, {3, 4, 1}},
         }) {
        EXPECT_EQ(WallTool::diagonalEnd(row.start, row.x, row.y), row.end) << row.name;
    }
}

TEST(WallToolDiagonal, DiagonalRoomsAreTurnedRectangles) {
    const Corner start{0, 0, 1};
    const Plan plan = WallTool::diagonalRoom(start, 2, 0);
    EXPECT_EQ(plan.kind, 2);
    EXPECT_TRUE(plan.diagonal);
    EXPECT_EQ(plan.end, (Corner{2, 0, 1}));
    EXPECT_EQ(path(plan), (std::vector<Corner>{start, {1, 1, 1}, {2, 0, 1}, {1, -1, 1}, start}));
    expectUnitPieces(plan, start, "diagonal room");
    EXPECT_EQ(WallTool::sizeText(start, plan), "1 x 1 (diagonal)");

    // The cursor lies on the edge from (3, 1) to (3, 2), and the even start picks (3, 1). That
    // offset splits into (3 + 1) / 2 = 2 steps along (1, 1) and (3 - 1) / 2 = 1 step along (1,
    // -1), which gives the 2 x 1 label.
    const Plan wider = WallTool::diagonalRoom(start, 3, 1.2f);
    EXPECT_EQ(wider.end, (Corner{3, 1, 1}));
    EXPECT_EQ(path(wider), (std::vector<Corner>{start, {1, 1, 1}, {2, 2, 1}, {3, 1, 1}, {2, 0, 1}, {1, -1, 1}, start}));
    EXPECT_EQ(WallTool::sizeText(start, wider), "2 x 1 (diagonal)");

    const Plan onDiagonal = WallTool::diagonalRoom(start, 2.1f, 2.2f);
    EXPECT_EQ(onDiagonal, WallTool::line(start, 2.1f, 2.2f)) << "a corner on a diagonal gives the line";
    EXPECT_EQ(onDiagonal.kind, 0);
    EXPECT_TRUE(onDiagonal.diagonal);
}

TEST(WallToolOctagon, EightSidesInsideASquare) {
    // The start lies inside the octagon and is not on its outline, so expectUnitPieces takes
    // nothing but the level from it.
    const Corner start{0, 0, 1};
    const Plan plan = WallTool::octagonRoom(start, 3, 0);
    EXPECT_EQ(plan.kind, 3);
    EXPECT_FALSE(plan.diagonal);
    EXPECT_EQ(plan.end, (Corner{-2, 2, 1}));
    ASSERT_EQ(plan.runs.size(), 8u);
    EXPECT_EQ(
        path(plan),
        (std::vector<Corner>{
            {0, -1, 1}, {1, 0, 1}, {1, 1, 1}, {0, 2, 1}, {-1, 2, 1}, {-2, 1, 1}, {-2, 0, 1}, {-1, -1, 1}, {0, -1, 1}}));
    expectUnitPieces(plan, start, "octagon");
    // Odd turns give the plan of turn 0, so the distinct orientations come from even turns.
    for (int turn : {1, 3, 5, 7})
        EXPECT_EQ(WallTool::octagonRoom(start, 3, turn), plan) << turn;

    const Corner elsewhere{5, 7, 2};
    for (int size : {3, 4, 6, 7})
        for (int turn : {0, 2, 4, 6}) {
            const Plan octagon = WallTool::octagonRoom(elsewhere, size, turn);
            // Each corner of the square is cut by a third of its side, rounded down, and the
            // straight sides take what is left. Size 7 cuts 2 and leaves 3, so 4 * 2 + 4 * 3 = 20
            // pieces; size 4 cuts 1 and leaves 2, so 12.
            const int third = size / 3;
            EXPECT_EQ(octagon.runs.size(), static_cast<std::size_t>(4 * third + 4 * (size - 2 * third)))
                << size << " " << turn;
            EXPECT_EQ(path(octagon).front(), path(octagon).back()) << size << " " << turn << ": closed";
            expectUnitPieces(octagon, elsewhere, "octagon");
        }
    EXPECT_EQ(WallTool::octagonRoom(start, 4, 2).end, (Corner{-2, -2, 1}));
}

} // namespace
} // namespace app
