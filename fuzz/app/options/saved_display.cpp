/*
 * Two property texts are cut from the input, parsed and turned into one display record, and each
 * checked field must then hold a value from its range or list. Sizes may be absent as a pair, and
 * the terrain detail is also carried through to its tiling.
 */
#include "app/options/graphics_options_panel.h"
#include "content/settings/user_props.h"

#include "fuzz_target.h"

#include <algorithm>
#include <string_view>

// The texts of the two option files, the game's and the program's own, split at the first zero byte; the display
// read from them keeps every choice to the values the page offers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view userText = input.substr(0, split);
    // With no zero byte the second text is empty, since npos plus one would wrap to 0 and hand
    // over the first text again.
    const std::string_view ownText = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    using Page = app::GraphicsOptionsPanel;
    const Page::Display display =
        Page::displayFrom(wrn::content::parseUserProps(userText), wrn::content::parseUserProps(ownText));
    // Zero stands for no saved size only when both sides are zero; 0 x 600 meets neither condition
    // and fails.
    const bool noSize = display.width == 0 && display.height == 0;
    const bool sized = display.width >= 800 && display.height >= 600 && display.width <= Page::kLargestSide &&
                       display.height <= Page::kLargestSide;
    wrn::fuzz::require(noSize || sized, "a saved size below 800 x 600 or past the largest side");
    const auto offered = [](const auto& values, std::int32_t value) {
        return std::find(values.begin(), values.end(), value) != values.end();
    };
    // Values from -3 to 0 are accepted as they are, and anything else must be one of the fixed
    // rates, so -4 fails.
    wrn::fuzz::require((display.frameLimit >= -3 && display.frameLimit <= 0) ||
                           offered(Page::kFixedRates, display.frameLimit),
                       "a frame limit no row stands for");
    wrn::fuzz::require(offered(wrn::content::kSmoothEdgeSamples, display.smoothEdges), "smooth edges not offered");
    wrn::fuzz::require(display.ambientOcclusion >= 0 && display.ambientOcclusion <= 3, "ambient occlusion past 0..3");
    wrn::fuzz::require(offered(wrn::content::kUiScales, display.uiScale), "a UI size not offered");
    wrn::fuzz::require(display.terrainDetail >= 0 && display.terrainDetail <= 2, "a terrain detail past 0..2");
    // Exact comparison works because 0, 9 and 6.5 have exact binary forms.
    const double tiles = Page::terrainTiles(display.terrainDetail);
    wrn::fuzz::require(tiles == 0.0 || tiles == 9.0 || tiles == 6.5, "a terrain tiling off its table");
    return 0;
}
