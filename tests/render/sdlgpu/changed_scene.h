#pragma once

// A renderer showing a small scene of flat unlit quads seen from above, and the CPU reference of its picture, for
// the tests that change the shown scene in place or draw prepared scenes.

#include "render/sdlgpu/scene_gpu.h"
#include "render/sdlgpu/upload_fixtures.h"
#include "support/cpu_raster.h"
#include "support/scene_fixture.h"

#include <SDL3/SDL.h>

#include <filesystem>
#include <string>
#include <utility>

namespace wrn::test {

class ChangedScene : public MadeRenderer {
protected:
    static constexpr int kSide = 64;

    static scene::Material unlit(CpuRaster::Colour colour, int texture = -1) {
        scene::Material material = SceneFixture::material(0);
        material.color = colour;
        material.unlit = true;
        material.texture = texture;
        return material;
    }

    // Straight down on the square 0..4 x 0..4, orthographic.
    static render::Camera above() {
        render::Camera camera;
        camera.eye = {2, 2, 10};
        camera.target = {2, 2, 0};
        camera.up = {0, 1, 0};
        camera.left = -2;
        camera.right = 2;
        camera.bottom = -2;
        camera.top = 2;
        return camera;
    }

    // A grey floor over the whole view, and one instance per mesh.
    static scene::Scene floorScene() {
        scene::Scene scene;
        scene.materials = {unlit({0.5f, 0.5f, 0.5f, 1})};
        scene.meshes = {SceneFixture::mesh({SceneFixture::quadAt(0, 0, 4, 4, 0, 0)})};
        addInstance(scene, 0);
        return scene;
    }

    static void addInstance(scene::Scene& scene, std::size_t mesh) {
        scene::Instance instance;
        instance.mesh = static_cast<int>(mesh);
        scene.instances.push_back(instance);
    }

    // The picture of the scene's meshes, each in its material's colour, drawn in mesh order.
    static CpuRaster reference(const scene::Scene& scene, const render::Camera& camera, int width = kSide,
                               int height = kSide, CpuRaster::Colour clear = {0.17f, 0.18f, 0.19f, 1}) {
        CpuRaster raster(width, height, clear);
        const render::FrameView view = render::FrameView::make(camera, width, height);
        for (const scene::Mesh& mesh : scene.meshes)
            for (const scene::Primitive& p : mesh.primitives)
                for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
                    std::array<CpuRaster::Clip, 3> corners{};
                    for (std::size_t c = 0; c < 3; ++c) {
                        const float* at = &p.positions[p.indices[t + c] * 3];
                        corners[c] = view.viewProj.apply({at[0], at[1], at[2], 1});
                    }
                    // A primitive without a material is left out of the comparison.
                    if (p.material < 0 || static_cast<std::size_t>(p.material) >= scene.materials.size())
                        raster.leaveOut(corners);
                    else
                        raster.triangle(corners, scene.materials[static_cast<std::size_t>(p.material)].color, 0);
                }
        return raster;
    }

    // Every pixel away from the reference's edges within one of it, per channel.
    static void expectSame(const scene::Image& picture, const CpuRaster& raster, int width = kSide,
                           int height = kSide) {
        ASSERT_EQ(picture.width, std::uint32_t(width));
        ASSERT_EQ(picture.height, std::uint32_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (raster.nearEdge(x, y)) continue;
                const auto expected = raster.at(x, y);
                const std::uint8_t* got = &picture.pixels[(std::size_t(y) * width + x) * 4];
                for (std::size_t k = 0; k < 4; ++k)
                    ASSERT_NEAR(got[k], expected[k], 1) << "pixel " << x << ", " << y << " channel " << k;
            }
    }

    scene::Image picture() {
        scene::Image out;
        EXPECT_TRUE(renderer->drawOffscreen(above(), kSide, kSide, out));
        return out;
    }

    static void keep(scene::Image picture, const std::string& name) { keepPicture(std::move(picture), name); }

    // The pixel at world (x, y) of a picture drawn `above`.
    static std::array<std::uint8_t, 4> at(const scene::Image& picture, float x, float y) {
        const int px = static_cast<int>(x / 4 * kSide);
        const int py = static_cast<int>((4 - y) / 4 * kSide);
        const std::uint8_t* p = &picture.pixels[(std::size_t(py) * picture.width + px) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

} // namespace wrn::test
