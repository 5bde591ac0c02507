#include "app/start/diagnostics_seam.h"
#include "app/start/modes.h"
#include "app/viewer/viewer.h"
#include "diag/log.h"

#include <cstdio>
#include <exception>
#include <span>

namespace {

// Said before the platform layer starts, so these modes need no display.
int notBuilt(const char* sentence) {
    std::fputs(sentence, stderr);
    return 1;
}

int runMode(std::span<const char* const> arguments) {
    switch (app::modeOf(arguments)) {
    case app::Mode::kSoundTest:
        return notBuilt("The sound test (--play-sound) isn't part of this version of Wrenhold yet.\n");
    case app::Mode::kMenu:
        return notBuilt("The menu game (--menu) isn't part of this version of Wrenhold yet.\n");
    case app::Mode::kViewer:
        break;
    }
    return app::runViewer(arguments);
}

} // namespace

int main(int argc, char** argv) {
    app::startDiagnostics(argc, argv);
    try {
        return runMode(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
    } catch (const std::exception& error) {
        wrn::diag::error(error.what());
        return 1;
    }
}
