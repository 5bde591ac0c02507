#pragma once

#include "app/viewer/viewer_options.h"
#include "app/viewer/viewer_services.h"
#include "platform/window.h"
#include "render/interface/factory.h"
#include "render/interface/renderer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <span>

namespace app {

// The options the renderer takes before anything is drawn: occlusion strength and size, and both bump switches.
void applyViewerSettings(wrn::render::IRenderer& renderer, const ViewerOptions& options);

// The viewer's window: "Wrenhold", 1280 x 800, resizable, of high pixel density, hidden when a picture is asked for.
wrn::platform::WindowOptions viewerWindow(const ViewerOptions& options);

// Opens the window and its renderer, as openRenderer does.
using RendererOpener = std::function<std::unique_ptr<wrn::render::IRenderer>(
    std::unique_ptr<wrn::platform::Window>& window, wrn::render::Backend backend, wrn::platform::WindowOptions options,
    const std::filesystem::path& shaderFolder, bool quiet)>;

// The one-lot viewer's run over the whole command line (program, install folder, package or neighborhood folder,
// options); returns the exit code. Builds the scene, brings it to life through the services, and writes its picture
// or its poses. Everything that goes wrong once the platform layer has started is logged and ends with 1.
int runViewer(std::span<const char* const> arguments, ViewerServices& services, const RendererOpener& open);
// The same with this version's services and the program's own window and renderer.
int runViewer(std::span<const char* const> arguments);

} // namespace app
