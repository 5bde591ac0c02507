/*
 * Packs a glyph's size and code point into one map key and stores what was loaded, emptying a
 * whole map once it is full.
 */
#include "ui/fonts/glyph_cache.h"

namespace wrn::ui {

std::uint64_t GlyphCache::key(long charWidth, long charHeight, std::uint32_t codePoint) {
    // Widths reach 16 × 2048 × 64 (22 bits), heights 2048 × 64 (18 bits), code points 21 bits: one word holds all
    // three.
    auto width = static_cast<std::uint64_t>(charWidth) & 0x3FFFFF;
    auto height = static_cast<std::uint64_t>(charHeight) & 0x3FFFF;
    return width << 42 | height << 24 | (codePoint & 0xFFFFFF);
}

// The reference survives later insertions, but not the clear() of a full map, so don't hold it
// across another keep.
const GlyphAdvance& GlyphCache::keep(std::uint64_t key, GlyphAdvance glyph) {
    if (advances.size() >= kMaxGlyphs) advances.clear();
    return advances[key] = glyph;
}

const GlyphCoverage& GlyphCache::keep(std::uint64_t key, GlyphCoverage glyph) {
    if (rendered.size() >= kMaxGlyphs || coverageBytes + glyph.coverage.size() > kMaxCoverageBytes) {
        rendered.clear();
        coverageBytes = 0;
    }
    // Counted before the move below takes the vector.
    coverageBytes += glyph.coverage.size();
    return rendered[key] = std::move(glyph);
}

} // namespace wrn::ui
