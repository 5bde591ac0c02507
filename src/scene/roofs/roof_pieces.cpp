/*
 * Chooses the atlas piece for a triangle of a grid roof and turns it into texture coordinates.
 * choosePiece sorts by how many corners lie on a hip: two and one have their own decision trees,
 * and other counts take the plain or ridge piece, which a joint with another roof may replace.
 * cornerCodes then adds an offset per corner for the slope direction, and atlasPoint looks up the
 * resulting digits. The direction numbers index the tables in the header, so they must keep their
 * meaning in both places.
 */
#include "scene/roofs/roof_pieces.h"

namespace wrn::scene {

namespace {

// Gradients from -0.1 to 0.1 count as level.
constexpr float kSteep = 0.1f;

// Holds a reference to the input, so it must not outlive it. The gradient is negated: positive gx
// means the roof falls toward +column.
struct Triangle {
    const PieceInput& in;
    float gx; // the downhill vector of the straight profile
    float gy;

    bool meets(int corner) const { return (in.flags[std::size_t(corner)] & kMeetsRoof) != 0; }
    bool hip(int corner) const { return (in.flags[std::size_t(corner)] & kOnHip) != 0; }
    int count(int flag) const {
        int n = 0;
        for (int f : in.flags)
            n += (f & flag) != 0 ? 1 : 0;
        return n;
    }
    int n() const { return count(kMeetsRoof); }
    int ridges() const { return count(kOnRidge); }
    int s() const { return in.otherMeets; }
    // Needs two met corners, so it can't hold when n() is 1.
    bool d() const {
        const auto& diagonal = kKinds[std::size_t(in.kind)].diagonal;
        return meets(diagonal[0]) && meets(diagonal[1]);
    }
};

// Codes 0 and 82 are the fallbacks; 8 stands in when one particular corner meets another roof and
// 44 when a particular pair does. Three met corners match neither and keep the fallback.
PieceChoice twoOnHip(const Triangle& t) {
    const int n = t.n();
    auto pick = [](int code, bool mirrored = false) { return PieceChoice{code, mirrored}; };
    // The outcomes kinds 1 and 3 share, the downhill side toward -row or +column first.
    auto towardLow = [&]() -> PieceChoice {
        if (n == 1 && t.meets(0)) return pick(8, true);
        if (n == 2 && t.meets(0) && t.meets(1)) return pick(44);
        return pick(0);
    };
    auto towardHigh = [&]() -> PieceChoice {
        if (n == 2) return t.meets(1) && t.meets(2) ? pick(44, true) : pick(82);
        return n == 1 && t.meets(2) ? pick(8) : pick(82);
    };
    switch (t.in.kind) {
    case 0:
        // The order of the tests matters when both gradients are steep: the first match wins, and
        // it differs from kind to kind.
        if (t.gx < -kSteep) {
            if (n == 2) return t.meets(0) && t.meets(2) ? pick(44, true) : pick(82);
            return n == 1 && t.meets(0) ? pick(8) : pick(82);
        }
        if (t.gy > kSteep) {
            if (n == 1 && t.meets(1)) return pick(8, true);
            if (n == 2 && t.meets(1) && t.meets(2)) return pick(44);
        }
        return pick(0);
    case 1:
        if (t.gy < -kSteep) return towardLow();
        if (t.gx > kSteep) return towardHigh();
        return pick(0);
    case 3:
        if (t.gx > kSteep) return towardLow();
        if (t.gy > kSteep) return towardHigh();
        return pick(0);
    default:
        if (t.gy < -kSteep) {
            if (n == 2 && t.meets(0) && t.meets(1)) return pick(44, true);
            return n == 1 && t.meets(1) ? pick(8) : pick(82);
        }
        if (t.gx < -kSteep) {
            if (n == 1 && t.meets(2)) return pick(8, true);
            if (n == 2 && t.meets(0) && t.meets(2)) return pick(44);
        }
        return pick(0);
    }
}

// The one-on-hip outcomes: B the plain hip piece, P and Q the pieces beside a joint, R both diagonal corners met.
struct HipPieces {
    const Triangle& t;
    int b;
    int p;
    int q;
    int r;

