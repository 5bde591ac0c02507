/*
 * Appends instances, meshes, materials and pictures to the scene and returns their places, and
 * adds vertices and quads to primitives. Results are indices into vectors that only grow here, so
 * they stay valid while pointers into those vectors may not. The name and key maps beside them
 * lead back to the indices.
 */
#include "scene/builder/scene_builder.h"

#include <utility>

namespace wrn::scene {

Instance* SceneBuilder::place(int mesh, const std::string& name, const Transform& transform, Part part, int level) {
    if (mesh < 0) return nullptr;
    Instance& instance = scene.instances.emplace_back();
    instance.mesh = mesh;
    instance.name = name;
    instance.transform = transform;
    instance.part = part;
    instance.level = level;
    return &instance;
}

// The map is taken by value so its primitives can be moved out. With keys 3 and 5, where 5 has no
// indices, the mesh gets one primitive with material 3, whatever material it carried before.
int SceneBuilder::addMesh(const std::string& name, std::map<int, Primitive> primitives) {
    Mesh mesh{.name = name};
    for (auto& [material, primitive] : primitives) {
        if (primitive.indices.empty()) continue;
        primitive.material = material;
        mesh.primitives.push_back(std::move(primitive));
    }
    if (mesh.primitives.empty()) return -1;
    scene.meshes.push_back(std::move(mesh));
    return static_cast<int>(scene.meshes.size() - 1);
}

int SceneBuilder::addMaterial(const std::string& name, Material material) {
    scene.materials.push_back(std::move(material));
    const int index = static_cast<int>(scene.materials.size() - 1);
    // Replaces an earlier entry of the same name; the older material stays in the scene, so
    // indices already given out still hold.
    materialIndex[name] = index;
    return index;
}

int SceneBuilder::addImage(Image image) {
    scene.images.push_back(std::move(image));
    return static_cast<int>(scene.images.size() - 1);
}

std::vector<std::string> SceneBuilder::imageKeys() const {
    std::vector<std::string> keys(scene.images.size());
    // Skips the -1 of pictures that failed. If two keys share a picture, the later one in key
    // order is returned.
    for (const auto& [key, index] : imageIndex)
        if (index >= 0 && static_cast<std::size_t>(index) < keys.size()) keys[static_cast<std::size_t>(index)] = key;
    return keys;
}

void addVertex(Primitive& primitive, const std::array<float, 3>& position, const std::array<float, 3>& normal,
               const std::array<float, 2>& uv) {
    // Must come before the position is added: with 6 floats stored the new vertex is number 2.
    // Positions, normals and uvs have to be of equal vertex count on entry.
    primitive.indices.push_back(static_cast<std::uint32_t>(primitive.positions.size() / 3));
    // Value by value: as quick as range inserts when optimised, and far cheaper under the fuzzers' instrumentation,
    // where a roof's millions of vertices made range inserts most of the lot's build.
    for (float value : position)
        primitive.positions.push_back(value);
    for (float value : normal)
        primitive.normals.push_back(value);
    for (float value : uv)
        primitive.uvs.push_back(value);
}

void addQuad(Primitive& primitive, const std::array<std::array<float, 3>, 4>& corners,
             const std::array<float, 3>& normal, const std::array<std::array<float, 2>, 4>& uvs) {
    // Newell's area normal, to tell which winding faces `normal`.
    std::array<float, 3> area{};
    // Corners must go around the edge. For (0,0,0), (1,0,0), (1,1,0), (0,1,0) the sums give (0, 0,
    // 2), twice the area along +z.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::array<float, 3>& a = corners[i];
        const std::array<float, 3>& b = corners[(i + 1) % 4];
        area[0] += (a[1] - b[1]) * (a[2] + b[2]);
        area[1] += (a[2] - b[2]) * (a[0] + b[0]);
        area[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    // For that square, normal (0, 0, 1) gives 2 and keeps the order, while (0, 0, -1) gives -2 and
    // reverses both triangles. Zero, as for a quad without area, keeps the order. Each uv stays
    // with its corner either way.
    const float facing = area[0] * normal[0] + area[1] * normal[1] + area[2] * normal[2];
    static constexpr std::array<std::size_t, 6> kFront{0, 1, 2, 0, 2, 3};
    static constexpr std::array<std::size_t, 6> kBack{0, 2, 1, 0, 3, 2};
    for (std::size_t corner : facing < 0 ? kBack : kFront)
        addVertex(primitive, corners[corner], normal, uvs[corner]);
}

} // namespace wrn::scene
