#pragma once

#include "ui/fonts/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wrn::ui {

// One loaded face: its bytes (which FreeType reads in place, so they live as long as the face), the names a style
// finds it by, and its glyph cache.
struct Face {
    std::vector<std::uint8_t> bytes;
    FT_Face face = nullptr;
    std::string family;
    std::string fullName;
    std::string lowerFamily;
    std::string lowerFullName;
    bool bold = false;
    bool typeOne = false;
    int typeOneAscender = 750;
    int typeOneDescender = -250;

    // The character size last set, so that setting it again costs nothing; 0 when unknown, and then glyphs
    // bypass the cache (through the scratch records).
    long charWidth = 0;
    long charHeight = 0;
    GlyphCache glyphs;
    GlyphAdvance scratchAdvance;
    GlyphCoverage scratchCoverage;
    std::uint64_t loads = 0; // glyphs loaded from FreeType by measuring and drawing

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face();
};

// The face FreeType opens from the bytes (face 0), or nothing.
std::unique_ptr<Face> openFace(FT_Library library, std::vector<std::uint8_t> bytes);

// Sets the character size in 1/64 pixel at 72 dpi; false when FreeType refuses it.
bool setCharSize(Face& face, long charWidth, long charHeight);

// A code point's advance by FreeType's default load at the size set (glyph 0 for one the face lacks).
const GlyphAdvance& glyphAdvance(Face& face, std::uint32_t codePoint);

// A code point's glyph rendered to grey coverage at the size set.
const GlyphCoverage& glyphCoverage(Face& face, std::uint32_t codePoint);

} // namespace wrn::ui
