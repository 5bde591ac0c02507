/*
 * Checks texture blits by comparing downloaded texels with ones worked out from a known source
 * pattern. The fixture uploads a 64 x 64 pattern and keeps its bytes as the reference, blitInfo
 * describes a copy of the whole source, and blit submits it and waits. The tests cover equal size,
 * the swapchain, halving, flipped regions and refused requests. The last one follows a drawn frame
 * through download, surface and PNG file back to bytes.
 */
#include "compat/sdl3_gpu_window_support.h"

#include "support/stb_pictures.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace wrn::test::gpu;

// Must stay even, since halving pairs the texels into 2 x 2 blocks, and at least 24, since the
// region test writes up to x = 23.
constexpr Uint32 kSide = 64;

class GpuBlit : public GpuWindowTest {
protected:
    // The base runs first, because the texture and its upload need the device.
    void SetUp() override {
        GpuWindowTest::SetUp();
        pattern = patternBytes(std::size_t{kSide} * kSide * 4, 58);
        source = makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, kSide, kSide);
        upload(source, pattern, kSide, kSide);
    }
    // The source goes before the base teardown, while the device can still release it.
    void TearDown() override {
        SDL_ReleaseGPUTexture(device, source);
        GpuWindowTest::TearDown();
    }

    // Takes the full kSide square of the source and stretches it over a toSide square at the
    // destination's origin. The old contents may be dropped on load, as the callers' destination
    // region covers the whole texture.
    static SDL_GPUBlitInfo blitInfo(SDL_GPUTexture* from, SDL_GPUTexture* to, Uint32 toSide,
                                    SDL_GPUFilter filter = SDL_GPU_FILTER_NEAREST) {
        SDL_GPUBlitInfo info{};
        info.source = {from, 0, 0, 0, 0, kSide, kSide};
        info.destination = {to, 0, 0, 0, 0, toSide, toSide};
        info.load_op = SDL_GPU_LOADOP_DONT_CARE;
        info.filter = filter;
        return info;
    }

    // Submits even when the blit was refused, since SDL_BlitGPUTexture returns nothing. The
    // refusal tests read SDL_GetError after this has returned, so the submit and the wait must
    // leave that text in place.
    void blit(const SDL_GPUBlitInfo& info) {
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        SDL_BlitGPUTexture(commands, &info);
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        ASSERT_NE(fence, nullptr) << SDL_GetError();
        SDL_WaitForGPUFences(device, true, &fence, 1);
        SDL_ReleaseGPUFence(device, fence);
    }

    // A blit draws into its destination, which therefore needs colour-target usage.
    SDL_GPUTexture* colourTexture(Uint32 side) {
        return makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, side, side, 1, 1,
                           SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
    }

    std::array<std::uint8_t, 4> sourceTexel(Uint32 x, Uint32 y) const { return pixelAt(pattern, kSide, x, y); }

    // The bytes that were uploaded to source. Expected texels are read from here, without a
    // download.
    Bytes pattern;
    SDL_GPUTexture* source = nullptr;
};

TEST_F(GpuBlit, aSameSizeNearestBlitCopiesEveryTexel) {
    SDL_GPUTexture* copy = colourTexture(kSide);
    blit(blitInfo(source, copy, kSide));
    EXPECT_EQ(pixels(copy, kSide, kSide), pattern);
    SDL_ReleaseGPUTexture(device, copy);
}

TEST_F(GpuBlit, aBlitOntoTheSwapchainIsWhatThePresentationShows) {
    SDL_Window* window = claimedWindow(kSide, kSide);
    // Turned on before the submit, so that this frame is the one kept.
    hooks::keepPresentedPictures(window, true);
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    SDL_GPUTexture* swapchain = nullptr;
    Uint32 w = 0;
    Uint32 h = 0;
    ASSERT_TRUE(SDL_WaitAndAcquireGPUSwapchainTexture(commands, window, &swapchain, &w, &h)) << SDL_GetError();
    ASSERT_EQ(w, kSide);
    ASSERT_EQ(h, kSide);
    const SDL_GPUBlitInfo info = blitInfo(source, swapchain, kSide);
    SDL_BlitGPUTexture(commands, &info);
    ASSERT_TRUE(SDL_SubmitGPUCommandBuffer(commands)) << SDL_GetError();
    // Submitting presents the swapchain texture, and the idle wait lets the work finish before the
    // picture is read.
    ASSERT_TRUE(SDL_WaitForGPUIdle(device));
    const hooks::Picture presented = hooks::presentedPicture(window);
    ASSERT_EQ(presented.width, int{kSide});
    // The window keeps no alpha of its own.
    Bytes opaque = pattern;
    // Index 3 is the first alpha byte, and each fourth byte after it is the next.
    for (std::size_t i = 3; i < opaque.size(); i += 4) {
        opaque[i] = 255;
    }
    EXPECT_EQ(presented.rgba, opaque);
}

