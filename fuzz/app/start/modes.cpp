#include "app/start/modes.h"

#include "command_line.h"
#include "fuzz_target.h"

#include <string_view>

// The input as a whole command line, one argument per zero-separated piece: the mode is the one its exact third
// argument names, the sound test only with a name after it, and the viewer otherwise.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const wrn::fuzz::CommandLine line(data, size);
    const std::vector<const char*>& arguments = line.arguments();
    const app::Mode mode = app::modeOf(arguments);
    const std::string_view word = arguments.size() >= 3 ? arguments[2] : "";
    app::Mode expected = app::Mode::kViewer;
    if (word == "--menu") expected = app::Mode::kMenu;
    if (word == "--play-sound" && arguments.size() >= 4) expected = app::Mode::kSoundTest;
    wrn::fuzz::require(mode == expected, "a mode the mode word doesn't name");
    return 0;
}
