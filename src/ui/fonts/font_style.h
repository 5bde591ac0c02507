#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::ui {

// One named font style of the game's styles table.
struct FontStyle {
    std::vector<std::string> faces; // face names, tried in order
    int size = 11;                  // pixels per em, 1..2048
    bool bold = false;
    bool italic = false;
    int decorations = 0;    // bit 0 underline, bit 1 strikethrough, bit 2 shadow
    bool isPrivate = false; // takes no part in sharing spacings and scales
    int lineSpacing = 0;    // pixels added to the size for the line height
    int letterSpacing = 0;  // pixels, carried for the style's users
    float widthScale = 1;   // (0, 16]
    float heightScale = 1;  // (0, 16], carried for the style's users
    std::uint32_t id = 0;   // the style may also be named "0x" + this in hexadecimal

    bool operator==(const FontStyle&) const = default;
};

// The styles read so far, by lower-cased name and by id, and the lines read since the last sharing.
struct StyleTable {
    std::map<std::string, FontStyle> styles;
    std::map<std::uint32_t, std::string> styleNames;
    std::vector<FontStyle> pending;
};

// Reads a styles table (the "FontStyle.ini" form) into `table`; bad lines are skipped or corrected with a warning.
void readStyles(std::string_view text, StyleTable& table);

// The index of the face that serves a style, or -1.
using FaceChoice = std::function<int(const FontStyle&)>;

// Shares the spacings and scales of the pending lines among the non-private styles of one face, size, bold, italic
// and decorations, then empties `pending`.
void shareStyles(StyleTable& table, const FaceChoice& faceOf);

// The style of a lower-cased-or-not name or "0x" id, or `fallback`.
const FontStyle& findStyle(const StyleTable& table, std::string_view name, const FontStyle& fallback);

std::string lowerCase(std::string_view text);

} // namespace wrn::ui