// A halved texel's centre lies where four source texels meet: column x + 0.5 maps to 2x + 1, the
// edge between columns 2x and 2x + 1. Linear filtering therefore weighs the four equally, while
// nearest has a tie and may settle on one of them.
TEST_F(GpuBlit, halvingTakesNearestTexelsOrAveragesThemWhenLinear) {
    constexpr Uint32 kHalf = kSide / 2;
    for (const SDL_GPUFilter filter : {SDL_GPU_FILTER_NEAREST, SDL_GPU_FILTER_LINEAR}) {
        SCOPED_TRACE(filter == SDL_GPU_FILTER_NEAREST ? "nearest" : "linear");
        SDL_GPUTexture* half = colourTexture(kHalf);
        blit(blitInfo(source, half, kHalf, filter));
        const Bytes halved = pixels(half, kHalf, kHalf);
        SDL_ReleaseGPUTexture(device, half);
        // Nearest takes one texel of each 2 x 2 block, the same one in every block.
        int pick = -1;
        for (Uint32 y = 0; y < kHalf; ++y) {
            for (Uint32 x = 0; x < kHalf; ++x) {
                const std::array<std::uint8_t, 4> got = pixelAt(halved, kHalf, x, y);
                const std::array<std::uint8_t, 4> block[4] = {sourceTexel(2 * x, 2 * y), sourceTexel(2 * x + 1, 2 * y),
                                                              sourceTexel(2 * x, 2 * y + 1),
                                                              sourceTexel(2 * x + 1, 2 * y + 1)};
                if (filter == SDL_GPU_FILTER_NEAREST) {
                    // An index of 4 means that the texel is in none of the four places. The search
                    // stops at the first match, so comparing picks between blocks relies on the
                    // texels within a block being distinct.
                    const int found = static_cast<int>(std::find(std::begin(block), std::end(block), got) - block);
                    ASSERT_LT(found, 4) << x << ", " << y;
                    // The first block sets the pick and the later ones must agree with it.
                    ASSERT_TRUE(pick < 0 || pick == found) << x << ", " << y;
                    pick = found;
                    continue;
                }
                for (int c = 0; c < 4; ++c) {
                    const double mean = (block[0][c] + block[1][c] + block[2][c] + block[3][c]) / 4.0;
                    // Leaves room for rounding: 10, 20, 30 and 41 average 25.25, so both 25 and 26
                    // pass.
                    ASSERT_NEAR(got[c], mean, 1.0) << x << ", " << y << " channel " << c;
                }
            }
        }
    }
}

TEST_F(GpuBlit, regionsFlipsAndClearedLoads) {
    SDL_GPUTexture* canvas = colourTexture(kSide);
    const Bytes grey(std::size_t{kSide} * kSide * 4, 40);
    struct Case {
        const char* name;
        SDL_FlipMode flip;
        SDL_GPULoadOp load;
    };
    const Case cases[] = {{"vertical flip, kept outside", SDL_FLIP_VERTICAL, SDL_GPU_LOADOP_LOAD},
                          {"horizontal flip, cleared outside", SDL_FLIP_HORIZONTAL, SDL_GPU_LOADOP_CLEAR}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Refilled for each case, because the previous blit changed the canvas.
        upload(canvas, grey, kSide, kSide);
        // The source's top-left 16 x 16 into the canvas at (8, 4), flipped.
        SDL_GPUBlitInfo info{};
        info.source = {source, 0, 0, 0, 0, 16, 16};
        info.destination = {canvas, 0, 0, 8, 4, 16, 16};
        info.load_op = entry.load;
        // Has an effect only in the case that clears on load.
        info.clear_color = {1.0f, 0.0f, 0.0f, 1.0f};
        info.flip_mode = entry.flip;
        info.filter = SDL_GPU_FILTER_NEAREST;
        blit(info);
        const Bytes result = pixels(canvas, kSide, kSide);
        for (Uint32 y = 0; y < kSide; ++y) {
            for (Uint32 x = 0; x < kSide; ++x) {
                std::array<std::uint8_t, 4> expected{40, 40, 40, 40};
                // The clear reaches the whole canvas, not just the blitted region, so everything
                // outside the region turns red.
                if (entry.load == SDL_GPU_LOADOP_CLEAR) {
                    expected = {255, 0, 0, 255};
                }
                if (x >= 8 && x < 24 && y >= 4 && y < 20) {
                    // Flipping mirrors within the 16 texels: x = 8 reads column 15 and x = 23
                    // reads column 0, while unflipped x = 8 reads column 0. Rows do the same from
                    // y = 4 to 19.
                    const Uint32 u = entry.flip == SDL_FLIP_HORIZONTAL ? 23 - x : x - 8;
                    const Uint32 v = entry.flip == SDL_FLIP_VERTICAL ? 19 - y : y - 4;
                    expected = sourceTexel(u, v);
                }
                ASSERT_EQ(pixelAt(result, kSide, x, y), expected) << x << ", " << y;
            }
        }
    }
    SDL_ReleaseGPUTexture(device, canvas);
}

