/*
 * Builds the SDL GPU renderer under test hooks that count live handles, describe created objects
 * and refuse chosen calls, then checks what construction leaves behind. The fixture supplies the
 * window, and makeError() returns the text of a construction that failed. A good construction is
 * pinned by handle totals and a table of textures, a failed one by its message and a live count
 * back at zero. A window serves one GPU device at a time, so a renderer is dropped before the next
 * is made. The last test changes the sample count on a finished renderer and watches the pipeline
 * total.
 */
#include "render/interface/factory.h"
#include "support/built_paths.h"
#include "support/renderer_harness.h"

#include <SDL3/SDL.h>

#include <cstdlib>
#include <string>

namespace wrn::render {
namespace {

using test::hooks::Handle;
using GpuRenderer = test::RendererHarness;

// Usage is compared for equality below, so a texture with one flag too many fails as surely as one
// with a flag missing.
constexpr SDL_GPUTextureUsageFlags kSampled = SDL_GPU_TEXTUREUSAGE_SAMPLER;
constexpr SDL_GPUTextureUsageFlags kDrawnInto = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;

TEST_F(GpuRenderer, makesEveryPipelineSamplerAndFixedTargetAndReleasesThemAll) {
    auto renderer = makeRenderer(Backend::kSdlGpu, *window, shaderFolder());
    // A cast to a reference throws std::bad_cast if the factory made some other renderer, which
    // fails the test at once.
    auto& made = dynamic_cast<SdlGpuRenderer&>(*renderer);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Device), 1);
    // 155 in all. The refusal table further down numbers the same 155 in making order, so adding a
    // pipeline means changing both.
    EXPECT_EQ(test::hooks::liveHandles(Handle::Pipeline), 44 + 23 + 40 + 1 + 40 + 7);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Sampler), 7);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), 11);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Buffer), 1);
    // Shaders are needed only until their pipelines are built, so none may outlive construction.
    EXPECT_EQ(test::hooks::liveHandles(Handle::Shader), 0);
    EXPECT_EQ(test::hooks::describe(made.placeholderStorage()).info.size, 16u);
    EXPECT_EQ(test::hooks::describe(made.placeholderStorage()).info.usage, SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ);

    const SdlGpuRenderer::FixedTargets& targets = made.fixedTargets();
    struct Case {
        const char* name;
        SDL_GPUTexture* texture;
        SDL_GPUTextureFormat format;
        Uint32 width;
        Uint32 height;
        SDL_GPUTextureUsageFlags usage;
    };
    // Eleven rows for the eleven live textures counted above, so none goes unchecked. The depth
    // target alone lacks the sampler flag: shaders can sample the R32 map of the same size, but
    // not the depth texture.
    const Case cases[] = {
        {"no occlusion", targets.noOcclusion, SDL_GPU_TEXTUREFORMAT_R8_UNORM, 1, 1, kSampled},
        {"caustics", targets.caustics, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 64, 64, kDrawnInto},
        {"pool shadow map", targets.poolShadowMap, SDL_GPU_TEXTUREFORMAT_R32_FLOAT, 1024, 1024, kDrawnInto},
        {"pool shadow depth", targets.poolShadowDepth, SDL_GPU_TEXTUREFORMAT_D32_FLOAT, 1024, 1024,
         SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET},
        {"shadow atlas", targets.shadowPictures[0], SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 512, 512, kDrawnInto},
        {"blurred shadows", targets.shadowPictures[1], SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 512, 512, kDrawnInto},
        {"object shadow", targets.objectShadowSmall, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 128, 128, kDrawnInto},
        {"object atlas", targets.objectShadowAtlas, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 2048, 2048, kDrawnInto},
        {"object places", targets.objectPlaces, SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT, 5, 1024, kSampled},
        {"object table", targets.objectTable, SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT, 512, 256, kSampled},
        {"tile index", targets.tileIndex, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 256, 2048, kSampled},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // An assertion rather than an expectation, because a null texture leaves nothing to
        // describe.
        ASSERT_NE(entry.texture, nullptr);
        const SDL_GPUTextureCreateInfo info = test::hooks::describe(entry.texture).info;
        EXPECT_EQ(info.type, SDL_GPU_TEXTURETYPE_2D);
        EXPECT_EQ(info.format, entry.format);
        EXPECT_EQ(info.width, entry.width);
        EXPECT_EQ(info.height, entry.height);
        EXPECT_EQ(info.usage, entry.usage);
        EXPECT_EQ(info.layer_count_or_depth, 1u);
        EXPECT_EQ(info.num_levels, 1u);
    }

    // The window is ours: another device can't have it.
    SDL_GPUDevice* other = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_PRIVATE, false, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(SDL_ClaimWindowForGPUDevice(other, platform::sdlWindow(*window)));
    // The hooks count this device like any other, so it has to go before the final count of live
    // objects.
    SDL_DestroyGPUDevice(other);
    // The references made and targets dangle from here on, so all checks through them come
    // earlier.
    renderer.reset();
    EXPECT_EQ(test::gpu::liveEverything(), 0);
}

