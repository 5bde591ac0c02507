/*
 * Turns back-end names into numbers and builds the renderer for a window; the SDL GPU back-end is
 * the one it can make.
 */
#include "render/interface/factory.h"

#include "platform/window.h"
#include "render/sdlgpu/sdl_gpu_renderer.h"

#include <stdexcept>

namespace wrn::render {

bool available(Backend backend) { return backend == Backend::kSdlGpu; }

Backend defaultBackend() { return Backend::kSdlGpu; }

std::optional<Backend> backendNamed(std::string_view name) {
    if (name == "sdlgpu") return Backend::kSdlGpu;
    if (name == "gl2") return Backend::kGl2;
    return std::nullopt;
}

void prepareWindow(Backend, platform::WindowOptions&) {}

std::unique_ptr<IRenderer> makeRenderer(Backend backend, platform::Window& window,
                                        const std::filesystem::path& shaderFolder) {
    // Tested before the window's SDL handle is fetched. backendNamed accepts "gl2", so that choice
    // parses and only fails here.
    if (backend != Backend::kSdlGpu) throw std::runtime_error("this build doesn't have that renderer");
    return std::make_unique<SdlGpuRenderer>(platform::sdlWindow(window), shaderFolder);
}

} // namespace wrn::render