TEST_F(GpuBlit, refusesASourceThatCantBeSampledAndADestinationThatCantBeDrawn) {
    SDL_GPUTexture* drawOnly = makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, kSide, kSide,
                                           1, 1, SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
    SDL_GPUTexture* sampleOnly = makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, kSide, kSide,
                                             1, 1, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    // Whatever the new texture holds is taken as the reference, so the test assumes nothing about
    // its contents.
    const Bytes before = pixels(sampleOnly, kSide, kSide);
    struct Case {
        const char* name;
        SDL_GPUTexture* from;
        SDL_GPUTexture* to;
        const char* error;
    };
    // Both textures of the first case are unfit for their role, so the expected text also fixes
    // that the source is checked before the destination.
    const Case cases[] = {{"source without sampler usage", drawOnly, sampleOnly, "sampler usage"},
                          {"destination without colour-target usage", source, sampleOnly, "colour-target usage"}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Emptied so that an error left by an earlier case can't satisfy the search.
        SDL_SetError("");
        blit(blitInfo(entry.from, entry.to, kSide));
        EXPECT_NE(std::string(SDL_GetError()).find(entry.error), std::string::npos) << SDL_GetError();
    }
    EXPECT_EQ(pixels(sampleOnly, kSide, kSide), before);
    // A region past the texture's edge is refused too.
    SDL_GPUTexture* canvas = colourTexture(kSide);
    SDL_GPUBlitInfo past = blitInfo(source, canvas, kSide);
    // A region 64 wide that starts at 1 ends at 65, one texel past the edge.
    past.destination.x = 1;
    SDL_SetError("");
    blit(past);
    EXPECT_NE(std::string(SDL_GetError()).find("outside"), std::string::npos) << SDL_GetError();
    SDL_ReleaseGPUTexture(device, canvas);
    SDL_ReleaseGPUTexture(device, drawOnly);
    SDL_ReleaseGPUTexture(device, sampleOnly);
}

// A screenshot end to end: a frame drawn into a texture, downloaded, wrapped as a surface and saved.
TEST_F(GpuBlit, aDrawnFrameSavedAsPngDecodesToTheDownloadedBytes) {
    SDL_GPUTexture* frame = colourTexture(kSide);
    SDL_GPUShader* vertex = shader(SDL_GPU_SHADERSTAGE_VERTEX, kMarkedTriangleVertex);
    SDL_GPUShader* fragment = shader(SDL_GPU_SHADERSTAGE_FRAGMENT, kMarkerFragment);
    const SDL_GPUColorTargetDescription format{SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, {}};
    SDL_GPUGraphicsPipeline* marked = pipeline(pipelineInfo(vertex, fragment, &format));
    // The pipeline keeps what it needs, so the shaders can go as soon as it is made.
    SDL_ReleaseGPUShader(device, vertex);
    SDL_ReleaseGPUShader(device, fragment);
    // With half alpha in the clear colour, a save that lost alpha would not match wherever that
    // colour remains.
    const SDL_GPUColorTargetInfo colour = colourTarget(frame, SDL_GPU_LOADOP_CLEAR, {0.0f, 0.0f, 1.0f, 0.5f});
    renderPass(&colour, nullptr, [&](SDL_GPUCommandBuffer*, SDL_GPURenderPass* pass) {
        SDL_BindGPUGraphicsPipeline(pass, marked);
        SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    });
    SDL_ReleaseGPUGraphicsPipeline(device, marked);
    Bytes downloaded = pixels(frame, kSide, kSide);
    SDL_ReleaseGPUTexture(device, frame);
    // Proves that the triangle was drawn. An empty frame would pass through the file just as well.
    ASSERT_EQ(pixelAt(downloaded, kSide, 4, 4), kMarker);

    const std::filesystem::path file = std::filesystem::temp_directory_path() / "wrn_gpu_blit_frame.png";
    // The surface uses the memory of downloaded without copying it, so the vector must outlive the
    // surface and keep its size. RGBA32 names the byte order in memory, the same as the texture's,
    // and a row is 64 * 4 = 256 bytes.
    SDL_Surface* surface =
        SDL_CreateSurfaceFrom(int{kSide}, int{kSide}, SDL_PIXELFORMAT_RGBA32, downloaded.data(), int{kSide} * 4);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    ASSERT_TRUE(SDL_SavePNG(surface, file.string().c_str())) << SDL_GetError();
    // Leaves the pixels alone, since the vector owns them, and they are compared below.
    SDL_DestroySurface(surface);
    std::ifstream in(file, std::ios::binary);
    const Bytes encoded{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Closed before the removal, because some platforms refuse to delete an open file.
    in.close();
    std::filesystem::remove(file);
    const auto decoded = wrn::test::stbDecode(encoded);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, kSide);
    EXPECT_EQ(decoded->rgba, downloaded);
}

} // namespace
