/*
 * Reads the want tuning text and the want trees out of packages, and turns the text into
 * categories, aspiration thresholds and the influence curve. loadWantTuning supplies the text; the
 * three parsers take it independently of one another and scan for the tags they know instead of
 * building an XML document. Tags they can't use are skipped, while a malformed curve is given up
 * as a whole. The curve then goes to influenceMeterValue, which also works without one. Both
 * loaders turn a standard exception into a logged warning and an empty result.
 */
#include "content/wants/wants.h"

#include "diag/log.h"
#include "formats/leading_number.h"
#include "formats/package/dbpf_package.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace wrn::content {

namespace {

namespace fs = std::filesystem;

// A longer value counts as no number: as an id it drops the category, as an icon it reads as 0.
constexpr std::size_t kMaxCategoryNumberLength = 16;
// Also the score of a threshold tag that has no score attribute.
constexpr std::int32_t kLowestThreshold = -327680;
constexpr std::int32_t kHighestThreshold = 327670;

struct AgeName {
    std::string_view name;
    std::int32_t code;
};

// Names must match exactly, case included. The codes become the keys of AspirationLevels.
constexpr std::array<AgeName, 6> kAges{{
    {"Baby", 13},
    {"Toddler", 2},
    {"Child", 1},
    {"Teen", 3},
    {"Adult", 0},
    {"Elder", 4},
}};

// A name's position here is its slot in an age's threshold array. Slot 0 takes the names not
// listed, so its empty string is never compared.
constexpr std::array<std::string_view, 7> kThresholdNames{
    "", "severe failure", "neutral", "bronze", "silver", "gold", "perfect",
};

// The value after the first `name="` in the tag, up to the next quote; nothing without the closing quote.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    std::string search = std::string(name) + "=\"";
    std::size_t at = tag.find(search);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t start = at + search.size();
    std::size_t end = tag.find('"', start);
    if (end == std::string_view::npos) return std::nullopt;
    return tag.substr(start, end - start);
}

std::optional<std::uint32_t> categoryNumber(std::string_view tag, std::string_view name) {
    std::optional<std::string_view> value = attribute(tag, name);
    if (!value || value->size() > kMaxCategoryNumberLength) return std::nullopt;
    std::optional<detail::IntegerText> number = detail::readInteger(*value);
    if (!number) return std::nullopt;
    // Negative numbers wrap and the cast keeps the low 32 bits: "-1" becomes 0xFFFFFFFF and
    // "0x100000005" becomes 5.
    std::uint64_t bits = number->overflowed ? std::numeric_limits<std::uint64_t>::max()
                         : number->negative ? 0 - number->magnitude
                                            : number->magnitude;
    return static_cast<std::uint32_t>(bits);
}

// strtoll in base 0 (no number reads as 0, beyond 64 bits saturates), clamped to the thresholds' range.
std::int32_t thresholdScore(std::string_view tag) {
    std::string_view search = "score=\"";
    std::size_t at = tag.find(search);
    if (at == std::string_view::npos) return kLowestThreshold;
    std::string_view value = tag.substr(at + search.size());
    // Without a closing quote the rest of the tag is the value, whereas attribute() would give
    // nothing.
    value = value.substr(0, value.find('"'));
    std::optional<detail::IntegerText> number = detail::readInteger(value);
    if (!number) return 0;
    std::int64_t score = 0;
    // The magnitude is compared before the cast, because a larger one doesn't fit a signed 64-bit
    // value. An overflowed number holds the largest magnitude and so saturates here too.
    if (number->negative)
        score = number->magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max())
                    ? std::numeric_limits<std::int64_t>::min()
                    : -static_cast<std::int64_t>(number->magnitude);
    else
        score = number->magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max())
                    ? std::numeric_limits<std::int64_t>::max()
                    : static_cast<std::int64_t>(number->magnitude);
    // Clamping comes before narrowing, so "400000" becomes 327670 instead of wrapping.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(score, kLowestThreshold, kHighestThreshold));
}

// A missing name equals no entry, so it lands in slot 0 like an unknown one.
std::size_t thresholdIndex(std::optional<std::string_view> name) {
    for (std::size_t index = 1; index < kThresholdNames.size(); ++index)
        if (name == kThresholdNames[index]) return index;
    return 0;
}

