/*
 * Draws a row of 23 pixels in which each pixel shows the value of one shader binding slot, so a
 * swapped or shifted slot appears at a known position. probeFragment writes the shader that
 * spreads the slots over the row, and valueFor gives the number that belongs to a pixel. The test
 * binds and pushes those numbers, expectTraced checks the recorded commands, and the downloaded
 * row is compared last. The same pixel numbers are used in the shader's cases, the stores, the
 * pushes and the comparison, so they must change together.
 */
#include "compat/sdl3_gpu_draw_support.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace wrn::test::gpu;

// Each value comes from its own slot: pixel i of the 23-pixel target shows sampler i (0-15), then the fragment
// uniforms 0 and 1, the fragment storage buffers 0 and 1, the vertex uniform 0 and the vertex storage 0 and 1.
constexpr const char* kProbeVertex = R"(
layout(std140, binding = WRN_UNIFORM(0)) uniform VertexValue { vec4 vertexValue; };
layout(std430, binding = WRN_STORAGE(0)) readonly buffer VertexStore0 { vec4 vertexStore0; };
layout(std430, binding = WRN_STORAGE(1)) readonly buffer VertexStore1 { vec4 vertexStore1; };
layout(location = 0) flat out vec4 fromVertex[3];
void main0() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.5, 1.0);
    fromVertex[0] = vertexValue;
    fromVertex[1] = vertexStore0;
    fromVertex[2] = vertexStore1;
}
)";

// Generates the sixteen sampler declarations and their sixteen cases in two loops and joins them
// with fixed text for the other slots.
std::string probeFragment() {
    std::string text;
    for (int i = 0; i < 16; ++i) {
        text += "layout(binding = WRN_SAMPLER(" + std::to_string(i) + ")) uniform sampler2D picture" +
                std::to_string(i) + ";\n";
    }
    // Pixel centres lie at x + 0.5, so truncating gl_FragCoord.x gives 0 to 22, one case for each
    // pixel of the target.
    text += R"(
layout(std140, binding = WRN_UNIFORM(0)) uniform FragmentValue0 { vec4 fragmentValue0; };
layout(std140, binding = WRN_UNIFORM(1)) uniform FragmentValue1 { vec4 fragmentValue1; };
layout(std430, binding = WRN_STORAGE(0)) readonly buffer FragmentStore0 { vec4 fragmentStore0; };
layout(std430, binding = WRN_STORAGE(1)) readonly buffer FragmentStore1 { vec4 fragmentStore1; };
layout(location = 0) flat in vec4 fromVertex[3];
layout(location = 0) out vec4 result;
void main0() {
    int i = int(gl_FragCoord.x);
    switch (i) {
)";
    for (int i = 0; i < 16; ++i) {
        text += "    case " + std::to_string(i) + ": result = texture(picture" + std::to_string(i) +
                ", vec2(0.5)); break;\n";
    }
    text += R"(    case 16: result = fragmentValue0; break;
    case 17: result = fragmentValue1; break;
    case 18: result = fragmentStore0; break;
    case 19: result = fragmentStore1; break;
    case 20: result = fromVertex[0]; break;
    case 21: result = fromVertex[1]; break;
    default: result = fromVertex[2]; break;
    }
}
)";
    return text;
}

using Value = std::array<float, 4>;

// Gives a different vector for each slot: slot 2 is {2.5, -2, 0.25, 7}. The values go below zero
// and above one, so they only survive in a float target.
Value valueFor(int slot) {
    return {static_cast<float>(slot) + 0.5f, -static_cast<float>(slot), 1.0f / static_cast<float>(slot + 2), 7.0f};
}

// The trace of that pass: each storage slot bound with its buffer and its call's first slot and count, and each
// push with its bytes.
void expectTraced(const std::vector<hooks::TraceEntry>& trace, SDL_GPUBuffer* const (&stores)[4]) {
    using Kind = hooks::TraceEntry::Kind;
    // Holds pointers into the caller's trace, which lives until this call is over even when it is
    // passed as a temporary.
    std::vector<const hooks::TraceEntry*> storage;
    std::vector<const hooks::TraceEntry*> pushes;
    for (const hooks::TraceEntry& entry : trace) {
        if (entry.kind == Kind::Storage) storage.push_back(&entry);
        if (entry.kind == Kind::Push) pushes.push_back(&entry);
    }
    // The size is asserted before the loop indexes four entries.
    ASSERT_EQ(storage.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Entries 0 and 1 come from the fragment call and 2 and 3 from the vertex call, so this
        // depends on the order in which the test binds them. Entry 3 is vertex slot 1.
        EXPECT_EQ(storage[i]->stage, i < 2 ? SDL_GPU_SHADERSTAGE_FRAGMENT : SDL_GPU_SHADERSTAGE_VERTEX);
        EXPECT_EQ(storage[i]->slot, i % 2);
        EXPECT_EQ(storage[i]->object, stores[i]);
        EXPECT_EQ(storage[i]->first, 0u);
        EXPECT_EQ(storage[i]->count, 2u);
    }
    ASSERT_EQ(pushes.size(), 3u);
    // The pixels that show the pushed uniforms, in the order of the pushes: fragment 0, fragment
    // 1, vertex 0.
    const int pushedPixels[3] = {16, 17, 20};
    for (std::size_t i = 0; i < 3; ++i) {
        const Value want = valueFor(pushedPixels[i]);
        // Guards the memcmp below, which reads 16 bytes.
        ASSERT_EQ(pushes[i]->bytes.size(), 16u);
        EXPECT_EQ(std::memcmp(pushes[i]->bytes.data(), want.data(), 16), 0) << "push " << i;
    }
}

