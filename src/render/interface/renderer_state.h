#pragma once

#include "render/interface/renderer.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace wrn::render {

// Everything the renderer is told that needs no GPU: its copy of the shown scene's materials and instances, the
// per-instance rows, flags, overrides and lighting, this frame's sprites and particles, and every option. The
// back-end derives from it and reads the members while planning and drawing. An instance index means an index
// into `instances`; setters given one at or past the end change nothing.
class RendererState : public IRenderer {
public:
    // Out of line: the state is many vectors, and every unit that made or dropped a renderer would compile all
    // of their code.
    RendererState();
    RendererState(RendererState&&) = default;
    RendererState& operator=(RendererState&&) = default;
    ~RendererState() override;

    // The per-instance part of the state, kept aside while a prepared scene is lent for pictures.
    struct InstanceState {
        std::vector<unsigned char> shown{};
        std::vector<std::vector<int>> materialOverrides{};
        std::vector<std::int32_t> jointRows{};
        std::vector<std::int32_t> jointCapacity{};
        std::vector<std::int32_t> morphRows{};
        std::vector<std::int32_t> morphCapacity{};
        std::vector<std::array<float, 4>> eyes{};
        std::vector<float> pool{};
        Shadows shadows{};
    };

    // Floats in one pool row: one joint, or twelve morph weights.
    static constexpr std::size_t kRowFloats = 12;

    void show(std::vector<unsigned char> shown) override;
    void setClearColor(float r, float g, float b) override;
    void showSprites(std::vector<Sprite>& sprites, bool worldShown) override;
    void showParticles(std::vector<scene::ParticleVertex>& vertices, std::vector<ParticleBatch>& batches) override;
    void setSpriteScale(float scale) override;
    void setJoints(std::size_t instance, const std::vector<scene::Transform>& joints) override;
    void setMorphWeights(std::size_t instance, const std::vector<float>& weights) override;
    void setEyes(std::size_t instance, const std::array<float, 4>& eyes) override;
    void setPlace(std::size_t instance, const scene::Transform& place) override;
    void setMaterials(std::size_t instance, std::vector<int> materials) override;
    void setInstance(const scene::Scene& scene, std::size_t instance) override;
    void setLights(const scene::Scene& scene, std::size_t instance) override;
    void setImposterLight(const std::array<float, 3>& light) override;
    void setImpostersShown(bool shown) override;
    void setImposterAlpha(unsigned lot, float alpha) override;
    void setImpostersLeftOut(std::set<unsigned> lots) override;
    void setObjectLighting(std::optional<scene::ObjectLighting> lighting) override;
    void setTime(float seconds) override;
    void setLotTime(double seconds) override;
    void setShadowOptions(const scene::objectshadow::Options& options) override;
    void setReflections(bool on) override;
    void setNeighborGrounds(const std::vector<std::array<float, 4>>& grounds) override;
    void setTerrainTiles(float tiles) override;
    void setSeaReflections(bool on) override;
    void setSpecularHighlights(bool on) override;
    void setBumpMapping(bool on) override;
    void setFloorAndWallNormalMapping(bool on) override;
    void setSoftSkinLight(bool on) override;
    void setShadows(Shadows shadows) override;
    void setHighlight(unsigned id, float amount) override;
    void setTileHighlight(std::optional<TileHighlight> highlight) override;
    void setShapeColor(std::size_t instance, std::optional<std::array<float, 4>> color) override;
    void setRefusedLook(std::size_t instance, bool refused) override;

    // Zeros past the end of the eyes.
    std::array<float, 4> eyesOf(std::size_t instance) const;
    // The instance's morph row in units of four floats, -1 without one.
    std::int32_t morphRow(std::size_t instance) const;

    // Copies what the state keeps of a scene into a prepared scene (worker thread).
    static void copyScene(PreparedBase& prepared, const scene::Scene& scene);
    // Exchanges the scene state with a prepared scene's and the per-instance state with `scratch`; the same call
    // again puts everything back.
    void lendScene(PreparedBase& prepared, InstanceState& scratch);
    // Takes a prepared scene's state over for good; the prepared scene leaves with the old one.
    void swapScene(PreparedBase& prepared);
    // Appends the scene's lighting entries past the state's own; existing entries stay as they are.
    void addLightSets(const scene::Scene& scene);

    std::vector<scene::Material> materials{};
    std::vector<scene::Instance> instances{};
    std::vector<std::vector<int>> materialOverrides{}; // by instance, then primitive; -2 hides the primitive
    std::optional<scene::ObjectLighting> lighting{};   // scene-wide
    std::vector<scene::ObjectLighting> lightings{};    // what instances' lighting numbers index
    std::array<float, 3> imposterLight{1, 1, 1};
    bool impostersShown = true;
    std::map<unsigned, float> imposterAlpha{}; // by lot; a lot without an entry has alpha 1
    std::set<unsigned> impostersLeftOut{};
    std::vector<std::array<float, 4>> neighborGrounds{};
    std::vector<unsigned char> shown{}; // by instance; drawn past the end or where non-zero
    // By instance: row in the pool (-1 none) and capacity (joints in transforms, morphs in floats).
    std::vector<std::int32_t> jointRows{};
    std::vector<std::int32_t> jointCapacity{};
    std::vector<std::int32_t> morphRows{};
    std::vector<std::int32_t> morphCapacity{};
    std::vector<float> pool{}; // rows of kRowFloats; only grows until the next swapScene
    bool poolChanged = false;
    std::vector<std::array<float, 4>> eyes{};
    std::vector<Sprite> sprites{};
    float spriteScale = 1;
    bool worldShown = true; // the 3-D scene is drawn this frame
    std::vector<scene::ParticleVertex> particleVertices{};
    std::vector<ParticleBatch> particleBatches{};
    float terrainTiles = 0; // 0: none set
    bool pictureMode = false;
    bool pictureLighting = false; // every instance takes the scene-wide lighting
    std::array<float, 3> clearColor{0.17f, 0.18f, 0.19f};
    float time = 0;     // seconds; water and caustics move with it
    double lotTime = 0; // seconds; material frame animation
    bool bumpMapping = true;
    bool floorAndWallNormalMapping = true;
    bool softSkinLight = false;
    unsigned highlightId = 0; // 0 none
    float highlightAmount = 0;
    std::optional<TileHighlight> tileHighlight{};
    Shadows shadows{};
    scene::objectshadow::Options shadowOptions{true, true, true};
    bool reflections = true;
    bool seaReflections = true;
    bool specularHighlights = true;
    bool causticsReady = false; // set by the frame once this frame's pool caustics are drawn

private:
    // Materials, instances and both lightings with the prepared scene's.
    void exchangeScene(PreparedBase& prepared);
    // The row lists back to one empty entry per instance.
    void resetRows();
    // The instance's row, first making one of `needed` (in the capacity's units, `floats` floats) at the pool's
    // end when it has none or too small a one.
    std::int32_t rowFor(std::vector<std::int32_t>& rows, std::vector<std::int32_t>& capacity, std::size_t instance,
                        std::size_t needed, std::size_t floats);
};

} // namespace wrn::render
