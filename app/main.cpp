/*
 * Starts diagnostics, then runs the sound test, the menu game or the viewer as the arguments ask;
 * a std::exception that escapes the mode is logged and becomes exit code 1.
 */
#include "app/crash/diagnostics.h"
#include "app/start/menu_start.h"
#include "app/start/modes.h"
#include "app/start/sound_test.h"
#include "app/viewer/viewer.h"
#include "diag/log.h"

#include <exception>
#include <span>

namespace {

int runMode(std::span<const char* const> arguments) {
    switch (app::modeOf(arguments)) {
    case app::Mode::kSoundTest:
        return app::runSoundTest(arguments);
    case app::Mode::kMenu:
        return app::runMenuGame(arguments);
    case app::Mode::kViewer:
        break;
    }
    return app::runViewer(arguments);
}

} // namespace

int main(int argc, char** argv) {
    // Outside the try, so an exception here isn't logged below.
    app::startDiagnostics(argc, argv);
    try {
        return runMode(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
    } catch (const std::exception& error) {
        wrn::diag::error(error.what());
        return 1;
    }
}
