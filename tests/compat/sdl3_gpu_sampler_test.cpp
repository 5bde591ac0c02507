/*
 * Draws into a single pixel and reads it back to check how samplers filter, wrap, pick mip levels
 * and reach array layers, cube faces and block-compressed texels. A test fills a texture and
 * passes it to the fixture, which builds a throwaway fragment shader, pipeline and sampler around
 * the vertex shader and the 1x1 target that were made once for the test. The place to sample
 * travels as one pushed vec4, so the same shader answers several questions. The target holds
 * 32-bit floats, so results come back without being rounded to 8 bits. Tests release the textures
 * they make, because the base teardown expects no live handles.
 */
#include "compat/sdl3_gpu_draw_support.h"
#include "formats/picture/dxt.h"
#include "formats/picture/texture.h"

#include <cmath>

namespace {

using namespace wrn::test::gpu;

// Samples slot 0 at a pushed place: mode 0 plainly, 1 at a pushed level, 2 minified by the target's pixel steps.
constexpr const char* kSampleFragment = R"(
layout(binding = WRN_SAMPLER(0)) uniform sampler2D picture;
layout(std140, binding = WRN_UNIFORM(0)) uniform Place { vec4 uvLodMode; };
layout(location = 0) out vec4 result;
void main0() {
    int mode = int(uvLodMode.w);
    if (mode == 0) {
        result = texture(picture, uvLodMode.xy);
    } else if (mode == 1) {
        result = textureLod(picture, uvLodMode.xy, uvLodMode.z);
    } else {
        result = texture(picture, gl_FragCoord.xy);
    }
}
)";

// The direction need not be of unit length: its largest component picks the face, and the other
// two, divided by it, pick the place on that face.
constexpr const char* kCubeFragment = R"(
layout(binding = WRN_SAMPLER(0)) uniform samplerCube sky;
layout(std140, binding = WRN_UNIFORM(0)) uniform Direction { vec4 direction; };
layout(location = 0) out vec4 result;
void main0() { result = texture(sky, direction.xyz); }
)";

class GpuSamplers : public GpuDrawTest {
protected:
    // The base setup runs first because the shader and the target are both made on the device it
    // creates.
    void SetUp() override {
        GpuDrawTest::SetUp();
        vertex = shader(SDL_GPU_SHADERSTAGE_VERTEX, kFullTargetVertex);
        ASSERT_NE(vertex, nullptr) << SDL_GetError();
        // One pixel of four 32-bit floats is 16 bytes, the size that sample() downloads.
        result = target(SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT, 1, 1);
    }
    // Both resources go before the base teardown, which destroys the device and then expects every
    // live count to be zero.
    void TearDown() override {
        SDL_ReleaseGPUShader(device, vertex);
        SDL_ReleaseGPUTexture(device, result);
        GpuDrawTest::TearDown();
    }

    // Uses one filter for both minifying and magnifying, so a case does not depend on which of the
    // two the hardware chooses. The default maxLod of 0 keeps sampling on level 0; a mipmap case
    // has to raise it. Fields not set here stay zero, which leaves anisotropy and comparison off.
    static SDL_GPUSamplerCreateInfo samplerInfo(SDL_GPUFilter filter, SDL_GPUSamplerAddressMode address,
                                                SDL_GPUSamplerMipmapMode mips = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST,
                                                float maxLod = 0.0f) {
        SDL_GPUSamplerCreateInfo info{};
        info.min_filter = filter;
        info.mag_filter = filter;
        info.mipmap_mode = mips;
        info.address_mode_u = info.address_mode_v = info.address_mode_w = address;
        info.max_lod = maxLod;
        return info;
    }

    // The RGBA the fragment shader `source` writes with `texture` and a sampler of `info` bound to slot 0.
    std::array<float, 4> sample(const char* source, SDL_GPUTexture* texture, const SDL_GPUSamplerCreateInfo& info,
                                const std::array<float, 4>& pushed) {
        // The counts have to cover the slots the source declares: each fragment source in these
        // tests uses sampler slot 0 and uniform slot 0.
        SDL_GPUShader* fragment = shader(SDL_GPU_SHADERSTAGE_FRAGMENT, source, {.samplers = 1, .uniformBuffers = 1});
        EXPECT_NE(fragment, nullptr) << SDL_GetError();
        const SDL_GPUColorTargetDescription description{SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT, {}};
        SDL_GPUGraphicsPipeline* made = pipeline(pipelineInfo(vertex, fragment, &description));
        SDL_GPUSampler* sampler = SDL_CreateGPUSampler(device, &info);
        EXPECT_NE(sampler, nullptr) << SDL_GetError();
        const SDL_GPUColorTargetInfo colour = colourTarget(result);
        renderPass(&colour, nullptr, [&](SDL_GPUCommandBuffer* commands, SDL_GPURenderPass* pass) {
            SDL_BindGPUGraphicsPipeline(pass, made);
            const SDL_GPUTextureSamplerBinding binding{texture, sampler};
            SDL_BindGPUFragmentSamplers(pass, 0, &binding, 1);
            // Pushed data applies to the draws recorded after it, so this comes before the draw.
            // The 16 bytes are the single vec4 of the uniform block.
            SDL_PushGPUFragmentUniformData(commands, 0, pushed.data(), 16);
            SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
        });
        std::array<float, 4> read{};
        const Bytes bytes = download(result, 1, 1, 16);
        std::memcpy(read.data(), bytes.data(), 16);
        // Everything made for this call is released here, so a test can call it in a loop without
        // leaving handles for the teardown to find.
        SDL_ReleaseGPUSampler(device, sampler);
        SDL_ReleaseGPUGraphicsPipeline(device, made);
        SDL_ReleaseGPUShader(device, fragment);
        return read;
    }

