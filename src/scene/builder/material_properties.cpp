/*
 * Turns the text properties of a material definition into numbers, switches and small settings.
 * The parsers work on what property() returns, which is empty text for an absent name, so their
 * callers choose the default. The two settings readers return nothing when a cube or highlight is
 * switched off, too weak or not finite, and readMaps then leaves those fields alone.
 */
#include "scene/builder/material_properties.h"

#include "formats/leading_number.h"
#include "scene/builder/materials.h"
#include "scene/model/transform.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace wrn::scene {
namespace materialprops {

std::string property(const scenegraph::Material& definition, const char* name) {
    const auto found = definition.properties.find(name);
    return found == definition.properties.end() ? std::string{} : found->second;
}

bool isOn(const scenegraph::Material& definition, const char* name) {
    const std::string value = property(definition, name);
    return value == "true" || value == "1";
}

std::vector<float> parseFloats(const std::string& text) {
    std::vector<float> values;
    std::size_t at = 0;
    while (at < text.size()) {
        // The last piece ends where the text ends. Stepping past the comma also ends the loop
        // after a trailing one: for "1,2," the position goes 0, 2, 4, and 4 is the size.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        // A bad piece still takes its place, so later values keep their index: "0.2,x,0.4" gives
        // 0.2, 1, 0.4.
        values.push_back(detail::stofC(std::string_view(text).substr(at, comma - at)).value_or(1.0f));
        at = comma + 1;
    }
    return values;
}

int parseInt(const std::string& text) {
    int value = 0;
    // from_chars takes exactly an optional '-' and digits, and refuses a value that doesn't fit.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{}) return 0;
    // "12px" gives 12 and "5000" gives 1000, but a number too large for an int has already
    // returned 0.
    return std::clamp(value, -1000, 1000);
}

int intProperty(const scenegraph::Material& definition, const char* name) {
    return parseInt(property(definition, name));
}

std::array<float, 4> diffuse(const scenegraph::Material& definition) {
    std::vector<float> values = parseFloats(property(definition, "stdMatDiffCoef"));
    // This also drops a fourth value; readAlpha takes the alpha from other properties.
    values.resize(3, 1.0f);
    return {values[0], values[1], values[2], 1.0f};
}

std::string sixDecimals(float value) {
    // The longest finite float needs a sign, 39 digits, the point and six decimals, 47 characters
    // in all.
    std::array<char, 64> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 6);
    return std::string(text.data(), written.ptr);
}

} // namespace materialprops

namespace {

using materialprops::parseFloats;
using materialprops::property;

// The first three values, padded with `fill`.
std::array<float, 3> threeValues(const std::string& text, float fill) {
    std::vector<float> values = parseFloats(text);
    values.resize(3, fill);
    return {values[0], values[1], values[2]};
}

bool allFinite(const std::array<float, 3>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

float sum(const std::array<float, 3>& values) { return values[0] + values[1] + values[2]; }

} // namespace

std::optional<EnvCubeSettings> envCubeSettings(const scenegraph::Material& definition) {
    const std::string mode = property(definition, "stdMatEnvCubeMode");
    EnvCubeSettings settings{.textureName = property(definition, "stdMatEnvCubeTextureName")};
    if (mode.empty() || mode == "none" || settings.textureName.empty()) return std::nullopt;
    settings.coef = threeValues(property(definition, "stdMatEnvCubeCoef"), 0.0f);
    // The sum alone wouldn't stop a NaN, which is never below 0.003.
    if (!allFinite(settings.coef) || sum(settings.coef) < 0.003f) return std::nullopt;
    // "true" needs its own test because it parses to 0 as a number. Any number other than 0 locks
    // the cube too.
    settings.lockedToCamera = property(definition, "stdMatEnvCubeLockedToCamera") == "true" ||
                              materialprops::intProperty(definition, "stdMatEnvCubeLockedToCamera") != 0;
    return settings;
}

std::optional<SpecularSettings> specularSettings(const scenegraph::Material& definition) {
    const std::vector<float> power = parseFloats(property(definition, "stdMatSpecPower"));
    if (power.empty() || !std::isfinite(power[0]) || !(power[0] > 1.0f)) return std::nullopt;
    const std::array<float, 3> coef = threeValues(property(definition, "stdMatSpecCoef"), 0.0f);
    if (!allFinite(coef) || sum(coef) <= 0.3f) return std::nullopt;
    // Coefficients of 0.2,0.2,0.2 sum to 0.6 and pass, and a power of 50 then becomes 20.
    return SpecularSettings{.coef = coef, .power = power[0] * 0.4f};
}

bool isWallShadowGroup(const std::string& groupName) {
    static constexpr std::array<std::string_view, 5> kNames{"wallshadow", "northwallshadow", "southwallshadow",
                                                            "eastwallshadow", "westwallshadow"};
    // Case doesn't matter, but the whole name has to match.
    const std::string name = lower(groupName);
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

} // namespace wrn::scene
