#pragma once

#include "formats/scene/anim.h"
#include "scene/model/mesh.h"
#include "scene/posing/layered_posing.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace wrn::scene {

// Eye direction ([0], [1]), then the left and the right eye's stretch.
using EyeValues = std::array<float, 4>;

// An animation's morph channels matched to one caller's mesh, kept across frames. One thread at a time.
struct MorphBindings {
    struct Binding {
        std::uint16_t target = 0;  // morph target of the animation
        std::uint16_t channel = 0; // channel within it
        std::uint8_t morph = 0;    // the mesh morph it drives, at most 254
    };
    struct Entry {
        std::shared_ptr<const anim::Animation> animation{}; // keeps the key's address from standing for another
        std::vector<MorphName> names{};                     // the mesh's morph names the bindings were made for
        std::vector<Binding> bindings{};
    };
    using Key = std::pair<int, const anim::Animation*>; // the caller's key, the animation

    std::map<Key, Entry> entries{};
};

// Each absolute, curved channel of a morph target of kind 7 bound to the first mesh morph of the same names.
std::vector<MorphBindings::Binding> bindMorphs(const Mesh& mesh, const anim::Animation& animation);

// `weights` ends with one per morph name of the mesh; one that no clip drives keeps its value (new ones 0). With a
// cache and a key of 0 or more the bindings are made once per key and animation and again when the names change.
void mixMorphWeights(const Mesh& mesh, std::span<const LayeredClip> clips, std::vector<float>& weights,
                     MorphBindings* cache, int key);
// A value that no clip drives keeps its value.
void mixEyes(std::span<const LayeredClip> clips, EyeValues& eyes);

} // namespace wrn::scene