    // Fills level 0 only, from w * h * 4 tightly packed bytes. With more than one level, the
    // caller has to upload the rest before sampling them. The caller also releases the texture.
    SDL_GPUTexture* rgbaTexture(Uint32 w, Uint32 h, const Bytes& texels, Uint32 levels = 1) {
        SDL_GPUTexture* texture =
            makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, w, h, 1, levels);
        upload(texture, texels, w, h);
        return texture;
    }

    SDL_GPUShader* vertex = nullptr;
    SDL_GPUTexture* result = nullptr;
};

TEST_F(GpuSamplers, nearestTakesOneTexelAndLinearBlendsAtTheirEdge) {
    // One black texel and one white one. Their centres lie at u = 0.25 and u = 0.75, so u = 0.5 is
    // exactly the edge between them.
    SDL_GPUTexture* texture = rgbaTexture(2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    const auto nearest =
        sample(kSampleFragment, texture, samplerInfo(SDL_GPU_FILTER_NEAREST, SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE),
               {0.5f, 0.5f, 0, 0});
    // On the edge itself, rounding may pick either texel, so both values are accepted; anything
    // between them would mean blending.
    EXPECT_TRUE(nearest[0] == 0.0f || nearest[0] == 1.0f) << nearest[0];
    const auto linear =
        sample(kSampleFragment, texture, samplerInfo(SDL_GPU_FILTER_LINEAR, SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE),
               {0.5f, 0.5f, 0, 0});
    // Both texels weigh one half, giving 0.5. The tolerance of one 8-bit step allows for the
    // limited precision of hardware filter weights.
    EXPECT_NEAR(linear[0], 0.5f, 1.0f / 255);
    SDL_ReleaseGPUTexture(device, texture);
}

TEST_F(GpuSamplers, repeatWrapsAndClampToEdgeHoldsTheLastTexel) {
    // The four reds differ, so the value read tells which texel was taken. At u = 1.375, repeating
    // keeps the fraction 0.375, and 0.375 * 4 = 1.5 falls in texel 1, whose red is 85. Clamping
    // holds u at the right edge, texel 3, whose red is 255.
    SDL_GPUTexture* texture = rgbaTexture(4, 1, {0, 0, 0, 255, 85, 0, 0, 255, 170, 0, 0, 255, 255, 0, 0, 255});
    const auto repeated =
        sample(kSampleFragment, texture, samplerInfo(SDL_GPU_FILTER_NEAREST, SDL_GPU_SAMPLERADDRESSMODE_REPEAT),
               {1.375f, 0.5f, 0, 0});
    EXPECT_FLOAT_EQ(repeated[0], 85.0f / 255);
    const auto clamped =
        sample(kSampleFragment, texture, samplerInfo(SDL_GPU_FILTER_NEAREST, SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE),
               {1.375f, 0.5f, 0, 0});
    EXPECT_FLOAT_EQ(clamped[0], 1.0f);
    SDL_ReleaseGPUTexture(device, texture);
}

// Gives each of the three levels one flat colour, red, green and blue from largest to smallest, so
// the colour read shows which level was used, or which two were mixed, wherever the sample lands.
TEST_F(GpuSamplers, levelLimitsAndLinearMipsChooseAndBlendLevels) {
    SDL_GPUTexture* texture = makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 4, 4, 1, 3);
    const std::array<std::uint8_t, 4> levelColours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (Uint32 level = 0; level < 3; ++level) {
        // The sides are 4, 2 and 1, a full mip chain for a 4x4 texture.
        const Uint32 side = 4u >> level;
        Bytes texels;
        for (Uint32 i = 0; i < side * side; ++i) {
            texels.insert(texels.end(), levelColours[level].begin(), levelColours[level].end());
        }
        upload(texture, texels, side, side, level);
    }
    // Mode 2 uses pixel positions as normalized coordinates, so one pixel step crosses the whole
    // texture, 4 texels. That asks for level log2(4) = 2, but a maxLod of 0 holds the choice at
    // level 0, which is red.
    const auto keptAtZero = sample(
        kSampleFragment, texture,
        samplerInfo(SDL_GPU_FILTER_LINEAR, SDL_GPU_SAMPLERADDRESSMODE_REPEAT, SDL_GPU_SAMPLERMIPMAPMODE_LINEAR, 0),
        {0, 0, 0, 2});
    EXPECT_EQ(keptAtZero, (std::array<float, 4>{1, 0, 0, 1}));
    // The same minified draw with a limit far above the chain is free to reach level 2, the blue
    // 1x1 level.
    const auto smallest = sample(
        kSampleFragment, texture,
        samplerInfo(SDL_GPU_FILTER_LINEAR, SDL_GPU_SAMPLERADDRESSMODE_REPEAT, SDL_GPU_SAMPLERMIPMAPMODE_NEAREST, 1000),
        {0, 0, 0, 2});
    EXPECT_EQ(smallest, (std::array<float, 4>{0, 0, 1, 1}));
    // Mode 1 asks for level 0.5 outright. Linear mipmapping then mixes half of red level 0 with
    // half of green level 1, so both channels come out near 0.5.
    const auto blended = sample(
        kSampleFragment, texture,
        samplerInfo(SDL_GPU_FILTER_LINEAR, SDL_GPU_SAMPLERADDRESSMODE_REPEAT, SDL_GPU_SAMPLERMIPMAPMODE_LINEAR, 1000),
        {0.5f, 0.5f, 0.5f, 1});
    EXPECT_NEAR(blended[0], 0.5f, 1.0f / 255);
    EXPECT_NEAR(blended[1], 0.5f, 1.0f / 255);
    SDL_GPUSamplerCreateInfo anisotropic =
        samplerInfo(SDL_GPU_FILTER_LINEAR, SDL_GPU_SAMPLERADDRESSMODE_REPEAT, SDL_GPU_SAMPLERMIPMAPMODE_LINEAR, 1000);
    anisotropic.enable_anisotropy = true;
    anisotropic.max_anisotropy = 8;
    // Mode 1 names level 0, so an anisotropic sampler still has to return plain red.
    EXPECT_EQ(sample(kSampleFragment, texture, anisotropic, {0.5f, 0.5f, 0, 1}), (std::array<float, 4>{1, 0, 0, 1}));
    SDL_ReleaseGPUTexture(device, texture);
}

