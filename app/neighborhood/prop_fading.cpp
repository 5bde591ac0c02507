/*
 * Fades what stands around a lot according to where the eye is: the props of the surrounding ring,
 * the neighbor houses and the terrain's lot imposters. The ring's bounding boxes are worked out
 * once in lot coordinates and kept with it, and each call turns boxes and eye into alphas. The
 * last result is remembered in the instances' shape colours, the houses' alphas and
 * fadedImposters, so that only changes reach the renderer. A fade range of 0 or less turns fading
 * off and brings faded things back to full.
 */
#include "app/game/game.h"

#include <cmath>

namespace app {
namespace {

using FadeBox = wrn::scene::propfade::Box;
using ShapeColour = std::optional<std::array<float, 4>>;

// The step from one vertex to the next in an imposter part; the first three floats are its
// position.
constexpr std::size_t kPartVertexFloats = 7;

// The lot's tiles: its footprint's corners over 10 units a tile, halves rounded away from zero.
std::array<int, 4> footprintTiles(const wrn::scene::LotFootprint& footprint) {
    const auto tile = [](float units) { return static_cast<int>(std::lround(units / 10.0f)); };
    return {tile(footprint.fromX), tile(footprint.fromY), tile(footprint.toX), tile(footprint.toY)};
}

void growBox(FadeBox& box, const std::array<float, 3>& point) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        box.min[axis] = std::min(box.min[axis], point[axis]);
        box.max[axis] = std::max(box.max[axis], point[axis]);
    }
}

// Each lot's imposter parts bounded in lot coordinates; vertices with a coordinate that isn't finite are skipped.
std::map<std::uint32_t, FadeBox> imposterBoxesOf(const std::vector<wrn::scene::PaintedTerrain::ImposterPart>& parts,
                                                 const wrn::scene::Transform& toLot) {
    std::map<std::uint32_t, FadeBox> boxes;
    for (const wrn::scene::PaintedTerrain::ImposterPart& part : parts) {
        const std::vector<float>& v = part.vertices;
        for (std::size_t at = 0; at + 3 <= v.size(); at += kPartVertexFloats) {
            std::array<float, 3> point{v[at], v[at + 1], v[at + 2]};
            if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) continue;
            toLot.apply(point.data(), true);
            // The box starts as the lot's first usable point, so no artificial limits are needed,
            // and a lot with no usable vertex gets no entry.
            const auto [found, added] = boxes.try_emplace(part.lot, FadeBox{point, point});
            if (!added) growBox(found->second, point);
        }
    }
    return boxes;
}

} // namespace