// Every threshold above the one before it, by one at least.
void makeIncreasing(std::array<std::int32_t, 7>& thresholds) {
    // Going upwards compares each value with its already corrected neighbour, so one pass is
    // enough: 0, -5, 0, 10, 10, 10, 50 becomes 0, 1, 2, 10, 11, 12, 50. The clamp in
    // thresholdScore leaves room for the added ones, so the sum can't overflow.
    for (std::size_t index = 1; index < thresholds.size(); ++index)
        if (thresholds[index] <= thresholds[index - 1]) thresholds[index] = thresholds[index - 1] + 1;
}

// A whole number under the leading-number rules, nothing left over.
std::optional<float> wholeNumber(std::string_view text) {
    std::size_t used = 0;
    std::optional<float> value = wrn::detail::parseLeading<float>(text, &used);
    if (!value || used != text.size()) return std::nullopt;
    return value;
}

} // namespace

std::map<std::uint32_t, WantCategory> parseWantCategories(std::string_view text) {
    std::map<std::uint32_t, WantCategory> categories;
    // The blank in the search text keeps longer tag names that begin with "category" from
    // matching.
    for (std::size_t at = text.find("<category "); at != std::string_view::npos; at = text.find("<category ", at + 1)) {
        std::size_t end = text.find('>', at);
        if (end == std::string_view::npos) break;
        std::string_view tag = text.substr(at, end - at);
        std::optional<std::uint32_t> id = categoryNumber(tag, "id");
        if (!id) continue;
        // A repeated id replaces the earlier category as a whole; icons aren't merged.
        categories[*id] = {categoryNumber(tag, "primaryIcon").value_or(0),
                           categoryNumber(tag, "secondaryIcon").value_or(0)};
    }
    return categories;
}

AspirationLevels parseAspirationLevels(std::string_view text) {
    AspirationLevels levels;
    std::size_t start = text.find("<levels>");
    std::size_t end = text.find("</levels>");
    // Without both markers in the right order there are no levels at all.
    if (start == std::string_view::npos || end == std::string_view::npos || end < start) return levels;
    std::string_view region = text.substr(start, end - start);
    // The age whose thresholds are being read, or null outside a known age. It may point into the
    // map because std::map doesn't move its values when others are inserted.
    std::array<std::int32_t, 7>* current = nullptr;
    for (std::size_t open = region.find('<'); open != std::string_view::npos; open = region.find('<', open + 1)) {
        std::size_t close = region.find('>', open);
        if (close == std::string_view::npos) break;
        std::string_view tag = region.substr(open, close - open);
        if (tag.starts_with("<age ")) {
            std::optional<std::string_view> name = attribute(tag, "name");
            auto age = std::find_if(kAges.begin(), kAges.end(), [&](const AgeName& row) { return name == row.name; });
            // A new age starts with seven zeros; a repeated one goes on with its earlier values.
            // An unknown age sets null, so its thresholds don't end up in the age before it.
            current = age == kAges.end() ? nullptr : &levels[age->code];
        } else if (tag.starts_with("<threshold ") && current) {
            (*current)[thresholdIndex(attribute(tag, "name"))] = thresholdScore(tag);
        } else if (tag.starts_with("</age") && current) {
            // Waits for the closing tag because thresholds may come in any order. Slots not given
            // are still 0 and get raised here: with neutral 5 alone, the result is 0, 1, 5, 6, 7,
            // 8, 9.
            makeIncreasing(*current);
        }
    }
    return levels;
}

float TuningCurve::at(float x) const {
    if (points.empty()) return 0;
    std::optional<std::size_t> below;
    // Searches from the back for the last stored point left of x, which also settles the choice
    // when the points aren't sorted.
    for (std::size_t index = points.size(); index-- > 0;) {
        if (points[index].x < x) {
            below = index;
            break;
        }
    }
    // There is no extrapolation: left of the points the first y holds, and past the last point the
    // last y does.
    if (!below) return points.front().y;
    if (*below + 1 == points.size()) return points.back().y;
    const Point& from = points[*below];
    const Point& to = points[*below + 1];
    // The next point isn't left of x, or the search would have stopped there, so with ordinary
    // numbers the divisor is above zero. Between (0;0) and (10;100), x = 4 gives about 40.
    float reciprocal = 1.0f / (to.x - from.x);
    double value = (double(x) - double(from.x)) * double(reciprocal) * (double(to.y) - double(from.y)) + double(from.y);
    return static_cast<float>(value);
}

