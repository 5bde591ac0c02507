#pragma once

#include "formats/picture/pixels.h"
#include "ui/fonts/font_style.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct FT_FaceRec_;

namespace wrn::ui {

// One drawn text line: white pixels with the coverage in alpha, rows from the top.
struct TextImage {
    tga::Pixels pixels;
    int baseline = 0; // the row the text stands on
};

// A line's metrics in pixels, as the game lays out text in Type 1 faces.
struct LineMetrics {
    int baseline = 0;
    int height = 0;

    bool operator==(const LineMetrics&) const = default;
};

// The game's fonts: the styles of every pack's "FontStyle.ini" and the faces of its ".mxf" files, measured and
// drawn through FreeType. Never throws on bad data; one thread at a time, since measuring sets a shared face's size.
class Fonts {
public:
    // Every pack's "UI"/"Fonts" folder below its "res" folder. Throws only what finding the packs throws and file
    // system errors other than a missing folder.
    explicit Fonts(const std::filesystem::path& installFolder);
    // A styles table and font files (not ".mxf"-wrapped), for windows drawn without the game's data.
    Fonts(std::string_view stylesText, std::vector<std::vector<std::uint8_t>> fontFiles);
    ~Fonts();
    Fonts(Fonts&&) noexcept;
    Fonts& operator=(Fonts&&) noexcept;

    // Adds the font file (1 byte to 64 MiB) as a face and, only when it is one, the style line. True when both did.
    bool addStyle(std::string_view styleLine, const std::filesystem::path& fontFile);

    std::size_t faceCount() const;
    // The style of a name or "0x" id, or the default style.
    const FontStyle& style(std::string_view name) const;

    int width(const FontStyle& style, std::string_view text);
    int ascent(const FontStyle& style);
    int lineHeight(const FontStyle& style) const;
    // The game's line metrics when a Type 1 face serves the style.
    std::optional<LineMetrics> gameLine(const FontStyle& style);
    TextImage draw(const FontStyle& style, std::string_view text);

    // Glyphs loaded from FreeType by measuring and drawing so far; the rest came from the glyph caches.
    std::uint64_t glyphLoads() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

// The font inside an ".mxf" file, or nothing when the bytes are not one.
std::vector<std::uint8_t> decodeMxf(std::span<const std::uint8_t> bytes);

enum class Extreme { Highest, Lowest };

// The highest or lowest outline point of a character's glyph in font units, clamped to ±32767; nothing when the face
// lacks the character or its glyph has no outline points.
std::optional<int> outlineExtreme(FT_FaceRec_* face, std::uint32_t codePoint, Extreme extreme);

// The game's integer line metrics of a Type 1 face of these font-unit extremes at a size in pixels.
LineMetrics typeOneLine(int ascender, int descender, int unitsPerEm, int size);

// The "UI"/"Fonts" folder of the pack's "res" folder above a package, climbing folder by folder; nothing when no
// folder above it is named so (the top of the path would lie outside the install).
std::optional<std::filesystem::path> fontFolderOf(const std::filesystem::path& package);

// The code points of a UTF-8 text, read without validation.
std::vector<std::uint32_t> codePoints(std::string_view text);

} // namespace wrn::ui
