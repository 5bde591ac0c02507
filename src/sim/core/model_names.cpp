/*
 * Settles which model name an object is drawn under: createdModelName picks the source, and
 * drawnModelName tidies it and turns the placeholder names into an empty string.
 */
#include "sim/core/model_names.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>

#include "sim/core/object_type.h"

namespace wrn::sim {
namespace {

constexpr std::size_t kGraphicData = 0;
constexpr std::size_t kDrawFlagsData = 34;
constexpr std::int16_t kHiddenFlags = 0x01 | 0x20;
constexpr std::size_t kGraphicWord = 72;
constexpr std::string_view kResourceSuffix = "_cres";

std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::string drawnModelName(std::string name) {
    std::string lower = lowerCased(name);
    // The lowered copy has the same length, so both are cut alike: "Chair_CRES" gives "Chair".
    // Only one suffix goes, and "_cres" alone ends up empty.
    if (lower.ends_with(kResourceSuffix)) {
        lower.resize(lower.size() - kResourceSuffix.size());
        name.resize(name.size() - kResourceSuffix.size());
    }
    if (lower.empty() || lower == "nullmodel" || lower == "nomodel") return {};
    return name;
}

std::string createdModelName(const SimObject& object,
                             const std::function<std::optional<std::string>(unsigned long)>& graphicName) {
    // An own name settles it: "nullmodel" here means no model, with no fallback to the graphic
    // number.
    if (!object.modelName.empty()) return drawnModelName(object.modelName);
    // Read as unsigned, so a stored -1 asks for graphic 65535.
    std::uint16_t graphic = static_cast<std::uint16_t>(object.objectData[kGraphicData]);
    if (graphic == 0) graphic = definitionWord(object.definition, kGraphicWord);
    if (graphic == 0 || !graphicName) return {};
    const std::optional<std::string> name = graphicName(graphic);
    return name ? drawnModelName(*name) : std::string{};
}

bool modelHidden(const SimObject& object) { return (object.objectData[kDrawFlagsData] & kHiddenFlags) != 0; }

} // namespace wrn::sim
