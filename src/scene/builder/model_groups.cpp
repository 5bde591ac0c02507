/*
 * Turns a mesh's triangle groups into drawable primitives and its hulls into pick primitives. Both
 * take the same path through the pose: request.joints deforms the points here, request.skinned
 * binds them to joints in outMesh, and otherwise saved pose deltas or the shape's plain placement
 * apply. Bound points refer to entries of outMesh.joints, so a primitive has to stay with the Mesh
 * it was built for. Data that doesn't fit is emptied or its group or hull left out, without an
 * error.
 */
#include "scene/builder/materials.h"
#include "scene/builder/mesh_floats.h"
#include "scene/builder/scene_builder.h"
#include "scene/builder/skinning.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace wrn::scene {
namespace {

constexpr std::uint32_t kTriangleList = 2;
constexpr std::uint32_t kDirections = 0x89D92BA0;
constexpr std::uint32_t kColours = 0xDB830795;
constexpr std::uint32_t kFloats = 2;       // an element's value type: floats
constexpr std::uint32_t kPackedBytes = 4;  // four bytes an entry
constexpr std::size_t kJointHulls = 65536; // joints 0 to 65535

// One or two floats left over at the end are not touched.
void placeAll(std::vector<float>& values, const Transform& place, bool point) {
    for (std::size_t at = 0; at + 3 <= values.size(); at += 3)
        place.apply(&values[at], point);
}

bool allFinite(const std::vector<float>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Triangles whose corners all name one of the vertices.
bool wholeTriangles(const std::vector<std::uint32_t>& indices, std::size_t vertices) {
    // The emptiness test must come first, as max_element would return the unreadable end. Six
    // indices with a highest of 3 pass for 4 vertices and fail for 3.
    return !indices.empty() && indices.size() % 3 == 0 && *std::max_element(indices.begin(), indices.end()) < vertices;
}

void vertexColors(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link, std::size_t vertexCount,
                  Primitive& primitive) {
    const scenegraph::Element* colours = mesh.find(link, kColours);
    // Leaves the primitive's lists as they were when the element is missing, of another format or
    // too short.
    if (!colours || colours->format != kPackedBytes || colours->data.size() < 4 * vertexCount) return;
    primitive.colors.clear();
    primitive.alphas.clear();
    for (std::size_t v = 0; v < vertexCount; ++v) {
        // The bytes lie in the order blue, green, red, alpha: 0, 128, 255, 255 becomes the colour
        // 1, 0.502, 0 with alpha 1.
        const std::uint8_t* b = &colours->data[4 * v];
        primitive.colors.insert(primitive.colors.end(), {b[2] / 255.0f, b[1] / 255.0f, b[0] / 255.0f});
        primitive.alphas.push_back(b[3] / 255.0f);
    }
}

// All or nothing: for 4 vertices with 2 floats each, a list of 8 is kept and one of 6 is emptied,
// so no vertex reads past the end.
std::vector<float> perVertex(std::vector<float> values, std::size_t each, std::size_t vertices) {
    if (values.size() != each * vertices) values.clear();
    return values;
}

// The shape's own part for the group and the request's last override for it.
struct GroupMaterial {
    const scenegraph::ShapePart* part = nullptr;
    const scenegraph::MaterialOverride* replaced = nullptr;

    // Needs at least one of the two pointers; groupPrimitive returns before the call when both are
    // null.
    const std::string& name() const { return replaced ? replaced->material : part->material; }
};

// `group` must already be lower case. The pointers lead into request and shape, which have to
// outlive the result.
GroupMaterial groupMaterial(const SceneBuilder::ModelRequest& request, const scenegraph::Shape& shape,
                            const std::string& group) {
    GroupMaterial found;
    for (const scenegraph::ShapePart& part : shape.parts) {
        if (lower(part.subset) != group) continue;
        found.part = &part;
        break;
    }
    // Runs to the end on purpose of the rule that the last match wins, whereas the first match
    // wins among the parts.
    for (const scenegraph::MaterialOverride& o : request.overrides)
        if (lower(o.subset) == group) found.replaced = &o;
    return found;
}

// A group whose material is a null definition, or a "_null" one not blended visibly, isn't drawn.
bool drawnMaterial(SceneBuilder& builder, const std::string& name, int index) {
    const std::string key = lower(name);
    if (builder.nullMaterials.contains(key) || builder.nullMaterials.contains(key + "|hair")) return false;
    // Names without "_null" are drawn even if the index is -1; below, the index is needed to look
    // at the material.
    if (key.find("_null") == std::string::npos) return true;
    if (index < 0) return false;
    const Material& material = builder.scene.materials[static_cast<std::size_t>(index)];
    return material.alphaMode == AlphaMode::kBlend && material.color[3] > 0;
}

// The hull's points and faces, or nothing when it has no face or a face names a point it lacks.
std::optional<Primitive> hullPrimitive(const scenegraph::Mesh::Hull& hull) {
    if (hull.corners.size() < 3 || hull.points.size() < 3) return std::nullopt;
    Primitive primitive;
    // Drops an incomplete last point: 10 floats leave 3 points, and a face naming point 3 then
    // fails the check below.
    primitive.positions.assign(hull.points.begin(), hull.points.begin() + hull.points.size() / 3 * 3);
    primitive.indices.assign(hull.corners.begin(), hull.corners.end());
    if (!wholeTriangles(primitive.indices, primitive.positions.size() / 3)) return std::nullopt;
    return primitive;
}

// Joint moves, morphs and skin of a group's vertices, then its placement in model space.
void placeVertices(const SceneBuilder::ModelRequest& request, const SceneBuilder::ModelShapes& shapes,
                   const SceneBuilder::ModelShape& shape, const scenegraph::Mesh& mesh, const scenegraph::Group& g,
                   Mesh& outMesh, Primitive& p) {
    // Valid because groupPrimitive has checked g.link.
    const scenegraph::ElementLink& link = mesh.elementLinks[g.link];
    const skinning::VertexLists lists{p.positions, p.normals, p.directions};
    bool moved = false;
    bool skinned = false;
    if (request.joints) {
        // Both flags stay false on this path, so the skinned result still gets shape.place below.
        skinning::skin(mesh, link, g, shapes.jointNames, *request.joints, lists);
    } else {
        if (!request.skinned && !shapes.poseDeltas.empty())
            moved = skinning::followSavedJoints(mesh, link, g, shapes.jointNames, shapes.poseDeltas, shape.restPlace,
                                                lists);
        skinning::morphData(mesh, link, outMesh.morphNames, p);
        if (request.skinned) {
            skinned =
                skinning::skinData(mesh, link, g, shapes.jointNames, shapes.jointRests, shape.place, outMesh.joints, p);
            // A group without joints of its own follows the shape's joint as a whole.
            if (!skinned && g.joints.empty() && !shape.joint.empty())
                skinned = skinning::skinToNode(shape.joint, shape.jointPlace, outMesh.joints, p);
        }
    }
    // The helpers that set these flags were handed a placement themselves, so another one here
    // would count twice.
    if (!moved && !skinned) placeAll(p.positions, shape.place, true);
    if (!skinned) {
        // Morph offsets must be turned like the positions they add to, hence restPlace when saved
        // joints moved those.
        placeAll(p.morphFloatsA, moved ? shape.restPlace : shape.place, false);
        placeAll(p.morphFloatsB, moved ? shape.restPlace : shape.place, false);
        p.mirrorPlane = shape.mirrorPlane;
    }
    if (!moved && !skinned) {
        placeAll(p.normals, shape.place, false);
        placeAll(p.directions, shape.place, false);
    }
}

// A joint's hull in model space, skinned or posed as the request asks; false when it isn't picked.
bool placeJointHull(SceneBuilder::ModelRequest const& request, const SceneBuilder::ModelShapes& shapes,
                    const SceneBuilder::ModelShape& shape, const std::string& name, const Transform& bind,
                    Mesh& outMesh, Primitive& hull) {
    // `bind` comes from the mesh's inverse binds, so undoing it takes the hull from the joint's
    // space to the mesh's rest space, where the branches below start.
    placeAll(hull.positions, bind.rigidInverse(), true);
    if (request.joints) {
        // A joint the pose doesn't list leaves its hull at rest; shape.place follows either way.
        if (const auto posed = request.joints->find(name); posed != request.joints->end())
            placeAll(hull.positions, posed->second * bind, true);
        placeAll(hull.positions, shape.place, true);
    } else if (request.skinned) {
        // The points stay in rest space here, since skinEntry receives shape.place for the joint's
        // entry.
        const int entry = skinning::skinEntry(name, bind, shape.place, shapes.jointRests, outMesh.joints);
        if (entry < 0) return false;
        skinning::bindWhole(hull, entry);
    } else if (!shapes.poseDeltas.empty()) {
        const auto delta = shapes.poseDeltas.find(name);
        // The right-hand factor acts first: the rest placement, then the joint's saved move. A
        // joint without a delta gets the rest placement alone.
        placeAll(hull.positions, delta == shapes.poseDeltas.end() ? shape.restPlace : delta->second * shape.restPlace,
                 true);
    } else {
        placeAll(hull.positions, shape.place, true);
    }
    return true;
}

} // namespace

// `group` must be a valid index into mesh.groups. Returns nothing for a group that isn't drawn or
// whose triangles or positions can't be used.
std::optional<Primitive> SceneBuilder::groupPrimitive(const ModelRequest& request, const ModelShapes& shapes,
                                                      const ModelShape& shape, const scenegraph::Mesh& mesh,
                                                      std::size_t group, Mesh& outMesh) {
    const scenegraph::Group& g = mesh.groups[group];
    const std::string gname = lower(g.name);
    const GroupMaterial chosen = groupMaterial(request, shape.shape, gname);
    if (!chosen.part && !chosen.replaced) return std::nullopt;
    if (!keepWallShadowGroups && isWallShadowGroup(g.name)) return std::nullopt;
    // The link test protects the elementLinks lookups here and in placeVertices.
    if (g.primitive != kTriangleList || g.link >= mesh.elementLinks.size() || g.indices.empty()) return std::nullopt;
    const std::string& materialName = chosen.name();
    const int materialIndex = material(materialName, request.hair);
    if (!drawnMaterial(*this, materialName, materialIndex)) return std::nullopt;

    const scenegraph::ElementLink& link = mesh.elementLinks[g.link];
    Primitive p{.name = gname, .groupFlags = g.value, .groupIndex = static_cast<int>(group)};
    // A list stored as packed bytes reads as none: bad positions leave the group out, other lists are emptied.
    p.positions = vertexFloatsOrNone(mesh, link, scenegraph::kElementPositions, 0);
    const std::size_t vertices = p.positions.size() / 3;
    // Cuts off an incomplete vertex: 14 floats leave 4 vertices and 12 floats.
    p.positions.resize(vertices * 3);
    p.indices.assign(g.indices.begin(), g.indices.end());
    // Drawing can't take a corner past the vertices or a vertex off to infinity.
    if (!wholeTriangles(p.indices, vertices)) return std::nullopt;
    p.normals = perVertex(vertexFloatsOrNone(mesh, link, scenegraph::kElementNormals, 0), 3, vertices);
    if (const scenegraph::Element* directions = mesh.find(link, kDirections);
        directions && directions->format == kFloats)
        p.directions = perVertex(scenegraph::floats(*directions), 3, vertices);
    // Needs normals and directions already read, as it moves them along with the positions.
    placeVertices(request, shapes, shape, mesh, g, outMesh, p);
    // Checked after placement, because a pose or matrix can also produce infinite values.
    if (!allFinite(p.positions)) return std::nullopt;
    p.uvs = perVertex(vertexFloatsOrNone(mesh, link, scenegraph::kElementTextureCoordinates, 0), 2, vertices);

    p.material = materialIndex;
    if (materialIndex >= 0) {
        const Material& m = scene.materials[static_cast<std::size_t>(materialIndex)];
        if (m.vertexAlpha) vertexColors(mesh, link, vertices, p);
        if (m.eyeGizmo)
            p.eyeUvs =
                perVertex(vertexFloatsOrNone(mesh, link, scenegraph::kElementTextureCoordinates, 1), 2, vertices);
    }
    p.origin = {shape.place.m[3], shape.place.m[7], shape.place.m[11]};
    return p;
}

void SceneBuilder::addPickMeshes(const ModelRequest& request, const ModelShapes& shapes, const ModelShape& shape,
                                 const scenegraph::Mesh& mesh, Mesh& outMesh) {
    bool anyFaces = false;
    const std::size_t joints = std::min(mesh.hulls.size(), kJointHulls);
    for (std::size_t joint = 0; joint < joints; ++joint) {
        const scenegraph::Mesh::Hull& hull = mesh.hulls[joint];
        // Noted before the hull is checked, so a joint hull that has faces but is dropped still
        // rules out the fallback to mesh.bounds.
        anyFaces = anyFaces || hull.corners.size() >= 3;
        std::optional<Primitive> primitive = hullPrimitive(hull);
        const auto name = shapes.jointNames.find(static_cast<int>(joint));
        // Hulls, names and inverse binds are matched by joint number, and a hull lacking either of
        // the others is skipped.
        if (!primitive || name == shapes.jointNames.end() || joint >= mesh.inverseBinds.size()) continue;
        const scenegraph::Mesh::InverseBind& bind = mesh.inverseBinds[joint];
        if (!placeJointHull(request, shapes, shape, name->second, Transform::of(bind.translation, bind.rotation),
                            outMesh, *primitive))
            continue;
        if (allFinite(primitive->positions)) outMesh.pickPrimitives.push_back(std::move(*primitive));
    }
    if (anyFaces) return;
    std::optional<Primitive> own = hullPrimitive(mesh.bounds);
    if (!own) return;
    // Binding is tried only for a skinned request on a shape with a joint; if that isn't so or
    // binding fails, the hull is placed rigidly.
    if (!request.skinned || shape.joint.empty() ||
        !skinning::skinToNode(shape.joint, shape.jointPlace, outMesh.joints, *own))
        placeAll(own->positions, shape.place, true);
    if (allFinite(own->positions)) outMesh.pickPrimitives.push_back(std::move(*own));
}

} // namespace wrn::scene
