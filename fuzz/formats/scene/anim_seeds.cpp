/*
 * Builds two animations: a hand-made one that packs the rarer features together, and a sample
 * skeleton from the test support code. The hand-made one is put together as a bone target and a
 * morph target, which join the spec only once they are filled, because the spec takes copies.
 */
#include "seed_sink.h"
#include "support/anim_builder.h"

// Every curve kind and key format, IK chains, morph targets, events and an old header version.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace wrn::test;
    AnimSpec spec;
    spec.version = 0;
    spec.constBlockVersion = 6;
    spec.rawCode = 480;
    AnimTargetSpec bones;
    bones.type = 1;
    bones.name = "bones";
    // Three kinds times four formats give twelve channels, each with one two-key curve, and all
    // named "joint".
    for (std::uint8_t kind = 0; kind < 3; ++kind)
        for (std::uint8_t format : {0, 1, 3, 4}) {
            AnimCurveSpec curve{kind, format, {{0, 1.0f, -5, 0x7C01, 0x8401}, {40, 2.0f, 300, 0x0401, 0x7C00}}};
            bones.channels.push_back({"joint", 0x00400000, {curve}});
        }
    wrn::anim::IkChain chain;
    chain.values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    chain.targets.push_back({1, {1, 2, 3, 4, 5, 6}});
    bones.chains.push_back(chain);
    AnimTargetSpec morph{9, "face", {{"smile", 0, {AnimCurveSpec{1, 4, {{0, 0.5f}}}}}}, {}};
    spec.targets = {bones, morph};
    spec.events = {{10, wrn::anim::kEffectEvent, "effectName=sparkle boneName=R_hand op=start"},
                   {20, wrn::anim::kRurAzirurEvent, "event=42;x"},
                   {30, wrn::anim::kSoundEvent, "sound_name=creak"}};
    seeds.add("mixed.anim", buildAnimation(spec));
    seeds.add("skeleton.anim", buildAnimation(sampleAnimation(4, 3, 4, 500)));
}
