/*
 * Runs the renderer's mirror passes on a real GPU device and checks both what they record and what
 * they paint. Mirrors calls the passes directly on a target it owns and decodes the traced pushes
 * back into model positions and colours, so a test can tell which quads one mirror frame drew.
 * WallMirrors goes through whole pictures instead and reads pixels, mirror slots and target sizes
 * afterwards. Nearly all colours are unlit and far apart, so a single pixel tells a reflection, a
 * plain glass and the background from one another. The scene has to be prepared and swapped in,
 * and the camera set, before anything is drawn.
 */
#include "render/sdlgpu/scene_gpu.h"

#include "render/plan/frame_plan.h"
#include "render/sdlgpu/upload_fixtures.h"
#include "support/cpu_raster.h"
#include "support/scene_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace wrn::render {
namespace {

using test::CpuRaster;
using test::SceneFixture;
using test::hooks::Call;
using test::hooks::TraceEntry;
using Mirrored = SdlGpuRenderer::Mirrored;
using MirrorTarget = SdlGpuRenderer::MirrorTarget;

// Left, right, bottom and top in clip coordinates, so this default covers the full target; {-1,
// -0.5, 0.5, 1} would be its top left corner.
constexpr std::array<float, 4> kWhole{-1, 1, -1, 1};

// Unlit keeps shading out of the pixel values, so a test can compare them with the material's
// colour. Two-sided keeps the facing of a quad from deciding whether it is drawn; the glass
// materials that need a facing switch it off again.
scene::Material unlit(std::array<float, 4> colour) {
    scene::Material m = SceneFixture::material();
    m.color = colour;
    m.unlit = true;
    m.twoSided = true;
    return m;
}

// An upright quad on the plane y = `y` over x0..x1 and z0..z1, its front towards -y.
scene::Primitive wallQuad(float x0, float x1, float z0, float z1, float y, int material) {
    // The fixture's quad supplies the indices and the material; its positions and normals are
    // replaced below. The corners run counterclockwise as seen from -y, which agrees with the
    // normals.
    scene::Primitive p = SceneFixture::quad(0, 1, false, material);
    p.positions = {x0, y, z0, x1, y, z0, x1, y, z1, x0, y, z1};
    p.normals = {0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0};
    return p;
}

// Owns one mirror target and the camera, and offers the helpers that record a mirror pass alone,
// outside a whole frame.
class Mirrors : public test::MadeRenderer {
protected:
    // The target belongs to the test, not to the renderer, so its textures are released here,
    // before the base class takes down what it made. A test that never made the target leaves both
    // pointers null, and they are skipped.
    void TearDown() override {
        for (MirrorTarget* t : {&own})
            for (SDL_GPUTexture* texture : {t->colour, t->depth})
                if (texture) SDL_ReleaseGPUTexture(device, texture);
        MadeRenderer::TearDown();
    }

    // A frame of the given size on a command buffer of its own.
    SdlGpuRenderer::Frame frameOf(unsigned width, unsigned height) {
        // The view is taken from the camera as it stands now, so the camera must be set first. The
        // command buffer is acquired here and the caller has to submit it.
        SdlGpuRenderer::Frame frame;
        frame.view = FrameView::make(camera, width, height);
        frame.commands = SDL_AcquireGPUCommandBuffer(device);
        frame.width = width;
        frame.height = height;
        frame.fullFrame = true;
        return frame;
    }