// Encodes the position in the colour: red is 50, 100 or 150 by layer, and green is 0, 10, 20 or 30
// by texel. A read from the wrong layer and one from the wrong texel therefore fail on different
// channels.
TEST_F(GpuSamplers, eachArrayLayerIsReadFromItsOwnIndex) {
    constexpr Uint32 kLayers = 3;
    SDL_GPUTexture* layers =
        makeTexture(SDL_GPU_TEXTURETYPE_2D_ARRAY, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 2, 2, kLayers);
    for (Uint32 layer = 0; layer < kLayers; ++layer) {
        Bytes texels(16, 0);
        for (std::size_t texel = 0; texel < 4; ++texel) {
            texels[texel * 4] = static_cast<std::uint8_t>(50 * (layer + 1));
            texels[texel * 4 + 1] = static_cast<std::uint8_t>(10 * texel);
            texels[texel * 4 + 3] = 255;
        }
        upload(layers, texels, 2, 2, 0, layer);
    }
    // The third coordinate of an array sampler is the layer number itself, not a fraction from 0
    // to 1, so the test pushes 0, 1 and 2 unscaled.
    constexpr const char* kArrayFragment = R"(
layout(binding = WRN_SAMPLER(0)) uniform sampler2DArray layers;
layout(std140, binding = WRN_UNIFORM(0)) uniform Place { vec4 uvLayer; };
layout(location = 0) out vec4 result;
void main0() { result = texture(layers, uvLayer.xyz); }
)";
    const SDL_GPUSamplerCreateInfo nearest =
        samplerInfo(SDL_GPU_FILTER_NEAREST, SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE);
    for (Uint32 layer = 0; layer < kLayers; ++layer) {
        // The second row's first texel of each layer.
        const auto read = sample(kArrayFragment, layers, nearest, {0.25f, 0.75f, float(layer), 0});
        EXPECT_FLOAT_EQ(read[0], 50.0f * (layer + 1) / 255) << "layer " << layer;
        // u = 0.25 is column 0 and v = 0.75 is row 1, which is texel 2 and green 20. With the rows
        // flipped, texel 0 would be read and green would be 0.
        EXPECT_FLOAT_EQ(read[1], 20.0f / 255) << "layer " << layer;
    }
    SDL_ReleaseGPUTexture(device, layers);
}