TEST_F(GpuRenderer, offersEveryFeatureAndNamesItsDevice) {
    auto renderer = make();
    const Capabilities offered = renderer->capabilities();
    EXPECT_TRUE(offered.drawsToFiles && offered.drawsToImages && offered.skins && offered.morphs &&
                offered.paintedTerrain && offered.mirrors && offered.preparesOffThread && offered.ambientOcclusion &&
                offered.drawsShadows);
    EXPECT_EQ(offered.largestPictureSide, 8192u);
    EXPECT_EQ(offered.mostSmoothEdgeSamples, 4);
    EXPECT_EQ(renderer->backend(), "opengl");
    // The expected text is put together from SDL's own properties, so the test doesn't depend on
    // which card or driver runs it.
    const SDL_PropertiesID properties = SDL_GetGPUDeviceProperties(renderer->gpuDevice());
    const std::string card = SDL_GetStringProperty(properties, SDL_PROP_GPU_DEVICE_NAME_STRING, "");
    const std::string version = SDL_GetStringProperty(properties, SDL_PROP_GPU_DEVICE_DRIVER_VERSION_STRING, "");
    ASSERT_FALSE(card.empty());
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(renderer->device(), card + ", driver " + version + " (opengl)");
    // Gives the window back, so that the second renderer can claim it.
    renderer.reset();

    // The limit has to be in place before make(), so that the new renderer reports 2 where the
    // first reported 4.
    test::hooks::setOverrides({.mostSamples = 2});
    EXPECT_EQ(make()->capabilities().mostSmoothEdgeSamples, 2);
}

TEST_F(GpuRenderer, aMissingOrBrokenShaderStopsConstruction) {
    // A copy of the shader folder, since the test deletes and overwrites a file in it.
    const std::filesystem::path folder = copiedShaders();
    std::filesystem::remove(folder / "terrain.frag.glsl");
    EXPECT_EQ(makeError(folder), "can't read " + (folder / "terrain.frag.glsl").string());
    EXPECT_EQ(test::gpu::liveEverything(), 0);

    write(folder / "terrain.frag.glsl", "void main0() { this is not a shader }\n");
    const std::string error = makeError(folder);
    // rfind with position 0 can match only at the start, so this is a prefix test. What follows is
    // the compiler's own text, which differs between drivers, so only its presence is checked.
    EXPECT_EQ(error.rfind("terrain.frag: ", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("terrain.frag: ").size());
    EXPECT_EQ(test::gpu::liveEverything(), 0);
}

// The row numbers are running sums: 44 + 40 = 84 ends the scene pipelines, 85 is the sprite, 86 to
// 93 the particles, 96 to 101 the imposters and 107 the mirror. The picture set then takes 107 +
// 40 = 147 and its pool 148, which leaves 149 to 155 for the device. Texture 11 and buffer 1 are
// the last of their kind, matching the totals in the first test.
TEST_F(GpuRenderer, eachRefusedPipelineTargetOrBufferStopsConstructionWithItsMakersText) {
    using test::hooks::Call;
    struct Case {
        Call call;
        // Counts from 1, over calls of this one kind.
        int nth;
        const char* text;
    };
    // Pipelines in making order: 44 scene and their 40 mirror-frame copies, sprite, 8 particle, terrain, road, 6
    // imposter, sky, water, pool, sea, pond, mirror; the picture set's 40 and pool; then the device's 7.
    const Case cases[] = {
        {Call::Pipeline, 1, "pipeline"},
        {Call::Pipeline, 84, "pipeline"},
        {Call::Pipeline, 85, "sprite pipeline"},
        {Call::Pipeline, 86, "particle pipeline"},
        {Call::Pipeline, 94, "terrain pipeline"},
        {Call::Pipeline, 95, "road pipeline"},
        {Call::Pipeline, 101, "imposter pipeline"},
        {Call::Pipeline, 102, "sky pipeline"},
        {Call::Pipeline, 103, "water pipeline"},
        {Call::Pipeline, 104, "pool pipeline"},
        {Call::Pipeline, 105, "sea pipeline"},
        {Call::Pipeline, 106, "pond pipeline"},
        {Call::Pipeline, 107, "mirror pipeline"},
        {Call::Pipeline, 147, "pipeline"},
        {Call::Pipeline, 148, "pool pipeline"},
        {Call::Pipeline, 149, "caustics pipeline"},
        {Call::Pipeline, 151, "caustics pipeline"},
        {Call::Pipeline, 152, "shadow pipeline"},
        {Call::Pipeline, 153, "shadow pipeline"},
        {Call::Pipeline, 154, "object shadow pipeline"},
        {Call::Pipeline, 155, "object shadow pipeline"},
        {Call::Texture, 1, "caustics textures"},
        {Call::Texture, 3, "caustics textures"},
        {Call::Texture, 4, "shadow pictures"},
        {Call::Texture, 6, "object shadow pictures"},
        {Call::Texture, 10, "object shadow pictures"},
        {Call::Texture, 11, "GPU texture"},
        {Call::Buffer, 1, "GPU buffer"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string(entry.text) + " " + std::to_string(entry.nth));
        test::hooks::failNth(entry.call, entry.nth, "refused here");
        EXPECT_EQ(makeError(), std::string(entry.text) + ": refused here");
        test::hooks::clearFailures();
        // Whatever was made before the refusal must be released too: for pipeline 155 that is 154
        // pipelines besides the textures, the buffer and the device.
        EXPECT_EQ(test::gpu::liveEverything(), 0);
    }
}

TEST_F(GpuRenderer, aWindowAnotherDeviceHoldsIsRefusedAndTheDeviceGoes) {
    SDL_GPUDevice* other = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_PRIVATE, false, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(SDL_ClaimWindowForGPUDevice(other, platform::sdlWindow(*window)));
    const std::string error = makeError();
    EXPECT_EQ(error.rfind("can't draw to the window: ", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("can't draw to the window: ").size());
    // The one device left is the test's own; the renderer's has been destroyed along with the
    // failed construction.
    EXPECT_EQ(test::hooks::liveHandles(Handle::Device), 1);
    SDL_ReleaseWindowFromGPUDevice(other, platform::sdlWindow(*window));
    SDL_DestroyGPUDevice(other);
}

// Mesa reads the override when its driver loads, so the child is a fresh process.
TEST(GpuRendererStart, withoutOpenGl45SaysAGraphicsCardIsNeeded) {
    // The threadsafe style runs the test program again for the child instead of only forking. The
    // override is set inside the statement, so the parent's environment stays as it was.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("MESA_GL_VERSION_OVERRIDE", "4.3", 1);
            if (!platform::init()) std::exit(2);
            platform::WindowOptions options;
            options.width = 32;
            options.height = 32;
            options.hidden = true;
            const auto window = platform::Window::create(options);
            try {
                makeRenderer(Backend::kSdlGpu, *window, wrn::test::shaderSources());
            } catch (const std::runtime_error& error) {
                // The exit code tells the outcomes apart: 0 for the exact message, 3 for another
                // message, 2 when the platform didn't start and 1 when a renderer was made after
                // all. The pattern for stderr is checked as well, so the log must name the missing
                // version.
                std::exit(std::string(error.what()) ==
                                  "Wrenhold needs a graphics card and driver that support OpenGL 4.5, and none was "
                                  "found.\n\nUpdate your graphics driver and try again. Wrenhold can't run over "
                                  "Remote Desktop or in most virtual machines."
                              ? 0
                              : 3);
            }
            std::exit(1);
        },
        testing::ExitedWithCode(0), "error: no GPU device: .*OpenGL 4[.]5");
}

