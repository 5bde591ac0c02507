#pragma once

#include "app/camera/orbit.h"
#include "render/interface/camera.h"
#include "scene/effects/effect_player.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace app {

// The neighborhood's effects player and the scene pictures of the textures its particles asked for (-1: none
// came of the name).
class HoodEffects {
public:
    std::unique_ptr<wrn::scene::EffectPlayer> player;
    std::map<std::string, std::int32_t> textures;
};

// The directions an effects player faces with a camera: forward, side (forward x up of the world) and up.
struct EffectFacing {
    std::array<float, 3> forward{};
    std::array<float, 3> side{};
    std::array<float, 3> up{};
};
EffectFacing effectFacing(const wrn::render::Camera& camera);

// What the particles are drawn facing and through, for a camera on a window of `width` × `height`.
wrn::scene::ParticleView particleView(const wrn::render::Camera& camera, const EffectFacing& facing, int width,
                                      int height);

// How much of the effects a view shows: everything for the free camera or an orbit without its camera settings,
// else what the orbit's settings give at its distance.
float effectDetail(const Orbit& orbit, bool freeCameraOn);

// Both players' seed: the previous frame's time stamp, odd.
std::uint32_t playerSeed(std::uint64_t lastFrameNs);

// A placed effect's turn of `radians` about the vertical at a world point.
wrn::scene::EmitterPlace turnedPlace(float radians, const std::array<float, 3>& position);

} // namespace app
