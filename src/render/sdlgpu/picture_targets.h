#pragma once

#include "render/sdlgpu/frame_target.h"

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
};

} // namespace wrn::render
