/*
 * Keeps the CPU side of drawing: setters store values for later frames, and joints and morph
 * weights share one float pool that per-instance row numbers point into. A scene comes in through
 * copyScene, which fills a prepared record; swapScene then takes it for good, or a pair of
 * lendScene calls borrows it. Both go through exchangeScene, which swaps the lists instead of
 * copying them. The row lists hold one entry per instance, kept so by setInstance and resetRows,
 * and the joint and morph setters check their index against them.
 */
#include "render/interface/renderer_state.h"

#include "render/interface/scene_fields.h"

#include <algorithm>
#include <utility>

namespace wrn::render {

void RendererState::show(std::vector<unsigned char> flags) { shown = std::move(flags); }

void RendererState::setClearColor(float r, float g, float b) { clearColor = {r, g, b}; }

// Swapping hands the caller the previous list to refill, so a steady frame allocates nothing.
void RendererState::showSprites(std::vector<Sprite>& list, bool world) {
    sprites.swap(list);
    worldShown = world;
}

// Both lists are exchanged as in showSprites, so the caller's vectors come back holding the
// previous call's contents, not empty.
void RendererState::showParticles(std::vector<scene::ParticleVertex>& vertices, std::vector<ParticleBatch>& batches) {
    particleVertices.swap(vertices);
    particleBatches.swap(batches);
}

void RendererState::setSpriteScale(float scale) { spriteScale = scale; }

// The caller must have checked the instance against the row list. Capacity and `needed` share the
// caller's unit, joints or floats, while `floats` must be a multiple of kRowFloats so that the
// division below gives an exact row. With 60 floats in the pool, a new block for 4 joints starts
// at row 5 and adds 48 floats, and the next block starts at row 9.
std::int32_t RendererState::rowFor(std::vector<std::int32_t>& rows, std::vector<std::int32_t>& capacity,
                                   std::size_t instance, std::size_t needed, std::size_t floats) {
    if (rows[instance] < 0 || static_cast<std::size_t>(capacity[instance]) < needed) {
        // The old rows stay where they are; nothing points at them any more.
        rows[instance] = static_cast<std::int32_t>(pool.size() / kRowFloats);
        capacity[instance] = static_cast<std::int32_t>(needed);
        pool.resize(pool.size() + floats);
    }
    return rows[instance];
}

void RendererState::setJoints(std::size_t instance, const std::vector<scene::Transform>& joints) {
    if (instance >= jointRows.size() || joints.empty()) return;
    const std::int32_t row = rowFor(jointRows, jointCapacity, instance, joints.size(), joints.size() * kRowFloats);
    // Taken only after rowFor, because growing the pool may move its storage.
    float* out = pool.data() + static_cast<std::size_t>(row) * kRowFloats;
    for (const scene::Transform& joint : joints) {
        out = std::copy(fields::rows(joint).begin(), fields::rows(joint).end(), out);
    }
    poolChanged = true;
}

void RendererState::setMorphWeights(std::size_t instance, const std::vector<float>& weights) {
    if (instance >= morphRows.size() || weights.empty()) return;
    // Rounded up to whole rows so the pool stays divisible into rows: 13 weights need 24 floats,
    // 12 need 12.
    const std::size_t needed = (weights.size() + kRowFloats - 1) / kRowFloats * kRowFloats;
    const std::int32_t row = rowFor(morphRows, morphCapacity, instance, needed, needed);
    float* out = pool.data() + static_cast<std::size_t>(row) * kRowFloats;
    // Clears the full capacity, not just the rounded size, so a shorter list leaves no old weights
    // behind in a block made for a longer one.
    std::fill_n(out, morphCapacity[instance], 0.0f);
    std::copy(weights.begin(), weights.end(), out);
    poolChanged = true;
}

void RendererState::setEyes(std::size_t instance, const std::array<float, 4>& value) {
    if (instance >= instances.size()) return;
    // The list grows only as far as the highest instance given eyes; eyesOf covers the rest.
    if (eyes.size() <= instance) eyes.resize(instance + 1, std::array<float, 4>{});
    eyes[instance] = value;
}

void RendererState::setPlace(std::size_t instance, const scene::Transform& value) {
    if (instance < instances.size()) fields::place(instances[instance]) = value;
}

void RendererState::setMaterials(std::size_t instance, std::vector<int> list) {
    if (instance >= instances.size()) return;
    if (materialOverrides.size() <= instance) materialOverrides.resize(instance + 1);
    materialOverrides[instance] = std::move(list);
}

// An index equal to the count appends, a smaller one replaces, and a larger one is refused so the
// list has no gaps. Replacing keeps the instance's joint and morph rows and its eyes.
void RendererState::setInstance(const scene::Scene& scene, std::size_t instance) {
    const auto& from = fields::sceneInstances(scene);
    if (instance > instances.size() || instance >= from.size()) return;
    // Lighting entries go in first, so the numbers in the copied instance have something to index.
    addLightSets(scene);
    if (instance == instances.size()) {
        instances.push_back(from[instance]);
        jointRows.push_back(-1);
        jointCapacity.push_back(0);
        morphRows.push_back(-1);
        morphCapacity.push_back(0);
    } else {
        instances[instance] = from[instance];
    }
    // Overrides are listed by primitive, so those set for the replaced instance must not carry
    // over to the new one.
    if (instance < materialOverrides.size()) materialOverrides[instance].clear();
}

// Only what the lot lighting changes; places, colours set here and everything else stay.
void RendererState::setLights(const scene::Scene& scene, std::size_t instance) {
    const auto& all = fields::sceneInstances(scene);
    if (instance >= instances.size() || instance >= all.size()) return;
    addLightSets(scene);
    const scene::Instance& from = all[instance];
    scene::Instance& to = instances[instance];
    fields::lightingNumber(to) = fields::lightingNumber(from);
    fields::primitiveLightingNumbers(to) = fields::primitiveLightingNumbers(from);
    fields::primitiveFades(to) = fields::primitiveFades(from);
    fields::lightMapValue(to) = fields::lightMapValue(from);
    fields::skirtLightFactor(to) = fields::skirtLightFactor(from);
    fields::lightMapRowU(to) = fields::lightMapRowU(from);
    fields::lightMapRowV(to) = fields::lightMapRowV(from);
    fields::defaultLighting(to) = fields::defaultLighting(from);
    // A colour in the scene replaces the current one; without one, a colour from setShapeColor is
    // kept instead of being reset.
    if (fields::instanceColour(from)) fields::instanceColour(to) = fields::instanceColour(from);
}

void RendererState::setImposterLight(const std::array<float, 3>& light) { imposterLight = light; }

void RendererState::setImpostersShown(bool on) { impostersShown = on; }

void RendererState::setImposterAlpha(unsigned lot, float alpha) {
    // Full alpha is stored as no entry, so the map holds only lots that are faded.
    if (alpha >= 1) {
        imposterAlpha.erase(lot);
    } else {
        imposterAlpha[lot] = alpha;
    }
}

void RendererState::setImpostersLeftOut(std::set<unsigned> lots) { impostersLeftOut = std::move(lots); }

void RendererState::setObjectLighting(std::optional<scene::ObjectLighting> value) { lighting = std::move(value); }

void RendererState::setTime(float seconds) { time = seconds; }

void RendererState::setLotTime(double seconds) { lotTime = seconds; }

void RendererState::setShadowOptions(const scene::objectshadow::Options& options) { shadowOptions = options; }

void RendererState::setReflections(bool on) { reflections = on; }

void RendererState::setNeighborGrounds(const std::vector<std::array<float, 4>>& grounds) { neighborGrounds = grounds; }

void RendererState::setTerrainTiles(float tiles) { terrainTiles = tiles; }

void RendererState::setSeaReflections(bool on) { seaReflections = on; }

void RendererState::setSpecularHighlights(bool on) { specularHighlights = on; }

void RendererState::setBumpMapping(bool on) { bumpMapping = on; }

void RendererState::setFloorAndWallNormalMapping(bool on) { floorAndWallNormalMapping = on; }

void RendererState::setSoftSkinLight(bool on) { softSkinLight = on; }

// What the player switched off is dropped here, so nothing downstream draws it.
void RendererState::setShadows(Shadows value) {
    // Filtered by the options as they stand at this call; switching one on later doesn't bring
    // back what was dropped.
    shadows = std::move(value);
    if (!shadowOptions.zoraShadows) shadows.casters.clear();
    if (!shadowOptions.objectShadows) shadows.layout.reset();
}

void RendererState::setHighlight(unsigned id, float amount) {
    highlightId = id;
    highlightAmount = amount;
}

void RendererState::setTileHighlight(std::optional<TileHighlight> highlight) { tileHighlight = highlight; }

void RendererState::setShapeColor(std::size_t instance, std::optional<std::array<float, 4>> color) {
    if (instance < instances.size()) fields::instanceColour(instances[instance]) = color;
}

void RendererState::setRefusedLook(std::size_t instance, bool refused) {
    if (instance < instances.size()) fields::refusedLook(instances[instance]) = refused;
}

std::array<float, 4> RendererState::eyesOf(std::size_t instance) const {
    return instance < eyes.size() ? eyes[instance] : std::array<float, 4>{};
}

std::int32_t RendererState::morphRow(std::size_t instance) const {
    if (instance >= morphRows.size() || morphRows[instance] < 0) return -1;
    // A pool row of twelve floats is three units of four, so row 5 becomes 15.
    return morphRows[instance] * 3;
}

// Static, so it reaches no renderer state and can run while the owning thread draws.
void RendererState::copyScene(PreparedBase& prepared, const scene::Scene& scene) {
    prepared.materials = fields::sceneMaterials(scene);
    prepared.instances = fields::sceneInstances(scene);
    prepared.lighting = fields::sceneLighting(scene);
    prepared.lightings = fields::sceneLightings(scene);
}

// Its own inverse: a second call with the same record restores both sides, which lendScene relies
// on.
void RendererState::exchangeScene(PreparedBase& prepared) {
    std::swap(materials, prepared.materials);
    std::swap(instances, prepared.instances);
    std::swap(lighting, prepared.lighting);
    std::swap(lightings, prepared.lightings);
}

void RendererState::lendScene(PreparedBase& prepared, InstanceState& scratch) {
    exchangeScene(prepared);
    std::swap(shown, scratch.shown);
    std::swap(materialOverrides, scratch.materialOverrides);
    std::swap(jointRows, scratch.jointRows);
    std::swap(jointCapacity, scratch.jointCapacity);
    std::swap(morphRows, scratch.morphRows);
    std::swap(morphCapacity, scratch.morphCapacity);
    std::swap(eyes, scratch.eyes);
    std::swap(pool, scratch.pool);
    std::swap(shadows, scratch.shadows);
    // A fresh scratch brings empty row lists that don't fit the lent instances, so they are
    // rebuilt with no rows. On the way back the lists match again and the original rows survive.
    if (jointRows.size() != instances.size()) resetRows();
    // The whole pool was exchanged, so its contents differ even though no setter wrote to it.
    poolChanged = true;
}

void RendererState::swapScene(PreparedBase& prepared) {
    exchangeScene(prepared);
    materialOverrides.clear();
    shown.clear();
    // Must follow the exchange, since it counts the new instances, and goes with clearing the
    // pool: old row numbers would point past its end.
    resetRows();
    pool.clear();
    eyes.clear();
    shadows.clear();
}

void RendererState::addLightSets(const scene::Scene& scene) {
    const auto& from = fields::sceneLightings(scene);
    // Compares sizes only. With 3 entries here and 5 in the scene, the scene's entries 3 and 4 are
    // appended; a scene with no more than 3 changes nothing, even if its values differ.
    if (from.size() > lightings.size()) lightings.insert(lightings.end(), from.begin() + lightings.size(), from.end());
}

// Row -1 with capacity 0 makes the next setJoints or setMorphWeights allocate a new block.
void RendererState::resetRows() {
    const std::size_t count = instances.size();
    jointRows.assign(count, -1);
    jointCapacity.assign(count, 0);
    morphRows.assign(count, -1);
    morphCapacity.assign(count, 0);
}

RendererState::RendererState() = default;
RendererState::~RendererState() = default;

} // namespace wrn::render
