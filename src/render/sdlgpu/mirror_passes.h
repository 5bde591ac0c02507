#pragma once

#include "render/interface/renderer_state.h"
#include "render/interface/resource_query.h"
#include "render/plan/draw.h"
#include "render/sdlgpu/gpu_frame.h"
#include "render/sdlgpu/pass_pipelines.h"
#include "render/sdlgpu/scene_drawing.h"

#include <SDL3/SDL_gpu.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace wrn::render {

// A mirrored view's picture and its depth; the size is 0 x 0 while the pair is not complete.
struct MirrorTarget {
    SDL_GPUTexture* colour = nullptr;
    SDL_GPUTexture* depth = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Which draws a mirrored view keeps.
enum class Mirrored : int {
    kPool = 0,     // all but water, pond water and the grids
    kSkirtSea = 1, // only what the sea reflects
    kWater = 2,    // only what the sea reflects, with the terrain and roads
    kImage = 3,    // all but water and every mirror and water surface
};

// A mirror glass whose picture was drawn this frame.
struct ShownGlass {
    const GpuPrimitive* primitive = nullptr;
    const scene::Instance* instance = nullptr;
    int slot = 0;
};

// The mirror and water pictures drawn before the main pass (mirror_passes.cpp), and what the main pass may show of
// them this frame. A mirrored view is the scene drawn again through `drawing` with the view reflected in a plane.
struct MirrorPasses {
    static constexpr int kSlots = 3;

    // What the passes draw with, the renderer's: set before the first frame.
    SDL_GPUDevice* gpu = nullptr;
    SDL_GPUTextureFormat format = SDL_GPU_TEXTUREFORMAT_INVALID; // of the pictures, the window's
    SDL_GPUSampler* clamping = nullptr;
    RendererState* state = nullptr; // what is shown and which reflections are on
    const ResourceQuery* resources = nullptr;
    SceneDrawing* drawing = nullptr;

    // The scene pipelines of a mirrored view, made for the pictures' format.
    std::array<SDL_GPUGraphicsPipeline*, kScenePipelines> scene{};
    std::array<MirrorTarget, kSlots> images{}; // the wall mirrors' pictures
    MirrorTarget pool{};
    MirrorTarget sea{};
    MirrorTarget reflection{};              // the water sheet's
    bool seaOverReflection = false;         // this frame the skirt sea shows the water reflection
    bool seaReflectionReady = false;        // this frame
    bool poolDrawn = false;                 // this frame
    std::vector<ShownGlass> glassesShown{}; // emptied before each frame

    void startFrame();
    // The target's picture and depth are there at this size, made anew when it changed; false when video memory is
    // short (a later call tries again).
    bool ready(MirrorTarget& target, unsigned width, unsigned height);
    // Clears the target's picture to transparent black.
    void clear(const GpuFrame& frame, const MirrorTarget& target) const;
    // The view mirrored in `plane`, into `target`: the draws `kind` keeps, within `area`, the screen rectangle the
    // mirror covers, (left, right, bottom, top) in device coordinates. `clear` starts the picture afresh.
    void draw(const GpuFrame& frame, const std::array<float, 4>& plane, float clipBias, const MirrorTarget& target,
              Mirrored kind, const std::array<float, 4>& area, bool clear);
    // The water reflection: the world the sea reflects mirrored in the water sheet at `waterLevel`, or, with
    // reflections off, the mirrored sky alone.
    void drawReflection(const GpuFrame& frame, float waterLevel);
    // The pool mirror of the frame's pool water (over a prepared shot, of the instances `poolViews` names), or
    // only its clearing while reflections are off.
    void drawPoolMirror(const GpuFrame& frame, const std::vector<Draw>& blended, std::vector<unsigned char>& poolViews);
    // The skirt sea's own mirror, or (`bySea`, a lot by the sea) whether the sea shows the water reflection.
    void drawSeaMirror(const GpuFrame& frame, const std::vector<Draw>& blended, bool bySea);
    // The wall mirrors' pictures of the glasses in the lists, up to kSlots of them.
    void drawImages(const GpuFrame& frame, std::initializer_list<std::span<const Draw>> lists);
    // Draws the glass showing its picture when one was drawn for it this frame; whether it took the draw.
    bool drawShownGlass(const GpuFrame& frame, const Draw& draw) const;
    // The shown glass entry of a draw, or null.
    const ShownGlass* shownGlassOf(const Draw& draw) const;
    // Releases every picture; the pipelines are the renderer's to release.
    void releaseTargets();
};

} // namespace wrn::render
