/*
 * Parses the input as an animation, then samples the curves of its channels and morph targets and
 * puts its events to three readers. Sampled values are discarded, so sampling only has to finish
 * without a fault. The effect and sound readers must also give a non-empty name whenever they give
 * a result.
 */
#include "formats/scene/anim.h"

#include "fuzz_target.h"

#include <cmath>
#include <stdexcept>

// Whatever reads samples every curve at its keys and between them, and answers every event query.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    // Only std::runtime_error counts as a refusal; another exception type escapes and stops the
    // run.
    try {
        anim::Animation animation = anim::parse(fuzz::bytesOf(data, size));
        auto sampleAll = [](const std::vector<anim::Channel>& channels) {
            for (const anim::Channel& channel : channels)
                for (const anim::Curve& curve : channel.curves)
                    for (const anim::Key& key : curve.keys) {
                        curve.sample(key.time);
                        curve.sample(key.time + 0.5f);
                        // NaN compares false with every key time, so a search by comparison gets
                        // no order from it.
                        curve.sample(std::nanf(""));
                    }
        };
        sampleAll(animation.channels);
        for (const auto& morph : animation.morphTargets)
            sampleAll(morph.channels);
        for (const anim::Event& event : animation.events) {
            if (auto effect = anim::effectEvent(event))
                fuzz::require(!effect->effectName.empty(), "an effect event without an effect name");
            anim::rurAzirurEventId(event);
            if (auto sound = anim::soundEventName(event))
                fuzz::require(!sound->empty(), "a sound event without a sound name");
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
