/*
 * Times the two costs of an animation clip: sampling all its curves at a moving time, and parsing
 * it from bytes. Both use a clip built from the same constants, and the building stays outside the
 * timed loops.
 */
#include "formats/scene/anim.h"

#include "support/anim_builder.h"

#include <benchmark/benchmark.h>

// Posing samples every curve of every joint once a frame: 60 joints of 7 curves (rotation and translation) of 30
// keys over 4 seconds, stepped at 30 frames a second. Reported per joint.
namespace {

constexpr int kJoints = 60;
constexpr int kCurvesPerJoint = 7;
constexpr std::uint16_t kLengthMs = 4000;

const wrn::anim::Animation& animation() {
    // Parsed on the first call and then kept; sampleEveryJoint makes that call before its loop.
    static const wrn::anim::Animation parsed = wrn::anim::parse(
        wrn::test::buildAnimation(wrn::test::sampleAnimation(kJoints, kCurvesPerJoint, 30, kLengthMs)));
    return parsed;
}

void sampleEveryJoint(benchmark::State& state) {
    const wrn::anim::Animation& clip = animation();
    float time = 0;
    for (auto _ : state) {
        float sum = 0;
        for (const wrn::anim::Channel& channel : clip.channels)
            for (const wrn::anim::Curve& curve : channel.curves)
                sum += curve.sample(time);
        // Uses the sum, so that the compiler can't drop the sampling.
        benchmark::DoNotOptimize(sum);
        time += 1000.0f / 30;
        // Steps of 33.3 ms pass 4000 ms after about 120 frames, then the clip starts over.
        if (time > kLengthMs) time = 0;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(clip.channels.size()));
    // The inverted rate is seconds per joint: 60,000 joints in 3 ms give 5e-8, which the console
    // prints as 50n.
    state.counters["ns_per_joint"] = benchmark::Counter(static_cast<double>(state.iterations() * clip.channels.size()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(sampleEveryJoint);

void parseAnimation(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes =
        wrn::test::buildAnimation(wrn::test::sampleAnimation(kJoints, kCurvesPerJoint, 30, kLengthMs));
    for (auto _ : state) {
        wrn::anim::Animation parsed = wrn::anim::parse(bytes);
        benchmark::DoNotOptimize(parsed.channels.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(parseAnimation)->Unit(benchmark::kMicrosecond);

} // namespace