    // What one drawMirror records, the scene's model x of each draw with its fragment uniforms.
    struct Drawn {
        // One entry for each pipeline bind, in the order recorded, repeats included.
        std::vector<const void*> pipelines;
        // A multiset, because the order of the draws does not matter to the tests but a quad drawn
        // twice must show up as a difference.
        std::multiset<float> xs;
        std::vector<std::pair<float, std::array<float, 4>>> diffuse; // model x, diffuse colour
    };
    // Makes the target 64 x 64, records one mirror draw with tracing on, submits it and rebuilds
    // the list of draws from the trace. After it returns the GPU has finished, so the target's
    // pixels can be read back.
    Drawn mirrored(Mirrored kind, bool clear = true, const std::array<float, 4>& area = kWhole) {
        // A target that already has this size keeps its textures, so what an earlier pass painted
        // is still there for a draw that loads instead of clearing.
        EXPECT_TRUE(renderer->mirrorPasses().ready(own, 64, 64));
        SdlGpuRenderer::Frame frame = frameOf(64, 64);
        // Tracing covers the mirror draw only, so every entry taken below comes from that one
        // call.
        test::hooks::traceCommands(true);
        renderer->mirrorPasses().draw(frame, {0, 0, 1, 1}, 0, own, kind, area, clear);
        test::hooks::traceCommands(false);
        test::submitAndWait(device, frame.commands);
        Drawn drawn;
        // Carries the model x from a vertex push to the fragment push that follows it; the two are
        // separate trace entries, and only the vertex one says which quad is meant.
        float x = 0;
        for (const TraceEntry& e : test::hooks::takeTrace()) {
            if (e.kind == TraceEntry::Kind::Pipeline) drawn.pipelines.push_back(e.object);
            if (e.kind != TraceEntry::Kind::Push) continue;
            // Shorter vertex pushes are passed over, since they are not a draw's block and the
            // read below needs 80 bytes.
            if (e.stage == SDL_GPU_SHADERSTAGE_VERTEX && e.size >= DrawUniforms::kRigidVertexBytes) {
                // Skips the first 64 bytes and then three floats, to reach the x translation of
                // the model transform. For the quad placed at x = 4 this reads 4.
                std::memcpy(&x, e.bytes.data() + 64 + 12, 4);
                drawn.xs.insert(x);
            } else if (e.stage == SDL_GPU_SHADERSTAGE_FRAGMENT && e.size == DrawUniforms::kFragmentBytes) {
                // The first four floats of the fragment block are the diffuse colour, hence 16
                // bytes.
                std::array<float, 4> colour{};
                std::memcpy(colour.data(), e.bytes.data(), 16);
                drawn.diffuse.emplace_back(x, colour);
            }
        }
        return drawn;
    }

