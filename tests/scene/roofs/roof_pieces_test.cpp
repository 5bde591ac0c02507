/*
 * Checks how a roof triangle gets its texture: choosePiece turns the triangle's kind, slopes,
 * corner flags and otherMeets count into a piece code with a mirror flag, cornerCodes spreads that
 * code over the three corners, and atlasPoint turns a code into texture coordinates. The lookup
 * tables are pinned number by number, the small functions are tried alone, and the choice of piece
 * runs through named cases grouped by how many corners lie on a hip. The tests share no state and
 * can run in any order.
 */
#include "scene/roofs/roof_pieces.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::scene {
namespace {

// The flags are bits and combine with |, so H | M is a corner that is both on a hip and met by a
// roof.
constexpr int H = kOnHip;
constexpr int M = kMeetsRoof;
constexpr int R = kOnRidge;

// Kinds 0 and 1 are the halves of a cell cut from (0, 0) to (1, 1), kinds 2 and 3 the halves of
// one cut from (0, 1) to (1, 0). Offsets and underside codes are listed in the order of the
// corners, so reordering one list means reordering the others.
TEST(RoofPieces, TriangleKindsAreTheFixedRows) {
    struct Row {
        std::array<std::array<int, 2>, 3> corners;
        // Positions within corners of the two ends of the cut: kind 2 has {1, 2}, which are (0, 1)
        // and (1, 0).
        std::array<int, 2> diagonal;
        // One row for each slope direction, holding one code step for each corner.
        std::array<std::array<int, 3>, 4> offsets;
        bool flat;
        std::array<int, 3> underside;
    };
    const std::array<Row, 4> rows{{
        {{{{0, 0}, {1, 1}, {1, 0}}}, {0, 1}, {{{11, 0, 10}, {0, 11, 1}, {10, 1, 0}, {1, 10, 11}}}, false, {0, 9, 90}},
        {{{{0, 0}, {0, 1}, {1, 1}}}, {0, 2}, {{{11, 1, 0}, {0, 10, 11}, {10, 11, 1}, {1, 0, 10}}}, false, {9, 99, 90}},
        {{{{0, 0}, {0, 1}, {1, 0}}}, {1, 2}, {{{11, 1, 10}, {0, 10, 1}, {10, 11, 0}, {1, 0, 11}}}, true, {0, 99, 90}},
        {{{{0, 1}, {1, 1}, {1, 0}}}, {0, 2}, {{{1, 0, 10}, {10, 11, 1}, {11, 1, 0}, {0, 10, 11}}}, true, {0, 9, 99}},
    }};
    for (std::size_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(kKinds[kind].corners, rows[kind].corners);
        EXPECT_EQ(kKinds[kind].diagonal, rows[kind].diagonal);
        EXPECT_EQ(kKinds[kind].offsets, rows[kind].offsets);
        EXPECT_EQ(kKinds[kind].flat, rows[kind].flat);
        EXPECT_EQ(kKinds[kind].underside, rows[kind].underside);
    }
}

TEST(RoofPieces, JointRowsAreTheFixedRows) {
    const int rows[4][4][5] = {
        {{1, 0, 0, 2, 1}, {0, 1, 1, 0, 0}, {0, 0, 0, 1, 0}, {1, 1, 1, 2, 0}},
        {{0, 0, 1, 0, 0}, {1, 2, 1, 2, 1}, {1, 0, 0, 1, 0}, {0, 2, 0, 1, 0}},
        {{1, 2, 0, 2, 0}, {0, 1, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 2, 1, 0, 0}},
        {{0, 2, 0, 1, 0}, {1, 0, 0, 1, 0}, {0, 0, 1, 0, 0}, {1, 2, 1, 2, 1}},
    };
    for (std::size_t kind = 0; kind < 4; ++kind)
        for (std::size_t direction = 0; direction < 4; ++direction) {
            // The second index is the number slopeDirection returns, so the order of the rows is
            // tied to that function: direction 1, falling toward +x, reads the second row of its
            // kind.
            const RoofJointRow& row = kJointRows[kind][direction];
            const int* expected = rows[kind][direction];
            EXPECT_EQ((std::array<int, 5>{row.f, row.a, row.b, row.c, row.m}),
                      (std::array<int, 5>{expected[0], expected[1], expected[2], expected[3], expected[4]}))
                << "kind " << kind << " direction " << direction;
        }
}

// The entries go in pairs, the near and far edge of one of five cells, so the far edge of one
// equals the near edge of the next. Five cells of 51 texels fill 255 of 256, which is why the last
// edge is 255 / 256 and not 1. Dividing by 256 is exact in binary, so no tolerance is needed.
TEST(RoofPieces, AtlasEdgesStepByFiftyOneTexels) {
    const std::array<float, 10> expected{0, 51, 51, 102, 102, 153, 153, 204, 204, 255};
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(kAtlasEdges[i], expected[i] / 256) << i;
}

TEST(RoofPieces, ACodeNamesItsCellByTensForVAndOnesForU) {
    // 10 x 2j + 2i is column i, row j; its far corner is the code + 11.
    EXPECT_EQ(atlasPoint(0), (std::array<float, 2>{0, 0}));
    // Column 1, row 3 is code 62: the ones digit 2 picks the edge at 51 and the tens digit 6 the
    // edge at 153.
    EXPECT_EQ(atlasPoint(10 * 2 * 3 + 2 * 1), (std::array<float, 2>{51.0f / 256, 153.0f / 256}));
    // Code 71 has odd digits, which pick far edges: 1 gives 51 and 7 gives 204.
    EXPECT_EQ(atlasPoint(60 + 11), (std::array<float, 2>{51.0f / 256, 204.0f / 256}));
    EXPECT_EQ(atlasPoint(99), (std::array<float, 2>{255.0f / 256, 255.0f / 256}));
}

// A corner's code is the piece code plus its offset. Mirroring swaps 0 and 1 in the offset's ones
// digit and leaves the tens alone, so the picture flips in u only: 60 with offsets 11, 0, 10 gives
// 71, 60, 70, and mirrored 70, 61, 71.
TEST(RoofPieces, CornersTakeTheOffsetsOfTheirSlopeAndMirrorSwapsThem) {
    // Kind 0 rising toward +column: 11, 0, 10; mirrored 10, 1, 11.
    EXPECT_EQ(cornerCodes(0, 0, {60, false}), (std::array<int, 3>{71, 60, 70}));
    EXPECT_EQ(cornerCodes(0, 0, {60, true}), (std::array<int, 3>{70, 61, 71}));
    // Kind 3 falling toward +row: 0, 10, 11; mirrored 1, 11, 10.
    EXPECT_EQ(cornerCodes(3, 3, {24, false}), (std::array<int, 3>{24, 34, 35}));
    EXPECT_EQ(cornerCodes(3, 3, {24, true}), (std::array<int, 3>{25, 35, 34}));
    // A flat triangle shows the piece itself only on the kinds whose flat flag is set.
    EXPECT_EQ(cornerCodes(0, std::nullopt, {44, false}), (std::array<int, 3>{60, 60, 60}));
    EXPECT_EQ(cornerCodes(1, std::nullopt, {44, false}), (std::array<int, 3>{60, 60, 60}));
    // No offsets are added on a flat triangle, so its three corners share one texture point and
    // the mirror flag has no effect. Kinds 0 and 1 put 60 in place of whatever piece was passed
    // in.
    EXPECT_EQ(cornerCodes(2, std::nullopt, {44, false}), (std::array<int, 3>{44, 44, 44}));
    EXPECT_EQ(cornerCodes(3, std::nullopt, {4, true}), (std::array<int, 3>{4, 4, 4}));
}

// The two functions test in different orders. Gradient (-0.5, 0.5) has direction 1, because x is
// settled before y, but downhill code 8, because rising along y is tested before falling along x.
// A part of 0.5 counts as a slope and 0.1 as level.
TEST(RoofPieces, SlopeDirectionAndDownhillCodeTestTheirAxesInOrder) {
    struct Case {
        RoofGradient plain;
        std::optional<int> direction;
        // 1 and 2 mean downhill toward +x and -x, 4 and 8 toward +y and -y, and 0 means flat.
        int downhill;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, 0, 2}, {{0.5f, -0.5f}, 0, 2}, {{-0.5f, 0.5f}, 1, 8},           {{-0.5f, 0}, 1, 1},
        {{0, 0.5f}, 2, 8},    {{0.1f, -0.5f}, 3, 4}, {{0.1f, 0.1f}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plain.x << ", " << c.plain.y);
        EXPECT_EQ(slopeDirection(c.plain), c.direction);
        EXPECT_EQ(downhillCode(c.plain), c.downhill);
    }
}

