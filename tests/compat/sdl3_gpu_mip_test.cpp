/*
 * Checks SDL's mip generation against values worked out on the CPU. Each layer is uploaded as a 4
 * x 4 picture of four flat quadrants, so level 1 must hold the four colours themselves and level 2
 * their mean. A seed ties upload to check: coloursFor is called with it once to fill the layer and
 * again to judge what was downloaded. The second test takes textures whose mips cannot be
 * generated and expects an error and an untouched level 1.
 */
#include "compat/sdl3_gpu_support.h"

#include <array>
#include <string>

namespace {

using namespace wrn::test::gpu;

using Colour = std::array<std::uint8_t, 4>;

// A 4 x 4 picture of four 2 x 2 quadrants: top left, top right, bottom left, bottom right.
Bytes quadrants(const std::array<Colour, 4>& colours) {
    Bytes texels(4 * 4 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Integer division picks the quadrant: x = 3, y = 1 gives 0 * 2 + 1 = 1, the top right
            // one.
            const Colour& colour = colours[(y / 2) * 2 + x / 2];
            std::copy(colour.begin(), colour.end(), texels.begin() + (y * 4 + x) * 4);
        }
    }
    return texels;
}

// Relies on patternBytes returning the same bytes for the same seed, since the colours are not
// stored between upload and check. Bytes 0 to 3 become the first colour, 4 to 7 the second, and so
// on.
std::array<Colour, 4> coloursFor(int seed) {
    std::array<Colour, 4> colours{};
    const Bytes bytes = patternBytes(16, static_cast<std::uint32_t>(seed));
    for (int i = 0; i < 16; ++i) {
        colours[i / 4][i % 4] = bytes[i];
    }
    return colours;
}

void expectMipLevels(const Bytes& level1, const Bytes& level2, const std::array<Colour, 4>& colours) {
    ASSERT_EQ(level1.size(), 16u);
    // Level 1 is compared exactly: each of its texels averages four equal ones, so no rounding can
    // creep in.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Colour({level1[i * 4], level1[i * 4 + 1], level1[i * 4 + 2], level1[i * 4 + 3]}), colours[i])
            << "quadrant " << i;
    }
    for (int channel = 0; channel < 4; ++channel) {
        const double mean =
            (colours[0][channel] + colours[1][channel] + colours[2][channel] + colours[3][channel]) / 4.0;
        // The tolerance of 1 leaves the rounding direction open: 10, 11, 12 and 14 have a mean of
        // 11.75, and both 11 and 12 pass.
        EXPECT_NEAR(level2[channel], mean, 1.0) << "channel " << channel;
    }
}

struct MipKind {
    const char* name;
    SDL_GPUTextureType type;
    Uint32 layers;
};

TEST_F(GpuTest, generatedLevelsAverageEveryLayerAndFace) {
    const MipKind kinds[] = {{"2-D", SDL_GPU_TEXTURETYPE_2D, 1},
                             {"array", SDL_GPU_TEXTURETYPE_2D_ARRAY, 3},
                             {"cube", SDL_GPU_TEXTURETYPE_CUBE, 6}};
    for (const MipKind& kind : kinds) {
        // Generation is tried behind the copy in one command buffer, and in a second one submitted
        // after it. No wait stands between the two submissions, so their order alone must make the
        // upload visible.
        for (const bool samePass : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (samePass ? ", in the copy's command buffer" : ", later"));
            SDL_GPUTexture* texture = makeTexture(kind.type, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 4, 4, kind.layers, 3,
                                                  SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
            std::vector<SDL_GPUTransferBuffer*> sources;
            for (Uint32 layer = 0; layer < kind.layers; ++layer) {
                // The seed differs per layer, so that mips built from the wrong layer or face show
                // up as wrong colours.
                sources.push_back(filledTransfer(quadrants(coloursFor(static_cast<int>(layer) + 10))));
            }
            SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
            SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(commands);
            for (Uint32 layer = 0; layer < kind.layers; ++layer) {
                const SDL_GPUTextureTransferInfo from{sources[layer], 0, 0, 0};
                const SDL_GPUTextureRegion to{texture, 0, layer, 0, 0, 0, 4, 4, 1};
                // Cycling stays off because the layers are filled one by one: a cycled texture
                // could lose those already written.
                SDL_UploadToGPUTexture(pass, &from, &to, false);
            }
            // Mip generation has to be recorded outside any pass, so the copy pass ends first.
            SDL_EndGPUCopyPass(pass);
            if (!samePass) {
                ASSERT_TRUE(SDL_SubmitGPUCommandBuffer(commands));
                // A submitted command buffer may not be recorded into again, hence a new one.
                commands = SDL_AcquireGPUCommandBuffer(device);
            }
            SDL_GenerateMipmapsForGPUTexture(commands, texture);
            SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
            ASSERT_TRUE(SDL_WaitForGPUFences(device, true, &fence, 1));
            SDL_ReleaseGPUFence(device, fence);
            for (Uint32 layer = 0; layer < kind.layers; ++layer) {
                SCOPED_TRACE("layer " + std::to_string(layer));
                expectMipLevels(download(texture, 2, 2, 16, 1, layer), download(texture, 1, 1, 4, 2, layer),
                                coloursFor(static_cast<int>(layer) + 10));
            }
            for (SDL_GPUTransferBuffer* source : sources) {
                SDL_ReleaseGPUTransferBuffer(device, source);
            }
            SDL_ReleaseGPUTexture(device, texture);
        }
    }
}

TEST_F(GpuTest, mipGenerationIsRefusedWithoutColourTargetSeveralLevelsOrPlainTexels) {
    struct Refused {
        const char* name;
        SDL_GPUTextureFormat format;
        Uint32 levels;
        SDL_GPUTextureUsageFlags usage;
        std::size_t level1Bytes; // what level 1 holds before, 0 when there is none
    };
    const Refused cases[] = {
        {"sampler only", SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 3, SDL_GPU_TEXTUREUSAGE_SAMPLER, 16},
        {"one level", SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 1,
         SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET, 0},
        {"BC3", SDL_GPU_TEXTUREFORMAT_BC3_RGBA_UNORM, 3, SDL_GPU_TEXTUREUSAGE_SAMPLER, 16},
    };
    for (const Refused& entry : cases) {
        SCOPED_TRACE(entry.name);
        SDL_GPUTexture* texture = makeTexture(SDL_GPU_TEXTURETYPE_2D, entry.format, 4, 4, 1, entry.levels, entry.usage);
        // With one level this is empty, and both the upload and the later comparison are skipped.
        // The 2 x 2 level takes 16 bytes in both formats: four RGBA8 texels of 4 bytes, or one
        // whole BC3 block.
        const Bytes level1 = patternBytes(entry.level1Bytes, 5);
        if (entry.level1Bytes > 0) {
            upload(texture, level1, 2, 2, 1);
        }
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        // Cleared first, so that a message found afterwards can only come from the calls below.
        SDL_SetError("");
        SDL_GenerateMipmapsForGPUTexture(commands, texture);
        EXPECT_NE(std::string(SDL_GetError()), "");
        // The refusal must leave the command buffer fit for submission.
        ASSERT_TRUE(SDL_SubmitGPUCommandBuffer(commands));
        EXPECT_TRUE(SDL_WaitForGPUIdle(device));
        if (entry.level1Bytes > 0) {
            EXPECT_EQ(download(texture, 2, 2, level1.size(), 1), level1);
        }
        SDL_ReleaseGPUTexture(device, texture);
    }
}

} // namespace
