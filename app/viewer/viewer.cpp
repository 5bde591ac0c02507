#include "app/viewer/viewer.h"

#include "app/start/shader_folder.h"
#include "app/start/window_renderer.h"
#include "app/viewer/viewer_options.h"
#include "diag/log.h"
#include "platform/lifecycle.h"

#include <cstdio>
#include <memory>

namespace app {

namespace {

// The platform layer from a successful start to the end of the run, however it ends.
class PlatformRun {
public:
    PlatformRun() = default;
    ~PlatformRun() { wrn::platform::quit(); }
    PlatformRun(const PlatformRun&) = delete;
    PlatformRun& operator=(const PlatformRun&) = delete;
};

int usage() {
    std::fwrite(kViewerUsage.data(), 1, kViewerUsage.size(), stderr);
    return 1;
}

wrn::platform::WindowOptions viewerWindow(const ViewerOptions& options) {
    wrn::platform::WindowOptions window;
    window.title = kProgramName;
    window.width = 1280;
    window.height = 800;
    window.resizable = true;
    window.hidden = options.picturePath.has_value();
    window.highPixelDensity = true;
    return window;
}

} // namespace

void applyViewerSettings(wrn::render::IRenderer& renderer, const ViewerOptions& options) {
    renderer.setAmbientOcclusion(options.ambientOcclusion);
    renderer.setAmbientOcclusionHalfSize(!options.fullSizeOcclusion);
    renderer.setBumpMapping(options.bumpMapping);
    renderer.setFloorAndWallNormalMapping(options.floorAndWallNormalMapping);
}

int runViewer(std::span<const char* const> arguments) {
    if (arguments.size() < 3) return usage();
    const std::optional<ViewerOptions> options = parseViewerOptions(arguments.subspan(3));
    if (!options) return usage();

    if (!wrn::platform::init()) {
        wrn::diag::error("SDL: " + wrn::platform::lastError());
        return 1;
    }
    const PlatformRun platform;
    // The renderer is declared after its window so that it ends first.
    std::unique_ptr<wrn::platform::Window> window;
    const std::unique_ptr<wrn::render::IRenderer> renderer = openRenderer(
        window, options->renderer, viewerWindow(*options), shaderFolder(), options->picturePath.has_value());
    applyViewerSettings(*renderer, *options);
    wrn::diag::write(wrn::diag::Level::info, "drawing with " + renderer->device());
    wrn::diag::error("the one-lot viewer can't build scenes yet");
    return 1;
}

} // namespace app
