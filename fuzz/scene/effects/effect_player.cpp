#include "scene/effects/effect_player.h"
#include "formats/effects/effects.h"
#include "scene/effects/effect_models.h"
#include "scene/nhood/painted_terrain.h"

#include "fuzz_target.h"

#include <exception>

namespace {

using wrn::fuzz::require;
using namespace wrn::scene;

// Instances numbered in order for every model each named effect may show, as reserving would make them.
EffectModels countedModels(const wrn::effects::File& file, std::size_t& reserved) {
    EffectModels models;
    for (const auto& [name, indices] : file.names)
        for (const auto& [model, count] : modelCounts(file, name)) {
            require(count <= 64, "a model counted past 64");
            auto& entry = models.instances[wrn::effects::lower(model)];
            for (std::uint32_t i = 0; i < count && entry.size() < EffectModels::kMostInstances; ++i, ++reserved)
                entry.push_back(reserved);
        }
    return models;
}

// A sloping 4 x 4 ground with water at 0.5, for metaparticles to meet.
EffectTerrain smallTerrain() {
    PaintedTerrain painted{.width = 5, .height = 5, .cellSize = 1, .waterLevel = 0.5f};
    for (int i = 0; i < 25; ++i) {
        painted.heights.push_back(static_cast<float>(i % 5) * 0.25f);
        painted.normals.insert(painted.normals.end(), {-0.24f, 0, 0.97f});
    }
    return effectTerrain(painted);
}

// Every named effect made, placed and started over the small ground, then 30 frames with a state and a detail
// change on the way, each frame's models placed on the instances their counts reserve.
void play(const wrn::effects::File& file) {
    const EffectTerrain terrain = smallTerrain();
    std::size_t reserved = 0;
    const EffectModels models = countedModels(file, reserved);
    std::vector<EffectModels::Placed> placed;
    EffectPlayer player(file, 11);
    player.setDetail(4);
    player.setCamera({0, -10, 5}, {0, 1, 0}, {0, 0, 1});
    player.conditions.terrain = &terrain;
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
        models.place(&player, placed);
        require(placed.size() == reserved, "placing lost or added a reserved instance");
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
