/*
 * Reads the text table of font styles and resolves names to styles. readStyles finds the lines of
 * the "[Font Styles]" section and readLine turns each into a FontStyle, stored by name, by id and
 * in `pending`. shareStyles then spreads spacings and scales from the pending lines over matching
 * styles; it needs the faces loaded first, because its keys rest on which face serves a style.
 * findStyle looks a style up by name or id. The number readers are written out by hand so that odd
 * input gives a defined value instead of an error.
 */
#include "ui/fonts/font_style.h"

#include "diag/log.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>

namespace wrn::ui {

namespace {

// Bounds the size and both spacings, in pixels; a size past it is clamped, a spacing past it
// becomes 0.
constexpr std::int64_t kPixelLimit = 2048;
constexpr float kScaleLimit = 16;

// Returns a view into the caller's text, as split and skipSpaces do, so the text has to outlive
// the result.
std::string_view trim(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view skipSpaces(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

// Gives at least one part, and keeps empty ones: "a||b" yields "a", "" and "b". For the last part
// `end` is npos, and substr cuts the oversized length at the end of the text.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Spaces and tabs, one "+", an optional "-" and digits; no digits give 0. A number past 64 bits saturates with the
// sign of its text, so it lies past every limit.
std::int64_t integerRule(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // The plus goes first and a minus may follow it, so "+-5" reads as -5 while "-+5" reads as 0.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        int digit = c - '0';
        // Tested before the multiplication, since signed overflow would be undefined. It lets
        // through exactly the values for which value * 10 + digit still fits.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Reads as an unsigned base-16 conversion does: whitespace, a sign, a "0x" prefix; saturates on overflow; keeps the
// low 32 bits.
std::uint32_t hexRule(std::string_view text) {
    text = skipSpaces(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    auto digitOf = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // The prefix goes only when a hex digit follows; otherwise "0x" reads as the digit 0 and stops
    // at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && digitOf(text[2]) >= 0)
        text.remove_prefix(2);
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = digitOf(c);
        if (digit < 0) break;
        // Sixteen times anything larger would not fit 64 bits. The saturated result ignores the
        // sign.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) return 0xFFFFFFFFu;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    // Negation wraps as unsigned arithmetic does, so "-1" gives 0xFFFFFFFF.
    if (negative) value = 0 - value;
    return static_cast<std::uint32_t>(value);
}

// Reads as a text-to-double conversion does, whatever the program's locale: whitespace, a sign, then the longest
// decimal (or "0x" hexadecimal) number, "inf" or "nan"; 0 when none.
double decimalRule(std::string_view text) {
    text = skipSpaces(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars accepts a minus of its own, so without this test "+-1" would read as -1.
    if (!text.empty() && text.front() == '-') return 0; // a second sign: no number
    std::chars_format format = std::chars_format::general;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        double value = 0;
        // from_chars does not take a "0x" prefix, so the digits are handed over without it. It
        // would take a minus there, which is why "0x-1" is turned away below and reads as 0.
        std::string_view digits = text.substr(2);
        auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::hex);
        if (!digits.starts_with('-') && error == std::errc{}) return negative ? -value : value;
        text = text.substr(0, 1); // only the "0" is a number
        format = std::chars_format::general;
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format);
    if (error == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    else if (error != std::errc{})
        value = 0;
    return negative ? -value : value;
}

// The value's fields: quotes switch quoting and are dropped, a comma outside them ends a field, a ";" outside them
// ends the value. Commas inside quotes stay, so the faces field can hold several names.
std::vector<std::string> fieldsOf(std::string_view value) {
    // Starting with one field means that even an empty value gives one, so fields[0] exists. The
    // value "Sans, Serif", 12 ; note, with the quotes around the two names, gives the fields Sans,
    // Serif and 12. A quote left open takes in all commas and semicolons up to the end of the
    // line.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : value) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            fields.emplace_back();
        } else if (!quoted && c == ';') {
            break;
        } else {
            fields.back() += c;
        }
    }
    for (std::string& field : fields)
        field = std::string(trim(field));
    return fields;
}

int spacing(std::int64_t value) { return value < -kPixelLimit || value > kPixelLimit ? 0 : static_cast<int>(value); }

// Gives 0 for a value it rejects, which the caller replaces by 1. The negated test also catches
// NaN, and the second test catches a positive value too small for a float.
float scale(double value) {
    if (!(value > 0 && value <= kScaleLimit)) return 0;
    float narrowed = static_cast<float>(value);
    return narrowed > 0 ? narrowed : 0;
}

// Words are matched in lower case and unknown ones are passed over. Numbers are collected first
// and checked after the loop, so when a word is repeated the last one counts, and a warning
// concerns just that one.
void readFlags(std::string_view field, FontStyle& style) {
    std::string lowered = lowerCase(field);
    std::optional<std::int64_t> lineSpacing;
    std::optional<std::int64_t> letterSpacing;
    std::optional<double> widthScale;
    std::optional<double> heightScale;
    for (std::string_view word : split(lowered, '|')) {
        word = trim(word);
        if (word == "bold")
            style.bold = true;
        else if (word == "italic")
            style.italic = true;
        else if (word == "under" || word == "underline")
            style.decorations |= 1;
        else if (word == "strike" || word == "strikethrough")
            style.decorations |= 2;
        else if (word == "shadow")
            style.decorations |= 4;
        else if (word == "private")
            style.isPrivate = true;
        else if (word.starts_with("linespacing="))
            lineSpacing = integerRule(word.substr(12));
        else if (word.starts_with("charspacing="))
            letterSpacing = integerRule(word.substr(12));
        else if (word.starts_with("xscale="))
            widthScale = decimalRule(word.substr(7));
        else if (word.starts_with("yscale="))
            heightScale = decimalRule(word.substr(7));
    }
    if (lineSpacing) {
        style.lineSpacing = spacing(*lineSpacing);
        // spacing returns its input or 0, so a difference means the value was rejected: 3000
        // becomes 0 and warns, while a written 0 does not.
        if (style.lineSpacing != *lineSpacing) WRN_WARN_ONCE("fonts: a line spacing past 2048 pixels is taken as 0");
    }
    if (letterSpacing) {
        style.letterSpacing = spacing(*letterSpacing);
        if (style.letterSpacing != *letterSpacing)
            WRN_WARN_ONCE("fonts: a letter spacing past 2048 pixels is taken as 0");
    }
    if (widthScale) {
        style.widthScale = scale(*widthScale);
        if (style.widthScale == 0) {
            style.widthScale = 1;
            WRN_WARN_ONCE("fonts: a width scale outside 0..16 is taken as 1");
        }
    }
    if (heightScale) {
        style.heightScale = scale(*heightScale);
        if (style.heightScale == 0) {
            style.heightScale = 1;
            WRN_WARN_ONCE("fonts: a height scale outside 0..16 is taken as 1");
        }
    }
}

void readLine(std::string_view line, StyleTable& table) {
    // The first "=" ends the name; later ones belong to flags such as "linespacing=2".
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    std::vector<std::string> fields = fieldsOf(line.substr(equals + 1));
    if (fields.size() < 2) return;
    FontStyle style;
    for (std::string_view face : split(fields[0], ','))
        style.faces.emplace_back(trim(face));
    // Clamped in 64 bits before the narrowing, as integerRule may return the extreme 64-bit
    // values. Zero and negative sizes end up as 1.
    std::int64_t size = std::clamp<std::int64_t>(integerRule(fields[1]), -kPixelLimit, kPixelLimit);
    style.size = static_cast<int>(std::max<std::int64_t>(size, 1));
    if (fields.size() > 2) readFlags(fields[2], style);
    if (fields.size() > 3) style.id = hexRule(fields[3]);
    std::string name = lowerCase(trim(line.substr(0, equals)));
    // A later line of the same name replaces the style, but its earlier version stays in `pending`
    // and still takes part in the next sharing. Lines without an id all register under 0, where
    // the last one stands.
    table.styles[name] = style;
    table.styleNames[style.id] = name;
    table.pending.push_back(std::move(style));
}

// What styles must have in common to share spacings and scales. The defaulted comparison provides
// the ordering std::map needs.
struct ShareKey {
    int face;
    std::string names; // only when no face serves the style
    int size;
    bool bold;
    bool italic;
    int decorations;

    auto operator<=>(const ShareKey&) const = default;
};

ShareKey shareKey(const FontStyle& style, const FaceChoice& faceOf) {
    ShareKey key{faceOf(style), "", style.size, style.bold, style.italic, style.decorations};
    // With no face to tell them apart, styles are grouped by their lower-cased face names, in
    // order; otherwise all unserved styles with equal size and flags would fall together under -1.
    if (key.face < 0) {
        for (const std::string& face : style.faces)
            key.names += lowerCase(face) + ",";
    }
    return key;
}

// Each pair is set and handed on as a whole, and stays empty while no pending line departs from
// the defaults.
struct Shared {
    std::optional<std::pair<int, int>> spacings;   // line, letter
    std::optional<std::pair<float, float>> scales; // width, height
};

} // namespace

// Changes ASCII letters alone, whatever the locale, so the bytes of UTF-8 sequences pass
// unchanged.
std::string lowerCase(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

void readStyles(std::string_view text, StyleTable& table) {
    // Starts false at each call: text without the section header adds no styles, and a section
    // does not carry over from one text to the next.
    bool inStyles = false;
    for (std::string_view line : split(text, '\n')) {
        line = trim(line);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            inStyles = lowerCase(line) == "[font styles]";
            continue;
        }
        if (inStyles) readLine(line, table);
    }
}

void shareStyles(StyleTable& table, const FaceChoice& faceOf) {
    std::map<ShareKey, Shared> shared;
    for (const FontStyle& style : table.pending) {
        if (style.isPrivate) continue;
        Shared& entry = shared[shareKey(style, faceOf)];
        // A later line replaces the pair of an earlier one instead of merging with it. If one line
        // has line spacing 2 and the next of the same key has letter spacing 1, the pair goes from
        // (2, 0) to (0, 1), and all styles of that key receive (0, 1).
        if (style.lineSpacing != 0 || style.letterSpacing != 0)
            entry.spacings = std::pair(style.lineSpacing, style.letterSpacing);
        if (style.widthScale != 1 || style.heightScale != 1)
            entry.scales = std::pair(style.widthScale, style.heightScale);
    }
    table.pending.clear();
    if (shared.empty()) return;
    // Goes over all styles, not just the new ones, so a newly read line can also change styles
    // from earlier tables.
    for (auto& [name, style] : table.styles) {
        if (style.isPrivate) continue;
        auto found = shared.find(shareKey(style, faceOf));
        if (found == shared.end()) continue;
        if (found->second.spacings) std::tie(style.lineSpacing, style.letterSpacing) = *found->second.spacings;
        if (found->second.scales) std::tie(style.widthScale, style.heightScale) = *found->second.scales;
    }
}

const FontStyle& findStyle(const StyleTable& table, std::string_view name, const FontStyle& fallback) {
    std::string lowered = lowerCase(name);
    // A name beginning with "0x" is taken as an id, so a style whose own name starts that way is
    // found through its id alone. The reference returned points into the table or is the fallback
    // itself, and lives no longer than these.
    if (lowered.starts_with("0x")) {
        auto id = table.styleNames.find(hexRule(lowered));
        if (id == table.styleNames.end()) return fallback;
        lowered = id->second;
    }
    auto found = table.styles.find(lowered);
    return found == table.styles.end() ? fallback : found->second;
}

} // namespace wrn::ui
