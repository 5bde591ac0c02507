#pragma once

#include "support/catalog_package.h"
#include "support/scene_resources.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// The sample household's look: every Zora an adult wearing a body, a face and hair, each in a colour of its own
// skinned to the Zora skeleton (`zora_rig.h`), standing in its idle: the face and hair boxes on the head, the body's
// trunk on the spine and its two legs below it on the root.
namespace wrn::test {

struct SampleZoraPart {
    const char* model;
    std::uint32_t partType; // the outfit lists' part type: 1 hair, 2 face, 8 body
    const char* joint;      // the skeleton's joint the box hangs on
    std::array<float, 3> low;
    std::array<float, 3> high;
    std::array<std::uint8_t, 3> colour;
};
const std::array<SampleZoraPart, 3>& sampleZoraParts();

// The skeleton, the idle and the parts' models with their colours, for a scene package.
SceneResources sampleZoraModels();
// The people's idle table: string 37 of the adults' STR# 129 in the people's group names the idle.
SceneResource sampleIdleTable();
// What each character file adds: its age data wearing the parts with the skeleton among its references, the
// reference list, and the parts' property sets and reference lists in the file's own group.
SceneResources sampleCharacterLook();
// The same for other parts (each a model of sampleZoraModels or of zoraPartModel) and age-data properties.
SceneResources characterLook(std::span<const SampleZoraPart> parts, const TextValues& properties);
// A part's box model skinned to its joint, its one subset wearing the material part.model + "-colour".
SceneResources zoraPartModel(const SampleZoraPart& part, const std::string& subset);

} // namespace wrn::test
