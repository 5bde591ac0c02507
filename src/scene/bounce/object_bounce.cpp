/*
 * Turns the scene's visible objects into a self-contained list of parts, each with its own colour
 * and placement and with indices for its shape and lighting, so the grid can be filled later
 * without the scene. gatherObjects settles the fallback lighting first, then hands each instance
 * that passes the filter to gatherInstance, which emits one part per usable primitive. Looks and
 * shapes are cached for the length of one gather, so instances of the same mesh share one copied
 * shape.
 */
#include "scene/bounce/object_bounce.h"

#include "scene/bounce/texture_look.h"

#include <map>
#include <optional>
#include <utility>

namespace wrn::scene::litground {

namespace {

// Arches, wall pieces and the layers 8 and 9 are drawn as part of the building, not as objects.
constexpr std::uint16_t kArchClass = 2;
constexpr std::uint16_t kFirstBuildingLayer = 8;
constexpr std::uint16_t kSecondBuildingLayer = 9;

// The mesh index is checked here, which is why gatherInstance indexes scene.meshes without a check
// of its own.
bool takesPart(const Scene& scene, const Instance& instance) {
    return instance.part == scene::Part::kObject && instance.objectClass != kArchClass &&
           instance.drawLayer != kFirstBuildingLayer && instance.drawLayer != kSecondBuildingLayer &&
           !instance.hidden && !instance.isZora && !instance.highlightColour && !instance.highlighted &&
           !instance.neighbourHouse && !instance.groupNumber && instance.mesh >= 0 &&
           std::size_t(instance.mesh) < scene.meshes.size();
}

// One gather's caches: texture looks by image and shapes by mesh and primitive.
struct Gathering {
    const Scene& scene;
    ObjectSamples& samples;
    // Index into samples.lightings, set before the first instance is gathered; empty when the
    // scene has no default lighting.
    std::optional<int> defaultLighting{};
    std::map<int, Look> looks{};
    std::map<std::pair<int, std::size_t>, std::size_t> shapes{};

    // Null for an index outside the scene's images, which leaves a part with its material colour
    // alone. Map nodes stay put, so a returned pointer outlives later insertions.
    const Look* lookOf(int image) {
        if (image < 0 || std::size_t(image) >= scene.images.size()) return nullptr;
        auto found = looks.find(image);
        if (found == looks.end())
            found = looks.emplace(image, litground::lookOf(scene.images[std::size_t(image)])).first;
        return &found->second;
    }

    std::size_t shapeOf(int mesh, std::size_t index, const Primitive& primitive) {
        // The value offered is the slot the next new shape would take. It is kept only when the
        // key is new; a repeated key returns the slot it got earlier.
        const auto [found, added] = shapes.emplace(std::pair{mesh, index}, samples.shapes.size());
        if (added) {
            ObjectSamples::Shape shape{.positions = primitive.positions, .indices = primitive.indices};
            // Normals that do not pair one to one with the positions are left out, and the sampler
            // then takes the triangle's face normal.
            if (primitive.normals.size() == primitive.positions.size()) shape.normals = primitive.normals;
            samples.shapes.push_back(std::make_shared<const ObjectSamples::Shape>(std::move(shape)));
        }
        return found->second;
    }
};

// The lighting a primitive is drawn with, the scene's default (marked) when its own index names none.
std::optional<std::pair<int, bool>> lightingOf(const Gathering& gathering, const Instance& instance,
                                               std::size_t primitive) {
    const int index =
        primitive < instance.primitiveLightings.size() ? instance.primitiveLightings[primitive] : instance.lighting;
    // The scene's indices hold in samples.lightings too, because the default is appended behind
    // them: with three lightings it becomes index 3.
    if (index >= 0 && std::size_t(index) < gathering.scene.lightings.size()) return std::pair{index, false};
    if (gathering.defaultLighting) return std::pair{*gathering.defaultLighting, true};
    return std::nullopt;
}

void gatherInstance(Gathering& gathering, const Instance& instance, const Transform& toLot) {
    const Scene& scene = gathering.scene;
    const Mesh& mesh = scene.meshes[std::size_t(instance.mesh)];
    for (std::size_t i = 0; i < mesh.primitives.size(); ++i) {
        const Primitive& primitive = mesh.primitives[i];
        if (primitive.material < 0 || std::size_t(primitive.material) >= scene.materials.size()) continue;
        if (primitive.indices.empty()) continue;
        const Material& material = scene.materials[std::size_t(primitive.material)];
        // Relies on the order of the AlphaMode values: kBlend and those after it are skipped.
        if (int(material.alphaMode) >= int(AlphaMode::kBlend)) continue;
        const auto lighting = lightingOf(gathering, instance, i);
        if (!lighting) continue;

        ObjectSamples::Part part{.placement = instance.transform, .toLot = toLot};
        part.colour = {material.color[0], material.color[1], material.color[2]};
        if (const Look* look = gathering.lookOf(material.texture)) {
            for (std::size_t k = 0; k < 3; ++k)
                part.colour[k] *= look->colour[k];
            // Other alpha modes keep a coverage of 1, so their texture's alpha only weights the
            // mean colour.
            if (material.alphaMode == AlphaMode::kAlphaTest) part.coverage = look->coverage;
        }
        part.lighting = lighting->first;
        part.defaultLit = lighting->second;
        part.sunShare = i < instance.primitiveSun.size() ? instance.primitiveSun[i] : 1.0f;
        part.unlit = material.unlit;
        // Asked for after all the skips, so a primitive that yields no part has no triangles
        // copied.
        part.shape = gathering.shapeOf(instance.mesh, i, primitive);
        gathering.samples.parts.push_back(part);
    }
}

} // namespace

ObjectSamples gatherObjects(const Scene& scene, const Transform& toLot) {
    ObjectSamples samples;
    samples.lightings = scene.lightings;
    Gathering gathering{.scene = scene, .samples = samples};
    if (scene.lighting) {
        // The size before the push is the index the default lighting is about to get.
        gathering.defaultLighting = int(samples.lightings.size());
        samples.lightings.push_back(*scene.lighting);
    }
    for (const Instance& instance : scene.instances)
        if (takesPart(scene, instance)) gatherInstance(gathering, instance, toLot);
    return samples;
}

void addObjects(LitGround& ground, const Scene& scene, const Transform& toLot) {
    const ObjectSamples samples = gatherObjects(scene, toLot);
    ground.objects = fillGrid(ground, samples);
}

} // namespace wrn::scene::litground
