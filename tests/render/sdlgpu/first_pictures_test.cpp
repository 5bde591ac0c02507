/*
 * Draws small scenes offscreen and compares the pictures with values worked out on the CPU. Shapes
 * and blending are checked against `CpuRaster`: `reference` projects the same meshes with the
 * frame's own matrices, and `expectSame` compares the pixels away from edges. Lighting is checked
 * at the middle pixel alone, where a channel should be colour times light share times 255. A
 * prepared scene is swapped into the renderer before drawing, and joints and morph weights are set
 * after the swap.
 */
#include "render/sdlgpu/scene_gpu.h"

#include "render/sdlgpu/upload_fixtures.h"
#include "support/cpu_raster.h"
#include "support/scene_fixture.h"
#include "support/stb_pictures.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace wrn::render {
namespace {

using test::CpuRaster;
using test::SceneFixture;

constexpr int kWidth = 128;
constexpr int kHeight = 96;

// One mesh of the reference with its colour and scene mode; mode -1 leaves what it covers out of the comparison.
struct Reference {
    std::size_t mesh;
    CpuRaster::Colour colour;
    // Not the number in the material: opaque and cut-out surfaces use 0, a material of mode 2 uses
    // 1 and one of mode 4 uses 2.
    int mode;
};

class FirstPictures : public test::MadeRenderer {
protected:
    void SetUp() override {
        MadeRenderer::SetUp();
        // The camera looks at (2, 2, 0), the centre of the 4 x 4 quads laid at z = 0, so the
        // middle pixel of a picture falls on them.
        camera.eye = {2, -2.5f, 5};
        camera.target = {2, 2, 0};
    }

    static scene::Material unlit(int mode, CpuRaster::Colour colour) {
        scene::Material material = SceneFixture::material(mode);
        material.color = colour;
        // Unlit, so the colour reaches the picture unchanged and the CPU reference needs no
        // lighting of its own.
        material.unlit = true;
        return material;
    }

    // The reference picture of the scene's meshes drawn in list order with the frame's own matrices.
    CpuRaster reference(const scene::Scene& scene, const std::vector<Reference>& parts) {
        // The raster starts from the background colour the renderer is expected to clear to,
        // because pixels that no mesh covers are compared too.
        CpuRaster raster(kWidth, kHeight, {0.17f, 0.18f, 0.19f, 1});
        const FrameView view = FrameView::make(camera, kWidth, kHeight);
        // List order matters for blended parts: they mix with what is already there, so the ground
        // under them has to come earlier in `parts`.
        for (const Reference& part : parts)
            for (const scene::Primitive& p : scene.meshes[part.mesh].primitives)
                for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
                    std::array<CpuRaster::Clip, 3> corners{};
                    for (std::size_t c = 0; c < 3; ++c) {
                        // Positions are packed three floats to a vertex, so index 5 starts at
                        // float 15.
                        const float* at = &p.positions[p.indices[t + c] * 3];
                        corners[c] = view.viewProj.apply({at[0], at[1], at[2], 1});
                    }
                    if (part.mode < 0)
                        raster.leaveOut(corners);
                    else
                        raster.triangle(corners, part.colour, part.mode);
                }
        return raster;
    }

    // Every pixel away from the reference's edges within one of the reference, per channel.
    static void expectSame(const scene::Image& picture, const CpuRaster& raster) {
        // A failing `ASSERT` leaves this function at the first wrong pixel instead of reporting
        // thousands, but the calling test carries on.
        ASSERT_EQ(picture.width, std::uint32_t(kWidth));
        int compared = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Along an edge the GPU and the CPU raster may decide differently whether a pixel
                // is covered, so those pixels prove nothing.
                if (raster.nearEdge(x, y)) continue;
                ++compared;
                const auto expected = raster.at(x, y);
                // Four bytes per pixel, row after row: pixel (3, 2) starts at byte (2 x 128 + 3) x
                // 4 = 1036.
                const std::uint8_t* got = &picture.pixels[(std::size_t(y) * kWidth + x) * 4];
                for (std::size_t k = 0; k < 4; ++k)
                    ASSERT_NEAR(got[k], expected[k], 1) << "pixel " << x << ", " << y << " channel " << k;
            }
        // Keeps the test from passing by skipping: more than 6144 of the 12288 pixels must have
        // been compared.
        EXPECT_GT(compared, kWidth * kHeight / 2);
    }

    Camera camera{};
};

