#pragma once

#include "app/live_lot/zora_clips.h"
#include "scene/assets/assets.h"
#include "support/scene_install.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wrn::test {

// A walking Zora's clip inputs over an in-memory animation library: the idle, a timed previous animation, three
// walk poses and two overlays, every name longer than a short string holds, on the limb rig.
class WalkingClips {
public:
    WalkingClips();

    // playClips of the walking Zora as posing calls it.
    void play();

    SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::map<std::string, anim::Animation> animations;
    scene::AnimationLibrary library;
    scene::Actor actor;
    sim::SimObject zora;
    std::optional<sim::PlayingAnimation> previous;
    std::vector<sim::LocoClip> loops;
    std::vector<sim::WalkPose> poses;
    app::ClipInputs inputs;
};

} // namespace wrn::test
