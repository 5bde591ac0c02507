#pragma once

#include "render/sdlgpu/frame_target.h"

#include <SDL3/SDL_gpu.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace wrn::render {

class TransferPool;

// What drawing the pictures of a prepared scene that is not shown keeps (prepared_pictures.cpp): the download
// buffers, a colour and depth target per side, and the shot being drawn.
struct PictureTargets {
    std::shared_ptr<TransferPool> transfers{};
    std::map<unsigned, std::pair<SDL_GPUTexture*, FrameTarget>> bySide{};
    FrameTarget* depthOverride = nullptr;   // the current picture target's, while prepared pictures draw
    std::vector<unsigned char> poolViews{}; // what the pool reflects in the current prepared shot
    bool drawing = false;                   // a prepared scene's pictures are being drawn
    std::uint64_t serial = 0;               // of the prepared scene whose pictures are being drawn
    std::uint64_t causticsSerial = 0;       // of the prepared scene the caustics targets hold, 0 for the shown scene's

    // A prepared scene's pictures start and stop being drawn; the shot's depth override and pool views end with them.
    void startDrawing();
    void stopDrawing();
    // The side's colour target and depth; the colour is made at the side's first shot (null while video memory is
    // short), the depth by the main pass that draws into it.
    std::pair<SDL_GPUTexture*, FrameTarget>& targetsFor(SDL_GPUDevice* gpu, SDL_GPUTextureFormat format, unsigned side);
    // Releases every side's targets and the download buffers not lent out.
    void release(SDL_GPUDevice* gpu);
};

} // namespace wrn::render
