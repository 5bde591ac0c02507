#include "scene/effects/effect_player.h"
#include "formats/effects/effects.h"

#include "fuzz_target.h"

#include <exception>

namespace {

using wrn::fuzz::require;
using namespace wrn::scene;

// Every named effect made, placed and started, then 30 frames with a state and a detail change on the way.
void play(const wrn::effects::File& file) {
    EffectPlayer player(file, 11);
    player.setDetail(4);
    player.setCamera({0, -10, 5}, {0, 1, 0}, {0, 0, 1});
    std::vector<std::shared_ptr<PlayingEffect>> held;
    for (const auto& [name, indices] : file.names) {
        auto effect = player.create(name);
        if (!effect) continue;
        effect->placeIn({.position = {1, 2, 0}}, {.scale = 2});
        effect->start(false);
        held.push_back(std::move(effect));
    }
    for (int frame = 0; frame < 30; ++frame) {
        if (frame == 10) player.wantedState = 0x80801;
        if (frame == 20) player.setDetail(2.5f);
        player.update(1.0f / 30, 1.0f / 30);
        require(player.playing.size() <= EffectPlayer::kMostEffects, "too many effects play");
        std::size_t models = 0;
        player.forEachModel([&](const auto&, const auto&, const auto&) { ++models; });
        static_cast<void>(models);
    }
    for (auto& effect : held)
        effect->stop(true);
}

} // namespace

// The input is an effects description; every effect it names is played.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::effects::File file;
    try {
        file = wrn::effects::parse({data, size});
    } catch (const std::exception&) {
        return 0;
    }
    play(file);
    return 0;
}
