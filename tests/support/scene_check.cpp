/*
 * Validates a built scene's indices and list lengths, and flattens its instances into placed
 * triangles that tests can compare. checkScene walks meshes, materials and instances in turn, and
 * the helpers append to one shared fault list instead of stopping at the first problem.
 * worldTriangles does its own bounds tests, so it can run on a scene that checkScene faults.
 * seenTriangles builds on it: it filters the instances first, then swaps material numbers for
 * names and rounds the corners, so the result doesn't depend on material numbering or draw order.
 */
#include "support/scene_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fmt/format.h>
#include <string_view>

namespace wrn::test {

namespace {

// A negative index is out of range here, so callers that allow -1 for "none" test for it before
// they ask.
bool within(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

// A list that is present must hold `each` floats a vertex.
void checkLength(std::vector<std::string>& faults, const std::string& where, std::string_view what, std::size_t floats,
                 std::size_t each, std::size_t vertices) {
    // Zero floats means the list is absent, which is allowed. For 4 vertices at 3 floats each, 0
    // and 12 pass and 9 is a fault.
    if (floats != 0 && floats != each * vertices)
        faults.push_back(fmt::format("{}: {} {} floats for {} vertices", where, floats, what, vertices));
}

// The checks are independent, so one primitive can add several faults, but at most one for
// non-finite positions and one for indices.
void checkPrimitive(std::vector<std::string>& faults, const scene::Scene& scene, const scene::Primitive& p,
                    const std::string& where) {
    if (p.positions.size() % 3 != 0)
        faults.push_back(fmt::format("{}: {} position floats, not whole vertices", where, p.positions.size()));
    // Division drops a partial vertex: 10 floats count as 3 vertices, so an index of 3 is reported
    // as well as the odd length.
    const std::size_t vertices = p.positions.size() / 3;
    checkLength(faults, where, "normal", p.normals.size(), 3, vertices);
    checkLength(faults, where, "uv", p.uvs.size(), 2, vertices);
    checkLength(faults, where, "colour", p.colors.size(), 3, vertices);
    for (std::size_t i = 0; i < p.positions.size(); ++i) {
        if (!std::isfinite(p.positions[i])) {
            // Stopping at the first bad float keeps a wholly broken list from flooding the result.
            faults.push_back(fmt::format("{}: position float {} is not finite", where, i));
            break;
        }
    }
    if (p.indices.size() % 3 != 0)
        faults.push_back(fmt::format("{}: {} indices, not whole triangles", where, p.indices.size()));
    for (std::uint32_t index : p.indices) {
        if (index >= vertices) {
            faults.push_back(fmt::format("{}: index {} past {} vertices", where, index, vertices));
            break;
        }
    }
    // Any negative material passes here, while the picture, cube, mesh and lighting indices below
    // accept only -1 as "none".
    if (p.material >= 0 && !within(p.material, scene.materials.size()))
        faults.push_back(fmt::format("{}: material {} past {} materials", where, p.material, scene.materials.size()));
}

void checkMaterial(std::vector<std::string>& faults, const scene::Scene& scene, const scene::Material& m,
                   std::size_t number) {
    const std::pair<std::string_view, int> pictures[] = {
        {"texture", m.texture},
        {"cutout", m.cutout},
        {"detail texture", m.detailTexture},
        {"normal map", m.normalMap},
        {"caustics texture", m.causticsTexture},
        {"water normal map", m.waterNormalMaps[0]},
        {"water normal map", m.waterNormalMaps[1]},
    };
    for (const auto& [what, index] : pictures) {
        // Only -1 stands for no picture; -2 fails the range test and is reported like an index
        // past the end.
        if (index != -1 && !within(index, scene.images.size()))
            faults.push_back(fmt::format("material {} ({}): {} {} past {} images", number, m.name, what, index,
                                         scene.images.size()));
    }
    if (m.envCube != -1 && !within(m.envCube, scene.envCubes.size()))
        faults.push_back(
            fmt::format("material {} ({}): cube {} past {} cubes", number, m.name, m.envCube, scene.envCubes.size()));
}

void checkInstance(std::vector<std::string>& faults, const scene::Scene& scene, const scene::Instance& instance,
                   std::size_t number) {
    const std::string where = fmt::format("instance {} ({})", number, instance.name);
    if (instance.mesh != -1 && !within(instance.mesh, scene.meshes.size()))
        faults.push_back(fmt::format("{}: mesh {} past {} meshes", where, instance.mesh, scene.meshes.size()));
    // Shadow meshes come from the same list as the drawn ones, so both are held against
    // scene.meshes.
    if (instance.shadowMesh != -1 && !within(instance.shadowMesh, scene.meshes.size()))
        faults.push_back(
            fmt::format("{}: shadow mesh {} past {} meshes", where, instance.shadowMesh, scene.meshes.size()));
    if (instance.lighting != -1 && !within(instance.lighting, scene.lightings.size()))
        faults.push_back(
            fmt::format("{}: lighting {} past {} lightings", where, instance.lighting, scene.lightings.size()));
}

} // namespace

std::vector<std::string> checkScene(const scene::Scene& scene) {
    std::vector<std::string> faults;
    for (std::size_t m = 0; m < scene.meshes.size(); ++m) {
        const scene::Mesh& mesh = scene.meshes[m];
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p)
            checkPrimitive(faults, scene, mesh.primitives[p],
                           fmt::format("mesh {} ({}) primitive {}", m, mesh.name, p));
        // Pick primitives go through the same check as drawn ones, material index included; the
        // text passed along is what tells them apart in a fault.
        for (std::size_t p = 0; p < mesh.pickPrimitives.size(); ++p)
            checkPrimitive(faults, scene, mesh.pickPrimitives[p],
                           fmt::format("mesh {} ({}) pick primitive {}", m, mesh.name, p));
    }
    for (std::size_t m = 0; m < scene.materials.size(); ++m)
        checkMaterial(faults, scene, scene.materials[m], m);
    for (std::size_t i = 0; i < scene.instances.size(); ++i)
        checkInstance(faults, scene, scene.instances[i], i);
    return faults;
}

std::vector<WorldTriangle> worldTriangles(const scene::Scene& scene) {
    std::vector<WorldTriangle> triangles;
    for (const scene::Instance& instance : scene.instances) {
        // Covers -1 as well as an index past the meshes, since both would read outside the list
        // below.
        if (!within(instance.mesh, scene.meshes.size())) continue;
        for (const scene::Primitive& p : scene.meshes[instance.mesh].primitives) {
            const std::size_t vertices = p.positions.size() / 3;
            // Adding to t instead of subtracting from the unsigned size keeps short lists from
            // wrapping round. Left-over indices are ignored: 7 indices give triangles at 0 and 3.
            for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
                WorldTriangle triangle{p.material, {}};
                bool whole = true;
                for (int corner = 0; corner < 3; ++corner) {
                    const std::uint32_t index = p.indices[t + corner];
                    if (index >= vertices) {
                        // The break leaves only the corner loop, so the flag is what keeps the
                        // half-filled triangle out of the result.
                        whole = false;
                        break;
                    }
                    std::array<float, 3>& at = triangle.corners[corner];
                    // The corner is copied before the transform changes it in place, so the mesh
                    // stays as it was for other instances that share it.
                    at = {p.positions[index * 3], p.positions[index * 3 + 1], p.positions[index * 3 + 2]};
                    instance.transform.apply(at.data(), true);
                }
                if (whole) triangles.push_back(triangle);
            }
        }
    }
    return triangles;
}

std::vector<SeenTriangle> seenTriangles(const scene::Scene& scene,
                                        const std::function<bool(const scene::Instance&)>& drawn) {
    scene::Scene taken;
    // Instances refer to meshes by number, so the whole list is copied even if few are used.
    // Materials stay behind, as their names are read from the original scene further down.
    taken.meshes = scene.meshes;
    for (const scene::Instance& instance : scene.instances)
        if (drawn(instance)) taken.instances.push_back(instance);
    std::vector<SeenTriangle> seen;
    for (const WorldTriangle& triangle : worldTriangles(taken)) {
        std::array<long long, 9> corners{};
        for (std::size_t c = 0; c < 9; ++c)
            corners[c] = std::llround(double(triangle.corners[c / 3][c % 3]) * 1e4);
        const bool named = within(triangle.material, scene.materials.size());
        seen.emplace_back(named ? scene.materials[std::size_t(triangle.material)].name : "(none)", corners);
    }
    // Sorts by material name, then by corners. The corners inside a triangle keep their order, so
    // the same triangle started from another corner compares as different.
    std::sort(seen.begin(), seen.end());
    return seen;
}

} // namespace wrn::test
