/*
 * Parses the neighborhood paint rules from INI-style text and evaluates the distance curves they
 * hold. parsePaintRules cuts the text into lines, remembers the current section and hands each
 * remaining line to applyLine, which splits it at "=" and commas and picks a setter by section.
 * Numbers go through readers that never throw and give 0 for text without a number. Lines that are
 * malformed or unknown are passed over, so whatever the rules held before stays.
 */
#include "formats/nhood/nhood_paint_rules.h"

#include "formats/leading_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace wrn::nhood {

namespace {

constexpr std::string_view kPaintMapPrefix = "PaintMapTable_";

// The "C" locale's white space, whatever the process locale says.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// 99 is above every base in use, so a character that is no digit ends the number like a digit too
// large for the base.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// An integer as strtol reads it in base 0 ("0x" hexadecimal, a leading 0 octal), saturating where it overflows;
// 0 when the item holds no number.
std::int64_t readInteger(std::string_view item) {
    std::size_t at = 0;
    bool negative = false;
    if (at < item.size() && (item[at] == '+' || item[at] == '-')) negative = item[at++] == '-';
    int base = 10;
    // The prefix counts only when a hexadecimal digit follows. "0x1F" gives 31, while "0xg" falls
    // to the octal branch, reads the 0 and stops at the x.
    if (at + 2 < item.size() && item[at] == '0' && (item[at + 1] == 'x' || item[at + 1] == 'X') &&
        digitValue(item[at + 2]) < 16) {
        base = 16;
        at += 2;
    } else if (at < item.size() && item[at] == '0') {
        base = 8;
    }
    // The negative range reaches one further than the positive one, hence two limits.
    const std::uint64_t limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    std::uint64_t magnitude = 0;
    for (; at < item.size() && digitValue(item[at]) < base; ++at) {
        std::uint64_t digit = static_cast<std::uint64_t>(digitValue(item[at]));
        // Tests by division before multiplying, so the product can't wrap. Once at the limit, the
        // magnitude stays there for all further digits.
        magnitude = magnitude > (limit - digit) / std::uint64_t(base) ? limit : magnitude * base + digit;
    }
    if (!negative) return static_cast<std::int64_t>(magnitude);
    // A magnitude of 2^63 doesn't fit the signed type, so it can't be cast and negated like the
    // others.
    return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

// A decimal number too large or too small for a float reads as strtof gives it: infinity or a value toward 0.
std::optional<float> outOfFloatRange(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text without a number also arrives here, because the caller can't tell it from a range
    // error; it becomes 0.
    if (error != std::errc() || end == text.data()) return 0.0f;
    if (std::fabs(value) > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// A float as strtof reads it, through the locale-independent reader; 0 when the item holds no number.
float readFloat(std::string_view item) {
    // The sign is taken off by hand, since std::from_chars accepts no plus sign, and in
    // hexadecimal format no "0x" either.
    bool negative = !item.empty() && item.front() == '-';
    std::string_view rest = !item.empty() && (item.front() == '+' || negative) ? item.substr(1) : item;
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        float value = 0;
        auto [end, error] = std::from_chars(rest.data() + 2, rest.data() + rest.size(), value, std::chars_format::hex);
        if (error == std::errc() && end != rest.data() + 2) return negative ? -value : value;
        return 0.0f; // "0x" with nothing after it reads as the 0 before the x
    }
    // One sign is already gone; without this test "+-5" would read as -5 instead of as no number.
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) return 0.0f;
    std::optional<float> value = detail::parseLeading<float>(rest);
    if (!value) value = outOfFloatRange(rest);
    return negative ? -*value : *value;
}

// Keeps the low eight bits without clamping: "300" becomes 44 and "-1" becomes 255.
std::uint8_t readByte(std::string_view item) { return static_cast<std::uint8_t>(readInteger(item)); }

// The way a line reader with "," as its end character splits: a comma at the very end adds no item.
std::vector<std::string_view> splitItems(std::string_view value) {
    // Empty items between commas are kept, so "1,,3" gives three items and the positions still
    // match their meaning. The views point into the caller's text.
    std::vector<std::string_view> items;
    while (!value.empty()) {
        std::size_t comma = value.find(',');
        items.push_back(trim(value.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return items;
}

// Clamps in 64 bits before narrowing, so a huge number ends at the bound instead of wrapping. Text
// without a number counts as 0 and is then raised to the low bound if that is higher.
std::int32_t clampedInteger(std::string_view item, std::int64_t low, std::int64_t high) {
    return static_cast<std::int32_t>(std::max(std::min(readInteger(item), high), low));
}

void setPaintInfo(PaintRules& rules, std::string_view key, const std::vector<std::string_view>& items) {
    if (items.size() < 4) return;
    PaintInfo info;
    info.strength = readFloat(items[0]);
    info.firstText = std::string(items[1]);
    info.level = clampedInteger(items[2], 1, 100);
    info.secondText = std::string(items[3]);
    // Items from the fifth on are distance and value pairs; a last item without a partner is
    // dropped.
    for (std::size_t i = 4; i + 1 < items.size(); i += 2)
        info.spread.emplace_back(readFloat(items[i]), readFloat(items[i + 1]));
    // Stored whole, so a later line with the same key replaces the earlier one, spread included.
    // Keys are bytes, which makes "256" and "0" the same.
    rules.paintInfos[readByte(key)] = std::move(info);
}

void setTerrainType(PaintRules& rules, std::string_view key, const std::vector<std::string_view>& items) {
    if (items.size() < 2) return;
    // Finds or creates the type, so its paints and its paint map may come from different sections
    // in either order.
    TerrainTypeInfo& type = rules.terrainTypes[std::string(key)];
    type.cliffPaint = readByte(items[0]);
    type.beachPaint = readByte(items[1]);
}

void setPaintMapRow(PaintRules& rules, std::string_view typeName, std::string_view key,
                    const std::vector<std::string_view>& items) {
    // The type comes into being even when the row below turns out to be out of range.
    TerrainTypeInfo& type = rules.terrainTypes[std::string(typeName)];
    std::int64_t row = readInteger(key);
    if (row < 0 || row >= std::int64_t(type.paintMap.size())) return;
    // Stops at the shorter of the two: surplus items are ignored, and cells without an item keep
    // their value.
    for (std::size_t i = 0; i < items.size() && i < type.paintMap[row].size(); ++i)
        type.paintMap[row][i] = readByte(items[i]);
}

void setTunable(PaintRules& rules, std::string_view key, std::string_view item) {
    if (key == "MaxBeachAltitude") {
        rules.maxBeachAltitude = readFloat(item);
    } else if (key == "MaxBeachWidthInCells") {
        rules.maxBeachWidthInCells = clampedInteger(item, 0, 253);
    } else if (key == "HeightRangeForTemperatureDistribution") {
        float range = readFloat(item);
        // Zero, negative, infinite and NaN ranges are refused, leaving the value set before.
        if (std::isfinite(range) && range > 0) rules.heightRangeForTemperatureDistribution = range;
    } else if (key == "CliffAngleMin") {
        rules.cliffAngleMin = readFloat(item);
    } else if (key == "CliffAngleMax") {
        rules.cliffAngleMax = readFloat(item);
    } else if (key == "WaterDepthThresholdForPaint") {
        rules.waterDepthThresholdForPaint = readFloat(item);
    } else if (key == "MaxRoadProximityValue") {
        rules.maxRoadProximityValue = clampedInteger(item, 1, 255);
    }
}

void applyLine(PaintRules& rules, std::string_view section, std::string_view line) {
    // The first "=" divides the line, so any later one belongs to the value.
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    std::string_view key = trim(line.substr(0, equals));
    std::vector<std::string_view> items = splitItems(line.substr(equals + 1));
    if (section == "PaintInfos") {
        setPaintInfo(rules, key, items);
    } else if (section == "TerrainTypeInfos") {
        setTerrainType(rules, key, items);
    } else if (section.starts_with(kPaintMapPrefix)) {
        // What follows the prefix is the terrain type's name, and the line's key is the row
        // number.
        setPaintMapRow(rules, section.substr(kPaintMapPrefix.size()), key, items);
    } else if (section == "NHoodTerrainTunables" && !items.empty()) {
        setTunable(rules, key, items[0]);
    } else if (section == "NHoodTerrainRenderTunables" && !items.empty() && key == "TextureVariantGridSize") {
        rules.textureVariantGridSize = static_cast<std::int32_t>(readInteger(items[0]));
    }
}

} // namespace

PaintRules parsePaintRules(std::string_view text) {
    PaintRules rules;
    // A view into the text, valid for the whole loop. Until the first header it is empty and
    // matches no section, so earlier lines have no effect.
    std::string_view section;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break needs its own case: npos + 1 wraps to 0, and the loop
        // would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The comment is cut before trimming, which then also removes spaces ahead of the ";" and
        // the carriage return of a Windows line end.
        line = trim(line.substr(0, line.find(';')));
        if (line.empty()) continue;
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            // The name isn't trimmed inside the brackets, and without a "]" it runs to the end of
            // the line.
            section = name.substr(0, name.find(']'));
        } else {
            applyLine(rules, section, line);
        }
    }
    return rules;
}

// Straight lines between points, flat beyond both ends, 0 without points. With points (0, 1) and
// (10, 3), distance 4 has slope 0.2 and gives 1.8. The points must be in rising order of distance,
// because nothing sorts them.
double spreadAt(const PaintInfo& info, float distance) {
    const auto& points = info.spread;
    if (points.empty()) return 0.0;
    if (distance <= points.front().first) return points.front().second;
    for (std::size_t next = 1; next < points.size(); ++next) {
        // Picks the first point beyond the distance. The point before it is not beyond, so the two
        // distances differ and the division below has no zero divisor, even where points repeat a
        // distance.
        if (points[next].first <= distance) continue;
        const auto& [fromDistance, fromValue] = points[next - 1];
        float slope = (points[next].second - fromValue) / (points[next].first - fromDistance);
        return double(fromValue) + (double(distance) - double(fromDistance)) * double(slope);
    }
    // Reached at or past the last point, and also past the single point of a one-point curve.
    return points.back().second;
}

} // namespace wrn::nhood
