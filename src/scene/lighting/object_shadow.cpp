/*
 * Picks an object's shadow kind in two steps: requested ranks the facts about the object, and
 * inForce fits that kind to the options.
 */
#include "scene/lighting/object_shadow.h"

#include <algorithm>
#include <array>

namespace wrn::scene::objectshadow {

// Letter case is ignored for ASCII only. The names are stored in lower case, so only the input is
// lowered, and the size test keeps std::equal from reading past its end.
bool isShadowGroup(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kNames{"groundshadow",    "wallshadow",     "northwallshadow",
                                                            "southwallshadow", "eastwallshadow", "westwallshadow"};
    const auto lowerByte = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view shadow) {
        return shadow.size() == name.size() && std::equal(shadow.begin(), shadow.end(), name.begin(),
                                                          [&](char a, char b) { return a == lowerByte(b); });
    });
}

namespace {

bool builtIn(const Facts& facts) { return facts.objectType >= 8 && facts.objectType <= 12; }
bool flagsAllow(const Facts& facts) { return (facts.flagsA & 6) != 0 && (facts.flagsB & 0x3f) != 0; }

} // namespace

Kind requested(const Facts& facts) {
    // The order of the tests decides: mode 1 beats everything, and mode 3 counts only when
    // flagsAllow is false.
    if (facts.shadowMode == 1) return 0;
    if (builtIn(facts)) return facts.hasShadowGroups ? 1 : 0;
    if (!facts.hasModel) return 0;
    if (facts.shadowMode == 2 || flagsAllow(facts)) return 1;
    if (facts.shadowMode == 3) return 3;
    return 2;
}

Kind inForce(Kind kind, const Facts& facts, const Options& options) {
    switch (kind) {
    case 2: {
        // Without objectShadows, kind 2 turns into 1 or 4, never 0.
        if (options.objectShadows) return 2;
        return (builtIn(facts) || flagsAllow(facts)) && options.guob ? 1 : 4;
    }
    case 0:
    case 1:
        return options.guob ? kind : 4;
    default:
        return kind;
    }
}

} // namespace wrn::scene::objectshadow
