/*
 * Builds a model's drawable mesh from its placed shapes, caches it by key, and answers questions
 * about models already read. `model` composes the key and calls `buildModel`, which takes the
 * finest entries of each shape, turns their groups into primitives and adds pick hulls. Reading
 * the shapes also fills `modelBones`, and building fills `followedJoints`, so `bone` and
 * `followJoint` find nothing until the model has been read. `modelBox` reads the same shapes again
 * but adds no mesh to the scene.
 */
#include "scene/builder/mesh_floats.h"
#include "scene/builder/model_keys.h"
#include "scene/builder/scene_builder.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace wrn::scene {
namespace {

// The entries of the shape's lowest level of detail, in entry order; an entry without a level counts as 0.
std::vector<std::size_t> finestEntries(const scenegraph::Shape& shape) {
    const auto levelOf = [&](std::size_t i) { return i < shape.levels.size() ? shape.levels[i] : 0u; };
    std::uint32_t lowest = std::numeric_limits<std::uint32_t>::max();
    // Two passes, since the lowest level must be known before entries are chosen. Levels {1} with
    // three names count as 1, 0, 0, so entries 1 and 2 are returned. A shape without names gives
    // an empty list.
    for (std::size_t i = 0; i < shape.modelNames.size(); ++i)
        lowest = std::min(lowest, levelOf(i));
    std::vector<std::size_t> entries;
    for (std::size_t i = 0; i < shape.modelNames.size(); ++i)
        if (levelOf(i) == lowest) entries.push_back(i);
    return entries;
}

// `entry` must be an index into `modelNames`, as those from `finestEntries` are.
bool isBoundingBox(const scenegraph::Shape& shape, std::size_t entry) {
    return lower(shape.modelNames[entry]).find("boundingbox") != std::string::npos;
}

} // namespace

int SceneBuilder::model(const std::string& name, const Overrides& overrides, const MeshEdit* edit,
                        const scenegraph::Link* at, bool hair) {
    // "Chair" read by reference 1:2:3 as hair, with the override seat = Red, gives
    // "chair|at=1:2:3|hair|seat=red". The order of overrides counts, so the same ones in another
    // order build another mesh.
    const std::string key = lower(name) + modelkeys::at(at) + (hair ? "|hair" : "") + (edit ? "|" + edit->key : "") +
                            modelkeys::overrides(overrides);
    if (const auto found = models.find(key); found != models.end()) return found->second;
    const int mesh = buildModel(name, overrides, nullptr, false, nullptr, {}, edit, at, hair);
    // A -1 is stored as well, so a model that can't be built isn't read and reported again on the
    // next request.
    models[key] = mesh;
    return mesh;
}

