/*
 * Runs the menu game from a set of options to an exit code. The saved display settings are merged
 * into a copy of the options, which sizes the window; once the window is open, the copy takes the
 * size it really got, and the renderer's set-up and the Game both work from it. The window is
 * hidden as soon as the loop ends, while the rest is still to be torn down.
 */
#include "app/game/run_menu.h"

#include "app/crash/catcher.h"
#include "app/game/game.h"
#include "app/options/graphics_options_panel.h"
#include "app/start/window_renderer.h"
#include "content/ui/ui_data.h"
#include "diag/log.h"
#include "diag/timings.h"
#include "ui/fonts/fonts.h"

#include <fmt/format.h>

#include <memory>

namespace app {

wrn::platform::WindowOptions menuWindowOptions(const MenuOptions& options) {
    wrn::platform::WindowOptions window;
    window.title = kProgramName;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    window.hidden = true;
    // Fitting is off whenever a picture is to be written, so the picture keeps the size the
    // options ask for.
    window.fitToScreen = options.fitScreen && options.picturePath.empty();
    return window;
}

MenuOptions withSavedDisplay(const MenuOptions& options) {
    MenuOptions copy = options;
    const GraphicsOptionsPanel::Display saved = GraphicsOptionsPanel::savedDisplay(options.saveFolder);
    // A saved width of 0 or less counts as no saved size. Width and height are taken together, so
    // a saved width is never paired with a height from the options.
    if (!options.sizeGiven && saved.width > 0) {
        copy.windowWidth = saved.width;
        copy.windowHeight = saved.height;
    }
    // The scale is decided apart from the size: a size on the command line still leaves the saved
    // scale in force.
    if (!options.uiScaleGiven) copy.uiScale = saved.uiScale;
    return copy;
}

void setUpMenuRenderer(wrn::render::IRenderer& renderer, const MenuOptions& options) {
    renderer.setBumpMapping(options.bumpMapping);
    renderer.setFloorAndWallNormalMapping(options.floorAndWallNormalMapping);
    wrn::diag::write(wrn::diag::Level::info, fmt::format("drawing with {} in a {} x {} window", renderer.device(),
                                                         options.windowWidth, options.windowHeight));
    wrn::diag::setTimings(options.timings);
    renderer.setClearColor(1.0f / 255.0f, 35.0f / 255.0f, 62.0f / 255.0f);
}

// The locals are declared so that they go in the fixed order: the Game, the options' copy, the renderer, the
// window, the fonts, the UI data.
int runMenu(const std::filesystem::path& install, const std::filesystem::path& shaderFolder,
            const MenuOptions& options) {
    using wrn::diag::Level;
    wrn::diag::write(Level::info, "loading the game's UI");
    wrn::content::UiData ui(install);
    wrn::ui::Fonts fonts(install);
    // This version knows no system fonts folder, so the cheat console's style isn't added.
    wrn::diag::write(Level::info, fmt::format("{} UI and text packages, {} font faces",
                                              ui.resources().localPackageCount(), fonts.faceCount()));

    // The merge has to come before openRenderer, since menuWindowOptions reads the window size
    // from the copy.
    MenuOptions copy = withSavedDisplay(options);
    std::unique_ptr<wrn::platform::Window> window;
    const std::unique_ptr<wrn::render::IRenderer> renderer =
        openRenderer(window, copy.renderer, menuWindowOptions(copy), shaderFolder, !copy.picturePath.empty());
    int width = 0;
    int height = 0;
    wrn::platform::firstWindowSize(width, height);
    // The window may open at another size than asked for. A side below 1 gives no usable size, and
    // the requested one stays.
    if (width >= 1 && height >= 1) {
        copy.windowWidth = width;
        copy.windowHeight = height;
    }
    setUpMenuRenderer(*renderer, copy);

    Game game(ui, fonts, *renderer, install, copy);
    game.run();
    window->hide();
    // Teardown waits for every background task; one that never ends is recorded as a crash.
    crash::watchClosing(30);
    // Taken before the locals are destroyed, so the report doesn't cover their teardown.
    if (wrn::diag::timingsOn()) wrn::diag::write(Level::info, "timings:\n" + wrn::diag::takeTimings());
    return 0;
}

} // namespace app
