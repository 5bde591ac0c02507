/*
 * Turns font files into FreeType faces and answers questions about their glyphs. decodeMxf takes
 * the mask off a game font file, openFace hands plain font bytes to FreeType and gathers the names
 * and Type 1 measures, and setCharSize has to run before glyphAdvance or glyphCoverage give sizes
 * that mean anything. Those two share cachedGlyph, which looks in the face's cache by character
 * size and code point before it loads. typeOneLine stands apart as plain integer arithmetic from
 * font measures to a baseline and a line height.
 */
#include "ui/fonts/font_face.h"

#include "ui/fonts/fonts.h"

#include FT_FONT_FORMATS_H

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace wrn::ui {

namespace {

// Font measures are held within this on both sides. A 16.16 scale of at most 2048 times such a
// measure stays within 2^42, so the 64-bit products in typeOneLine cannot overflow.
constexpr int kUnitLimit = 32767;

// What an ".mxf" file's font may begin with: TrueType, OpenType CFF, Apple TrueType, Apple Type 1, Type 1 as PFB
// and as PFA.
constexpr std::array<std::string_view, 6> kFontSignatures{
    std::string_view("\x00\x01\x00\x00", 4), "OTTO", "true", "typ1", "\x80\x01", "%!",
};

// Bytes before the masked font data; of these only the first four, the "MXFN" mark, are checked.
constexpr std::size_t kMxfHeader = 9;

bool matchesUnder(std::span<const std::uint8_t> font, std::string_view signature, std::uint8_t mask) {
    if (font.size() < signature.size()) return false;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if ((font[i] ^ mask) != static_cast<std::uint8_t>(signature[i])) return false;
    }
    return true;
}

} // namespace

// The destructor's body runs before the members go, so FreeType lets go of the face while `bytes`
// still exists. The library must still be open at this point.
Face::~Face() {
    if (face) FT_Done_Face(face);
}

std::vector<std::uint8_t> decodeMxf(std::span<const std::uint8_t> bytes) {
    // Requiring more than the header leaves at least one font byte, which makes the reads of
    // font[0] below valid.
    if (bytes.size() <= kMxfHeader || std::memcmp(bytes.data(), "MXFN", 4) != 0) return {};
    std::span<const std::uint8_t> font = bytes.subspan(kMxfHeader);
    // Every file of the game is masked with one byte; the font's own signature tells which.
    for (std::string_view signature : kFontSignatures) {
        // The mask that would turn the first byte into this signature's first byte; the remaining
        // bytes then confirm or refute it. A first byte 0x0E against "OTTO" gives 0x0E ^ 0x4F =
        // 0x41, so the second byte has to be 'T' ^ 0x41 = 0x15. An unmasked font simply yields
        // mask 0.
        auto mask = static_cast<std::uint8_t>(font[0] ^ static_cast<std::uint8_t>(signature[0]));
        if (!matchesUnder(font, signature, mask)) continue;
        std::vector<std::uint8_t> decoded(font.begin(), font.end());
        for (std::uint8_t& byte : decoded)
            byte ^= mask;
        return decoded;
    }
    return {};
}

std::optional<int> outlineExtreme(FT_Face face, std::uint32_t codePoint, Extreme extreme) {
    FT_UInt glyph = FT_Get_Char_Index(face, codePoint);
    // Without scaling the points stay in font units, so the result does not depend on the size
    // set. Glyph 0 means the face lacks the code point.
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return std::nullopt;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points <= 0) return std::nullopt;
    // The points include the curves' control points, so the extreme is that of the control points
    // and may lie a little past the drawn shape.
    FT_Pos best = slot->outline.points[0].y;
    for (int i = 1; i < slot->outline.n_points; ++i) {
        FT_Pos y = slot->outline.points[i].y;
        best = extreme == Extreme::Highest ? std::max(best, y) : std::min(best, y);
    }
    return static_cast<int>(std::clamp<FT_Pos>(best, -kUnitLimit, kUnitLimit));
}

// For ascender 750, descender -250, 1000 units and size 12, the scale is 786 (12/1000 of 65536,
// cut). The gap is 0, the baseline 786 * 750 / 65536 = 8, and the total 786000 / 65536 = 11, which
// is returned as 12.
LineMetrics typeOneLine(int ascender, int descender, int unitsPerEm, int size) {
    const std::int64_t s = size < 1 ? 1 : std::min(size, 2048);
    const std::int64_t u = unitsPerEm < 1 ? 1 : std::min(unitsPerEm, kUnitLimit);
    const std::int64_t a = std::clamp(ascender, -kUnitLimit, kUnitLimit);
    const std::int64_t d = std::clamp(descender, -kUnitLimit, kUnitLimit);

    // S ÷ U in 16.16 fixed point, with the game's own rounding of the fraction.
    auto n = static_cast<std::uint32_t>(s * 65536);
    auto den = static_cast<std::uint32_t>(u * 65536);
    std::uint32_t q = n / den;
    std::uint32_t r = n - q * den;
    std::uint32_t fraction = 0;
    if (r != 0) {
        // Halves both numbers until r is below 65536, so that r * 65536 fits 32 bits. Both start
        // as multiples of 65536 and at most 12 halvings happen, so no set bit is lost and den
        // stays above 0.
        for (bool last = false; !last;) {
            last = r < 131072;
            r >>= 1;
            den >>= 1;
        }
        fraction = r * 65536 / den;
    }
    const std::int64_t scale = static_cast<std::int64_t>(q) * 65536 + fraction;

    // What ascender and descender leave free of the em goes above the ascent; a font that fills or
    // exceeds its em has no gap.
    const std::int64_t gap = std::clamp<std::int64_t>(u + d - a, 0, kUnitLimit);
    const std::int64_t up = scale * a;
    const std::int64_t lead = scale * gap;
    const std::int64_t down = scale * d;
    const auto baseline = static_cast<int>(std::clamp<std::int64_t>((lead + up) / 65536, -4096, 4096));
    const std::int64_t total = lead - down + up;
    const int line = total < 65536 ? 1 : static_cast<int>(std::min<std::int64_t>(total / 65536, 4096));
    // One pixel is added to every line and a second one past 27: 27 becomes 28, but 28 becomes 30.
    return {baseline, line + 1 + (line > 27 ? 1 : 0)};
}

