#include "scene/zora/load_animation.h"

#include "scene/assets/assets.h"

#include <exception>

namespace wrn::scene {

std::optional<anim::Animation> loadAnimation(Assets& assets, const std::string& name) {
    // A package that fails to give the bytes counts as unreadable too: callers are promised no exceptions.
    try {
        const auto bytes = assets.byName(anim::kResourceType, name + "_anim");
        if (!bytes) return std::nullopt;
        return anim::parse(*bytes);
    } catch (const std::exception& error) {
        assets.problems.push_back("animation " + name + ": " + error.what());
        return std::nullopt;
    }
}

} // namespace wrn::scene
