/*
 * Sets up what playClips needs for one walking Zora, with an in-memory map answering the library's
 * look-ups. The constructor fills the actor, the walk poses, the overlays and the inputs that
 * play() passes on. The look-up holds `this` and the inputs hold the address of `poses`, so the
 * object must stay where it was built.
 */
#include "support/walking_clips.h"

#include "scene/assets/open_assets.h"
#include "support/rig_fixtures.h"

namespace wrn::test {

namespace {

// Picked by position: 0 is the idle, 1 the previous animation, 2 to 4 the walk loops, 5 and 6 the
// overlays.
const std::vector<std::string> kNames{"a2o-stand-idle-long",     "a2o-counter-lean-long", "a2o-walk-loop-slow-long",
                                      "a2o-walk-loop-fast-long", "a2o-walk-start-long",   "a2o-wave-overlay-long",
                                      "a2o-look-overlay-long"};

std::unique_ptr<scene::Assets> emptyAssets(SceneInstall& install) {
    install.scenePackage("The Zora 2", "empty.package", {});
    return openAssets(install);
}

} // namespace

WalkingClips::WalkingClips()
    : assets(emptyAssets(install)), library(*assets, [this](const std::string& name) -> std::optional<anim::Animation> {
          const auto found = animations.find(name);
          if (found == animations.end()) return std::nullopt;
          return found->second;
      }) {
    // Filled before the idle is bound below, since a name missing from the map is answered with
    // nothing.
    for (const std::string& name : kNames) {
        anim::Animation& made = animations[name];
        made.name = name;
        made.length = 1000;
    }
    actor.rig = std::make_shared<const scene::Rig>(limbRig());
    actor.idle = library.bound(actor.rig, kNames[0], false);
    sim::PlayingAnimation lean{.name = kNames[1], .startMs = 500, .lengthMs = 2000};
    lean.fadesSet = true;
    lean.fadeInMs = 200;
    lean.fadeOutMs = 200;
    previous = lean;
    for (std::size_t i = 2; i < 5; ++i)
        loops.push_back({.name = kNames[i], .durationMs = 1000});
    // The poses point into `loops`, so it must be full first: a later push_back could move its
    // clips. The three weights add up to 1.
    for (const sim::LocoClip& clip : loops)
        poses.push_back({.clip = &clip, .weight = 1.0f / 3, .phase = 0.25f});
    for (std::size_t i = 5; i < 7; ++i) {
        sim::PlayingOverlay overlay;
        overlay.name = kNames[i];
        overlay.startMs = 600;
        overlay.lengthMs = 800;
        zora.overlays.push_back(overlay);
    }
    inputs.facing = 0.5f;
    inputs.walkPoses = &poses;
    inputs.walkBlend = 0.5f;
    inputs.walkStartHeading = 1;
}

void WalkingClips::play() { app::playClips(actor, zora, std::nullopt, previous, library, inputs); }

} // namespace wrn::test
