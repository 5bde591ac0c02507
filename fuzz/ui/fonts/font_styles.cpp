/*
 * Loads the input as a styles table over one real face, then asks for styles by names cut from
 * that same text. Each style goes through drawStyle twice, found first by name and then by its id
 * printed as hex, so both lookups are exercised. The face's bytes are read once and kept for later
 * runs.
 */
#include "ui/fonts/fonts.h"

#include "support/font_files.h"

#include "fuzz_target.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

// A styles table never throws; the styles it names (and their ids, read back) measure and draw within the picture
// limits over a real face.
namespace {

constexpr float kMaxDrawnEm = 160;
constexpr std::size_t kMaxStylesAsked = 24;

const std::vector<std::uint8_t>& notoSans() {
    static const std::vector<std::uint8_t> bytes = wrn::test::notoSansRegular();
    return bytes;
}

// Cuts each line at its first '=' without trimming or skipping comments, so "a = Noto Sans, 9"
// yields "a " with its space and ";x = a" yields ";x ".
std::vector<std::string> namesOf(std::string_view text) {
    std::vector<std::string> names;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (std::size_t equals = line.find('='); equals != std::string_view::npos && names.size() < kMaxStylesAsked)
            names.emplace_back(line.substr(0, equals));
        start = end + 1;
    }
    return names;
}

void drawStyle(wrn::ui::Fonts& fonts, const wrn::ui::FontStyle& style) {
    wrn::fuzz::require(style.size >= 1 && style.size <= 2048, "a size outside 1..2048");
    wrn::fuzz::require(style.widthScale > 0 && style.widthScale <= 16, "a width scale outside 0..16");
    wrn::fuzz::require(fonts.lineHeight(style) >= 1, "a line height below 1");
    const int width = fonts.width(style, "Ag");
    // Rendering glyphs hundreds of pixels tall is FreeType's time, not the reader's; the tests draw those.
    if (style.size * style.widthScale > kMaxDrawnEm) return;
    const wrn::ui::TextImage image = fonts.draw(style, "Ag");
    const wrn::tga::Pixels& pixels = image.pixels;
    wrn::fuzz::require(pixels.rgba.size() == std::size_t{pixels.width} * pixels.height * 4, "a picture's bytes");
    wrn::fuzz::require(std::size_t{pixels.width} * pixels.height <= 16 * 1024 * 1024, "a picture past 64 MiB");
    // An empty picture must leave here, since the next step divides by the height.
    if (pixels.height == 0) return;
    // The picture is two pixels wider than the measured text until a limit applies: width 30 at
    // height 20 gives 32, while at height 2048 the area limit caps the width at 16777216 / 2048 =
    // 8192.
    const auto widest = std::min<std::uint32_t>(
        {static_cast<std::uint32_t>(std::min(width + 2, 16384)), 16384, 16u * 1024 * 1024 / pixels.height});
    wrn::fuzz::require(pixels.height <= 16384 && pixels.width == widest, "a picture not as wide as its text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    wrn::ui::Fonts fonts(text, {notoSans()});
    for (const std::string& name : namesOf(text)) {
        const wrn::ui::FontStyle& style = fonts.style(name);
        drawStyle(fonts, style);
        char id[16];
        std::snprintf(id, sizeof id, "0x%x", style.id);
        drawStyle(fonts, fonts.style(id));
    }
    return 0;
}
