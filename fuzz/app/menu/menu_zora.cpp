#include "app/menu/menu_zora.h"

#include "fuzz_target.h"

#include <string>
#include <vector>

// The input as the caption lines of the menu's Zora properties, one a line: every line read names one of the two
// picture windows, and no more lines come out than went in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> captions;
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        captions.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    const std::vector<app::MenuZoraLine> lines = app::menuZoraLines(captions);
    wrn::fuzz::require(lines.size() <= captions.size(), "more lines read than given");
    for (const app::MenuZoraLine& line : lines) {
        wrn::fuzz::require(line.window == app::kUpperLeftZora || line.window == app::kLowerRightZora,
                           "a line that names neither window");
        wrn::fuzz::require(line.pictures.size() <= input.size() / 2 + 1, "more pictures than pieces");
    }
    return 0;
}