TEST_F(FirstPictures, aSceneOfBoxesAndQuadsOfEachKindMatchesTheReferenceAndGoesToAFile) {
    scene::Scene scene;
    scene::Image cutOut; // the left column opaque, the right one transparent
    cutOut.width = cutOut.height = 2;
    cutOut.pixels = {255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 0};
    scene.images = {cutOut};
    scene.materials = {unlit(0, {0.5f, 0.5f, 0.5f, 1}),    unlit(0, {0.9f, 0.1f, 0.1f, 1}),
                       unlit(0, {0.1f, 0.8f, 0.2f, 1}),    unlit(1, {0.2f, 0.3f, 0.9f, 1}),
                       unlit(2, {1.0f, 1.0f, 0.0f, 0.5f}), unlit(4, {0.3f, 0.3f, 0.6f, 0.5f})};
    scene.materials[3].texture = 0;
    // With a repeating texture, linear filtering would mix the transparent right column into the
    // quad's left edge, and the first quarter would no longer have alpha 1.
    scene.materials[3].clamp = true;
    scene.meshes = {
        SceneFixture::mesh({SceneFixture::quadAt(0, 0, 4, 4, 0, 0)}),
        SceneFixture::mesh({SceneFixture::box({1, 1, 0}, {2, 1.8f, 1}, 1)}),
        SceneFixture::mesh({SceneFixture::box({1.4f, 2.2f, 0}, {2.6f, 3, 1.6f}, 2)}),
        SceneFixture::mesh({SceneFixture::quadAt(0.2f, 2.6f, 1.4f, 3.8f, 0.05f, 3)}),
        SceneFixture::mesh({SceneFixture::quadAt(0.2f, 0.2f, 1.0f, 0.9f, 0.1f, 4)}),
        SceneFixture::mesh({SceneFixture::quadAt(3.0f, 0.2f, 3.8f, 0.9f, 0.1f, 5)}),
    };
    for (int mesh = 0; mesh < 6; ++mesh) {
        scene::Instance instance;
        instance.mesh = mesh;
        scene.instances.push_back(instance);
    }
    renderer->swap(renderer->prepare(scene));
    scene::Image picture;
    ASSERT_TRUE(renderer->drawOffscreen(camera, kWidth, kHeight, picture));

    // The alpha test keeps the quad's opaque half, whose texels are white: its first quarter has alpha 1, the next
    // fades towards the cut and is left out.
    scene::Scene kept = scene;
    // The quad is 1.2 wide and the texture two texels across, so the texel centres lie at x = 0.5
    // and x = 1.1. Alpha is 1 up to 0.5 and falls to one half at 0.8. The strip from 0.5 to 0.8 is
    // left out, and beyond 0.8 the ground is expected to show.
    kept.meshes[3] = SceneFixture::mesh({SceneFixture::quadAt(0.2f, 2.6f, 0.5f, 3.8f, 0.05f, 3)});
    kept.meshes.push_back(SceneFixture::mesh({SceneFixture::quadAt(0.5f, 2.6f, 0.8f, 3.8f, 0.05f, 3)}));
    // Mesh 6 is the fading strip added above, named with -1 so that its pixels are skipped. The
    // blended meshes 4 and 5 come last, over the ground they mix with.
    const CpuRaster raster = reference(kept, {{0, scene.materials[0].color, 0},
                                              {1, scene.materials[1].color, 0},
                                              {2, scene.materials[2].color, 0},
                                              {3, scene.materials[3].color, 0},
                                              {6, {}, -1},
                                              {4, scene.materials[4].color, 1},
                                              {5, scene.materials[5].color, 2}});
    expectSame(picture, raster);

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "render";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "first_scene.png";
    // Draws the scene a second time, now into a PNG. Equal pixels after decoding show that both
    // ways of drawing agree and that the file loses nothing.
    ASSERT_TRUE(renderer->drawToFile(camera, kWidth, kHeight, file));
    // Binary mode matters on Windows, where text mode would alter some bytes of the PNG.
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<tga::Pixels> decoded = test::stbDecode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, std::uint32_t(kWidth));
    EXPECT_EQ(decoded->rgba, picture.pixels);
}

TEST_F(FirstPictures, aLampLightsAnObjectByItsAngleAndAnUnlitOrLightMappedFloorKeepsItsColour) {
    scene::Scene scene;
    scene::Material lit = SceneFixture::material(0);
    lit.color = {0.9f, 0.6f, 0.3f, 1};
    scene::Material flat = lit;
    flat.unlit = true;
    scene.materials = {lit, flat};
    scene.meshes = {SceneFixture::mesh({SceneFixture::quadAt(0, 0, 4, 4, 0, 0)}),
                    SceneFixture::mesh({SceneFixture::quadAt(0, 0, 4, 4, 0, 1)})};
    scene::ObjectLighting lighting;
    lighting.ambient = {0.2f, 0.2f, 0.2f};
    scene::ObjectLighting::Light lamp;
    // A unit vector towards the lamp. Against a quad facing +z its cosine is 0.8, so the share is
    // 0.2 + 0.8 x 0.8 = 0.84, and red comes out as 0.9 x 0.84 x 255, about 193.
    lamp.direction = {0, -0.6f, 0.8f};
    lamp.colour = {0.8f, 0.8f, 0.8f};
    lighting.lights = {lamp};
    scene.lightings = {lighting};
    // Lamps light objects; a floor takes its light from its light map alone, and without one it is fully lit.
    const struct {
        int material;
        scene::Part part;
        float share;
    } rows[] = {
        {0, scene::Part::kObject, 0.2f + 0.8f * 0.8f}, {1, scene::Part::kObject, 1.0f}, {0, scene::Part::kFloor, 1.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.material << " part " << int(row.part));
        // Replaces the previous row's instance; the scene is then prepared and swapped again so
        // that the change reaches the renderer.
        scene.instances.assign(1, scene::Instance{});
        // Mesh 0 is made with material 0 and mesh 1 with material 1, so the material number also
        // picks the mesh.
        scene.instances[0].mesh = row.material;
        scene.instances[0].lighting = 0;
        scene.instances[0].part = row.part;
        renderer->swap(renderer->prepare(scene));
        scene::Image picture;
        ASSERT_TRUE(renderer->drawOffscreen(camera, kWidth, kHeight, picture));
        const float share = row.share;
        const std::uint8_t* middle = &picture.pixels[(std::size_t(kHeight / 2) * kWidth + kWidth / 2) * 4];
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(middle[k], std::lround(lit.color[k] * share * 255), 2) << k;
    }
}

