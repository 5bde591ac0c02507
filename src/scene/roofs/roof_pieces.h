#pragma once

#include <array>
#include <optional>

// Which piece of a roof pattern's 5 x 5 atlas a triangle of a grid roof shows. A code is two digits: the tens
// digit indexes kAtlasEdges for v and the ones digit for u, so code 10 * 2j + 2i is the cell in column i, row j.
namespace wrn::scene {

// Corner flags of a grid roof's triangle.
inline constexpr int kOnRidge = 1;
inline constexpr int kOnHip = 2;
inline constexpr int kMeetsRoof = 4;

// One triangle kind: 2 x the cell's lattice parity + which of its two triangles.
struct RoofTriangleKind {
    std::array<std::array<int, 2>, 3> corners{}; // (row, column) offsets in the cell
    std::array<int, 2> diagonal{};               // the two corners on the cell's diagonal
    std::array<std::array<int, 3>, 4> offsets{}; // atlas offsets of the corners by slope direction
    bool flat = false;                           // a flat triangle shows its piece rather than the plain cell
    std::array<int, 3> underside{};              // codes over the whole underside picture
};

inline constexpr std::array<RoofTriangleKind, 4> kKinds{{
    {{{{0, 0}, {1, 1}, {1, 0}}}, {0, 1}, {{{11, 0, 10}, {0, 11, 1}, {10, 1, 0}, {1, 10, 11}}}, false, {0, 9, 90}},
    {{{{0, 0}, {0, 1}, {1, 1}}}, {0, 2}, {{{11, 1, 0}, {0, 10, 11}, {10, 11, 1}, {1, 0, 10}}}, false, {9, 99, 90}},
    {{{{0, 0}, {0, 1}, {1, 0}}}, {1, 2}, {{{11, 1, 10}, {0, 10, 1}, {10, 11, 0}, {1, 0, 11}}}, true, {0, 99, 90}},
    {{{{0, 1}, {1, 1}, {1, 0}}}, {0, 2}, {{{1, 0, 10}, {10, 11, 1}, {11, 1, 0}, {0, 10, 11}}}, true, {0, 9, 99}},
}};

// A joint-piece row: f picks the rule; a, b, c name corners or mirror switches as the rule reads them.
struct RoofJointRow {
    int f = 0;
    int a = 0;
    int b = 0;
    int c = 0;
    int m = 0;
};

// By kind and by the direction the triangle's own profile runs downhill.
inline constexpr std::array<std::array<RoofJointRow, 4>, 4> kJointRows{{
    {{{1, 0, 0, 2, 1}, {0, 1, 1, 0, 0}, {0, 0, 0, 1, 0}, {1, 1, 1, 2, 0}}},
    {{{0, 0, 1, 0, 0}, {1, 2, 1, 2, 1}, {1, 0, 0, 1, 0}, {0, 2, 0, 1, 0}}},
    {{{1, 2, 0, 2, 0}, {0, 1, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 2, 1, 0, 0}}},
    {{{0, 2, 0, 1, 0}, {1, 0, 0, 1, 0}, {0, 0, 1, 0, 0}, {1, 2, 1, 2, 1}}},
}};

// Atlas coordinates; cell k spans entries 2k and 2k + 1.
inline constexpr std::array<float, 10> kAtlasEdges{0.0f,         51.0f / 256,  51.0f / 256,  102.0f / 256,
                                                   102.0f / 256, 153.0f / 256, 153.0f / 256, 204.0f / 256,
                                                   204.0f / 256, 255.0f / 256};

inline constexpr int kPlainPiece = 60;
inline constexpr int kRidgePiece = 4;

// Change of a profile value per lattice step toward +column and +row.
struct RoofGradient {
    float x = 0;
    float y = 0;
};

struct PieceInput {
    int kind = 0;
    RoofGradient plain{};       // the straight profile; the same as `own` but for pagoda roofs
    RoofGradient own{};         // the profile drawn
    std::array<int, 3> flags{}; // per corner, kOnRidge, kOnHip, kMeetsRoof
    int otherMeets = 0;         // corners of the cell's other triangle that meet another roof
};

struct PieceChoice {
    int code = kPlainPiece;
    bool mirrored = false;
    bool operator==(const PieceChoice&) const = default;
};

PieceChoice choosePiece(const PieceInput& input);
// 0 rising toward +column, 1 falling toward it, 2 rising toward +row, 3 falling; none for a flat triangle.
std::optional<int> slopeDirection(RoofGradient plain);
// 2 rising toward +column, 8 rising toward +row, 1 and 4 falling, 0 flat: the bits of the ridge and hip codes a
// triangle runs into.
int downhillCode(RoofGradient plain);
// The atlas code of each corner: the piece plus the corner's offset for the slope direction.
std::array<int, 3> cornerCodes(int kind, std::optional<int> direction, PieceChoice piece);
std::array<float, 2> atlasPoint(int code);

} // namespace wrn::scene
