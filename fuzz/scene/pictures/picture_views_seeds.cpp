/*
 * Builds a rig, a camera and a light as separate resources and joins them, in that order, into the
 * three length-prefixed pieces the picture target splits. The three seeds share one rig and vary
 * the light's kind or the camera's version.
 */
#include "seed_sink.h"
#include "support/rcol_builder.h"
#include "support/scene_install.h"

#include <cmath>

// A rig with light references (one linking the key light), transforms and marks; a camera entry with camera values
// and one without; directional and ambient lights.
namespace {

using namespace wrn::test;

constexpr std::uint32_t kCres = 0xE519C933;
// The target stores the light piece under this type and "key_lght"; the rig's link resolves only
// while both agree.
constexpr std::uint32_t kLightType = 0xC9C81B9B;

std::vector<std::uint8_t> pieces(const std::vector<std::vector<std::uint8_t>>& parts) {
    std::vector<std::uint8_t> bytes;
    for (const std::vector<std::uint8_t>& part : parts) {
        // Low byte first, so a part must stay below 65536 bytes.
        bytes.push_back(static_cast<std::uint8_t>(part.size()));
        bytes.push_back(static_cast<std::uint8_t>(part.size() >> 8));
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

std::vector<std::uint8_t> rig() {
    const float half = std::sqrt(0.5f);
    const wrn::dbpf::ResourceKey light = sceneKey(kLightType, "key_lght");
    // Children are positions in this block list: the root holds the light reference, the group and
    // ZoraMark_12, and the group holds zoramark_03, whose place thus depends on a moved and turned
    // parent. The two marks differ in letter case as well.
    return rcolResource(
        {resourceNodeBlock({.resourceName = "casNeighborhoodPose_cres", .nodeName = "root", .children = {1, 2, 4}}),
         lightRefBlock({.transform = {.name = "key"}}, 0, 0),
         transformBlock({.name = "group", .children = {3}, .position = {10, 0, 0}, .rotation = {0, 0, half, half}}),
         transformBlock({.name = "zoramark_03", .position = {1, 0, 0}}),
         transformBlock({.name = "ZoraMark_12", .position = {0, 5, 0}})},
        {{kCres, 0, 1, 0}, {light.type, light.group, light.instance, 0}});
}

// The version decides whether the camera values count: the seeds use 14 with them and 13 without.
// The rotation has unit length, as 0.5 + 0.5 = 1.
std::vector<std::uint8_t> camera(std::uint32_t version) {
    const float half = std::sqrt(0.5f);
    return rcolResource(
        {resourceNodeBlock({.resourceName = "cam_cres", .nodeName = "root", .children = {1}}),
         viewerRefBlock(
             {.version = version,
              .renderable = {.transform = {.name = "cam", .position = {1, 2, 3}, .rotation = {0, 0, half, half}}},
              .fixed = viewerCamera(0.1f, 40, 0.5f)})});
}

std::vector<std::uint8_t> light(const char* kind) {
    return rcolResource({{0, lightBlock({.kind = kind, .name = "key", .values = {1, 0, 0.5f, 0.25f, 1}})}});
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("directional.bin", pieces({rig(), camera(14), light("cDirectionalLight")}));
    seeds.add("ambient.bin", pieces({rig(), camera(14), light("cAmbientLight")}));
    seeds.add("no-camera-values.bin", pieces({rig(), camera(13), light("cDirectionalLight")}));
}