    PieceChoice is(int code, bool mirrored) const { return {code, mirrored}; }
    // d: R; n != 1: B; n = 1: P when s = 2 and the corner meets, Q when s = 1 and it meets, else B.
    PieceChoice beside(int corner, bool mirrored) const {
        // Tested first because it implies at least two met corners, which the single-corner rule
        // below would pass over.
        if (t.d()) return is(r, mirrored);
        if (t.n() == 1 && t.meets(corner)) {
            if (t.s() == 2) return is(p, mirrored);
            if (t.s() == 1) return is(q, mirrored);
        }
        return is(b, mirrored);
    }
    // n = 2: P when both corners meet, else B; n = 1, s = 1: Q when `one` meets, else B; otherwise B.
    PieceChoice paired(int first, int second, int one, bool mirrored) const {
        if (t.n() == 2) return is(t.meets(first) && t.meets(second) ? p : b, mirrored);
        if (t.n() == 1 && t.s() == 1) return is(t.meets(one) ? q : b, mirrored);
        return is(b, mirrored);
    }
};

PieceChoice oneOnHip(const Triangle& t) {
    const bool ridge = t.ridges() > 0;
    // A corner on the ridge switches the whole set to its ridge versions, so the trees below
    // needn't ask about ridges again. Without one, a single met corner gives 24 or 62 in place of
    // 2, depending on the other triangle.
    const HipPieces h{t, ridge ? 66 : 2, ridge ? 86 : 24, ridge ? 64 : 62, ridge ? 42 : 40};
    constexpr bool kStar = true;
    const bool level = t.gx >= -kSteep && t.gx <= kSteep;
    switch (t.in.kind) {
    case 0:
        if (t.gy < -kSteep) return t.hip(1) ? h.beside(0, kStar) : h.is(h.b, false);
        if (level) return t.gy <= kSteep ? h.is(h.b, false) : h.paired(1, 2, 1, kStar);
        if (t.gx > kSteep) return t.hip(0) ? h.beside(1, false) : h.is(h.b, kStar);
        // Reached when gx is below -kSteep, the level and positive cases having returned above.
        return h.paired(0, 2, 0, false);
    case 1:
        if (t.gy < -kSteep) return h.paired(0, 1, 0, kStar);
        if (t.gx < -kSteep) return h.beside(0, false);
        if (level) {
            if (t.gy <= kSteep || !t.hip(0)) return h.is(h.b, false);
            return h.beside(2, kStar);
        }
        // What is left here is gx above kSteep.
        return h.paired(1, 2, 2, false);
    case 2:
        if (t.gy < -kSteep) return h.paired(0, 1, 1, false);
        if (t.gx < -kSteep) return h.paired(0, 2, 2, kStar);
        if (t.gx > kSteep) {
            if (t.hip(2)) return h.beside(1, kStar);
            // Accepts either of two corners, which neither beside nor paired can express.
            const bool joint = t.n() == 1 && t.s() == 1 && (t.meets(1) || t.meets(2));
            return h.is(joint ? h.q : h.b, false);
        }
        if (t.gy <= kSteep) return h.is(h.b, false);
        return t.hip(1) ? h.beside(2, false) : h.is(h.b, kStar);
    default:
        if (t.gy < -kSteep) return h.beside(0, false);
        if (t.gx < -kSteep) return t.hip(0) ? h.beside(2, kStar) : h.is(h.b, false);
        if (t.gx > kSteep) return h.paired(0, 1, 0, kStar);
        if (t.gy <= kSteep) return h.is(h.b, false);
        return h.paired(1, 2, 2, false);
    }
}

// The direction the triangle's own profile runs downhill; none for a flat one.
std::optional<int> downhillDirection(RoofGradient own) {
    if (-own.x < -kSteep) return 0;
    if (-own.x > kSteep) return 1;
    if (-own.y < -kSteep) return 2;
    if (-own.y > kSteep) return 3;
    return std::nullopt;
}

// Where the triangle meets one or two other roofs, a piece that carries the joint on.
PieceChoice jointPiece(const Triangle& t, PieceChoice piece) {
    const std::optional<int> direction = downhillDirection(t.in.own);
    // A level profile has no row in the joint table, so the piece stays as it was.
    if (!direction) return piece;
    const RoofJointRow& row = kJointRows[std::size_t(t.in.kind)][std::size_t(*direction)];
    const int n = t.n();
    const int r = t.ridges();
    // In these rows a is a corner, while b and c are mirror switches for the one-corner and the
    // diagonal piece. Kind 0 in direction 1 has a = 1 and b = 1, so corner 1 meeting alone gives
    // 20 mirrored, or 46 if two corners of the other triangle meet.
    if (row.f == 0) {
        if (n == 1 && !t.d()) {
            if (t.s() == 2 && t.meets(row.a)) return {r == 2 ? 6 : 46, false};
            if (t.meets(row.a)) return {r == 2 ? 26 : 20, row.b != 0};
            return piece;
        }
        if ((n == 1 || n == 2) && t.d()) return {r == 2 ? 42 : 22, row.c != 0};
        return piece;
    }
    // In these rows a, b and c are corners and m is the mirror switch. Kind 0 in direction 0 gives
    // 20 mirrored for corner 0 alone, and 46 for corners 0 and 2. The ridge versions need exactly
    // one ridge corner here, against two above.
    if (n == 1 && t.s() == 1 && t.meets(row.a)) return {r == 1 ? 26 : 20, row.m != 0};
    if (n == 2 && t.meets(row.b) && t.meets(row.c)) return {r == 1 ? 6 : 46, false};
    return piece;
}

// Flips the ones digit, which selects u, and leaves the tens digit for v alone, so the piece is
// mirrored left to right. Offsets are 0, 1, 10 or 11; the default case serves 11.
int swapMirrored(int offset) {
    switch (offset) {
    case 0:
        return 1;
    case 1:
        return 0;
    case 10:
        return 11;
    default:
        return 10;
    }
}

} // namespace

PieceChoice choosePiece(const PieceInput& input) {
    const Triangle t{input, -input.plain.x, -input.plain.y};
    const int hips = t.count(kOnHip);
    if (hips == 2) return twoOnHip(t);
    if (hips == 1) return oneOnHip(t);
    const PieceChoice plain{t.ridges() > 0 ? kRidgePiece : kPlainPiece, false};
    const int n = t.n();
    // Three met corners keep the plain piece, as none do.
    return n == 1 || n == 2 ? jointPiece(t, plain) : plain;
}

std::optional<int> slopeDirection(RoofGradient plain) {
    if (plain.x > kSteep) return 0;
    if (plain.x < -kSteep) return 1;
    if (plain.y > kSteep) return 2;
    if (plain.y < -kSteep) return 3;
    return std::nullopt;
}

// Tests +row before -column, unlike slopeDirection: a gradient of (-0.5, 0.5) gives 8 here but
// direction 1 there.
int downhillCode(RoofGradient plain) {
    if (plain.x > kSteep) return 2;
    if (plain.y > kSteep) return 8;
    if (plain.x < -kSteep) return 1;
    if (plain.y < -kSteep) return 4;
    return 0;
}

std::array<int, 3> cornerCodes(int kind, std::optional<int> direction, PieceChoice piece) {
    const RoofTriangleKind& row = kKinds[std::size_t(kind)];
    // The three corners share one code and hence one atlas point, so a flat triangle shows a
    // single spot of the picture.
    if (!direction) {
        const int code = row.flat ? piece.code : kPlainPiece;
        return {code, code, code};
    }
    std::array<int, 3> codes{};
    for (std::size_t i = 0; i < 3; ++i) {
        const int offset = row.offsets[std::size_t(*direction)][i];
        // Piece codes have even digits, so adding 1 or 10 moves to the cell's far edge without a
        // carry. Piece 60 for kind 0 in direction 0 gives 71, 60 and 70.
        codes[i] = piece.code + (piece.mirrored ? swapMirrored(offset) : offset);
    }
    return codes;
}

std::array<float, 2> atlasPoint(int code) {
    // Code 71 gives u = 51/256 and v = 204/256.
    return {kAtlasEdges[std::size_t(code % 10)], kAtlasEdges[std::size_t(code / 10 % 10)]};
}

} // namespace wrn::scene
