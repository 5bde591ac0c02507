#pragma once

#include "render/interface/renderer.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace wrn::platform {
class Window;
struct WindowOptions;
} // namespace wrn::platform

namespace wrn::render {

// A drawing back-end by number; the numbers are what the launcher stores.
enum class Backend : int {
    kSdlGpu = 0, // "sdlgpu"
    kGl2 = 1,    // "gl2", not built
};

bool available(Backend backend);
Backend defaultBackend();
// The whole name, case-sensitive: the "--renderer" option and the launcher's stored choice go through it.
std::optional<Backend> backendNamed(std::string_view name);
// Adjusts the options before the window is made; the SDL GPU back-end needs nothing of them.
void prepareWindow(Backend backend, platform::WindowOptions& options);
// Throws std::runtime_error "this build doesn't have that renderer" for a back-end that isn't built; whatever a
// back-end's constructor throws passes through.
std::unique_ptr<IRenderer> makeRenderer(Backend backend, platform::Window& window,
                                        const std::filesystem::path& shaderFolder);

} // namespace wrn::render
