#include "render/sdlgpu/pipeline_spec.h"

#include "diag/log.h"
#include "paths/whole_file.h"
#include "render/sdlgpu/sdl_gpu_renderer.h"

#include <array>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace wrn::render::render_detail {

namespace {

using Attribute = SDL_GPUVertexAttribute;
constexpr SDL_GPUVertexElementFormat kFloat = SDL_GPU_VERTEXELEMENTFORMAT_FLOAT;
constexpr SDL_GPUVertexElementFormat kFloat2 = SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2;
constexpr SDL_GPUVertexElementFormat kFloat3 = SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3;
constexpr SDL_GPUVertexElementFormat kFloat4 = SDL_GPU_VERTEXELEMENTFORMAT_FLOAT4;

// Location, buffer, format, offset; the mesh vertex's in the order pipelines take their first few.
constexpr std::array<Attribute, 7> kMesh{{{0, 0, kFloat3, 0},
                                          {1, 0, kFloat3, 12},
                                          {2, 0, kFloat2, 24},
                                          {3, 0, kFloat, 32},
                                          {6, 0, kFloat2, 36},
                                          {7, 0, kFloat3, 44},
                                          {8, 0, kFloat3, 56}}};
constexpr std::array<Attribute, 4> kSkin{{{4, 1, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4, 0},
                                          {5, 1, kFloat4, 4},
                                          {9, 1, SDL_GPU_VERTEXELEMENTFORMAT_UINT, 20},
                                          {10, 1, kFloat2, 24}}};
constexpr std::array<Attribute, 3> kSprite{{{0, 0, kFloat2, 0}, {1, 0, kFloat2, 8}, {2, 0, kFloat4, 16}}};
constexpr std::array<Attribute, 3> kParticle{
    {{0, 0, kFloat3, 0}, {1, 0, kFloat2, 12}, {2, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, 20}}};
constexpr std::array<Attribute, 3> kTerrain{{{0, 0, kFloat3, 0}, {1, 0, kFloat3, 12}, {2, 0, kFloat2, 24}}};
constexpr std::array<Attribute, 3> kRoad{{{0, 0, kFloat3, 0}, {1, 0, kFloat2, 12}, {2, 0, kFloat, 20}}};
constexpr std::array<Attribute, 2> kWater{{{0, 0, kFloat3, 0}, {1, 0, kFloat2, 12}}};
constexpr std::array<Attribute, 3> kImposter{{{0, 0, kFloat3, 0}, {1, 0, kFloat2, 12}, {2, 0, kFloat2, 20}}};

struct VertexInput {
    std::vector<SDL_GPUVertexBufferDescription> buffers;
    std::vector<Attribute> attributes;
};

VertexInput inputOf(const PipelineSpec& spec) {
    VertexInput input;
    auto take = [&input](Uint32 stride, std::span<const Attribute> attributes) {
        input.buffers.push_back({static_cast<Uint32>(input.buffers.size()), stride, SDL_GPU_VERTEXINPUTRATE_VERTEX, 0});
        input.attributes.insert(input.attributes.end(), attributes.begin(), attributes.end());
    };
    switch (spec.layout) {
    case Layout::None:
        break;
    case Layout::Mesh:
        take(68, std::span(kMesh).first(static_cast<std::size_t>(spec.meshLocations)));
        if (spec.skinned) take(32, kSkin);
        break;
    case Layout::Sprite:
        take(32, kSprite);
        break;
    case Layout::Particle:
        take(24, kParticle);
        break;
    case Layout::Terrain:
        take(32, kTerrain);
        break;
    case Layout::Road:
        take(24, kRoad);
        break;
    case Layout::Water:
        take(20, kWater);
        break;
    case Layout::Imposter:
        take(28, kImposter);
        break;
    }
    return input;
}

SDL_GPUColorTargetBlendState blendOf(const PipelineSpec& spec) {
    SDL_GPUColorTargetBlendState state{};
    state.color_blend_op = SDL_GPU_BLENDOP_ADD;
    state.alpha_blend_op = SDL_GPU_BLENDOP_ADD;
    if (spec.blend) {
        state.enable_blend = true;
        state.src_color_blendfactor = spec.blend->sourceColour;
        state.dst_color_blendfactor = spec.blend->destinationColour;
        state.src_alpha_blendfactor = spec.blend->sourceAlpha;
        state.dst_alpha_blendfactor = spec.blend->destinationAlpha;
    }
    if (!spec.colourWrites) {
        state.enable_color_write_mask = true;
        state.color_write_mask = 0;
    }
    return state;
}

SDL_GPUShader* loadShader(SDL_GPUDevice* device, const std::filesystem::path& folder, const char* name,
                          SDL_GPUShaderStage stage, unsigned samplers, unsigned uniformBuffers,
                          unsigned storageBuffers) {
    const ShaderInterface shading = shaderInterface(SDL_GetGPUShaderFormats(device));
    const std::filesystem::path path = folder / (std::string(name) + shading.suffix);
    const std::optional<std::vector<std::uint8_t>> code = paths::wholeFile(path);
    if (!code) throw std::runtime_error("can't read " + diag::utf8(path));
    SDL_GPUShaderCreateInfo info{};
    info.code_size = code->size();
    info.code = code->data();
    info.entrypoint = "main0";
    info.format = shading.format;
    info.stage = stage;
    info.num_samplers = samplers;
    info.num_uniform_buffers = uniformBuffers;
    info.num_storage_buffers = storageBuffers;
    SDL_GPUShader* shader = SDL_CreateGPUShader(device, &info);
    if (!shader) throw sdlError(name);
    return shader;
}

} // namespace