// Expects the eye in lot coordinates, as the boxes are. The houses come first because they fade
// even when there is no ring for the current key.
void Game::fadeProps(const std::array<float, 3>& eye) {
    fadeNeighborHouses(eye);
    const auto current = surroundings.find(surroundingsKey);
    if (current == surroundings.end()) return;
    Surroundings& ring = current->second;
    const wrn::scene::Transform toLot = lotPlacement.rigidInverse();

    // A list of the wrong length means that the boxes haven't been worked out yet. Once assigned
    // it matches propCount, so this runs once for a ring; a prop that doesn't qualify keeps an
    // empty entry and isn't faded.
    if (ring.propBoxes.size() != ring.propCount) {
        ring.propBoxes.assign(ring.propCount, std::nullopt);
        for (std::uint64_t i = 0; i < ring.propCount && skirtSource; ++i) {
            const std::uint64_t index = ring.firstInstance + i;
            if (index >= lotScene.instances.size()) break;
            const wrn::scene::Instance& instance = lotScene.instances[index];
            if (!instance.groundRect || instance.mesh < 0 ||
                static_cast<std::size_t>(instance.mesh) >= lotScene.meshes.size())
                continue;
            // The instance's own transform is applied first and toLot second, which takes the mesh
            // straight into lot coordinates.
            const std::optional<FadeBox> box = wrn::scene::propfade::placedBox(
                lotScene.meshes[static_cast<std::size_t>(instance.mesh)], toLot * instance.transform);
            if (box &&
                wrn::scene::propfade::fadesInLotView(*box, wrn::scene::propfade::groundTiles(*instance.groundRect),
                                                     footprintTiles(skirtSource->footprint)))
                ring.propBoxes[i] = box;
        }
    }

    const float range = lotViewOptions.propFadeSquared;
    std::optional<float> reach;
    if (range > 0) reach = wrn::scene::propfade::reach(eye, lotScene.lotSize);

    for (std::uint64_t i = 0; i < ring.propCount; ++i) {
        const std::uint64_t index = ring.firstInstance + i;
        if (index >= lotScene.instances.size()) break;
        wrn::scene::Instance& instance = lotScene.instances[index];
        // Stays empty when fading is off, the prop has no box or its alpha is 1. An empty colour
        // thus means unfaded, and clears an earlier fade.
        ShapeColour wanted;
        if (reach && ring.propBoxes[i]) {
            const std::optional<float> alpha = wrn::scene::propfade::alpha(*ring.propBoxes[i], eye, *reach, range);
            if (!alpha) continue; // sunk below the ground: it keeps what it has
            if (*alpha != 1) wanted = std::array<float, 4>{1, 1, 1, *alpha};
        }
        if (instance.shapeColor == wanted) continue;
        instance.shapeColor = wanted;
        renderer.setShapeColor(index, wanted);
    }

    if (!ring.imposterBoxes) ring.imposterBoxes = imposterBoxesOf(ring.imposterParts, toLot);
    // Holds only the lots that aren't at full alpha.
    std::map<std::uint32_t, float> alphas;
    if (reach)
        for (const auto& [lot, box] : *ring.imposterBoxes)
            if (const float alpha = wrn::scene::propfade::imposterAlpha(box, eye, *reach, range); alpha != 1)
                alphas.emplace(lot, alpha);
    // If lots 5 and 7 were faded before and 7 and 9 are now, 5 goes back to 1 here. Below, 9 is
    // sent, and 7 only if its alpha changed.
    for (const auto& [lot, alpha] : fadedImposters)
        if (!alphas.contains(lot)) renderer.setImposterAlpha(lot, 1);
    for (const auto& [lot, alpha] : alphas)
        if (const auto old = fadedImposters.find(lot); old == fadedImposters.end() || old->second != alpha)
            renderer.setImposterAlpha(lot, alpha);
    fadedImposters = std::move(alphas);
}

// Brings back the terrain's imposters only; props and houses keep their fade. Emptying the record
// makes the next fadeProps send its alphas afresh.
void Game::unfadeImposters() {
    for (const auto& [lot, alpha] : fadedImposters)
        renderer.setImposterAlpha(lot, 1);
    fadedImposters.clear();
}

void Game::fadeNeighborHouses(const std::array<float, 3>& eye) {
    const float range = lotViewOptions.propFadeSquared;
    std::optional<float> reach;
    if (range > 0) reach = wrn::scene::propfade::reach(eye, lotScene.lotSize);
    for (NeighborHouse& house : houses) {
        ShapeColour colour;
        if (reach) {
            const float alpha = wrn::scene::propfade::imposterAlpha(house.box, eye, *reach, range);
            // An unchanged alpha skips the whole house, which saves going through its instances.
            if (alpha == house.alpha) continue;
            house.alpha = alpha;
            if (alpha != 1) colour = std::array<float, 4>{1, 1, 1, alpha};
        } else {
            if (house.alpha == 1) continue;
            house.alpha = 1;
        }
        // Cut to the instances that exist, so a range reaching past the end of the scene isn't
        // followed there.
        const std::uint64_t end =
            std::min<std::uint64_t>(house.firstInstance + house.instanceCount, lotScene.instances.size());
        for (std::uint64_t i = house.firstInstance; i < end; ++i) {
            lotScene.instances[i].shapeColor = colour;
            renderer.setShapeColor(i, colour);
        }
    }
}

} // namespace app
