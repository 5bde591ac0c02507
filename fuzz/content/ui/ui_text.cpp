/*
 * Converts the input to UTF-8 and checks the result's size and stability, then splits the same
 * input into lines and looks for one constant in them.
 */
#include "content/ui/ui_text.h"
#include "content/ui/ui_data.h"

#include "fuzz_target.h"

#include <string>
#include <string_view>
#include <vector>

// Any text comes out as UTF-8 that the conversion keeps as it is; caption lines give a constant or nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string converted = wrn::content::asUtf8(text);
    // Three is the most one byte can need: Windows-1252 0x80, the euro sign, becomes E2 82 AC.
    wrn::fuzz::require(converted.size() <= 3 * text.size(), "a byte grew past three");
    wrn::fuzz::require(wrn::content::asUtf8(converted) == converted, "a converted text is not UTF-8");

    std::vector<std::string> lines;
    // With <=, an empty input still gives one empty line, and "a\n" gives "a" and "". On the last
    // line find returns npos, min makes that the size, and start then passes it and ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (std::optional<std::int32_t> value = wrn::content::uiConstant(lines, "kLocationX")) {
        std::string written = "kLocationX=" + std::to_string(*value);
        wrn::fuzz::require(wrn::content::uiConstant(std::vector<std::string>{written}, "kLocationX") == value,
                           "a constant does not read back");
    }
    return 0;
}
