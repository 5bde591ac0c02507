/*
 * Checks that vertex attributes from three buffers reach the vertex shader with their exact
 * values. The shader passes each one on as a flat value, and the fragment shader writes one value
 * per pixel into a float target 12 pixels wide, so a single download shows them all. The draw also
 * uses byte offsets on the bindings, a first index and a vertex offset, each arranged so that
 * ignoring it would pick other data. The C++ structs, the strides and the attribute offsets
 * describe the same layout and have to change together.
 */
#include "compat/sdl3_gpu_draw_support.h"

namespace {

using namespace wrn::test::gpu;

// The mesh layout (stride 68) and the skin stream (stride 32) as a second buffer: every value reaches its own pixel
// of a 12-pixel RGBA32F target. Location 0 also places the triangle, so its x and y are checked by the coverage.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in float shade;
layout(location = 6) in vec2 six;
layout(location = 7) in vec3 seven;
layout(location = 8) in vec3 eight;
layout(location = 4) in uvec4 joints;
layout(location = 5) in vec4 weights;
layout(location = 9) in uint flags;
layout(location = 10) in vec2 ten;
layout(location = 11) in vec4 colour;
layout(location = 0) flat out vec4 values[12];
void main0() {
    gl_Position = vec4(position.xy, 0.5, 1.0);
    values[0] = vec4(0.0, 0.0, position.z, 1.0);
    values[1] = vec4(normal, 1.0);
    values[2] = vec4(uv, shade, 1.0);
    values[3] = vec4(six, 0.0, 1.0);
    values[4] = vec4(seven, 1.0);
    values[5] = vec4(eight, 1.0);
    values[6] = vec4(joints);
    values[7] = weights;
    values[8] = vec4(float(flags), 0.0, 0.0, 1.0);
    values[9] = vec4(ten, 0.0, 1.0);
    values[10] = colour;
    values[11] = vec4(float(gl_VertexID), 0.0, 0.0, 1.0);
}
)";

// Pixel centres lie at half positions, so x runs from 0.5 to 11.5 and the cast gives the indices 0
// to 11. The array length must match the target's width.
constexpr const char* kValuesFragment = R"(
layout(location = 0) flat in vec4 values[12];
layout(location = 0) out vec4 result;
void main0() { result = values[int(gl_FragCoord.x)]; }
)";

// Fields start at bytes 0, 12, 24, 32, 36, 44 and 56, the offsets used in the attribute list. The
// size check below catches padding, but not two fields of equal size being swapped.
struct MeshVertex { // 68 bytes
    float position[3];
    float normal[3];
    float uv[2];
    float shade;
    float six[2];
    float seven[3];
    float eight[3];
};
static_assert(sizeof(MeshVertex) == 68);

// The fields start at bytes 0, 4, 20 and 24. Four joint bytes keep the floats aligned, so no
// padding is added.
struct SkinVertex { // 32 bytes
    std::uint8_t joints[4];
    float weights[4];
    std::uint32_t flags;
    float ten[2];
};
static_assert(sizeof(SkinVertex) == 32);

// Four bytes read as normalised values: the shader gets 51 as 51 / 255 = 0.2.
struct ColourVertex {
    std::uint8_t rgba[4];
};