SDL_GPUSampleCount gpuSampleCount(int samples) {
    switch (samples) {
    case 2:
        return SDL_GPU_SAMPLECOUNT_2;
    case 4:
        return SDL_GPU_SAMPLECOUNT_4;
    case 8:
        return SDL_GPU_SAMPLECOUNT_8;
    default:
        return SDL_GPU_SAMPLECOUNT_1;
    }
}

void releasePipeline(SDL_GPUDevice* device, SDL_GPUGraphicsPipeline*& pipeline) {
    if (pipeline) SDL_ReleaseGPUGraphicsPipeline(device, pipeline);
    pipeline = nullptr;
}

SDL_GPUGraphicsPipeline* makePipeline(SDL_GPUDevice* device, const PipelineSpec& spec, const char* what) {
    const VertexInput input = inputOf(spec);
    const SDL_GPUColorTargetDescription target{spec.colour, blendOf(spec)};
    SDL_GPUGraphicsPipelineCreateInfo info{};
    info.vertex_shader = spec.vertex;
    info.fragment_shader = spec.fragment;
    info.vertex_input_state = {input.buffers.data(), static_cast<Uint32>(input.buffers.size()), input.attributes.data(),
                               static_cast<Uint32>(input.attributes.size())};
    info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    info.rasterizer_state.fill_mode = spec.fill;
    info.rasterizer_state.cull_mode = spec.cull;
    info.rasterizer_state.front_face = SDL_GPU_FRONTFACE_COUNTER_CLOCKWISE;
    info.rasterizer_state.enable_depth_bias = spec.biasConstant != 0 || spec.biasSlope != 0;
    info.rasterizer_state.depth_bias_constant_factor = spec.biasConstant;
    info.rasterizer_state.depth_bias_slope_factor = spec.biasSlope;
    info.rasterizer_state.enable_depth_clip = spec.depthClip;
    info.multisample_state.sample_count = gpuSampleCount(spec.samples);
    info.depth_stencil_state.compare_op = spec.compare;
    info.depth_stencil_state.enable_depth_test = spec.depthTest;
    info.depth_stencil_state.enable_depth_write = spec.depthWrite;
    info.target_info.color_target_descriptions = &target;
    info.target_info.num_color_targets = 1;
    info.target_info.depth_stencil_format = SDL_GPU_TEXTUREFORMAT_D32_FLOAT;
    info.target_info.has_depth_stencil_target = spec.hasDepth;
    SDL_GPUGraphicsPipeline* pipeline = SDL_CreateGPUGraphicsPipeline(device, &info);
    if (!pipeline) throw sdlError(what);
    return pipeline;
}

Shader::Shader(SDL_GPUDevice* owner, const std::filesystem::path& folder, const char* name, SDL_GPUShaderStage stage,
               unsigned samplers, unsigned uniformBuffers, unsigned storageBuffers)
    : device(owner), shader(loadShader(owner, folder, name, stage, samplers, uniformBuffers, storageBuffers)) {}

Shader::~Shader() { SDL_ReleaseGPUShader(device, shader); }

} // namespace wrn::render::render_detail