    Camera camera{};
    // Starts without textures and with no size; ready() fills it and makes it again when the size
    // asked for changes.
    MirrorTarget own{};
};

// Covers the three outcomes of ready(): the same size keeps the textures, a new size makes them
// again, and a failure leaves a size of zero, which no later request matches, so the next call
// tries again.
TEST_F(Mirrors, aTargetKeepsItsTexturesAndAFailedRemakeIsTriedAgain) {
    ASSERT_TRUE(renderer->mirrorPasses().ready(own, 32, 16));
    SDL_GPUTexture* colour = own.colour;
    SDL_GPUTexture* depth = own.depth;
    ASSERT_TRUE(renderer->mirrorPasses().ready(own, 32, 16));
    EXPECT_EQ(own.colour, colour);
    EXPECT_EQ(own.depth, depth);
    EXPECT_EQ(test::hooks::describe(own.colour).info.format,
              SDL_GetGPUSwapchainTextureFormat(device, platform::sdlWindow(*window)));
    EXPECT_EQ(test::hooks::describe(own.depth).info.format, SDL_GPU_TEXTUREFORMAT_D32_FLOAT);
    // The target is made of two textures. Failing the first creation stops at once, while failing
    // the second happens when one new texture already exists, so the two rounds take different
    // ways out.
    for (int failing : {1, 2}) {
        test::hooks::failNth(Call::Texture, failing, "no memory");
        EXPECT_FALSE(renderer->mirrorPasses().ready(own, 64, 48)) << failing;
        EXPECT_EQ(own.width, 0u);
        EXPECT_EQ(own.height, 0u);
        ASSERT_TRUE(renderer->mirrorPasses().ready(own, 64, 48)) << failing;
        EXPECT_EQ(own.width, 64u);
        EXPECT_EQ(own.height, 48u);
        // Back to the small size, so that the second round's 64 x 48 is a change again. Otherwise
        // ready() would keep the textures and the failure set up for that round would not be met.
        ASSERT_TRUE(renderer->mirrorPasses().ready(own, 32, 16));
    }
}

// Quads along x at z = 0 seen from above a mirror at z = -1: 0 plain, 1 water, 2 pond water, 3 a ground grid,
// 4 seen in the sea, 5 mirror glass, 6 skirt sea.
class MirroredKinds : public Mirrors {
protected:
    void SetUp() override {
        Mirrors::SetUp();
        scene::Scene scene;
        // Pond water, mirror glass and skirt sea are marked on the material, while water, the
        // ground grid and the sea reflection are marked on the instance further down.
        scene::Material pond = unlit({0, 0, 1, 1}), glass = unlit({0, 1, 0, 1}), sea = unlit({0, 1, 1, 1});
        pond.pondWater = true;
        glass.mirror = true;
        sea.skirtSea = true;
        scene.materials = {unlit({1, 0, 0, 1}), pond, glass, sea};
        // The material of each quad: 0, 1, 3 and 4 share the plain red one, 2 is the pond, 5 the
        // glass and 6 the sea.
        const int material[7] = {0, 0, 1, 0, 0, 2, 3};
        for (int i = 0; i < 7; ++i) {
            scene.meshes.push_back(SceneFixture::mesh({SceneFixture::quad(0, 0.8f, false, material[i])}));
            scene::Instance in;
            in.mesh = i;
            // Each quad stands at an x equal to its own index, which is how the x values in a
            // trace name the quads.
            in.transform = scene::Transform::at(float(i), 0, 0, 0);
            in.part = scene::Part::kObject;
            scene.instances.push_back(in);
        }
        scene.instances[1].water = true;
        scene.instances[3].part = scene::Part::kGroundGrid;
        scene.instances[4].seaReflection = true;
        renderer->swap(renderer->prepare(scene));
        // Looks at the middle of the row from well back and above, so all seven quads are in view
        // and a missing one was left out by its kind.
        camera.eye = {3.5f, -14, 7};
        camera.target = {3.5f, 0, 0};
    }
};

// Every kind of mirror frame keeps another selection of the seven quads, and what it draws must
// use the pipelines of the mirror frame scene.
TEST_F(MirroredKinds, eachKindKeepsItsOwnDrawsWithTheMirrorFramePipelines) {
    struct Case {
        Mirrored kind;
        std::multiset<float> xs;
    };
    // The pool drops plain water, pond water and the ground grid (1, 2, 3). A mirror image keeps
    // the grid but drops the glass and the skirt sea (5, 6). The two water kinds keep only the
    // quad marked for sea reflection (4).
    const Case cases[] = {{Mirrored::kPool, {0, 4, 5, 6}},
                          {Mirrored::kSkirtSea, {4}},
                          {Mirrored::kWater, {4}},
                          {Mirrored::kImage, {0, 3, 4}}};
    const auto& mirrorPipelines = renderer->mirrorFrameScene();
    for (const Case& c : cases) {
        const Drawn drawn = mirrored(c.kind);
        EXPECT_EQ(drawn.xs, c.xs) << int(c.kind);
        // Without this an empty trace would pass the loop below without checking anything.
        ASSERT_FALSE(drawn.pipelines.empty());
        for (const void* p : drawn.pipelines)
            EXPECT_NE(std::find(mirrorPipelines.begin(), mirrorPipelines.end(), p), mirrorPipelines.end());
    }
}

// Uses the pool because that kind keeps the glass. The glass material is green, so 0.4 in all
// three channels shows that the colour was replaced for the mirror frame.
TEST_F(MirroredKinds, aGlassInAMirrorFrameIsGrey) {
    const Drawn drawn = mirrored(Mirrored::kPool);
    int glasses = 0;
    for (const auto& [x, colour] : drawn.diffuse) {
        if (x != 5) continue;
        ++glasses;
        EXPECT_FLOAT_EQ(colour[0], 0.4f);
        EXPECT_FLOAT_EQ(colour[1], 0.4f);
        EXPECT_FLOAT_EQ(colour[2], 0.4f);
    }
    // Proves that the glass was found exactly once; with no match the loop would have checked
    // nothing.
    EXPECT_EQ(glasses, 1);
}

TEST_F(MirroredKinds, aClearedPictureStartsOpaqueBlackAndALoadedOneKeepsWhatItHeld) {
    for (bool clear : {true, false}) {
        ASSERT_TRUE(renderer->mirrorPasses().ready(own, 64, 64));
        SdlGpuRenderer::Frame frame = frameOf(64, 64);
        // Gives the target a known content with alpha 0, so the alpha alone tells afterwards
        // whether the mirror draw cleared it to opaque or loaded it. This is submitted before the
        // mirror draw.
        renderer->mirrorPasses().clear(frame, own);
        test::submitAndWait(device, frame.commands);
        // A corner of the screen where nothing is reflected.
        mirrored(Mirrored::kImage, clear, {-1, -0.5f, 0.5f, 1});
        const auto pixels = test::readLevel(device, own.colour);
        // Pixel (2, 2), four bytes a pixel: (2 * 64 + 2) * 4 = 520. It lies inside the corner area
        // drawn above, a little away from the border.
        const std::size_t topLeft = (std::size_t{2} * 64 + 2) * 4;
        const std::uint8_t alpha = clear ? 255 : 0;
        EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + long(topLeft), pixels.begin() + long(topLeft) + 4),
                  (std::vector<std::uint8_t>{0, 0, 0, alpha}))
            << clear;
    }
}

