/*
 * Builds a set of callbacks that answer from one shared State and record there what they were
 * asked. A test may change the State after calling parts() and the callbacks will see it. The
 * callbacks that use the State hold their own shared pointer to it, so they keep working after the
 * FakeZoraParts object is gone, and copies of that object share the same State.
 */
#pragma once

#include "scene/lot/zora_parts.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::test {

// Stand-ins for the looks, standing poses, slot bones and actors that placing Zora asks for. Its Zora are one
// skinned box under a rig of the joints named in `jointNames`, whose posed joints are `joints`; every ask is kept.
struct FakeZoraParts {
    struct Build {
        scene::Transform place{};
        int level = 0;
        std::string namePrefix{};
        std::string idle{};
        std::optional<std::uint32_t> characterGroup{}; // the assets' current group while it was built
    };
    struct State {
        std::uint32_t age = 4;
        std::uint32_t species = 1;
        std::vector<std::string> jointNames{"root", "spine", "hand"};
        std::vector<scene::Transform> joints{};
        // The last entry names a joint that the default jointNames lacks, which covers a slot
        // whose bone isn't in the rig.
        std::vector<std::string> slotBones{"", "hand", "nojoint"};
        std::vector<std::string> targetBones{"spine", ""};
        bool noRig = false;
        bool throws = false;
        std::vector<Build> builds{};
        std::vector<std::filesystem::path> looks{};
    };

    std::shared_ptr<State> state = std::make_shared<State>();

    scene::lotscene::ZoraParts parts() const {
        scene::lotscene::ZoraParts made;
        // A local copy of the pointer, because capturing the member directly would capture `this`
        // and tie the callbacks to this object's lifetime.
        auto s = state;
        made.look = [s](scene::Assets&, const std::filesystem::path& file) {
            s->looks.push_back(file);
            scene::ZoraLook look;
            look.age = s->age;
            look.species = s->species;
            return look;
        };
        made.idle = [](scene::Assets&, unsigned age, unsigned species) {
            return "idle" + std::to_string(age) + "_" + std::to_string(species);
        };
        made.standingPose = [](scene::Assets&, unsigned age, unsigned species) {
            return "stand" + std::to_string(age) + "_" + std::to_string(species);
        };
        made.slotBones = [s](scene::Assets&, const std::filesystem::path&, bool targetSlots) {
            return targetSlots ? s->targetBones : s->slotBones;
        };
        made.slotBone = [s](scene::Assets&, const std::filesystem::path&, std::size_t slot) {
            // A slot past the end of the list answers with an empty name instead of reading out of
            // range.
            return slot < s->slotBones.size() ? s->slotBones[slot] : std::string();
        };
        made.build = [s](scene::SceneBuilder& builder, scene::RigLibrary&, const scene::ZoraLook&,
                         const scene::Transform& place, int level, const std::string& prefix, const std::string& idle,
                         std::vector<scene::Transform>& joints) {
            // Recorded before the throw below, so a build that fails is counted too.
            s->builds.push_back({place, level, prefix, idle, builder.assets.characterGroup});
            if (s->throws) throw std::runtime_error("fake zora: no body");
            scene::Actor actor;
            actor.world = place;
            // Without a rig, the actor's rig stays unset and the caller's joints are left as they
            // were.
            if (!s->noRig) {
                auto rig = std::make_shared<scene::Rig>();
                for (const std::string& name : s->jointNames)
                    rig->nodes.push_back({.name = name});
                actor.rig = rig;
                joints = s->joints;
            }
            scene::Primitive body;
            body.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
            body.indices = {0, 1, 2};
            // Four entries per vertex for three vertices. Just the first entry of each has weight,
            // so the triangle follows bone index 0 alone.
            body.boneIndices = {0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255};
            body.boneWeights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
            const int mesh = builder.addMesh(prefix + "_body", {{0, body}});
            builder.place(mesh, prefix + "_body", place, scene::Part::kObject, level);
            // Takes the index of the last instance in the scene, so it must come straight after
            // the place call.
            actor.skinned.push_back({.instance = builder.scene.instances.size() - 1, .nodes = {0}});
            return actor;
        };
        return made;
    }
};

} // namespace wrn::test
