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

} // namespace wrn::scene::objectshadow