using Pixel = std::array<std::uint8_t, 4>;

// Rows are stored from the top without padding, four bytes a pixel. In a picture 128 wide, pixel
// (3, 2) starts at (2 * 128 + 3) * 4 = 1036. The position must lie inside the picture.
Pixel pixelOf(const scene::Image& picture, int x, int y) {
    const std::size_t i = (std::size_t(y) * picture.width + std::size_t(x)) * 4;
    return {picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2], picture.pixels[i + 3]};
}

// Floor mirrors facing up (material 0, blue where no picture shows) with an unlit red box (1) standing on the first
// and a green one (2) on the third, seen from above.
class WallMirrors : public Mirrors {
protected:
    static constexpr unsigned kWidth = 128, kHeight = 96;

    // Also sets the camera and the clear colour, since built() does so; a test that wants others
    // has to set them after this call.
    void show(int mirrors) { renderer->swap(renderer->prepare(built(mirrors))); }

    scene::Scene built(int mirrors) {
        scene::Scene scene;
        scene::Material glass = unlit({0, 0, 1, 1});
        glass.mirror = true;
        glass.twoSided = false;
        scene.materials = {glass, unlit({1, 0, 0, 1}), unlit({0, 1, 0, 1})};
        for (int i = 0; i < mirrors; ++i) {
            // Each mirror is 0.8 further along and 0.1 higher than the one before, so neighbours
            // overlap by 0.2 in x and no two share a plane. The third covers x 1.6 to 2.6 at z =
            // 0.2, just under the green box, which starts at 0.25.
            const float x = 0.8f * float(i), z = 0.1f * float(i);
            scene.meshes.push_back(SceneFixture::mesh({SceneFixture::quadAt(x, 0, x + 1, 2, z, 0)}));
        }
        scene.meshes.push_back(SceneFixture::mesh({SceneFixture::box({0.3f, 0.3f, 0.05f}, {0.7f, 0.7f, 0.5f}, 1)}));
        scene.meshes.push_back(SceneFixture::mesh({SceneFixture::box({1.9f, 0.3f, 0.25f}, {2.3f, 0.7f, 0.7f}, 2)}));
        for (std::size_t m = 0; m < scene.meshes.size(); ++m) {
            scene::Instance in;
            in.mesh = int(m);
            in.part = scene::Part::kObject;
            scene.instances.push_back(in);
        }
        // Grey keeps the background apart from both results for a bare glass: black when it shows
        // its mirror picture, blue when it is drawn as an ordinary surface.
        renderer->setClearColor(0.5f, 0.5f, 0.5f);
        camera.eye = {1.7f, -2.5f, 4};
        camera.target = {1.7f, 1, 0};
        return scene;
    }

