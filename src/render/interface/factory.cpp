#include "render/interface/factory.h"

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

// The SDL GPU back-end joins here once its device is built; until then no back-end is.
std::unique_ptr<IRenderer> makeRenderer(Backend, platform::Window&, const std::filesystem::path&) {
    throw std::runtime_error("this build doesn't have that renderer");
}

} // namespace wrn::render
