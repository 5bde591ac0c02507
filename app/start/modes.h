#pragma once

#include <filesystem>
#include <span>

namespace app {

enum class Mode {
    kSoundTest, // install, "--play-sound", at least one name
    kMenu,      // install, "--menu", options
    kViewer,    // everything else: install, package, options (or too few arguments, for its usage text)
};

// The mode of a command line (program, install folder, mode word or package, ...), by the exact second argument.
Mode modeOf(std::span<const char* const> arguments);

// A command-line argument's bytes as a path, unchanged: they are taken as UTF-8 and never converted.
std::filesystem::path utf8Path(const char* argument);

} // namespace app
