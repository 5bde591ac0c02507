#pragma once

#include "scene/actors/zora_actors.h"
#include "scene/builder/scene_builder.h"
#include "scene/model/actor.h"
#include "scene/model/transform.h"
#include "scene/zora/zora_look.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wrn::scene::lotscene {

// What placing Zora takes from the looks, poses, slot bones and actors, which land on their own: the stage reaches
// them only through here, so tests can hand in a small stand-in.
struct ZoraParts {
    using Path = std::filesystem::path;

    std::function<ZoraLook(Assets&, const Path& characterFile)> look{};
    std::function<std::string(Assets&, unsigned age, unsigned species)> idle{};
    std::function<std::string(Assets&, unsigned age, unsigned species)> standingPose{};
    std::function<std::vector<std::string>(Assets&, const Path& characterFile, bool targetSlots)> slotBones{};
    std::function<std::string(Assets&, const Path& characterFile, std::size_t slot)> slotBone{};
    std::function<Actor(SceneBuilder&, RigLibrary&, const ZoraLook&, const Transform& place, int level,
                        const std::string& namePrefix, const std::string& idle, std::vector<Transform>& joints)>
        build{};
};

// The landed functions: `zoraLook` without an outfit category, `standingIdle`, `standingPose`, `zoraSlotBones`,
// `zoraSlotBone` and `buildZora` with its landed services.
ZoraParts landedZoraParts();

} // namespace wrn::scene::lotscene
