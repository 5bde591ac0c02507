/*
 * Decides which shadow an object gets in three steps, each taking the kind the one before gave:
 * requested reads the object's facts, resolved adjusts for indoors or outdoors, and inForce
 * applies the player's options. Two helpers recognise shadow groups by name and find a point's
 * quarter of a tile.
 */
#include "scene/shadows/object_shadow_kinds.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wrn::scene::objectshadow {

bool isShadowGroup(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kNames{"groundshadow",    "wallshadow",     "northwallshadow",
                                                            "southwallshadow", "eastwallshadow", "westwallshadow"};
    // Only the name passed in is folded, so the entries of kNames must stay in lower case.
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
    if (facts.shadowMode == 1) return 0;
    if (builtIn(facts)) return facts.hasShadowGroups ? 1 : 0;
    if (!facts.hasModel) return 0;
    if (facts.shadowMode == 2 || flagsAllow(facts)) return 1;
    if (facts.shadowMode == 3) return 3;
    return 2;
}

Kind resolved(Kind kind, bool outdoors, const Facts& facts) {
    if (kind == 1) return outdoors && !builtIn(facts) && !flagsAllow(facts) ? 4 : 1;
    if (kind == 2) return outdoors ? 2 : 1;
    return kind;
}

Kind inForce(Kind kind, const Facts& facts, const Options& options) {
    switch (kind) {
    case 2: {
        if (options.objectShadows) return 2;
        // With pictures off, the model's own geometry steps in only for built-in types or allowing
        // flags.
        return (builtIn(facts) || flagsAllow(facts)) && options.guob ? 1 : 4;
    }
    case 0:
    case 1:
        return options.guob ? kind : 4;
    default:
        return kind;
    }
}

int quarterOf(float x, float y) {
    const float dx = x - 0.5f;
    const float dy = y - 0.5f;
    // The >= sends ties to the x side: the centre (0.5, 0.5) gives dx = dy = 0 and so quarter 2.
    if (std::fabs(dx) >= std::fabs(dy)) return dx < 0 ? 0 : 2;
    return dy < 0 ? 1 : 3;
}

} // namespace wrn::scene::objectshadow