// A triangle given by the downhill vector of its straight profile, the own profile the same.
PieceInput triangle(int kind, float downX, float downY, std::array<int, 3> flags, int otherMeets = 0) {
    // The input holds gradients, which point uphill, hence the minus signs: a triangle falling to
    // +x has downX = 1 and a gradient of -1 along x.
    return {kind, {-downX, -downY}, {-downX, -downY}, flags, otherMeets};
}

struct PieceCase {
    std::string name;
    PieceInput input;
    PieceChoice expected;
};

// Code and mirror flag are checked apart and without stopping, so one run names each failing case
// and shows which half is wrong.
void expectPieces(const std::vector<PieceCase>& cases) {
    for (const PieceCase& c : cases) {
        const PieceChoice got = choosePiece(c.input);
        EXPECT_EQ(got.code, c.expected.code) << c.name;
        EXPECT_EQ(got.mirrored, c.expected.mirrored) << c.name;
    }
}

// Each input has H on exactly one corner. In the names, "met" is an M flag on this triangle and
// "beside" gives otherMeets. The last three cases repeat earlier ones with R added: the code moves
// from 40 to 42, 62 to 64 and 24 to 86, while the mirroring stays.
TEST(RoofPieces, OneOnHipFollowsEveryRowOfItsTable) {
    expectPieces({
        {"kind 0, rising to +y, both diagonal corners met", triangle(0, 0, -1, {M, H | M, 0}), {40, true}},
        {"kind 0, level across, falling to +y, c1 and c2 met", triangle(0, 0, 1, {H, M, M}), {24, true}},
        {"kind 0, falling to +x, one met at c1 beside one", triangle(0, 1, 0, {H, M, 0}, 1), {62, false}},
        {"kind 0, rising to +x, c0 and c2 met", triangle(0, -1, 0, {M, H, M}), {24, false}},
        {"kind 1, rising to +y, one met at c0 beside one", triangle(1, 0, -1, {M, H, 0}, 1), {62, true}},
        {"kind 1, rising to +x, one met at c0 beside two", triangle(1, -1, 0, {M, 0, H}, 2), {24, false}},
        {"kind 1, falling to +y, no hip at c0, on the ridge", triangle(1, 0, 1, {0, H, R}), {66, false}},
        {"kind 1, falling to +x, nothing met", triangle(1, 1, 0, {H, 0, 0}), {2, false}},
        {"kind 2, rising to +y, one met at c1 beside one", triangle(2, 0, -1, {H, M, 0}, 1), {62, false}},
        {"kind 2, rising to +x, c0 and c2 met", triangle(2, -1, 0, {M, H, M}), {24, true}},
        {"kind 2, falling to +x, no hip at c2, c2 met beside one", triangle(2, 1, 0, {H, 0, M}, 1), {62, false}},
        {"kind 2, falling to +y, no hip at c1", triangle(2, 0, 1, {H, 0, 0}), {2, true}},
        {"kind 3, rising to +y, both diagonal corners met", triangle(3, 0, -1, {M, H, M}), {40, false}},
        {"kind 3, rising to +x, one met at c2 beside two", triangle(3, -1, 0, {H, 0, M}, 2), {24, true}},
        {"kind 3, falling to +x, nothing met", triangle(3, 1, 0, {H, 0, 0}), {2, true}},
        {"kind 3, flat", triangle(3, 0, 0, {0, H, 0}), {2, false}},
        {"kind 0, rising to +y, both diagonal met, on the ridge", triangle(0, 0, -1, {M | R, H | M, 0}), {42, true}},
        {"kind 2, rising to +y, beside one, on the ridge", triangle(2, 0, -1, {H, M | R, 0}, 1), {64, false}},
        {"kind 3, rising to +x, beside two, on the ridge", triangle(3, -1, 0, {H, R, M}, 2), {86, true}},
    });
}