TEST_F(GpuRenderer, smoothEdgesMakeASetOfTheNearestSupportedCount) {
    using test::hooks::liveHandles;
    test::hooks::setOverrides({.mostSamples = 2});
    {
        auto renderer = make();
        // 3 isn't a count in use and the limit is 2, so 2 comes into force and a set of 63
        // pipelines joins the 155, making 218.
        renderer->setSmoothEdges(3);
        EXPECT_EQ(renderer->samplesInForce(), 2);
        EXPECT_EQ(liveHandles(Handle::Pipeline), 155 + 63);
        EXPECT_EQ(renderer->smoothEdgesSet().scene[5], nullptr);
        EXPECT_NE(renderer->smoothEdgesSet().scene[4], nullptr);
        EXPECT_NE(renderer->smoothEdgesSet().mirror, nullptr);
    }
    test::hooks::clearOverrides();
    auto renderer = make();
    renderer->setSmoothEdges(16);
    EXPECT_EQ(renderer->samplesInForce(), 4);
    EXPECT_EQ(liveHandles(Handle::Pipeline), 155 + 63);
    // 5 comes down to 4, which is already in force, so the total stays at 218 and no second set is
    // added.
    renderer->setSmoothEdges(5);
    EXPECT_EQ(liveHandles(Handle::Pipeline), 155 + 63);
    // One sample needs no set of its own, so the 63 pipelines are released.
    renderer->setSmoothEdges(1);
    EXPECT_EQ(renderer->samplesInForce(), 1);
    EXPECT_EQ(liveHandles(Handle::Pipeline), 155);

    testing::internal::CaptureStderr();
    // The 30th of the 63 is refused, so the 29 made before it must be released again. The second
    // try gets as far as the 62nd, to check the same clean-up near the end of the set.
    test::hooks::failNth(test::hooks::Call::Pipeline, 30, "refused here");
    renderer->setSmoothEdges(2);
    test::hooks::failNth(test::hooks::Call::Pipeline, 62, "refused again");
    renderer->setSmoothEdges(4);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(renderer->samplesInForce(), 1);
    EXPECT_EQ(liveHandles(Handle::Pipeline), 155);
    EXPECT_NE(logged.find("warning: smooth edges: pipeline: refused here"), std::string::npos) << logged;
    // Searching on from just past the first match finds nothing: two refusals in a row give one
    // warning, and the second text is never logged.
    EXPECT_EQ(logged.find("smooth edges", logged.find("smooth edges") + 1), std::string::npos) << logged;
}

} // namespace
} // namespace wrn::render
