#pragma once

#include "scene/assets/assets.h"

#include <cstdint>
#include <optional>

namespace app {

// The assets' current character, put back however the scope ends: reading a character file or group makes it
// current.
class KeptCharacter {
public:
    explicit KeptCharacter(wrn::scene::Assets& assets)
        : assets(assets), group(assets.characterGroup), sceneGroup(assets.sceneCharacterGroup) {}
    ~KeptCharacter() {
        assets.characterGroup = group;
        assets.sceneCharacterGroup = sceneGroup;
    }
    KeptCharacter(const KeptCharacter&) = delete;
    KeptCharacter& operator=(const KeptCharacter&) = delete;

private:
    wrn::scene::Assets& assets;
    std::optional<std::uint32_t> group;
    std::optional<std::uint32_t> sceneGroup;
};

} // namespace app