// Only the first texel of each face has any red, from 40 on face 0 to 240 on face 5. A face that
// is swapped, mirrored or turned so that another corner is read gives a different value.
TEST_F(GpuSamplers, eachCubeFaceIsReadFromItsOwnDirection) {
    SDL_GPUTexture* cube = makeTexture(SDL_GPU_TEXTURETYPE_CUBE, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 2, 2, 6);
    for (Uint32 face = 0; face < 6; ++face) {
        Bytes texels(16, 0);
        texels[0] = static_cast<std::uint8_t>(40 * (face + 1)); // the first texel of the face
        texels[3] = 255;
        upload(cube, texels, 2, 2, 0, face);
    }
    // In face order +X, -X, +Y, -Y, +Z, -Z. The component of size 1 picks the face, and the two of
    // size 0.99 lead to the corner where its first texel lies. For +X, s and t are both (-0.99 +
    // 1) / 2 = 0.005, well inside the first of two texels.
    const std::array<float, 4> directions[6] = {{1, 0.99f, 0.99f, 0},   {-1, 0.99f, -0.99f, 0}, {-0.99f, 1, -0.99f, 0},
                                                {-0.99f, -1, 0.99f, 0}, {-0.99f, 0.99f, 1, 0},  {0.99f, 0.99f, -1, 0}};
    for (Uint32 face = 0; face < 6; ++face) {
        const auto read =
            sample(kCubeFragment, cube, samplerInfo(SDL_GPU_FILTER_NEAREST, SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE),
                   directions[face]);
        EXPECT_FLOAT_EQ(read[0], 40.0f * (face + 1) / 255) << "face " << face;
    }
    SDL_ReleaseGPUTexture(device, cube);
}

// Compares the GPU's reading of compressed blocks with the project's own decoder, run on the same
// bytes. An 8x8 picture is four 4x4 blocks, of 8 bytes each in BC1 and 16 in BC2 and BC3.
TEST_F(GpuSamplers, blockTexturesSampleAsTheirDecodedTexels) {
    const Bytes picture = patternBytes(8 * 8 * 4, 3);
    const Bytes handMade = patternBytes(4 * 8, 4);
    const Bytes handMade16 = patternBytes(4 * 16, 5);
    // Pairs the GPU format with the number by which decodeRgba knows the same encoding; the two
    // must describe the same block layout or the comparison means nothing.
    struct Case {
        const char* name;
        SDL_GPUTextureFormat format;
        std::uint32_t storedFormat;
        Bytes blocks;
    };
    // Any bytes form valid BC1 and BC2 blocks, so pattern bytes serve directly. The BC3 blocks
    // come from compressing a picture.
    const Case cases[] = {{"BC1", SDL_GPU_TEXTUREFORMAT_BC1_RGBA_UNORM, 4, handMade},
                          {"BC2", SDL_GPU_TEXTUREFORMAT_BC2_RGBA_UNORM, 5, handMade16},
                          {"BC3", SDL_GPU_TEXTUREFORMAT_BC3_RGBA_UNORM, 8, wrn::dxt::compressDxt5(picture, 8, 8)}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        SDL_GPUTexture* texture = makeTexture(SDL_GPU_TEXTURETYPE_2D, entry.format, 8, 8);
        upload(texture, entry.blocks, 8, 8);
        const Bytes decoded = wrn::scenegraph::decodeRgba(entry.blocks, 8, 8, entry.storedFormat);
        // One texel from each of the four blocks, so a block stored in the wrong place shows up.
        for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{5u, 2u}, std::pair{3u, 7u}, std::pair{7u, 6u}}) {
            // Adding one half aims at the texel's centre, away from edges where rounding could
            // choose a neighbour: x = 5 gives 5.5 / 8 = 0.6875.
            const auto read = sample(kSampleFragment, texture,
                                     samplerInfo(SDL_GPU_FILTER_NEAREST, SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE),
                                     {(static_cast<float>(x) + 0.5f) / 8, (static_cast<float>(y) + 0.5f) / 8, 0, 0});
            for (int channel = 0; channel < 4; ++channel) {
                // Decoders may round interpolated colours differently, so one 8-bit step is
                // allowed. The index counts four bytes per texel in rows of 8: texel (5, 2) starts
                // at (2 * 8 + 5) * 4 = 84.
                EXPECT_NEAR(read[channel] * 255, decoded[(y * 8 + x) * 4 + channel], 1.0)
                    << x << ", " << y << " channel " << channel;
            }
        }
        SDL_ReleaseGPUTexture(device, texture);
    }
}

} // namespace
