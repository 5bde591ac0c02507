#pragma once

#include "formats/nhood/want_trees.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game's wants: every want and fear definition, the want categories, the aspiration levels of every age,
// the influence curve and the want trees, from the install's "wants" packages.
namespace wrn::content {

inline constexpr std::uint32_t kWantDefinitionType = 0xED7D7B4D;
inline constexpr std::uint32_t kWantTreeType = 0x6D814AFE;
inline constexpr std::uint32_t kWantTuningGroup = 0xCDA53B6F;
inline constexpr std::uint32_t kWantTuningInstance = 0x2D7EE26B;

enum class WantArgument : std::uint8_t { None = 0, Zora = 1, Guid = 2, Category = 3, Skill = 4, Career = 5, Badge = 6 };
enum class WantOperator : std::uint8_t {
    None = 0,
    Equals = 1,
    LessThen = 2,
    GreaterThen = 3,
    LessThenOrEquals = 4,
    GreaterThenOrEquals = 5,
};
enum class WantLevel : std::uint8_t { Transitory = 0, Memorable = 1, Power = 2 };

struct WantDefinition {
    std::uint32_t id = 0;
    std::string nodeText;
    WantArgument objectType = WantArgument::None;
    WantOperator integerOperator = WantOperator::None;
    std::int32_t score = 0;
    std::string zoraArrayTree;
    std::int32_t influence = 0;
    std::int32_t integerMultiplier = 1;
    WantLevel level = WantLevel::Transitory;
    std::uint32_t primaryIcon = 0;
    std::uint32_t secondaryIcon = 0;
    std::uint32_t stringSet = 0;
    bool isFear = false;
    std::string checkTree;
    std::string feedbackTree;
    std::uint32_t gameVersionFlags = 1;
    bool eventRequiresZora = false;
    bool eventRequiresObject = false;

    friend bool operator==(const WantDefinition&, const WantDefinition&) = default;
};

struct WantCategory {
    std::uint32_t primaryIcon = 0;
    std::uint32_t secondaryIcon = 0;

    friend bool operator==(const WantCategory&, const WantCategory&) = default;
};

// A piecewise-linear function over points in stored order; empty reads as 0 everywhere.
struct TuningCurve {
    struct Point {
        float x = 0;
        float y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };
    std::vector<Point> points;

    float at(float x) const;
    // Every point's x and y exchanged, in the same order.
    TuningCurve inverse() const;

    friend bool operator==(const TuningCurve&, const TuningCurve&) = default;
};

inline constexpr std::size_t kMaxCurvePoints = 64;

// Age code to the seven thresholds: 0 any other name, 1 severe failure, 2 neutral, 3 bronze, 4 silver, 5 gold,
// 6 perfect.
using AspirationLevels = std::map<std::int32_t, std::array<std::int32_t, 7>>;

struct WantDefinitions {
    std::map<std::uint32_t, WantDefinition> definitions;
    std::map<std::uint32_t, WantCategory> categories;
    std::optional<TuningCurve> influenceCurve;
    AspirationLevels aspirationLevels;
    std::vector<std::string> problems; // in the order met
};

// The largest "wants.package", "wanttuning.package" or "wanttrees.package" of the install inside a folder
// named "wants" (any case).
std::optional<std::filesystem::path> wantsPackage(const std::filesystem::path& install);
std::optional<std::filesystem::path> wantTuningPackage(const std::filesystem::path& install);
std::optional<std::filesystem::path> wantTreesPackage(const std::filesystem::path& install);

// Fills `definitions` and `problems`. Throws the package reader's error when the package can't be opened.
WantDefinitions loadWantDefinitions(const std::filesystem::path& package);

// Light scans of the want tuning text; never fail.
std::map<std::uint32_t, WantCategory> parseWantCategories(std::string_view text);
AspirationLevels parseAspirationLevels(std::string_view text);

// The want tuning text; empty when the package has none or can't be read (that is logged once).
std::string loadWantTuning(const std::filesystem::path& package);
// The points of the text's influence tuning; nothing when any point is malformed.
std::optional<TuningCurve> parseInfluenceCurve(std::string_view text);
// The influence meter's fill, 0 to 100 percent; influence / 75 without a curve.
std::int32_t influenceMeterValue(const TuningCurve* curve, std::int16_t influence);

// The trees with nodes, in index order; none at all when one can't be read (that is logged once).
std::vector<want_trees::Tree> loadWantTrees(const std::filesystem::path& package);

namespace detail {
// An integer as the C library reads it in base 0: blanks, a sign, "0x" hexadecimal, leading-0 octal or decimal,
// anything after the digits ignored.
struct IntegerText {
    bool negative = false;
    std::uint64_t magnitude = 0;
    bool overflowed = false; // past 64 bits; magnitude then holds the largest value
};
std::optional<IntegerText> readInteger(std::string_view text);
} // namespace detail

} // namespace wrn::content
