#include "scene/lighting/object_shadow.h"

#include <algorithm>
#include <array>

namespace wrn::scene::objectshadow {

bool isShadowGroup(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kNames{"groundshadow",    "wallshadow",     "northwallshadow",
                                                            "southwallshadow", "eastwallshadow", "westwallshadow"};
    const auto lowerByte = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view shadow) {
        return shadow.size() == name.size() && std::equal(shadow.begin(), shadow.end(), name.begin(),
                                                          [&](char a, char b) { return a == lowerByte(b); });
    });
}

Kind inForce(Kind kind, const Facts& facts, const Options& options) {
    switch (kind) {
    case 2: {
        if (options.objectShadows) return 2;
        const bool builtIn = facts.objectType >= 8 && facts.objectType <= 12;
        const bool flagsAllow = (facts.flagsA & 6) != 0 && (facts.flagsB & 0x3f) != 0;
        return (builtIn || flagsAllow) && options.guob ? 1 : 4;
    }
    case 0:
    case 1:
        return options.guob ? kind : 4;
    default:
        return kind;
    }
}

} // namespace wrn::scene::objectshadow
