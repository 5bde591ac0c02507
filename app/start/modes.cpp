#include "app/start/modes.h"

#include <string>
#include <string_view>

namespace app {

Mode modeOf(std::span<const char* const> arguments) {
    const std::string_view word = arguments.size() >= 3 ? arguments[2] : "";
    // "--play-sound" without a name is a package of that name for the viewer.
    if (arguments.size() >= 4 && word == "--play-sound") return Mode::kSoundTest;
    if (arguments.size() >= 3 && word == "--menu") return Mode::kMenu;
    return Mode::kViewer;
}

std::filesystem::path utf8Path(const char* argument) { return std::filesystem::path(std::string(argument)); }

} // namespace app
