#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace wrn::ui {

// One glyph as measuring uses it: whether it loaded and its advance in 1/64 pixel.
struct GlyphAdvance {
    bool loaded = false;
    long advance = 0;
};

// One rendered glyph as drawing uses it: its grey coverage with rows from the top, placed by its bearings.
struct GlyphCoverage {
    bool loaded = false;
    long advance = 0;
    int left = 0;
    int top = 0;
    int rows = 0;
    int columns = 0;
    std::vector<std::uint8_t> coverage; // rows × columns; empty when the bitmap is not 8-bit grey
};

// Advances and coverage of one face by character size and code point. Bounded: once full it starts over, so a long
// run of sizes or code points never holds more than the limits (and one glyph larger than them).
class GlyphCache {
public:
    static constexpr std::size_t kMaxGlyphs = 4096;                   // per kind
    static constexpr std::size_t kMaxCoverageBytes = 8 * 1024 * 1024; // rendered bitmaps together

    static std::uint64_t key(long charWidth, long charHeight, std::uint32_t codePoint);

    // The glyph of one kind (GlyphAdvance or GlyphCoverage) under the key, or null.
    template <class Glyph> const Glyph* find(std::uint64_t key) const {
        const auto& glyphs = mapOf<Glyph>();
        auto found = glyphs.find(key);
        return found == glyphs.end() ? nullptr : &found->second;
    }
    const GlyphAdvance& keep(std::uint64_t key, GlyphAdvance glyph);
    const GlyphCoverage& keep(std::uint64_t key, GlyphCoverage glyph);

private:
    template <class Glyph> const std::unordered_map<std::uint64_t, Glyph>& mapOf() const {
        if constexpr (std::is_same_v<Glyph, GlyphAdvance>)
            return advances;
        else
            return rendered;
    }

    std::unordered_map<std::uint64_t, GlyphAdvance> advances;
    std::unordered_map<std::uint64_t, GlyphCoverage> rendered;
    std::size_t coverageBytes = 0;
};

} // namespace wrn::ui
