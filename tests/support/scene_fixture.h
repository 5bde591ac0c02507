#pragma once

#include "scene/model/material.h"
#include "scene/model/mesh.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::test {

// Primitives, meshes and materials made in code for the render planning tests.
struct SceneFixture {
    // A square of side `size` at height z, two triangles, counter-clockwise seen from above unless `clockwise`.
    static scene::Primitive quad(float z = 0, float size = 1, bool clockwise = false, int material = 0) {
        scene::Primitive p;
        p.material = material;
        p.positions = {0, 0, z, size, 0, z, size, size, z, 0, size, z};
        p.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        p.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
        p.indices =
            clockwise ? std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3};
        return p;
    }

    // The quad stretched over (x0, y0) to (x1, y1) at height z.
    static scene::Primitive quadAt(float x0, float y0, float x1, float y1, float z, int material) {
        scene::Primitive p = quad(z, 1, false, material);
        for (std::size_t v = 0; v < 4; ++v) {
            p.positions[v * 3] = p.positions[v * 3] == 0 ? x0 : x1;
            p.positions[v * 3 + 1] = p.positions[v * 3 + 1] == 0 ? y0 : y1;
        }
        return p;
    }

    // A closed box from lo to hi, its faces wound outward.
    static scene::Primitive box(std::array<float, 3> lo, std::array<float, 3> hi, int material = 0) {
        scene::Primitive p;
        p.material = material;
        for (int corner = 0; corner < 8; ++corner) {
            p.positions.push_back(corner & 1 ? hi[0] : lo[0]);
            p.positions.push_back(corner & 2 ? hi[1] : lo[1]);
            p.positions.push_back(corner & 4 ? hi[2] : lo[2]);
        }
        p.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        return p;
    }

    // A strip of `quads` quads along x, skinned to bone 0 with full weight. With `morphs`, every vertex holds the
    // given morph numbers in its eight slots (255 elsewhere) and deltas of slot + 1 in x.
    static scene::Primitive skinnedStrip(int quads = 1, std::vector<std::uint8_t> morphs = {}, int material = 0) {
        scene::Primitive p;
        p.material = material;
        for (int i = 0; i <= quads; ++i)
            for (int side = 0; side < 2; ++side) {
                p.positions.insert(p.positions.end(), {float(i), float(side), 0});
                p.normals.insert(p.normals.end(), {0, 0, 1});
                p.uvs.insert(p.uvs.end(), {float(i), float(side)});
            }
        for (std::uint32_t i = 0; i < std::uint32_t(quads); ++i) {
            const std::uint32_t a = 2 * i;
            p.indices.insert(p.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
        }
        const std::size_t n = p.positions.size() / 3;
        p.boneIndices.assign(n * 4, 0);
        for (std::size_t v = 0; v < n; ++v)
            p.boneWeights.insert(p.boneWeights.end(), {1, 0, 0, 0});
        if (!morphs.empty()) {
            for (std::size_t v = 0; v < n; ++v)
                for (std::size_t slot = 0; slot < 8; ++slot) {
                    p.morphSlots.push_back(slot < morphs.size() ? morphs[slot] : scene::Primitive::kNoMorph);
                    for (int k = 0; k < 3; ++k) {
                        p.morphFloatsA.push_back(k == 0 ? float(slot + 1) : 0.0f);
                        p.morphFloatsB.push_back(k == 2 ? float(slot + 1) : 0.0f);
                    }
                }
        }
        return p;
    }

    static scene::Mesh mesh(std::vector<scene::Primitive> primitives, std::size_t morphNames = 0) {
        scene::Mesh m;
        m.primitives = std::move(primitives);
        m.morphNames.resize(morphNames);
        return m;
    }

    // A material of the blend mode, named after it unless given a name.
    static scene::Material material(int mode = 0, int layer = 0, std::string name = {}) {
        scene::Material m;
        m.alphaMode = static_cast<scene::AlphaMode>(mode);
        m.layer = layer;
        m.name = name.empty() ? "mode" + std::to_string(mode) : std::move(name);
        return m;
    }

    // One material of each blend mode 0 to 6, in mode order.
    static std::vector<scene::Material> everyBlendMode() {
        std::vector<scene::Material> list;
        for (int mode = 0; mode <= 6; ++mode)
            list.push_back(material(mode));
        return list;
    }
};

} // namespace wrn::test
