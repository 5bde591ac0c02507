/*
 * Blends what several clips say about one value, layer by layer from the highest priority down.
 * Weights within a layer are added; a sum of 1 or more is scaled back to 1 and leaves no room
 * below, while a smaller sum passes the rest on. mixLayered does this for single numbers and
 * mixContributions for places and turns, while mixLimbJoint takes its layer scales from
 * weighLimbJoint because a limb's solution competes as well. Sums are divided by the factors that
 * went in, so weights that fall short of 1 still give a full value.
 */
#include "scene/posing/layered_posing.h"

#include "scene/posing/limbs.h"

#include <algorithm>

namespace wrn::scene {
namespace {

using Quad = std::array<float, 4>;

float dot4(const Quad& a, const Quad& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

// Turns join the running sum on the side of the first one.
void accumulate(Quad& sum, const Quad& value, float factor, bool turns) {
    // A quaternion and its negative are the same turn, but adding them would cancel. The first
    // entry meets an empty sum and goes in unchanged.
    if (turns && dot4(sum, value) < 0) factor = -factor;
    for (std::size_t c = 0; c < 4; ++c)
        sum[c] += factor * value[c];
}

bool higher(const Contribution& a, const Contribution& b) { return a.priority > b.priority; }

// The end of the layer that starts at `begin` in a list sorted by priority.
template <typename Entry> std::size_t layerEnd(const std::vector<Entry>& entries, std::size_t begin) {
    // Relies on the sort, as only neighbours with equal priority are joined.
    std::size_t end = begin + 1;
    while (end < entries.size() && entries[end].priority == entries[begin].priority)
        ++end;
    return end;
}

// Kept per thread so that repeated mixing reuses the same memory.
struct LimbScratch {
    std::vector<LimbJointLayer> layers;
    std::vector<float> scales;
};

LimbScratch& limbScratch() {
    thread_local LimbScratch scratch;
    return scratch;
}

} // namespace

// Weight 0.25 with value 1 above weight 1 with value 0 gives factors 0.25 and 0.75, so the result
// is 0.25. Alone, the first part would give 1.
std::optional<float> mixLayered(std::vector<MixPart>& parts) {
    // Insertion sort: stable, and allocates nothing for the few parts a morph has.
    for (std::size_t i = 1; i < parts.size(); ++i)
        for (std::size_t k = i; k > 0 && parts[k - 1].priority < parts[k].priority; --k)
            std::swap(parts[k - 1], parts[k]);
    float room = 1, sum = 0, factors = 0;
    for (std::size_t begin = 0; begin < parts.size() && room > 0;) {
        const std::size_t end = layerEnd(parts, begin);
        float total = 0;
        for (std::size_t i = begin; i < end; ++i)
            total += parts[i].weight;
        for (std::size_t i = begin; i < end; ++i) {
            const float f = (total >= 1 ? room / total : room) * parts[i].weight;
            // A part this small is left out of the value, though its weight still counted in
            // `total` and so still takes room.
            if (!(f > kLayerCutOff)) continue;
            sum += f * parts[i].value;
            factors += f;
        }
        room *= 1 - std::min(total, 1.0f);
        begin = end;
    }
    if (!(factors > 0)) return std::nullopt;
    return sum / factors;
}

// The list is sorted in place. A mixed turn comes back averaged but not of unit length, so the
// caller has to normalise it.
std::optional<Quad> mixContributions(std::vector<Contribution>& entries, bool turns) {
    std::sort(entries.begin(), entries.end(), higher);
    float room = 1, factors = 0;
    Quad sum{0, 0, 0, 0};
    for (std::size_t begin = 0; begin < entries.size() && room > 0;) {
        const std::size_t end = layerEnd(entries, begin);
        float total = 0;
        for (std::size_t i = begin; i < end; ++i)
            total += entries[i].weight * entries[i].share;
        for (std::size_t i = begin; i < end; ++i) {
            const float f = (total >= 1 ? room / total : room) * entries[i].weight * entries[i].share;
            if (!(f > kLayerCutOff)) continue;
            accumulate(sum, entries[i].value, f, turns);
            factors += f;
        }
        room *= 1 - std::min(total, 1.0f);
        begin = end;
    }
    if (!(factors > 0)) return std::nullopt;
    for (float& c : sum)
        c /= factors;
    return sum;
}

// Takes two passes over the same layers: the first adds up each layer's animated and limb weights,
// the second mixes the turns with the scales worked out from them. `turn` is written only on true,
// `share` in both cases.
bool mixLimbJoint(std::vector<Contribution>& entries, Turn& turn, float& share) {
    std::sort(entries.begin(), entries.end(), higher);
    LimbScratch& scratch = limbScratch();
    scratch.layers.clear();
    for (std::size_t begin = 0; begin < entries.size();) {
        const std::size_t end = layerEnd(entries, begin);
        LimbJointLayer layer;
        for (std::size_t i = begin; i < end; ++i) {
            const Contribution& e = entries[i];
            // An entry that is not animated carries no turn of its own, only its claim for the
            // limb.
            layer.animated += e.animated ? e.weight * e.share : 0.0f;
            layer.limbShare += e.weight * e.limbShare;
            layer.poleShare += e.weight * e.poleShare;
        }
        scratch.layers.push_back(layer);
        begin = end;
    }
    scratch.scales.resize(scratch.layers.size());
    const float solved = weighLimbJoint(scratch.layers, scratch.scales);
    Quad sum{0, 0, 0, 0};
    float factors = 0;
    std::size_t layer = 0;
    // `layer` moves on with each group of equal priority, which keeps the scales matched to the
    // layers gathered above.
    for (std::size_t begin = 0; begin < entries.size(); ++layer) {
        const std::size_t end = layerEnd(entries, begin);
        for (std::size_t i = begin; i < end; ++i) {
            const Contribution& e = entries[i];
            const float f = (e.animated ? e.weight * e.share : 0.0f) * scratch.scales[layer];
            if (!(f > kLayerCutOff)) continue;
            accumulate(sum, e.value, f, true);
            factors += f;
        }
        begin = end;
    }
    // Set before the early return, because the solver needs a share even when no clip turns the
    // joint.
    share = solvedShare(solved, factors);
    if (!(factors > 0)) return false;
    for (std::size_t c = 0; c < 4; ++c)
        turn[c] = sum[c] / factors;
    return true;
}

} // namespace wrn::scene