TEST_F(GpuDrawTest, theMeshLayoutAndSkinStreamReachTheShaderExactly) {
    SDL_GPUShader* vertex = shader(SDL_GPU_SHADERSTAGE_VERTEX, kMeshVertex);
    SDL_GPUShader* fragment = shader(SDL_GPU_SHADERSTAGE_FRAGMENT, kValuesFragment);
    ASSERT_NE(vertex, nullptr) << SDL_GetError();
    ASSERT_NE(fragment, nullptr) << SDL_GetError();
    const SDL_GPUVertexBufferDescription buffers[] = {{0, 68, SDL_GPU_VERTEXINPUTRATE_VERTEX, 0},
                                                      {1, 32, SDL_GPU_VERTEXINPUTRATE_VERTEX, 0},
                                                      {2, 4, SDL_GPU_VERTEXINPUTRATE_VERTEX, 0}};
    // Each entry is location, buffer slot, format and byte offset. Locations follow the order in
    // memory and not their numbers. UBYTE4 keeps its integers for a uvec4, while UBYTE4_NORM
    // scales to 0 to 1 for a vec4.
    const SDL_GPUVertexAttribute attributes[] = {
        {0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, 0},   {1, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, 12},
        {2, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, 24},  {3, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT, 32},
        {6, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, 36},  {7, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, 44},
        {8, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, 56},  {4, 1, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4, 0},
        {5, 1, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT4, 4},   {9, 1, SDL_GPU_VERTEXELEMENTFORMAT_UINT, 20},
        {10, 1, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, 24}, {11, 2, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, 0},
    };
    const SDL_GPUColorTargetDescription description{SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT, {}};
    SDL_GPUGraphicsPipelineCreateInfo info = pipelineInfo(vertex, fragment, &description);
    // The counts must match the two arrays, and as the structure only points at them, they have to
    // live until the pipeline is made.
    info.vertex_input_state = {buffers, 3, attributes, 12};
    SDL_GPUGraphicsPipeline* made = pipeline(info);
    // Five vertices: two unused ones first, so that a vertex offset of 2 reaches the drawn three.
    std::vector<MeshVertex> mesh(5);
    std::vector<SkinVertex> skin(5);
    std::vector<ColourVertex> colours(5);
    // One triangle reaching out to 3 covers the whole clip space, so all 12 pixels are drawn
    // without a second triangle.
    const float corners[3][2] = {{-1, -1}, {3, -1}, {-1, 3}};
    for (int i = 0; i < 5; ++i) {
        const float k = static_cast<float>(i);
        // Vertices 0, 1 and 2 get corner 0, vertex 3 corner 1 and vertex 4 corner 2. Without the
        // vertex offset two corners would coincide and nothing would be drawn.
        const int corner = std::max(i - 2, 0);
        // The vertex number goes into the first value of six, so the output tells which vertex was
        // read.
        mesh[i] = {{corners[corner][0], corners[corner][1], 0.25f},
                   {0.5f, -0.25f, 0.125f},
                   {3.5f, -7.25f},
                   1.5f,
                   {k, 2.0f},
                   {-1, -2, -3},
                   {1e3f, 2e-3f, 0.75f}};
        // 250 and 4000000000 are too large for a signed byte and a signed 32-bit integer, so a
        // signed read would turn them negative. The large number is also exact as a float.
        skin[i] = {{1, 2, 250, 7}, {0.1f, 0.2f, 0.3f, 0.4f}, 4000000000u, {-0.5f, 64.0f}};
        colours[i] = {{51, 102, 153, 204}};
    }
    // Each buffer is bound at a byte offset: one vertex of padding before the first.
    std::vector<std::uint8_t> meshBytes(68 * 6, 0xEE);
    std::memcpy(meshBytes.data() + 68, mesh.data(), 68 * 5);
    std::vector<std::uint8_t> skinBytes(32 * 6, 0xEE);
    std::memcpy(skinBytes.data() + 32, skin.data(), 32 * 5);
    SDL_GPUBuffer* meshBuffer = filledBuffer(SDL_GPU_BUFFERUSAGE_VERTEX, meshBytes.data(), 68 * 6);
    SDL_GPUBuffer* skinBuffer = filledBuffer(SDL_GPU_BUFFERUSAGE_VERTEX, skinBytes.data(), 32 * 6);
    // The colours have no padding vertex and are bound at 0, so each binding must use its own
    // offset.
    SDL_GPUBuffer* colourBuffer = filledBuffer(SDL_GPU_BUFFERUSAGE_VERTEX, colours.data(), 4 * 5);
    // The two leading 7s point past the five vertices and are there to be skipped.
    const std::uint32_t indices[] = {7, 7, 0, 1, 2}; // 32-bit indices, drawn from index 2
    SDL_GPUBuffer* indexBuffer = filledBuffer(SDL_GPU_BUFFERUSAGE_INDEX, indices, sizeof indices);
    SDL_GPUTexture* colour = target(SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT, 12, 1);
    const SDL_GPUColorTargetInfo colourInfo = colourTarget(colour);
    renderPass(&colourInfo, nullptr, [&](SDL_GPUCommandBuffer*, SDL_GPURenderPass* pass) {
        SDL_BindGPUGraphicsPipeline(pass, made);
        const SDL_GPUBufferBinding bindings[] = {{meshBuffer, 68}, {skinBuffer, 32}, {colourBuffer, 0}};
        SDL_BindGPUVertexBuffers(pass, 0, bindings, 3);
        const SDL_GPUBufferBinding indexBinding{indexBuffer, 0};
        SDL_BindGPUIndexBuffer(pass, &indexBinding, SDL_GPU_INDEXELEMENTSIZE_32BIT);
        // Three indices, one instance, first index 2, vertex offset 2: the indices 0, 1, 2 become
        // the vertices 2, 3, 4.
        SDL_DrawGPUIndexedPrimitives(pass, 3, 1, 2, 2, 0);
    });
    // 12 pixels of four 32-bit floats make 192 bytes, the size of the array they are copied into.
    const Bytes read = download(colour, 12, 1, 12 * 16);
    std::array<float, 4> got[12];
    std::memcpy(got, read.data(), read.size());
    // Flat values come from the first vertex, as in SDL3: index 0 + offset 2 = vertex 2.
    const std::array<float, 4> want[12] = {{0, 0, 0.25f, 1},
                                           {0.5f, -0.25f, 0.125f, 1},
                                           {3.5f, -7.25f, 1.5f, 1},
                                           {2, 2, 0, 1},
                                           {-1, -2, -3, 1},
                                           {1e3f, 2e-3f, 0.75f, 1},
                                           {1, 2, 250, 7},
                                           {0.1f, 0.2f, 0.3f, 0.4f},
                                           {4000000000.0f, 0, 0, 1},
                                           {-0.5f, 64, 0, 1},
                                           {51 / 255.f, 102 / 255.f, 153 / 255.f, 204 / 255.f},
                                           {2, 0, 0, 1}};
    for (int pixel = 0; pixel < 12; ++pixel) {
        for (int c = 0; c < 4; ++c) {
            // Compares within a few units in the last place, which leaves room for rounding in the
            // normalised colours.
            EXPECT_FLOAT_EQ(got[pixel][c], want[pixel][c]) << "pixel " << pixel << " channel " << c;
        }
    }
    for (SDL_GPUBuffer* buffer : {meshBuffer, skinBuffer, colourBuffer, indexBuffer}) {
        SDL_ReleaseGPUBuffer(device, buffer);
    }
    SDL_ReleaseGPUTexture(device, colour);
    SDL_ReleaseGPUGraphicsPipeline(device, made);
    SDL_ReleaseGPUShader(device, vertex);
    SDL_ReleaseGPUShader(device, fragment);
}

} // namespace
