/*
 * Clears and draws small targets in SDL GPU render passes and compares the texels read back with
 * known values. The fixture holds a vertex shader covering the whole target and a fragment shader
 * that writes a pushed colour; tests build pipelines from these or swap in a shader of their own.
 * Passes go through renderPass, or are recorded by hand where the test is about the command
 * buffer, a failing begin or several colour targets. Each test releases the pipelines and textures
 * it made, while the fixture releases its two shaders.
 */
#include "compat/sdl3_gpu_draw_support.h"

#include <cmath>

namespace {

using namespace wrn::test::gpu;

// A fragment shader writing its pushed value, drawn over a whole target.
constexpr const char* kPushedFragment = R"(
layout(std140, binding = WRN_UNIFORM(0)) uniform Value { vec4 value; };
layout(location = 0) out vec4 result;
void main0() { result = value; }
)";

class GpuPasses : public GpuDrawTest {
protected:
    // The base class goes first here and last in TearDown, because the shaders are created on and
    // released to its device.
    void SetUp() override {
        GpuDrawTest::SetUp();
        vertex = shader(SDL_GPU_SHADERSTAGE_VERTEX, kFullTargetVertex);
        // The count must match the single uniform block declared in kPushedFragment.
        fragment = shader(SDL_GPU_SHADERSTAGE_FRAGMENT, kPushedFragment, {.uniformBuffers = 1});
        ASSERT_NE(vertex, nullptr) << SDL_GetError();
        ASSERT_NE(fragment, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        SDL_ReleaseGPUShader(device, vertex);
        SDL_ReleaseGPUShader(device, fragment);
        GpuDrawTest::TearDown();
    }

    // The format and sample count must be those of the targets in the pass where the pipeline is
    // bound. The caller releases the result.
    SDL_GPUGraphicsPipeline* fullTargetPipeline(SDL_GPUTextureFormat format,
                                                SDL_GPUSampleCount samples = SDL_GPU_SAMPLECOUNT_1) {
        // The create info points at this local, so the pipeline has to be made before the function
        // returns.
        const SDL_GPUColorTargetDescription target{format, {}};
        SDL_GPUGraphicsPipelineCreateInfo info = pipelineInfo(vertex, fragment, &target);
        info.multisample_state.sample_count = samples;
        return pipeline(info);
    }

    SDL_GPUShader* vertex = nullptr;
    SDL_GPUShader* fragment = nullptr;
};

// One row of the format table. The clear and the draw are both held to the same bytes, so the
// value must convert without a rounding choice, and stored must be exactly texelBytes long.
struct FormatCase {
    const char* name;
    SDL_GPUTextureFormat format;
    Uint32 texelBytes;
    SDL_FColor value; // exact in the format
    Bytes stored;     // how the format stores it
};

// Copies the floats bit for bit, so a value such as 0.1f has to come back from the GPU unchanged,
// not merely close.
Bytes floats(std::initializer_list<float> values) {
    Bytes bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Lowest byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
Bytes word(std::uint32_t value) { return {Uint8(value), Uint8(value >> 8), Uint8(value >> 16), Uint8(value >> 24)}; }

TEST_F(GpuPasses, everyTargetFormatClearsAndDrawsToExactValues) {
    // The stored bytes are in memory order. BGRA8 puts blue first, so red 51 lands in the third
    // byte. RGBA16F holds little-endian half floats: 0.25 is 0x3400, stored as 00 34. RGB10A2
    // packs red into the lowest ten bits and alpha into the top two, where 2 / 3 becomes 2.
    // One-channel formats drop the rest of the colour.
    const FormatCase cases[] = {
        {"RGBA8",
         SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
         4,
         {51 / 255.f, 102 / 255.f, 153 / 255.f, 204 / 255.f},
         {51, 102, 153, 204}},
        {"BGRA8",
         SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM,
         4,
         {51 / 255.f, 102 / 255.f, 153 / 255.f, 204 / 255.f},
         {153, 102, 51, 204}},
        {"R8", SDL_GPU_TEXTUREFORMAT_R8_UNORM, 1, {51 / 255.f, 0, 0, 1}, {51}},
        {"R32F", SDL_GPU_TEXTUREFORMAT_R32_FLOAT, 4, {0.1f, 0, 0, 1}, floats({0.1f})},
        {"RGBA16F",
         SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT,
         8,
         {0.25f, 0.5f, -2.0f, 1.0f},
         {0x00, 0x34, 0x00, 0x38, 0x00, 0xC0, 0x00, 0x3C}},
        {"RGB10A2",
         SDL_GPU_TEXTUREFORMAT_R10G10B10A2_UNORM,
         4,
         {100 / 1023.f, 200 / 1023.f, 1, 2 / 3.f},
         word(100u | 200u << 10 | 1023u << 20 | 2u << 30)},
        {"RGBA32F",
         SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT,
         16,
         {0.1f, -0.2f, 3.5f, 1e-3f},
         floats({0.1f, -0.2f, 3.5f, 1e-3f})},
    };
    for (const FormatCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        SDL_GPUTexture* colour = target(entry.format, 8, 8);
        const SDL_GPUColorTargetInfo clearing = colourTarget(colour, SDL_GPU_LOADOP_CLEAR, entry.value);
        // The pass records no draw: the clear load operation alone has to fill the target.
        renderPass(&clearing, nullptr, [](SDL_GPUCommandBuffer*, SDL_GPURenderPass*) {});
        Bytes expected;
        for (int i = 0; i < 64; ++i) {
            expected.insert(expected.end(), entry.stored.begin(), entry.stored.end());
        }
        EXPECT_EQ(download(colour, 8, 8, 64 * entry.texelBytes), expected);
        SDL_GPUGraphicsPipeline* made = fullTargetPipeline(entry.format);
        // Clearing to zero wipes the result of the first check, so that the same bytes can only
        // reappear through the draw.
        const SDL_GPUColorTargetInfo drawing = colourTarget(colour, SDL_GPU_LOADOP_CLEAR, {0, 0, 0, 0});
        renderPass(&drawing, nullptr, [&](SDL_GPUCommandBuffer* commands, SDL_GPURenderPass* pass) {
            SDL_BindGPUGraphicsPipeline(pass, made);
            // The 16 bytes are the four floats of SDL_FColor, which match a std140 vec4 in layout.
            SDL_PushGPUFragmentUniformData(commands, 0, &entry.value, 16);
            SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
        });
        EXPECT_EQ(download(colour, 8, 8, 64 * entry.texelBytes), expected);
        SDL_ReleaseGPUGraphicsPipeline(device, made);
        SDL_ReleaseGPUTexture(device, colour);
    }
}

TEST_F(GpuPasses, depthClearsToZeroAndOne) {
    SDL_GPUTexture* depth = target(SDL_GPU_TEXTUREFORMAT_D32_FLOAT, 4, 4);
    // Neighbouring values differ, so a clear that did nothing would leave the previous depth
    // behind and fail at 1 and at 0.25.
    for (const float value : {0.0f, 1.0f, 0.25f}) {
        SDL_GPUDepthStencilTargetInfo info{};
        info.texture = depth;
        info.clear_depth = value;
        info.load_op = SDL_GPU_LOADOP_CLEAR;
        // The depth is read back after the pass, so it has to be stored; don't-care would leave it
        // undefined.
        info.store_op = SDL_GPU_STOREOP_STORE;
        renderPass(nullptr, &info, [](SDL_GPUCommandBuffer*, SDL_GPURenderPass*) {});
        Bytes expected;
        for (int i = 0; i < 16; ++i) {
            const Bytes one = floats({value});
            expected.insert(expected.end(), one.begin(), one.end());
        }
        EXPECT_EQ(download(depth, 4, 4, 64), expected) << value;
    }
    SDL_ReleaseGPUTexture(device, depth);
}

TEST_F(GpuPasses, aLoadedPassDrawingOneViewportCellKeepsTheRest) {
    SDL_GPUTexture* colour = target(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 64, 64);
    const SDL_GPUColorTargetInfo clearing = colourTarget(colour, SDL_GPU_LOADOP_CLEAR, {1, 0, 0, 1});
    renderPass(&clearing, nullptr, [](SDL_GPUCommandBuffer*, SDL_GPURenderPass*) {});
    SDL_GPUGraphicsPipeline* made = fullTargetPipeline(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM);
    // Loading keeps the red of the earlier pass as the starting content; a clear here would wipe
    // the texels outside the cell.
    const SDL_GPUColorTargetInfo loading = colourTarget(colour, SDL_GPU_LOADOP_LOAD);
    const SDL_FColor green{0, 1, 0, 1};
    renderPass(&loading, nullptr, [&](SDL_GPUCommandBuffer* commands, SDL_GPURenderPass* pass) {
        SDL_BindGPUGraphicsPipeline(pass, made);
        // The viewport's origin is at the top left, so this is the top right quarter. The triangle
        // covers all of clip space and is clipped to the viewport.
        const SDL_GPUViewport cell{32, 0, 32, 32, 0, 1};
        SDL_SetGPUViewport(pass, &cell);
        SDL_PushGPUFragmentUniformData(commands, 0, &green, 16);
        SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    });
    const Bytes texels = pixels(colour, 64, 64);
    // Steps of 7 visit 0, 7, up to 63, with 28 and 35 on either side of the cell's edge at 32 and
    // 63 on the last row and column.
    for (Uint32 y = 0; y < 64; y += 7) {
        for (Uint32 x = 0; x < 64; x += 7) {
            const bool inCell = x >= 32 && y < 32;
            const std::array<std::uint8_t, 4> want =
                inCell ? std::array<std::uint8_t, 4>{0, 255, 0, 255} : std::array<std::uint8_t, 4>{255, 0, 0, 255};
            EXPECT_EQ(pixelAt(texels, 64, x, y), want) << x << ", " << y;
        }
    }
    SDL_ReleaseGPUGraphicsPipeline(device, made);
    SDL_ReleaseGPUTexture(device, colour);
}

// Pushed uniforms belong to the command buffer, not to the pass: they hold until the next push to
// the slot, and a draw uses the value current when it is recorded.
TEST_F(GpuPasses, uniformsPushedBeforeOrInAPassReachLaterPassesOfTheCommandBuffer) {
    SDL_GPUTexture* first = target(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 4, 4);
    SDL_GPUTexture* second = target(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 4, 4);
    SDL_GPUGraphicsPipeline* made = fullTargetPipeline(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM);
    const SDL_FColor before{51 / 255.f, 0, 0, 1};
    const SDL_FColor during{0, 102 / 255.f, 0, 1};
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    SDL_PushGPUFragmentUniformData(commands, 0, &before, 16);
    const SDL_GPUColorTargetInfo firstInfo = colourTarget(first);
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(commands, &firstInfo, 1, nullptr);
    SDL_BindGPUGraphicsPipeline(pass, made);
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    // Pushed after the first draw, so the first target must stay red. The second pass pushes
    // nothing and has to pick this value up.
    SDL_PushGPUFragmentUniformData(commands, 0, &during, 16);
    SDL_EndGPURenderPass(pass);
    const SDL_GPUColorTargetInfo secondInfo = colourTarget(second);
    pass = SDL_BeginGPURenderPass(commands, &secondInfo, 1, nullptr);
    SDL_BindGPUGraphicsPipeline(pass, made);
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    SDL_EndGPURenderPass(pass);
    SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
    SDL_WaitForGPUFences(device, true, &fence, 1);
    SDL_ReleaseGPUFence(device, fence);
    EXPECT_EQ(pixelAt(pixels(first, 4, 4), 4, 1, 1), (std::array<std::uint8_t, 4>{51, 0, 0, 255}));
    EXPECT_EQ(pixelAt(pixels(second, 4, 4), 4, 1, 1), (std::array<std::uint8_t, 4>{0, 102, 0, 255}));
    SDL_ReleaseGPUGraphicsPipeline(device, made);
    SDL_ReleaseGPUTexture(device, first);
    SDL_ReleaseGPUTexture(device, second);
}

// The triangle's edges cross texels at a slant, so some texels have only part of their four
// samples covered. Resolving averages the samples, which gives those texels values between black
// and white.
TEST_F(GpuPasses, aFourSampleTargetResolvesWithEdgesBetween) {
    ASSERT_TRUE(SDL_GPUTextureSupportsSampleCount(device, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, SDL_GPU_SAMPLECOUNT_4));
    SDL_GPUTexture* multisample = target(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 64, 64, SDL_GPU_SAMPLECOUNT_4);
    SDL_GPUTexture* resolved = target(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 64, 64);
    SDL_GPUShader* corners = shader(SDL_GPU_SHADERSTAGE_VERTEX, R"(
void main0() {
    const vec2 corners[3] = vec2[3](vec2(-0.9, -0.8), vec2(0.7, -0.9), vec2(-0.6, 0.85));
    gl_Position = vec4(corners[gl_VertexID], 0.5, 1.0);
}
)");
    ASSERT_NE(corners, nullptr) << SDL_GetError();
    const SDL_GPUColorTargetDescription description{SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, {}};
    SDL_GPUGraphicsPipelineCreateInfo info = pipelineInfo(corners, fragment, &description);
    // Must equal the sample count of the target the pipeline draws into.
    info.multisample_state.sample_count = SDL_GPU_SAMPLECOUNT_4;
    SDL_GPUGraphicsPipeline* made = pipeline(info);
    SDL_GPUColorTargetInfo colourInfo = colourTarget(multisample);
    // The resolve writes the averaged samples into the one-sample texture, and that one is read
    // back below.
    colourInfo.store_op = SDL_GPU_STOREOP_RESOLVE;
    colourInfo.resolve_texture = resolved;
    const SDL_FColor white{1, 1, 1, 1};
    renderPass(&colourInfo, nullptr, [&](SDL_GPUCommandBuffer* commands, SDL_GPURenderPass* pass) {
        SDL_BindGPUGraphicsPipeline(pass, made);
        SDL_PushGPUFragmentUniformData(commands, 0, &white, 16);
        SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    });
    const Bytes texels = pixels(resolved, 64, 64);
    int between = 0;
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        // Only red is looked at, as the triangle is white. Two covered samples of four give about
        // 128 and count; without multisampling every texel would be 0 or 255 and the sum would
        // stay 0.
        between += texels[i] > 0 && texels[i] < 255 ? 1 : 0;
    }
    EXPECT_GT(between, 20); // the slanted edges
    // Texel 20, 40 has its centre at about -0.36, -0.27 in clip space, well inside the triangle.
    // Texel 60, 2 is at about 0.89, 0.92, beyond its largest x of 0.7 and y of 0.85, and shows the
    // cleared background.
    EXPECT_EQ(pixelAt(texels, 64, 20, 40), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(texels, 64, 60, 2), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    SDL_ReleaseGPUGraphicsPipeline(device, made);
    SDL_ReleaseGPUShader(device, corners);
    SDL_ReleaseGPUTexture(device, multisample);
    SDL_ReleaseGPUTexture(device, resolved);
}

// A mismatch in sample count has to be reported when the pipeline is bound, and the draw after it
// must leave the cleared colour alone. The last part checks the same rule between the colour and
// depth targets of one pass.
TEST_F(GpuPasses, aPipelineOfAnotherSampleCountIsRefusedAndDrawsNothing) {
    ASSERT_TRUE(SDL_GPUTextureSupportsSampleCount(device, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, SDL_GPU_SAMPLECOUNT_4));
    SDL_GPUTexture* single = target(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 8, 8);
    SDL_GPUTexture* multisample = target(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 8, 8, SDL_GPU_SAMPLECOUNT_4);
    SDL_GPUGraphicsPipeline* oneSample = fullTargetPipeline(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM);
    SDL_GPUGraphicsPipeline* fourSamples =
        fullTargetPipeline(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, SDL_GPU_SAMPLECOUNT_4);
    struct Case {
        const char* name;
        SDL_GPUTexture* texture;
        SDL_GPUGraphicsPipeline* pipeline;
        bool resolves;
    };
    const Case cases[] = {{"4-sample pipeline, one-sample target", single, fourSamples, false},
                          {"one-sample pipeline, 4-sample target", multisample, oneSample, true}};
    const SDL_FColor white{1, 1, 1, 1};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        SDL_GPUColorTargetInfo colour = colourTarget(entry.texture, SDL_GPU_LOADOP_CLEAR, {0, 0, 1, 1});
        // The 4-sample target is resolved into the one-sample texture, so both cases can be read
        // from the same place.
        if (entry.resolves) {
            colour.store_op = SDL_GPU_STOREOP_RESOLVE;
            colour.resolve_texture = single;
        }
        SDL_SetError("");
        renderPass(&colour, nullptr, [&](SDL_GPUCommandBuffer* commands, SDL_GPURenderPass* pass) {
            SDL_BindGPUGraphicsPipeline(pass, entry.pipeline);
            // Read straight after the bind, before a later call can replace the message.
            EXPECT_NE(std::string(SDL_GetError()).find("samples"), std::string::npos) << SDL_GetError();
            SDL_PushGPUFragmentUniformData(commands, 0, &white, 16);
            SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
        });
        // Blue is the clear colour: the pass itself ran, but the white draw had no effect.
        EXPECT_EQ(pixelAt(pixels(single, 8, 8), 8, 4, 4), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    }
    // A pass's targets share one sample count.
    SDL_GPUTexture* depth = target(SDL_GPU_TEXTUREFORMAT_D32_FLOAT, 8, 8);
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    SDL_GPUColorTargetInfo colour = colourTarget(multisample);
    colour.store_op = SDL_GPU_STOREOP_RESOLVE;
    colour.resolve_texture = single;
    SDL_GPUDepthStencilTargetInfo depthInfo{};
    depthInfo.texture = depth;
    depthInfo.load_op = SDL_GPU_LOADOP_CLEAR;
    depthInfo.store_op = SDL_GPU_STOREOP_DONT_CARE;
    // A 4-sample colour target with a one-sample depth target: no pass may come back, so there is
    // none to end.
    EXPECT_EQ(SDL_BeginGPURenderPass(commands, &colour, 1, &depthInfo), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("sample count"), std::string::npos) << SDL_GetError();
    // No pass was begun and there is nothing to submit, so the acquired command buffer is given
    // back by cancelling it.
    EXPECT_TRUE(SDL_CancelGPUCommandBuffer(commands));
    SDL_ReleaseGPUTexture(device, depth);
    SDL_ReleaseGPUGraphicsPipeline(device, oneSample);
    SDL_ReleaseGPUGraphicsPipeline(device, fourSamples);
    SDL_ReleaseGPUTexture(device, single);
    SDL_ReleaseGPUTexture(device, multisample);
}

// Don't-care stores drop only the attachments that name them: the other targets of the pass keep what was drawn.
TEST_F(GpuPasses, dontCareStoresKeepTheOtherTargets) {
    // The outputs use different channels, so swapped slots would show: 0.2 is stored as red 51 and
    // 0.4 as green 102.
    SDL_GPUShader* twoOutputs = shader(SDL_GPU_SHADERSTAGE_FRAGMENT, R"(
layout(location = 0) out vec4 first;
layout(location = 1) out vec4 second;
void main0() {
    first = vec4(0.2, 0.0, 0.0, 1.0);
    second = vec4(0.0, 0.4, 0.0, 1.0);
}
)");
    ASSERT_NE(twoOutputs, nullptr) << SDL_GetError();
    const SDL_GPUColorTargetDescription descriptions[2] = {{SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, {}},
                                                           {SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, {}}};
    SDL_GPUGraphicsPipelineCreateInfo info = pipelineInfo(vertex, twoOutputs, descriptions);
    // Both entries of descriptions have to be counted, and the depth format declared, because the
    // pipeline's targets must agree with those of the pass.
    info.target_info.num_color_targets = 2;
    info.target_info.has_depth_stencil_target = true;
    info.target_info.depth_stencil_format = SDL_GPU_TEXTUREFORMAT_D32_FLOAT;
    info.depth_stencil_state.enable_depth_test = true;
    info.depth_stencil_state.enable_depth_write = true;
    SDL_GPUGraphicsPipeline* made = pipeline(info);
    SDL_GPUTexture* kept = target(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 4, 4);
    SDL_GPUTexture* dropped = target(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 4, 4);
    SDL_GPUTexture* depth = target(SDL_GPU_TEXTUREFORMAT_D32_FLOAT, 4, 4);
    // The kept texture sits in slot 0 and then in slot 1, so that dropping is tried both after and
    // before it in the target list.
    for (const int keptSlot : {0, 1}) {
        SCOPED_TRACE(keptSlot == 0 ? "first kept" : "second kept");
        SDL_GPUColorTargetInfo colours[2] = {colourTarget(keptSlot == 0 ? kept : dropped),
                                             colourTarget(keptSlot == 0 ? dropped : kept)};
        // The other slot holds the dropped texture in both rounds: with keptSlot 1 this is slot 0.
        colours[1 - keptSlot].store_op = SDL_GPU_STOREOP_DONT_CARE;
        SDL_GPUDepthStencilTargetInfo depthInfo{};
        depthInfo.texture = depth;
        depthInfo.load_op = SDL_GPU_LOADOP_CLEAR;
        depthInfo.store_op = SDL_GPU_STOREOP_DONT_CARE;
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(commands, colours, 2, &depthInfo);
        ASSERT_NE(pass, nullptr) << SDL_GetError();
        SDL_BindGPUGraphicsPipeline(pass, made);
        SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
        SDL_EndGPURenderPass(pass);
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        ASSERT_NE(fence, nullptr) << SDL_GetError();
        SDL_WaitForGPUFences(device, true, &fence, 1);
        SDL_ReleaseGPUFence(device, fence);
        // The expected colour follows the slot. Round two wants green where round one left red, so
        // an old result cannot pass.
        const std::array<std::uint8_t, 4> expected =
            keptSlot == 0 ? std::array<std::uint8_t, 4>{51, 0, 0, 255} : std::array<std::uint8_t, 4>{0, 102, 0, 255};
        // Only the kept texture is read, as the content of the others is undefined after a
        // don't-care store.
        EXPECT_EQ(pixelAt(pixels(kept, 4, 4), 4, 2, 2), expected);
    }
    SDL_ReleaseGPUGraphicsPipeline(device, made);
    SDL_ReleaseGPUShader(device, twoOutputs);
    SDL_ReleaseGPUTexture(device, kept);
    SDL_ReleaseGPUTexture(device, dropped);
    SDL_ReleaseGPUTexture(device, depth);
}

} // namespace
