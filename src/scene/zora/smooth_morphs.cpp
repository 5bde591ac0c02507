/*
 * Replaces a primitive's morph streams, laid out for the unsmoothed vertices, with streams for the
 * subdivided list. Each morph in use is applied in full to the base shape, sent through the same
 * placement as the base, and turned back into offsets by subtracting the smoothed base. Candidates
 * compete for the eight slots of a vertex by how far they move it. The old streams are read for
 * every morph, so the new ones gather in a separate buffer and are written last.
 */
#include "scene/zora/smooth_morphs.h"

#include <cmath>

namespace wrn::scene::smoothing {

namespace {

constexpr std::size_t kSlots = 8;
// Just below 0.01, as the score has always weighed a normal's change.
constexpr double kNormalWeight = 0.009999999999999998;

// One candidate for a slot of a subdivided vertex; kNoMorph marks a slot still empty.
struct Stream {
    double score = 0;
    std::uint8_t morph = Primitive::kNoMorph;
    Vec position{0, 0, 0};
    Vec normal{0, 0, 0};
};

double length(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

Vec floatsAt(const std::vector<float>& stream, std::size_t at) { return {stream[at], stream[at + 1], stream[at + 2]}; }

// The first slot of each vertex holding the morph, or kSlots.
std::vector<std::uint8_t> slotsOf(const Primitive& p, std::size_t vertices, std::uint8_t morph) {
    // kSlots doubles as "not held", since real slots run from 0 to 7.
    std::vector<std::uint8_t> slot(vertices, kSlots);
    for (std::size_t v = 0; v < vertices; ++v)
        for (std::size_t s = 0; s < kSlots && slot[v] == kSlots; ++s)
            if (p.morphSlots[v * kSlots + s] == morph) slot[v] = static_cast<std::uint8_t>(s);
    return slot;
}

// Empty slots score 0 and offers score above that, so they fill before anything is displaced. A
// full vertex gives up its weakest morph only to a strictly higher score; on a tie the morph
// offered earlier stays.
void keep(Stream* streams, const Stream& offer) {
    std::size_t lowest = 0;
    for (std::size_t s = 1; s < kSlots; ++s)
        if (streams[s].score < streams[lowest].score) lowest = s;
    if (streams[lowest].morph == Primitive::kNoMorph || offer.score > streams[lowest].score) streams[lowest] = offer;
}

// A vertex without the morph stays at its base position here, yet can still receive an offset,
// because placement blends in its neighbours.
void offerMorph(const Primitive& p, const Topology& t, const std::vector<Vec>& base, const std::vector<Vec>& normals,
                const std::vector<Vec>& placed, std::uint8_t morph, std::vector<Stream>& streams) {
    const std::size_t vertices = t.vertexCount;
    const std::vector<std::uint8_t> slot = slotsOf(p, vertices, morph);
    std::vector<Vec> shape = base;
    std::vector<Vec> turned = normals;
    std::vector<Vec> normalDelta(vertices, Vec{0, 0, 0});
    for (std::size_t v = 0; v < vertices; ++v) {
        if (slot[v] == kSlots) continue;
        // Three floats a slot, eight slots a vertex: vertex 2 with slot 3 starts at (2 * 8 + 3) *
        // 3 = 57.
        const std::size_t at = (v * kSlots + slot[v]) * 3;
        const Vec dp = floatsAt(p.morphFloatsA, at);
        normalDelta[v] = floatsAt(p.morphFloatsB, at);
        for (std::size_t c = 0; c < 3; ++c) {
            shape[v][c] += dp[c];
            turned[v][c] += normalDelta[v][c];
        }
        turned[v] = normalized(turned[v]);
    }
    // Using the base's topology keeps creases and vertex order the same, so moved[v] and placed[v]
    // are the same vertex and differ by the morph alone.
    const std::vector<Vec> moved = placeAll(t, shape, turned);
    for (std::size_t v = 0; v < placed.size(); ++v) {
        Stream offer{.morph = morph};
        for (std::size_t c = 0; c < 3; ++c)
            offer.position[c] = moved[v][c] - placed[v][c];
        if (v < vertices) {
            offer.normal = normalDelta[v];
        } else {
            // An added vertex has no stored normal change, so it takes the mean of its two ends'.
            const Topology::Added& a = t.added[v - vertices];
            for (std::size_t c = 0; c < 3; ++c)
                offer.normal[c] = (normalDelta[a.first][c] + normalDelta[a.second][c]) * 0.5;
        }
        const double dp = length(offer.position);
        const double dn = length(offer.normal);
        // Changes too small to see are dropped so that they don't use up a slot.
        if (dp < 1e-6 && dn < 1e-4) continue;
        // A move of 0.02 with a normal change of 0.5 scores about 0.02 + 0.005 = 0.025, so
        // position dominates.
        offer.score = dp + kNormalWeight * dn;
        keep(&streams[v * kSlots], offer);
    }
}

void writeStreams(Primitive& p, const std::vector<Stream>& streams, std::size_t vertices) {
    // Refilling everything with empty values first lets the loop below skip unused slots.
    p.morphSlots.assign(vertices * kSlots, Primitive::kNoMorph);
    p.morphFloatsA.assign(vertices * kSlots * 3, 0.0f);
    p.morphFloatsB.assign(vertices * kSlots * 3, 0.0f);
    for (std::size_t k = 0; k < streams.size(); ++k) {
        const Stream& s = streams[k];
        if (s.morph == Primitive::kNoMorph) continue;
        p.morphSlots[k] = s.morph;
        for (std::size_t c = 0; c < 3; ++c) {
            p.morphFloatsA[k * 3 + c] = static_cast<float>(s.position[c]);
            p.morphFloatsB[k * 3 + c] = static_cast<float>(s.normal[c]);
        }
    }
}

} // namespace

void rebuildMorphs(Primitive& p, const Topology& t, const std::vector<Vec>& base, const std::vector<Vec>& normals,
                   const std::vector<Vec>& placed) {
    // Indexed by morph number; the marker kNoMorph would lie one past the end, so it is tested for
    // before indexing.
    bool present[Primitive::kNoMorph] = {};
    for (std::size_t k = 0; k < t.vertexCount * kSlots; ++k)
        if (p.morphSlots[k] != Primitive::kNoMorph) present[p.morphSlots[k]] = true;
    std::vector<Stream> streams(placed.size() * kSlots);
    // Morphs are offered in ascending number, which settles ties in favour of the lower one.
    for (std::size_t morph = 0; morph < Primitive::kNoMorph; ++morph)
        if (present[morph]) offerMorph(p, t, base, normals, placed, static_cast<std::uint8_t>(morph), streams);
    writeStreams(p, streams, placed.size());
}

} // namespace wrn::scene::smoothing
