#pragma once

#include <SDL3/SDL_gpu.h>

#include <filesystem>
#include <optional>

namespace wrn::render::render_detail {

// The vertex layouts of the pipelines; None draws without a vertex buffer.
enum class Layout { None, Mesh, Sprite, Particle, Terrain, Road, Water, Imposter };

struct Blend {
    SDL_GPUBlendFactor sourceColour;
    SDL_GPUBlendFactor destinationColour;
    SDL_GPUBlendFactor sourceAlpha;
    SDL_GPUBlendFactor destinationAlpha;
};

// One pipeline's state, defaulting to what most pipelines share: filled triangles, no depth bias, depth clamped,
// depth compared greater-or-equal (depth is reversed) and a 32-bit float depth target.
struct PipelineSpec {
    SDL_GPUShader* vertex = nullptr;
    SDL_GPUShader* fragment = nullptr;
    Layout layout = Layout::None;
    int meshLocations = 7; // the first mesh vertex locations used
    bool skinned = false;  // the skin stream as a second buffer
    std::optional<Blend> blend{};
    bool colourWrites = true;
    bool depthTest = false;
    bool depthWrite = false;
    SDL_GPUCompareOp compare = SDL_GPU_COMPAREOP_GREATER_OR_EQUAL;
    SDL_GPUCullMode cull = SDL_GPU_CULLMODE_NONE;
    SDL_GPUFillMode fill = SDL_GPU_FILLMODE_FILL;
    float biasConstant = 0;
    float biasSlope = 0;
    bool depthClip = false;
    SDL_GPUTextureFormat colour = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    bool hasDepth = true;
    int samples = 1;
};

// 1, 2, 4 or 8 samples; any other count is 1.
SDL_GPUSampleCount gpuSampleCount(int samples);

// Releases the pipeline when there is one and forgets it.
void releasePipeline(SDL_GPUDevice* device, SDL_GPUGraphicsPipeline*& pipeline);

// Throws sdlError(what) when the device refuses it.
SDL_GPUGraphicsPipeline* makePipeline(SDL_GPUDevice* device, const PipelineSpec& spec, const char* what);

// One shader of the folder, released when the value ends: a maker releases its shaders once its pipelines are
// made, and also when it throws.
class Shader {
public:
    Shader(SDL_GPUDevice* device, const std::filesystem::path& folder, const char* name, SDL_GPUShaderStage stage,
           unsigned samplers, unsigned uniformBuffers, unsigned storageBuffers);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    SDL_GPUShader* get() const { return shader; }

private:
    SDL_GPUDevice* device;
    SDL_GPUShader* shader;
};

} // namespace wrn::render::render_detail