// H sits on c0 and c1 throughout, so the kind, the slope and the M flags decide. For kind 0 rising
// to +x, M on c0 alone gives 8, adding c1 gives 82, and adding c2 instead gives a mirrored 44. The
// same flags can mean different pieces: with nothing met, kind 0 takes 82 rising to +x but 0
// falling to +y.
TEST(RoofPieces, TwoOnHipTakesEveryBranch) {
    expectPieces({
        {"kind 0, rising to +x, c0 and c2 met", triangle(0, -1, 0, {H | M, H, M}), {44, true}},
        {"kind 0, rising to +x, c0 and c1 met", triangle(0, -1, 0, {H | M, H | M, 0}), {82, false}},
        {"kind 0, rising to +x, c0 met", triangle(0, -1, 0, {H | M, H, 0}), {8, false}},
        {"kind 0, rising to +x, nothing met", triangle(0, -1, 0, {H, H, 0}), {82, false}},
        {"kind 0, falling to +y, c1 met", triangle(0, 0, 1, {H, H | M, 0}), {8, true}},
        {"kind 0, falling to +y, c1 and c2 met", triangle(0, 0, 1, {H, H | M, M}), {44, false}},
        {"kind 0, falling to +y, nothing met", triangle(0, 0, 1, {H, H, 0}), {0, false}},
        {"kind 1, rising to +y, c0 met", triangle(1, 0, -1, {H | M, H, 0}), {8, true}},
        {"kind 1, rising to +y, c0 and c1 met", triangle(1, 0, -1, {H | M, H | M, 0}), {44, false}},
        {"kind 1, falling to +x, c1 and c2 met", triangle(1, 1, 0, {H, H | M, M}), {44, true}},
        {"kind 1, falling to +x, c0 and c1 met", triangle(1, 1, 0, {H | M, H | M, 0}), {82, false}},
        {"kind 1, falling to +x, c2 met", triangle(1, 1, 0, {H, H, M}), {8, false}},
        {"kind 1, flat", triangle(1, 0, 0, {H, H, M}), {0, false}},
        {"kind 3, falling to +x, c0 met", triangle(3, 1, 0, {H | M, H, 0}), {8, true}},
        {"kind 3, falling to +y, c1 and c2 met", triangle(3, 0, 1, {H, H | M, M}), {44, true}},
        {"kind 3, falling to +y, c2 met", triangle(3, 0, 1, {H, H, M}), {8, false}},
        {"kind 3, rising to +y, which kind 1 would take", triangle(3, 0, -1, {H | M, H, 0}), {0, false}},
        {"kind 2, rising to +y, c0 and c1 met", triangle(2, 0, -1, {H | M, H | M, 0}), {44, true}},
        {"kind 2, rising to +y, c1 met", triangle(2, 0, -1, {H, H | M, 0}), {8, false}},
        {"kind 2, rising to +y, nothing met", triangle(2, 0, -1, {H, H, 0}), {82, false}},
        {"kind 2, rising to +x, c2 met", triangle(2, -1, 0, {H, H, M}), {8, true}},
        {"kind 2, rising to +x, c0 and c2 met", triangle(2, -1, 0, {H | M, H, M}), {44, false}},
        {"kind 2, rising to +x, nothing met", triangle(2, -1, 0, {H, H, 0}), {0, false}},
    });
}

