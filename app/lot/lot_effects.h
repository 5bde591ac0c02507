#pragma once

#include "content/settings/cameras.h"
#include "formats/picture/pixels.h"
#include "scene/effects/effect_player.h"
#include "scene/effects/object_effects.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace app {

// The played lot's effects: the install's effects files (kept from lot to lot), the lot's player with the object
// effects over it, its sky, the simulation clock it last played to, and the pictures its effects show.
class LotEffects {
public:
    // Pictures made for effects in one visit at most; behaviour code may name a new one every tick.
    static constexpr std::size_t kMostPictures = 256;

    explicit LotEffects(const std::filesystem::path& install) : files(install) {}

    wrn::content::EffectsFiles files;
    std::unique_ptr<wrn::scene::EffectPlayer> player;
    std::unique_ptr<wrn::scene::ObjectEffects> objects; // over `player`
    std::shared_ptr<wrn::scene::PlayingEffect> sky;
    double clock = 0; // seconds of simulation time
    // Lot scene image by picture name; -1 while asked for but not made.
    std::map<std::string, std::int32_t> pictures;
    // Pictures that wait for a Zora's portrait: the Zora and the balloon it goes into (none: the plain portrait).
    std::map<std::string, std::pair<std::int16_t, std::optional<wrn::tga::Pixels>>> waitingPortraits;
    std::size_t picturesMade = 0;
    bool tooManyPicturesSaid = false;
};

// The lot's effect state word for the time of day of its lighting state; none shown: the day's.
std::uint32_t lotEffectState(std::optional<std::string_view> lightingState);

} // namespace app
