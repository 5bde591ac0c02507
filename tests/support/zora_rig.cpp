/*
 * Builds the skeleton description and the idle animation's bytes in memory. The two meet by joint
 * name: the idle's channels address "spine", which the skeleton has to contain.
 */
#include "support/zora_rig.h"

#include "support/anim_builder.h"

#include <string>

namespace wrn::test {

RigSpec zoraSkeleton() {
    // Parents are given by position in this list, so 2 means the spine; moving a joint would
    // rehang the others.
    return {
        .joints = {{.name = "root"},
                   {.name = "root_trans", .parent = 0},
                   {.name = "spine", .parent = 1, .place = {0, 0, 1}, .boneData = true, .stretchAxis = 2},
                   {.name = "head", .parent = 2, .place = {0, 0, 0.5f}},
                   {.name = "l_upperarm", .parent = 2, .place = {0.3f, 0.5f, 0}, .boneData = true, .stretchAxis = 3},
                   {.name = "r_upperarm", .parent = 2, .place = {-0.3f, 0.5f, 0}, .boneData = true, .stretchAxis = 3}},
        .name = "skel"};
}

std::vector<std::uint8_t> idleBytes() {
    AnimCurveSpec still{.keys = {{.time = 0, .value = 0}}};
    AnimCurveSpec swaying{.keys = {{.time = 0, .value = 20}, {.time = 1000, .value = -20}}};
    AnimSpec spec;
    spec.name = std::string(kZoraIdle) + "_anim";
    spec.headerName = kZoraIdle;
    AnimTargetSpec& target = spec.targets.emplace_back();
    target.type = 1;
    target.name = "skeleton";
    target.channels.push_back({"spine", channelFlags(3), {still, swaying, still}});
    // Holds the spine's third coordinate at 1, the same as its place {0, 0, 1} in zoraSkeleton.
    AnimCurveSpec up{.keys = {{.time = 0, .value = 1}}};
    target.channels.push_back({"spine", channelFlags(4), {still, still, up}});
    return buildAnimation(spec);
}

} // namespace wrn::test
