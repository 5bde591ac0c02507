/*
 * Writes three animations through the test builder: one made by hand for the library's questions,
 * one sampled and one left at its defaults.
 */
#include "seed_sink.h"
#include "support/anim_builder.h"
#include "support/rig_fixtures.h"

#include <cstdint>
#include <vector>

namespace {

using namespace wrn::test;

// A root turn, a spine channel, two target types and behaviour and sound events, two of them at one time.
AnimSpec turningAnimation() {
    AnimSpec spec;
    spec.length = 1500;
    AnimTargetSpec& target = spec.targets.emplace_back();
    target.type = 1;
    target.name = "skeleton";
    // A ramp from 0 to 90 over the whole length, reused for each axis.
    const AnimCurveSpec curve{.kind = 1, .format = 4, .keys = {{.time = 0, .value = 0}, {.time = 1500, .value = 90}}};
    target.channels.push_back({"root_rot", channelFlags(3), {curve, curve, curve}});
    target.channels.push_back({"spine", channelFlags(3), {curve, curve, curve}});
    // Repeats the first channel's name with one curve instead of three, so a lookup by name meets
    // a duplicate.
    target.channels.push_back({"root_rot", channelFlags(3), {curve}});
    AnimTargetSpec& object = spec.targets.emplace_back();
    object.type = 2;
    object.name = "object";
    // Listed out of time order on purpose: the behaviour events stand at 700 and then 200, while
    // the target demands 200 before 700.
    spec.events = {{.time = 700, .kind = wrn::anim::kRurAzirurEvent, .text = "event=3"},
                   {.time = 200, .kind = wrn::anim::kSoundEvent, .text = "sound_name=step"},
                   {.time = 200, .kind = wrn::anim::kRurAzirurEvent, .text = "event=1"},
                   {.time = 200, .kind = wrn::anim::kSoundEvent, .text = "sound_name=clap"}};
    return spec;
}

} // namespace

// Animations from the project's own writer.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("turning.bin", buildAnimation(turningAnimation()));
    seeds.add("sampled.bin", buildAnimation(sampleAnimation(4, 3, 5, 500)));
    seeds.add("empty.bin", buildAnimation(AnimSpec{}));
}
