#pragma once

// The shared frame of the tests of what the lighting subsystem's records put on the GPU: a renderer, a full frame on
// a command buffer of its own, `Shadows` handed over, and lit grounds, filled grids and balls made in code.

#include "render/sdlgpu/scene_gpu.h"

#include "render/sdlgpu/upload_fixtures.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace wrn::test {

using Bytes = std::vector<std::uint8_t>;

inline const std::array<float, 3> kSun{0.5f, 0, 1};

inline std::vector<float> floatsOf(const Bytes& bytes) {
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

template <typename T> Bytes bytesOf(const std::vector<T>& values) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(values.data());
    return Bytes(at, at + values.size() * sizeof(T));
}

inline bool allZero(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return v == 0; });
}

// A lit ground of one level, 4 x 2 cells, each value telling its grid and place, with its wall slots.
inline std::shared_ptr<scene::LitGround> litGround(bool walls = true) {
    auto ground = std::make_shared<scene::LitGround>();
    ground->columns = 4;
    ground->rows = 2;
    ground->levels = 1;
    for (int i = 0; i < 8; ++i) {
        ground->direct.push_back({float(i), 0, 0, 0});
        ground->indirect.push_back({float(i), 1, 0, 0});
        ground->average.push_back({float(i), 2, 0, 0});
    }
    if (walls)
        for (int i = 0; i < 3 * 2 * 6; ++i)
            ground->walls.push_back({float(i), 3, 0, 0});
    ground->transform.m = {1, 0, 0, 2, 0, 1, 0, 3, 0, 0, 1, 4};
    ground->rendererFactor = 1.3f;
    return ground;
}

// A filled grid of 3 x 2 x 1 cells and a second level of 2 x 1 x 1: 48 values.
inline std::shared_ptr<scene::LitGround::Grid> filledGrid(std::size_t values = 48) {
    auto grid = std::make_shared<scene::LitGround::Grid>();
    grid->origin = {1, 2, 3};
    grid->cellSize = 0.5f;
    grid->sizeX = 3;
    grid->sizeY = 2;
    grid->sizeZ = 1;
    grid->mipLevels = 2;
    for (std::size_t i = 0; i < values; ++i)
        grid->values.push_back(std::uint32_t(i * 7 + 1));
    return grid;
}

// `count` balls, each telling its place.
inline std::vector<std::array<float, 4>> zoraBalls(std::size_t count) {
    std::vector<std::array<float, 4>> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back({float(i), float(i) + 0.25f, 1, 0.5f});
    return out;
}

class LightingUploads : public MadeRenderer {
protected:
    // Records `steps` on a command buffer of its own with a full frame, and waits for it.
    void run(const std::function<void(const render::SdlGpuRenderer::Frame&)>& steps) {
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        render::SdlGpuRenderer::Frame frame;
        frame.commands = commands;
        frame.fullFrame = true;
        steps(frame);
        submitAndWait(device, commands);
    }

    void hand(std::shared_ptr<const scene::objectshadow::Layout> layout,
              std::shared_ptr<const scene::LitGround> ground = {}, std::vector<std::array<float, 4>> balls = {}) {
        render::Shadows shadows;
        shadows.sunDirection = kSun;
        shadows.shade = {0.3f, 0.3f, 0.3f};
        shadows.lowestStorey = 2;
        shadows.layout = std::move(layout);
        shadows.litGround = std::move(ground);
        shadows.zoraBalls = std::move(balls);
        renderer->setShadows(std::move(shadows));
    }

    std::vector<const void*> tracedPipelines(const std::function<void()>& steps) {
        hooks::traceCommands(true);
        steps();
        hooks::traceCommands(false);
        std::vector<const void*> out;
        for (const hooks::TraceEntry& entry : hooks::takeTrace())
            if (entry.kind == hooks::TraceEntry::Kind::Pipeline) out.push_back(entry.object);
        return out;
    }
};

} // namespace wrn::test