int SceneBuilder::buildModel(const std::string& name, const Overrides& overrides, const JointPlaces* joints,
                             bool skinned, const JointPlaces* pose, const std::string& keyText, const MeshEdit* edit,
                             const scenegraph::Link* at, bool hair) {
    const std::optional<ModelShapes> shapes = readModelShapes(name, pose, keyText, at);
    if (!shapes) return -1;
    const ModelRequest request{
        .name = name, .overrides = overrides, .joints = joints, .skinned = skinned, .hair = hair};
    Mesh out{.name = name};
    bool groupsListJoints = false;
    // Stays true only while each shape's pick mesh has hulls. One without them drops the hulls of
    // the whole model, as a partial set would leave parts that can't be picked.
    bool wholeHulls = true;
    for (const ModelShape& shape : shapes->shapes) {
        bool picked = false;
        for (std::size_t entry : finestEntries(shape.shape)) {
            if (isBoundingBox(shape.shape, entry)) continue;
            const std::optional<scenegraph::Mesh> mesh = readShapeMesh(shape, entry, name, edit);
            if (!mesh) continue;
            for (std::size_t group = 0; group < mesh->groups.size(); ++group) {
                std::optional<Primitive> primitive = groupPrimitive(request, *shapes, shape, *mesh, group, out);
                if (!primitive) continue;
                // Only groups that became primitives count; a skipped group's joints don't stop
                // the model from following a single joint.
                groupsListJoints = groupsListJoints || !mesh->groups[group].joints.empty();
                out.primitives.push_back(std::move(*primitive));
            }
            // Pick hulls come from the first readable mesh of each shape, even if none of its
            // groups is drawn; later entries add only primitives.
            if (picked) continue;
            picked = true;
            addPickMeshes(request, *shapes, shape, *mesh, out);
            wholeHulls = wholeHulls && mesh->hasHulls;
        }
    }
    out.hasPickPrimitives = wholeHulls;
    if (!wholeHulls) out.pickPrimitives.clear();
    // Tested after the hulls may have been cleared. A model with hulls but nothing to draw still
    // gets a mesh.
    if (out.primitives.empty() && out.pickPrimitives.empty()) return -1;
    const std::set<std::string>& carriers = shapes->shapeJoints;
    // Following needs exactly one joint, with a name: two carriers can move apart, and an empty
    // name is a shape outside any joint.
    if (!groupsListJoints && carriers.size() == 1 && !carriers.begin()->empty())
        followedJoints.try_emplace(keyText.empty() ? lower(name) : keyText, *carriers.begin());
    scene.meshes.push_back(std::move(out));
    return static_cast<int>(scene.meshes.size() - 1);
}

const Transform* SceneBuilder::bone(const std::string& model, const std::string& joint) const {
    // Lower-casing leaves the keys of `savedPoseModel` intact, as they are built from lower-case
    // text. The pointer leads into a std::map, so later insertions don't invalidate it.
    const auto bones = modelBones.find(lower(model));
    if (bones == modelBones.end()) return nullptr;
    const auto found = bones->second.find(lower(joint));
    return found == bones->second.end() ? nullptr : &found->second;
}

const std::string* SceneBuilder::followJoint(const std::string& model) const {
    const auto found = followedJoints.find(lower(model));
    return found == followedJoints.end() ? nullptr : &found->second;
}

std::optional<SceneBuilder::Box> SceneBuilder::modelBox(const std::string& name) {
    const std::optional<ModelShapes> shapes = readModelShapes(name, nullptr, {}, nullptr);
    if (!shapes) return std::nullopt;
    constexpr float kLargest = std::numeric_limits<float>::max();
    // Starts inside out so that the first vertex sets both corners. If no vertex comes, the
    // smallest x still exceeds the largest, which the test at the end takes for an empty model.
    Box box{{{kLargest, kLargest, kLargest}, {-kLargest, -kLargest, -kLargest}}};
    for (const ModelShape& shape : shapes->shapes) {
        for (std::size_t entry : finestEntries(shape.shape)) {
            const std::optional<scenegraph::Mesh> mesh = readShapeMesh(shape, entry, name, nullptr);
            if (!mesh) continue;
            for (const scenegraph::Group& group : mesh->groups) {
                if (group.link >= mesh->elementLinks.size()) continue;
                std::vector<float> positions =
                    vertexFloatsOrNone(*mesh, mesh->elementLinks[group.link], scenegraph::kElementPositions, 0);
                // Whole triples only; one or two floats left over at the end are ignored.
                for (std::size_t at = 0; at + 3 <= positions.size(); at += 3) {
                    shape.place.apply(&positions[at], true);
                    for (std::size_t axis = 0; axis < 3; ++axis) {
                        // The box value is the first argument on purpose: comparisons with NaN are
                        // false, so a NaN coordinate leaves the box as it was.
                        box[0][axis] = std::min(box[0][axis], positions[at + axis]);
                        box[1][axis] = std::max(box[1][axis], positions[at + axis]);
                    }
                }
            }
        }
    }
    if (box[0][0] > box[1][0]) return std::nullopt;
    return box;
}

} // namespace wrn::scene
