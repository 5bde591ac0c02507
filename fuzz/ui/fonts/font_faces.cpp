#include "ui/fonts/fonts.h"

#include "fuzz_target.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

// An ".mxf" file decodes to a font or to nothing; a font FreeType opens becomes a face that a style of its family
// finds, measures and draws.
namespace {

// The family name as a styles table can quote it.
std::string familyOf(const std::vector<std::uint8_t>& font) {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        FT_Init_FreeType(&made);
        return made;
    }();
    FT_Face face = nullptr;
    if (!library || FT_New_Memory_Face(library, font.data(), static_cast<FT_Long>(font.size()), 0, &face) != 0)
        return "";
    std::string family = face->family_name ? face->family_name : "";
    FT_Done_Face(face);
    std::erase_if(family, [](char c) { return c == '"' || c == ',' || c == '\n' || c == ';'; });
    return family;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> font = wrn::ui::decodeMxf(wrn::fuzz::bytesOf(data, size));
    wrn::fuzz::require(font.empty() || font.size() == size - 9, "a decoded font of another length");
    if (font.empty()) return 0;
    const std::string family = familyOf(font);
    wrn::ui::Fonts fonts("[Font Styles]\nplain = \"" + family + "\", 12\nheavy = \"" + family + "\", 17, bold\n",
                         {std::move(font)});
    for (const char* name : {"plain", "heavy"}) {
        const wrn::ui::FontStyle& style = fonts.style(name);
        fonts.width(style, "Ag \xE2\x82\xAC");
        fonts.ascent(style);
        fonts.gameLine(style);
        const wrn::ui::TextImage image = fonts.draw(style, "Ag \xE2\x82\xAC");
        wrn::fuzz::require(image.pixels.rgba.size() == std::size_t{image.pixels.width} * image.pixels.height * 4,
                           "a picture's bytes");
    }
    return 0;
}