    scene::Image picture(unsigned width = kWidth, unsigned height = kHeight) {
        scene::Image out;
        EXPECT_TRUE(renderer->drawOffscreen(camera, width, height, out));
        return out;
    }

    // The pixel a world point lands on.
    std::array<int, 2> pixelAt(const std::array<float, 3>& p, unsigned width = kWidth, unsigned height = kHeight) {
        // Divides by w and maps -1..1 to pixels, with y turned over because rows count downwards.
        // In a 128 x 96 picture the centre of the view gives (64, 48).
        const auto c = FrameView::make(camera, width, height).viewProj.apply({p[0], p[1], p[2], 1});
        return {int((c[0] / c[3] + 1) / 2 * float(width)), int((1 - c[1] / c[3]) / 2 * float(height))};
    }

    // The far edge of the first mirror, where nothing is reflected.
    Pixel bareGlass(const scene::Image& out) {
        // The mirror reaches to y = 2 and the red box on it ends at y = 0.7, so this point
        // reflects only the cleared background. The size is taken from the picture, so pictures of
        // any size can be passed.
        const auto at = pixelAt({0.5f, 1.8f, 0}, out.width, out.height);
        return pixelOf(out, at[0], at[1]);
    }
};

// Mirrors 0 and 2 share slot 0, mirrors 1 and 3 share slot 1. The second mirror of a slot must
// load the texture, or it would wipe out what the first one drew there.
TEST_F(WallMirrors, fourMirrorsInTwoSlotsDrawTwoPicturesTheSecondOfASlotLoading) {
    show(4);
    const scene::Image out = picture();
    const auto& targets = renderer->mirrorImageTargets();
    EXPECT_EQ(targets[0].width, kWidth);
    EXPECT_EQ(targets[1].width, kWidth);
    EXPECT_EQ(targets[2].width, 0u) << "the third slot is not made";
    std::vector<int> slots;
    for (const auto& glass : renderer->shownGlasses())
        slots.push_back(glass.slot);
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 0, 1}));
    // Slot 0 holds both the red box seen in the first mirror and the green one seen in the third.
    const auto pixels = test::readLevel(device, targets[0].colour);
    // Finding both boxes in one texture is the proof: had the third mirror's pass cleared the
    // slot, the red box would be gone.
    bool red = false, green = false;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        red = red || (pixels[i] > 200 && pixels[i + 1] < 50);
        green = green || (pixels[i + 1] > 200 && pixels[i] < 50);
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);
    EXPECT_EQ(bareGlass(out), (Pixel{0, 0, 0, 255})) << "the glass shows its picture";
}

