/*
 * Builds the variants of a model that differ in skinning or pose, each cached in `models` under
 * its own key. `skinnedModel` and `posedModel` wrap `buildModel` directly, while `savedPoseModel`
 * first compares the saved joints with the model's rest and falls back to the plain `model` when
 * none has moved. Its pose holds placements relative to parents and changes the walk of the node
 * tree; that of `posedModel` holds model-space placements and leaves the walk at rest.
 * `savedMorphNames` only reads meshes and adds none.
 */
#include "formats/scenegraph/scenegraph_nodes.h"
#include "scene/builder/model_keys.h"
#include "scene/builder/scene_builder.h"
#include "scene/zora/smoothing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <string>

namespace wrn::scene {
namespace {

constexpr std::uint32_t kCres = 0xE519C933;
// An absolute tolerance for each single component, used for positions and quaternions alike.
constexpr float kRestSlack = 0.0001f;

// The shortest text that reads back as the same float.
std::string shortest(float value) {
    // The shortest form of a float, such as "-1.17549435e-38", is well under 32 characters, so the
    // conversion can't run out of room. No terminator is written; the returned end gives the
    // length.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Spells out each moved joint and its matrix, so equal poses share a mesh and different ones
// don't. The map is sorted by joint, so the order in which an object saved them has no effect.
// "Chair" with joint "seat" moved begins "chair|joints|seat,".
std::string jointsKey(const std::string& name, const SceneBuilder::JointPlaces& pose) {
    std::string key = lower(name) + "|joints";
    for (const auto& [joint, place] : pose) {
        key += "|" + joint;
        for (float value : place.m)
            key += "," + shortest(value);
    }
    return key;
}

bool near(float a, float b) { return std::abs(a - b) <= kRestSlack; }

bool allFinite(const cobject::SavedJoint& joint) {
    return std::all_of(joint.position.begin(), joint.position.end(), [](float v) { return std::isfinite(v); }) &&
           std::all_of(joint.rotation.begin(), joint.rotation.end(), [](float v) { return std::isfinite(v); });
}

// A quaternion and its negation turn alike.
bool atRest(const cobject::SavedJoint& joint, const SceneBuilder::RestJoint& rest) {
    // All four components must match with one sign. Saved (0, 0, 0, -1) against rest (0, 0, 0, 1)
    // fails `same` at w but passes `negated`, so it is at rest; a mix of signs fails both.
    bool same = true;
    bool negated = true;
    for (std::size_t i = 0; i < 4; ++i) {
        same = same && near(joint.rotation[i], rest.rotation[i]);
        negated = negated && near(joint.rotation[i], -rest.rotation[i]);
    }
    for (std::size_t i = 0; i < 3; ++i)
        if (!near(joint.position[i], rest.position[i])) return false;
    return same || negated;
}

bool smoothable(const Scene& scene, const Primitive& primitive) {
    // A primitive may have no material, given as a negative index, so the range is checked before
    // the lookup.
    if (primitive.material < 0 || static_cast<std::size_t>(primitive.material) >= scene.materials.size()) return false;
    const Material& material = scene.materials[static_cast<std::size_t>(primitive.material)];
    return material.zoraMaterial && material.alphaMode == AlphaMode::kOpaque;
}

} // namespace

int SceneBuilder::skinnedModel(const std::string& name, const Overrides& overrides, const MeshEdit* edit,
                               const scenegraph::Link* at, bool hair) {
    const std::string key = lower(name) + modelkeys::at(at) + (hair ? "|hair" : "") + "|skinned" +
                            (edit ? "|" + edit->key : "") + modelkeys::overrides(overrides);
    if (const auto found = models.find(key); found != models.end()) return found->second;
    const int mesh = buildModel(name, overrides, nullptr, true, nullptr, {}, edit, at, hair);
    models[key] = mesh;
    // Runs only after a fresh build: a cached mesh returned above, so its primitives aren't
    // subdivided a second time. Hair is left as built.
    if (mesh >= 0 && !hair && smoothZora())
        for (Primitive& primitive : scene.meshes[static_cast<std::size_t>(mesh)].primitives)
            if (smoothable(scene, primitive)) smoothSubdivide(primitive);
    return mesh;
}

int SceneBuilder::posedModel(const std::string& name, const Overrides& overrides, const JointPlaces& joints,
                             const std::string& poseName) {
    // The joints themselves aren't part of the key. A caller must use a new `poseName` for
    // different placements, or it gets the mesh built first.
    const std::string key = lower(name) + "|pose=" + poseName + modelkeys::overrides(overrides);
    if (const auto found = models.find(key); found != models.end()) return found->second;
    // The placements go in as `joints`, not as `pose`, so the tree is walked unposed and `bone`
    // reports the rest placements for this name.
    const int mesh = buildModel(name, overrides, &joints, false, nullptr, {}, nullptr, nullptr, false);
    models[key] = mesh;
    return mesh;
}

int SceneBuilder::savedPoseModel(const std::string& name, const Overrides& overrides,
                                 const std::vector<cobject::SavedJoint>& savedJoints, std::string& keyOut) {
    // Set first because the returns through `model` file their bones and followed joint under the
    // plain name.
    keyOut = name;
    if (savedJoints.empty()) return model(name, overrides);
    // One entry per model, made before the tree is read. A missing or unreadable tree leaves it
    // empty, so it isn't parsed again and later calls use the plain model.
    const auto [rests, fresh] = restJoints.try_emplace(lower(name));
    if (fresh) {
        try {
            if (const std::optional<Assets::Bytes> cres = assets.byName(kCres, name + "_cres"))
                for (const scenegraph::SceneNode& node : scenegraph::parseResourceNode(*cres).nodes)
                    if (node.kind == scenegraph::kNodeTransform || node.kind == scenegraph::kNodeShapeRef)
                        rests->second.try_emplace(lower(node.name), RestJoint{node.position, node.rotation});
        } catch (const std::exception&) {
            rests->second.clear(); // an unreadable tree has no joints to move
        }
    }
    JointPlaces pose;
    for (const cobject::SavedJoint& joint : savedJoints) {
        const std::string jointName = lower(joint.name);
        const auto rest = rests->second.find(jointName);
        // Joints the model doesn't have can't be applied, and a NaN or infinity would spread to
        // all nodes below. Dropping those at rest lets an object with nothing moved share the
        // plain mesh.
        if (rest == rests->second.end() || !allFinite(joint) || atRest(joint, rest->second)) continue;
        pose[jointName] = Transform::of(joint.position, joint.rotation);
    }
    if (pose.empty()) return model(name, overrides);
    keyOut = jointsKey(name, pose);
    // `keyOut` leaves out the overrides, since materials don't move joints: variants that differ
    // only in them share bones, but each has its own mesh.
    const std::string key = keyOut + modelkeys::overrides(overrides);
    if (const auto found = models.find(key); found != models.end()) return found->second;
    const int mesh = buildModel(name, overrides, nullptr, false, &pose, keyOut, nullptr, nullptr, false);
    models[key] = mesh;
    return mesh;
}

std::vector<std::pair<std::string, std::string>> SceneBuilder::savedMorphNames(const std::string& name) {
    std::vector<std::pair<std::string, std::string>> names;
    const std::optional<ModelShapes> shapes = readModelShapes(name, nullptr, {}, nullptr);
    if (!shapes) return names;
    // Goes through all entries, not just the finest, since a coarser level may have morphs of its
    // own. Names stay in the order they are first met.
    for (const ModelShape& shape : shapes->shapes)
        for (std::size_t entry = 0; entry < shape.shape.modelNames.size(); ++entry)
            if (const std::optional<scenegraph::Mesh> mesh = readShapeMesh(shape, entry, name, nullptr))
                for (const scenegraph::Mesh::Morph& morph : mesh->morphs)
                    if (std::find(names.begin(), names.end(), std::pair{morph.first, morph.second}) == names.end())
                        names.emplace_back(morph.first, morph.second);
    return names;
}

} // namespace wrn::scene