TuningCurve TuningCurve::inverse() const {
    TuningCurve swapped;
    for (const Point& point : points)
        swapped.points.push_back({point.y, point.x});
    return swapped;
}

std::optional<TuningCurve> parseInfluenceCurve(std::string_view text) {
    std::size_t element = text.find("<influenceTuning");
    if (element == std::string_view::npos) return std::nullopt;
    // The curve is the first quoted value after the element's name, whatever its attribute is
    // called.
    std::size_t quote = text.find('"', element);
    if (quote == std::string_view::npos) return std::nullopt;
    std::size_t endQuote = text.find('"', quote + 1);
    if (endQuote == std::string_view::npos || endQuote == quote + 1) return std::nullopt;
    std::string_view value = text.substr(quote + 1, endQuote - quote - 1);

    TuningCurve curve;
    // Expects pairs such as "(0;0)(10;1)", which gives two points; text between the pairs is
    // ignored.
    for (std::size_t open = value.find('('); open != std::string_view::npos; open = value.find('(', open + 1)) {
        // Checked before adding, so a 65th pair discards the whole curve instead of cutting it
        // short.
        if (curve.points.size() == kMaxCurvePoints) return std::nullopt;
        std::size_t semicolon = value.find(';', open);
        std::size_t close = value.find(')', open);
        // A pair must have its semicolon before its bracket closes: in "(1)(2;3)" the first pair
        // would otherwise borrow the second one's.
        if (semicolon == std::string_view::npos || close == std::string_view::npos || close < semicolon)
            return std::nullopt;
        std::optional<float> x = wholeNumber(value.substr(open + 1, semicolon - open - 1));
        std::optional<float> y = wholeNumber(value.substr(semicolon + 1, close - semicolon - 1));
        if (!x || !y) return std::nullopt;
        curve.points.push_back({*x, *y});
    }
    if (curve.points.empty()) return std::nullopt;
    return curve;
}

// A curve's y of 5 means full, so 2.5 gives 50. Without a curve an influence of 30 gives 40.
std::int32_t influenceMeterValue(const TuningCurve* curve, std::int16_t influence) {
    double fill = curve ? double(curve->at(static_cast<float>(influence))) * double(0.2f)
                        : double(influence) * double(1.0f / 75.0f);
    // A curve of "nan" points gives no number, which no percentage stands for.
    if (std::isnan(fill) || fill < 0) return 0;
    // The cap comes before the conversion, so huge or infinite values give 100; fractions of a
    // percent are cut off.
    return static_cast<std::int32_t>(std::min(fill, 1.0) * 100);
}

std::string loadWantTuning(const fs::path& path) {
    try {
        dbpf::Package package(path);
        for (const dbpf::IndexEntry& entry : package.entries) {
            // Type, group and instance must all match, and the first such entry is the one
            // returned.
            if (entry.key.type != 0 || entry.key.group != kWantTuningGroup || entry.key.instance != kWantTuningInstance)
                continue;
            std::vector<std::uint8_t> bytes = package.read(entry);
            return std::string(bytes.begin(), bytes.end());
        }
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("wants: the tuning file can't be read and is left out: ") + error.what());
    }
    return {};
}

std::vector<want_trees::Tree> loadWantTrees(const fs::path& path) {
    std::vector<want_trees::Tree> trees;
    try {
        dbpf::Package package(path);
        for (const dbpf::IndexEntry& entry : package.entries) {
            if (entry.key.type != kWantTreeType) continue;
            std::vector<std::uint8_t> bytes = package.read(entry);
            want_trees::Tree tree = want_trees::parse({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
            if (!tree.nodes.empty()) trees.push_back(std::move(tree));
        }
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("wants: the want trees can't be read and are left out: ") + error.what());
        // Drops the trees read before the failure too, so the caller never works with a partial
        // set.
        trees.clear();
    }
    return trees;
}

} // namespace wrn::content