// A failed mirror target must cost only the reflection: the picture is still drawn, with the glass
// in its own blue, and the next picture tries again.
TEST_F(WallMirrors, aGlassWhoseSlotFailedDrawsAsAnOrdinarySurfaceUntilTheTargetIsMade) {
    show(1);
    EXPECT_EQ(bareGlass(picture(64, 64)), (Pixel{0, 0, 0, 255}));
    // A new size remakes the picture's target, the frame's depth and then the mirror's colour.
    test::hooks::failNth(Call::Texture, 3, "no memory");
    EXPECT_EQ(bareGlass(picture(48, 48)), (Pixel{0, 0, 255, 255}));
    EXPECT_TRUE(renderer->shownGlasses().empty());
    EXPECT_EQ(renderer->mirrorImageTargets()[0].width, 0u);
    // The same size once more, without a failure. The target was left at width zero, so it is made
    // now and the reflection comes back.
    EXPECT_EQ(bareGlass(picture(48, 48)), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(renderer->shownGlasses().size(), 1u);
}

TEST_F(WallMirrors, areNotPlannedWithReflectionsOffOrForPictures) {
    show(1);
    renderer->setReflections(false);
    EXPECT_EQ(bareGlass(picture()), (Pixel{0, 0, 255, 255}));
    EXPECT_TRUE(renderer->shownGlasses().empty());
    EXPECT_EQ(renderer->mirrorImageTargets()[0].width, 0u);
    // Switched on again so that the second half tests the kind of picture alone and not the
    // setting.
    renderer->setReflections(true);
    const auto shot = renderer->drawInstancesToImage(camera, kWidth, kHeight, std::nullopt);
    ASSERT_TRUE(shot);
    EXPECT_EQ(bareGlass(*shot), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(renderer->mirrorImageTargets()[0].width, 0u);
}

TEST_F(WallMirrors, areNotPlannedWithoutTheMirrorPipeline) {
    show(1);
    // The set is handed out as const, so the test casts that away to take one pipeline out. The
    // exchange nulls the pointer in the same step as the release, so the set holds no dangling
    // handle.
    auto& set = const_cast<SdlGpuRenderer::PassPipelines&>(renderer->windowSet());
    SDL_ReleaseGPUGraphicsPipeline(device, std::exchange(set.mirror, nullptr));
    EXPECT_EQ(bareGlass(picture()), (Pixel{0, 0, 255, 255})) << "an ordinary surface";
    EXPECT_TRUE(renderer->shownGlasses().empty());
    EXPECT_EQ(renderer->mirrorImageTargets()[0].width, 0u);
}

TEST_F(WallMirrors, inPreparedPicturesAreNotPlannedAndTheGlassIsGrey) {
    // The scene is prepared but not swapped in, so these pictures are drawn from the prepared data
    // alone. built() also sets the camera that the shots copy.
    IRenderer::Prepared prepared = renderer->prepare(built(1));
    for (const bool poolView : {false, true}) {
        IRenderer::PreparedShot shot;
        shot.camera = camera;
        shot.width = kWidth;
        shot.height = kWidth;
        if (poolView) shot.poolSees = {1, 1, 1};
        const auto pictures = renderer->startPreparedImages(prepared, {shot});
        ASSERT_NE(pictures, nullptr);
        const std::vector<scene::Image> taken = test::takenPictures(*renderer, *pictures);
        ASSERT_EQ(taken.size(), 1u);
        // 102 is 0.4 * 255, the same grey a glass takes in a mirror frame.
        EXPECT_EQ(bareGlass(taken[0]), (Pixel{102, 102, 102, 255})) << poolView;
        EXPECT_TRUE(renderer->shownGlasses().empty()) << poolView;
        EXPECT_EQ(renderer->mirrorImageTargets()[0].width, 0u) << poolView;
    }
}

// A mirror on a grey wall at y = 2 facing an unlit red box, against the box reflected through the mirror's plane
// with the mirror and wall taken away.
TEST_F(WallMirrors, aWallMirrorShowsTheRoomReflectedThroughItsPlane) {
    // Reflection through y = 2 turns y into 4 - y, so the box from 0.4 to 1.3 ends up from 2.7 to
    // 3.6.
    constexpr float kWall = 2;
    const std::array<float, 3> lo{-0.9f, 0.4f, 0.7f}, hi{0.3f, 1.3f, 1.5f};
    scene::Scene scene;
    scene::Material glass = unlit({0, 0, 1, 1});
    glass.mirror = true;
    glass.twoSided = false;
    scene.materials = {glass, unlit({1, 0, 0, 1}), unlit({0.5f, 0.5f, 0.5f, 1})};
    // The wall stands 0.05 behind the glass, so the two do not compete for the same depth and the
    // glass is in front.
    scene.meshes = {SceneFixture::mesh({wallQuad(-1.5f, 1.5f, 0.5f, 2.5f, kWall, 0)}),
                    SceneFixture::mesh({SceneFixture::box(lo, hi, 1)}),
                    SceneFixture::mesh({wallQuad(-3, 3, 0, 3, kWall + 0.05f, 2)})};
    for (int m = 0; m < 3; ++m) {
        scene::Instance in;
        in.mesh = m;
        in.part = m == 1 ? scene::Part::kObject : scene::Part::kWall;
        scene.instances.push_back(in);
    }
    scene::Scene reflected;
    reflected.materials = scene.materials;
    // Low and high y change places, because reflection reverses their order. The original box
    // stays in the scene, since it can hide part of the glass from the camera.
    reflected.meshes = {scene.meshes[1], SceneFixture::mesh({SceneFixture::box({lo[0], 2 * kWall - hi[1], lo[2]},
                                                                               {hi[0], 2 * kWall - lo[1], hi[2]}, 1)})};
    reflected.instances = {scene.instances[1], scene.instances[1]};
    reflected.instances[0].mesh = 0;
    reflected.instances[1].mesh = 1;
    camera.eye = {0.8f, -3, 1.8f};
    camera.target = {0, kWall, 1.3f};
    // Black matches what the mirror picture is cleared to, so places where nothing is reflected
    // agree in both pictures as well.
    renderer->setClearColor(0, 0, 0);

    renderer->swap(renderer->prepare(scene));
    const scene::Image mirrored = picture();
    const auto folder = std::filesystem::temp_directory_path() / "render";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(renderer->drawToFile(camera, kWidth, kHeight, folder / "wall_mirror.png"));
    // Checked before the second scene is swapped in, which has no mirror.
    ASSERT_EQ(renderer->shownGlasses().size(), 1u);
    renderer->swap(renderer->prepare(reflected));
    const scene::Image expected = picture();
    EXPECT_TRUE(renderer->drawToFile(camera, kWidth, kHeight, folder / "wall_mirror_expected.png"));

    // Where the glass lies, less two pixels.
    CpuRaster glassArea(int(kWidth), int(kHeight), {0, 0, 0, 1});
    const FrameView view = FrameView::make(camera, kWidth, kHeight);
    const scene::Primitive& quad = scene.meshes[0].primitives[0];
    // Draws the glass in white with the picture's own view, giving a mask of the pixels it covers.
    // The box is not in the mask.
    for (std::size_t t = 0; t < quad.indices.size(); t += 3) {
        std::array<CpuRaster::Clip, 3> corners{};
        for (std::size_t c = 0; c < 3; ++c) {
            const float* at = &quad.positions[quad.indices[t + c] * 3];
            corners[c] = view.viewProj.apply({at[0], at[1], at[2], 1});
        }
        glassArea.triangle(corners, {1, 1, 1, 1}, 0, true);
    }
    // Takes a pixel only when its whole 5 x 5 neighbourhood is glass. The bounds are tested first,
    // so the mask is not read outside the picture.
    auto inGlass = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= int(kWidth) || py >= int(kHeight) || glassArea.at(px, py)[0] != 255)
                    return false;
            }
        return true;
    };
    // Takes a pixel only when its 3 x 3 neighbourhood has one colour in the expected picture,
    // since an edge may fall a pixel apart in two separate renderings. It reads one pixel to each
    // side, which is why the loops below leave out the border.
    auto awayFromEdges = [&](int x, int y) {
        const Pixel centre = pixelOf(expected, x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (pixelOf(expected, x + dx, y + dy) != centre) return false;
        return true;
    };
    int compared = 0, red = 0;
    for (int y = 1; y + 1 < int(kHeight); ++y)
        for (int x = 1; x + 1 < int(kWidth); ++x) {
            if (!inGlass(x, y) || !awayFromEdges(x, y)) continue;
            ++compared;
            const Pixel want = pixelOf(expected, x, y), got = pixelOf(mirrored, x, y);
            red += want[0] > 200;
            for (std::size_t k = 0; k < 4; ++k)
                ASSERT_NEAR(got[k], want[k], 2) << "pixel " << x << ", " << y << " channel " << k;
        }
    // Guards against an empty comparison: enough pixels must pass both filters, and enough of them
    // must be red, as a glass that is black throughout would otherwise match the many black
    // pixels.
    EXPECT_GT(compared, 1000);
    EXPECT_GT(red, 100) << "the reflected box is in the glass";
}

} // namespace
} // namespace wrn::render