std::unique_ptr<Face> openFace(FT_Library library, std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    auto face = std::make_unique<Face>();
    // The bytes move to their final place before FreeType sees them, because it keeps the pointer
    // and reads from it for as long as the face is open.
    face->bytes = std::move(bytes);
    if (FT_New_Memory_Face(library, face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), 0, &face->face) !=
        0) {
        // Keeps the destructor from releasing a face that was not opened.
        face->face = nullptr;
        return nullptr;
    }
    FT_Face ft = face->face;
    std::string style = ft->style_name ? ft->style_name : "";
    face->family = ft->family_name ? ft->family_name : "";
    face->fullName = face->family + " " + style;
    face->lowerFamily = lowerCase(face->family);
    face->lowerFullName = lowerCase(face->fullName);
    face->bold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    const char* format = FT_Get_Font_Format(ft);
    face->typeOne = format && std::string_view(format) == "Type 1";
    if (face->typeOne) {
        // Measured once here in font units, for typeOneLine; a face without a usable 'f' or 'g'
        // outline gets the fixed values.
        face->typeOneAscender = outlineExtreme(ft, 'f', Extreme::Highest).value_or(750);
        face->typeOneDescender = outlineExtreme(ft, 'g', Extreme::Lowest).value_or(-250);
    }
    return face;
}

bool setCharSize(Face& face, long charWidth, long charHeight) {
    // A width of 0 does not count as known, since 0 marks an unknown size. FreeType takes such a
    // width as equal to the height, so it is set anew at each call and its glyphs stay uncached.
    if (face.charWidth == charWidth && face.charHeight == charHeight && charWidth != 0) return true;
    // Cleared before the attempt, so that a refusal leaves the size unknown and no glyph is filed
    // under a size that is not in force.
    face.charWidth = 0;
    face.charHeight = 0;
    if (FT_Set_Char_Size(face.face, charWidth, charHeight, 72, 72) != 0) return false;
    face.charWidth = charWidth;
    face.charHeight = charHeight;
    return true;
}

namespace {

GlyphAdvance loadAdvance(FT_Face face, std::uint32_t codePoint) {
    GlyphAdvance glyph;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, codePoint), FT_LOAD_DEFAULT) == 0) {
        glyph.loaded = true;
        glyph.advance = face->glyph->advance.x;
    }
    return glyph;
}

GlyphCoverage renderGlyph(FT_Face face, std::uint32_t codePoint) {
    GlyphCoverage glyph;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, codePoint), FT_LOAD_RENDER) != 0) return glyph;
    const FT_GlyphSlot slot = face->glyph;
    glyph.loaded = true;
    // The advance is taken before the bitmap is judged, so a blank glyph such as a space still
    // moves the pen.
    glyph.advance = slot->advance.x;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.rows == 0 || bitmap.width == 0 || !bitmap.buffer)
        return glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.columns = static_cast<int>(bitmap.width);
    // Rows are packed without the padding that FreeType's pitch may include, so the row stride of
    // `coverage` is the column count.
    glyph.coverage.resize(static_cast<std::size_t>(bitmap.rows) * bitmap.width);
    const std::size_t stride = static_cast<std::size_t>(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // A bottom-up bitmap keeps its top row last in memory.
        unsigned stored = bitmap.pitch < 0 ? bitmap.rows - 1 - row : row;
        std::memcpy(glyph.coverage.data() + static_cast<std::size_t>(row) * bitmap.width,
                    bitmap.buffer + stored * stride, bitmap.width);
    }
    return glyph;
}

// From the cache when the size is known; a size FreeType refused leaves the glyphs uncached.
template <class Glyph>
const Glyph& cachedGlyph(Face& face, std::uint32_t codePoint, Glyph (*load)(FT_Face, std::uint32_t), Glyph& scratch) {
    const bool cached = face.charWidth != 0;
    const std::uint64_t key = GlyphCache::key(face.charWidth, face.charHeight, codePoint);
    if (cached) {
        if (const Glyph* known = face.glyphs.find<Glyph>(key)) return *known;
    }
    // Counts a load before its outcome is known, so failed loads count too; cache hits do not.
    ++face.loads;
    // The scratch record is overwritten by the next uncached load of the same kind, so a caller
    // has to finish with the reference before asking for another glyph.
    if (!cached) return scratch = load(face.face, codePoint);
    return face.glyphs.keep(key, load(face.face, codePoint));
}

} // namespace

const GlyphAdvance& glyphAdvance(Face& face, std::uint32_t codePoint) {
    return cachedGlyph(face, codePoint, loadAdvance, face.scratchAdvance);
}

const GlyphCoverage& glyphCoverage(Face& face, std::uint32_t codePoint) {
    return cachedGlyph(face, codePoint, renderGlyph, face.scratchCoverage);
}

} // namespace wrn::ui