TEST_F(FirstPictures, aPictureTakesTheLightingItIsGiven) {
    scene::Scene scene;
    scene.materials = {SceneFixture::material(0)};
    scene.materials[0].color = {0.8f, 0.4f, 0.6f, 1};
    scene.meshes = {SceneFixture::mesh({SceneFixture::quadAt(0, 0, 4, 4, 0, 0)})};
    scene.instances.assign(1, scene::Instance{});
    scene.instances[0].mesh = 0;
    scene.instances[0].part = scene::Part::kObject;
    scene::ObjectLighting dim;
    dim.ambient = {0.25f, 0.25f, 0.25f};
    // The scene's own light, used when the call gives none: red is then 0.8 x 0.25 x 255 = 51,
    // against 204 under the bright one.
    scene.lighting = dim;
    renderer->swap(renderer->prepare(scene));
    scene::ObjectLighting bright;
    bright.ambient = {1, 1, 1};
    for (const auto& [given, share] : {std::pair{std::optional<scene::ObjectLighting>{}, 0.25f},
                                       std::pair{std::optional<scene::ObjectLighting>{bright}, 1.0f}}) {
        SCOPED_TRACE(share);
        const std::optional<scene::Image> picture = renderer->drawInstancesToImage(camera, kWidth, kHeight, given);
        ASSERT_TRUE(picture);
        const std::uint8_t* middle = &picture->pixels[(std::size_t(kHeight / 2) * kWidth + kWidth / 2) * 4];
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(middle[k], std::lround(scene.materials[0].color[k] * share * 255), 2) << k;
        // A light given for one picture must not stay behind: after either round the renderer
        // still holds the scene's dim ambient.
        EXPECT_EQ(renderer->lighting->ambient, dim.ambient);
    }
}

TEST_F(FirstPictures, aSkinnedStripFollowsItsJointsAndItsMorphWeights) {
    // Two quads along x: the first column of vertices on joint 0, the others on joint 1, every vertex with one
    // morph whose delta is +1 in x.
    scene::Primitive strip = SceneFixture::skinnedStrip(2, {0}, 0);
    // A vertex has four bone numbers, of which the first is set here. Vertices 0 and 1 stay on
    // joint 0, and 2 to 5 go to joint 1.
    for (std::size_t v = 2; v < 6; ++v)
        strip.boneIndices[v * 4] = 1;
    scene::Scene scene;
    scene.materials = {unlit(0, {0.9f, 0.9f, 0.2f, 1})};
    scene.meshes = {SceneFixture::mesh({strip}, 1)};
    scene.instances.assign(1, scene::Instance{});
    scene.instances[0].mesh = 0;
    renderer->swap(renderer->prepare(scene));
    const std::array<float, 3> moves[2] = {{0.5f, 1.0f, 0}, {1.5f, 0.5f, 0.2f}};
    std::vector<scene::Transform> joints(2);
    // Row-major 3 x 4 matrices without turning or scaling: the move sits in the fourth value of
    // each row.
    for (std::size_t j = 0; j < 2; ++j)
        joints[j].m = {1, 0, 0, moves[j][0], 0, 1, 0, moves[j][1], 0, 0, 1, moves[j][2]};
    renderer->setJoints(0, joints);
    renderer->setMorphWeights(0, {0.5f});
    scene::Image picture;
    ASSERT_TRUE(renderer->drawOffscreen(camera, kWidth, kHeight, picture));

    // The test's own skinning: each vertex moved by its joint after half its morph delta.
    scene::Scene posed = scene;
    scene::Primitive& moved = posed.meshes[0].primitives[0];
    // Both steps are plain shifts, so they add up: vertices 0 and 1 move by (0.5 + 0.5, 1, 0) =
    // (1, 1, 0), the others by (0.5 + 1.5, 0.5, 0.2) = (2, 0.5, 0.2).
    for (std::size_t v = 0; v < 6; ++v) {
        const auto& move = moves[strip.boneIndices[v * 4]];
        moved.positions[v * 3] += 0.5f + move[0];
        moved.positions[v * 3 + 1] += move[1];
        moved.positions[v * 3 + 2] += move[2];
    }
    expectSame(picture, reference(posed, {{0, scene.materials[0].color, 0}}));
}

} // namespace
} // namespace wrn::render