// With H on no corner or on all three, a joint piece can replace the base piece; without hips that
// base is 60, or 4 with a ridge corner, and it stays when the met corners do not fit the row. The
// count beside matters too: for f 0 the same flags give a mirrored 20 beside one and 46 beside
// two. The f 0 cases set R on two corners to turn 20 into 26, the f 1 case on one.
TEST(RoofPieces, JointPiecesTakeEveryBranchOfBothRules) {
    // Kind 0 downhill toward +x reads row (0, 1, 1, 0, 0); toward -y (0, 0, 0, 1, 0); toward -x (1, 0, 0, 2, 1).
    expectPieces({
        {"f 0, one met at a beside two, two ridge corners", triangle(0, 1, 0, {R, R | M, 0}, 2), {6, false}},
        {"f 0, one met at a beside two", triangle(0, 1, 0, {0, M, 0}, 2), {46, false}},
        {"f 0, one met at a, mirrored by b", triangle(0, 1, 0, {0, M, 0}, 1), {20, true}},
        {"f 0, one met at a, two ridge corners", triangle(0, 1, 0, {R, R | M, 0}, 1), {26, true}},
        {"f 0, one met elsewhere: the plain piece stays", triangle(0, 1, 0, {M, 0, 0}, 1), {60, false}},
        {"f 0, one met elsewhere: the ridge piece stays", triangle(0, 1, 0, {M, 0, R}, 1), {4, false}},
        {"f 0, both diagonal corners met", triangle(0, 1, 0, {M, M, 0}), {22, false}},
        {"f 0, both diagonal met, mirrored by c, two ridge corners", triangle(0, 0, -1, {R | M, R | M, 0}), {42, true}},
        {"f 0, two met off the diagonal", triangle(0, 1, 0, {M, 0, M}), {60, false}},
        {"f 1, one met at a beside one, one ridge corner", triangle(0, -1, 0, {M, R, 0}, 1), {26, true}},
        {"f 1, one met at a beside one", triangle(0, -1, 0, {M, 0, 0}, 1), {20, true}},
        {"f 1, b and c met, one ridge corner", triangle(0, -1, 0, {M, R, M}), {6, false}},
        {"f 1, b and c met", triangle(0, -1, 0, {M, 0, M}), {46, false}},
        {"f 1, one met at a beside two: stays", triangle(0, -1, 0, {M, 0, 0}, 2), {60, false}},
        {"f 1, a and b met but not c: stays", triangle(0, -1, 0, {M, M, R}), {4, false}},
        {"three met: no joint piece", triangle(0, -1, 0, {M, M, M}), {60, false}},
        {"flat: no joint piece", triangle(0, 0, 0, {M, 0, 0}, 1), {60, false}},
        {"all three on hips take a joint piece too", triangle(0, -1, 0, {H | M, H, H}, 1), {20, true}},
    });
}

TEST(RoofPieces, JointPiecesFollowTheDrawnProfileNotTheStraightOne) {
    // A pagoda triangle whose straight profile falls toward +x but whose curve falls toward -x reads kind 0's
    // direction 0 row (f 1, a 0, m 1).
    PieceInput input = triangle(0, 1, 0, {M, 0, 0}, 1);
    // Rising along x means falling toward -x, against the straight profile. By the straight
    // profile's row a meeting at c0 alone would leave 60, so getting 20 shows which profile is
    // read.
    input.own = {1, 0};
    EXPECT_EQ(choosePiece(input), (PieceChoice{20, true}));
    // Both parts are small enough to count as level, so the drawn triangle is flat and takes no
    // joint piece although its straight profile still falls.
    input.own = {0.05f, 0.05f};
    EXPECT_EQ(choosePiece(input), (PieceChoice{60, false}));
}

} // namespace
} // namespace wrn::scene