TEST_F(GpuDrawTest, everyValueIsReadFromItsOwnSlot) {
    SDL_GPUShader* vertex =
        shader(SDL_GPU_SHADERSTAGE_VERTEX, kProbeVertex, {.uniformBuffers = 1, .storageBuffers = 2});
    SDL_GPUShader* fragment = shader(SDL_GPU_SHADERSTAGE_FRAGMENT, probeFragment(),
                                     {.samplers = 16, .uniformBuffers = 2, .storageBuffers = 2});
    ASSERT_NE(vertex, nullptr) << SDL_GetError();
    ASSERT_NE(fragment, nullptr) << SDL_GetError();
    // A normalised format would clamp values such as 16.5 and -16 to its range.
    const SDL_GPUColorTargetDescription description{SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT, {}};
    SDL_GPUGraphicsPipeline* made = pipeline(pipelineInfo(vertex, fragment, &description));
    SDL_GPUTexture* colour = target(SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT, 23, 1);
    std::vector<SDL_GPUTexture*> pictures;
    for (int i = 0; i < 16; ++i) {
        // One texel per picture, its red telling the pictures apart: picture 15 holds 150, which
        // still fits a byte.
        pictures.push_back(makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 1, 1));
        upload(pictures.back(), {static_cast<std::uint8_t>(i * 10), 0, 0, 255}, 1, 1);
    }
    const SDL_GPUSamplerCreateInfo samplerInfo{};
    SDL_GPUSampler* sampler = SDL_CreateGPUSampler(device, &samplerInfo);
    // The fragment's storage buffers show at pixels 18 and 19, the vertex's at 21 and 22.
    const int storePixels[4] = {18, 19, 21, 22};
    SDL_GPUBuffer* stores[4];
    for (int i = 0; i < 4; ++i) {
        const Value value = valueFor(storePixels[i]);
        stores[i] = filledBuffer(SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ, value.data(), 16);
    }
    const SDL_GPUColorTargetInfo colourInfo = colourTarget(colour);
    // Switched on after the uploads and buffer fills, so the counts in expectTraced cover this
    // pass alone.
    hooks::traceCommands(true);
    renderPass(&colourInfo, nullptr, [&](SDL_GPUCommandBuffer* commands, SDL_GPURenderPass* pass) {
        SDL_BindGPUGraphicsPipeline(pass, made);
        std::vector<SDL_GPUTextureSamplerBinding> bindings;
        for (SDL_GPUTexture* picture : pictures) {
            bindings.push_back({picture, sampler});
        }
        SDL_BindGPUFragmentSamplers(pass, 0, bindings.data(), 16);
        SDL_BindGPUFragmentStorageBuffers(pass, 0, stores, 2);
        // The last two stores go to the vertex stage, whose slots count from 0 again.
        SDL_BindGPUVertexStorageBuffers(pass, 0, stores + 2, 2);
        const Value fragment0 = valueFor(16);
        const Value fragment1 = valueFor(17);
        const Value vertexValue = valueFor(20);
        // Pushed before the draw, because a push applies to the draws recorded after it.
        SDL_PushGPUFragmentUniformData(commands, 0, fragment0.data(), 16);
        SDL_PushGPUFragmentUniformData(commands, 1, fragment1.data(), 16);
        SDL_PushGPUVertexUniformData(commands, 0, vertexValue.data(), 16);
        SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    });
    hooks::traceCommands(false);
    // A failed ASSERT in the helper ends only the helper, so the pixels are still compared.
    expectTraced(hooks::takeTrace(), stores);
    // A texel is four floats, 16 bytes, so the row takes 23 * 16 = 368 bytes.
    const Bytes read = download(colour, 23, 1, 23 * 16);
    for (int pixel = 0; pixel < 23; ++pixel) {
        Value got{};
        std::memcpy(got.data(), &read[std::size_t(pixel) * 16], 16);
        // The first sixteen pixels show normalised bytes: pixel 3 was uploaded as 30 and reads 30
        // / 255, about 0.118.
        const Value want = pixel < 16 ? Value{static_cast<float>(pixel * 10) / 255.0f, 0, 0, 1} : valueFor(pixel);
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(got[c], want[c], 1e-6) << "pixel " << pixel << " channel " << c;
        }
    }
    for (SDL_GPUBuffer* store : stores) {
        SDL_ReleaseGPUBuffer(device, store);
    }
    for (SDL_GPUTexture* picture : pictures) {
        SDL_ReleaseGPUTexture(device, picture);
    }
    SDL_ReleaseGPUSampler(device, sampler);
    SDL_ReleaseGPUTexture(device, colour);
    SDL_ReleaseGPUGraphicsPipeline(device, made);
    SDL_ReleaseGPUShader(device, vertex);
    SDL_ReleaseGPUShader(device, fragment);
}

} // namespace
