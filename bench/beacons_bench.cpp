/*
 * Measures NeighborhoodBeacons::place against the same arithmetic written out by hand. Both
 * benchmarks read one shared set of parts and advance a clock by a sixtieth of a second per
 * iteration, so the parts move through their lives as they would on screen. Each clears and
 * refills one reserved list, which keeps its growth out of the timing.
 */
#include "scene/nhood/neighborhood_beacons.h"

#include "support/allocation_watch.h"
#include "support/beacon_parts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

// One frame's placing of 100 beacon parts (half models, half pictures), beside a plain loop over the same parts
// that samples the same curves by hand and fills the same matrices, both into output lists with room. The first
// reports the allocations of its warm calls.
namespace {

using wrn::scene::NeighborhoodBeacons;
using wrn::scene::Transform;
using Placements = std::vector<std::pair<unsigned long, Transform>>;

constexpr std::array<float, 3> kRight{0.6f, 0.8f, 0};
constexpr std::array<float, 3> kUp{0, 0, 1};
// The three axes are of unit length and at right angles, and the plain loop relies on that to
// build its matrices.
constexpr std::array<float, 3> kBack{0.8f, -0.6f, 0}; // right x up

const NeighborhoodBeacons& parts() {
    static const NeighborhoodBeacons made = wrn::test::hundredBeaconParts();
    return made;
}

void BM_PlaceBeacons(benchmark::State& state) {
    const NeighborhoodBeacons& beacons = parts();
    Placements out;
    out.reserve(beacons.parts.size());
    namespace watch = wrn::test::allocation;
    // Adds up the requests of all calls but the first, which may still have to set up things that
    // later calls reuse. The counter shows this total, not an average per call.
    std::size_t allocated = 0;
    double seconds = 0;
    bool warm = false;
    watch::start();
    for (auto _ : state) {
        const std::size_t requests = watch::requests.load();
        out.clear();
        beacons.place(seconds, kRight, kUp, out);
        benchmark::DoNotOptimize(out.data());
        if (warm) allocated += watch::requests.load() - requests;
        warm = true;
        seconds += 1.0 / 60;
    }
    watch::stop();
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocated));
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(beacons.parts.size()));
}
BENCHMARK(BM_PlaceBeacons);

// Reads evenly spaced samples with linear interpolation, for x from 0 to 1. With five samples, x =
// 0.3 gives position 1.2, so the result is sample 1 plus 0.2 of the step to sample 2. At x = 1
// both indices are held at the last sample. The list must not be empty, since size() - 1 would
// wrap.
float plainAt(const std::vector<float>& samples, float x) {
    const float position = static_cast<float>(samples.size() - 1) * x;
    const std::size_t index = std::min(static_cast<std::size_t>(position), samples.size() - 1);
    const float next = samples[std::min(index + 1, samples.size() - 1)];
    return samples[index] + (position - static_cast<float>(index)) * (next - samples[index]);
}

// The same work without the beacons' code: time, three or four samples, a turn and one matrix per part.
void BM_PlainPlacing(benchmark::State& state) {
    const NeighborhoodBeacons& beacons = parts();
    Placements out;
    out.reserve(beacons.parts.size());
    double seconds = 0;
    for (auto _ : state) {
        out.clear();
        for (const NeighborhoodBeacons::Part& part : beacons.parts) {
            const wrn::effects::ParticleBlock& b = beacons.blocks[part.block];
            // With bit 0 set the part repeats every cycleLength and can rest between lives: a
            // cycle of 3 and a life of 2 hide it from 2 to 3. With the bit clear it repeats every
            // lifeMin and has no rest.
            const double t = std::fmod(b.startDelayMin + seconds, (b.flags & 1) ? b.cycleLength : b.lifeMin);
            Transform placed;
            // Written as a negated comparison so that a NaN, which fmod gives for a length of
            // zero, also counts as hidden. fmod keeps the sign of its first argument, hence the
            // test for negative times.
            if (!(t < b.lifeMin) || t < 0) {
                // A hidden part still gets an entry, with a matrix of zeros, so the list has one
                // placement per part in every frame.
                placed.m.fill(0);
                out.emplace_back(part.instance, placed);
                continue;
            }
            const float age = static_cast<float>(t / b.lifeMin);
            const float k = plainAt(b.sizeCurve.values, age) * part.scale;
            // The angle is in whole turns and becomes radians below: 0.25 gives c = 0 and n = 1.
            const float r = plainAt(b.spinCurve.values, age) * b.spinMin + b.rotation;
            const float c = std::cos(r * 6.2831855f), n = std::sin(r * 6.2831855f);
            const float s = (b.flags >> 22) & 1 ? 1 : plainAt(b.aspectCurve.values, age);
            for (std::size_t i = 0; i < 3; ++i) {
                // Columns 0 and 1 are right and up turned by the angle and scaled by k, with s
                // stretching only the share along right. Column 2 is back at unit length, and
                // column 3 is the position. At a quarter turn with s = 1, column 0 is k times up
                // and column 1 is -k times right.
                placed.m[i * 4] = k * (s * c * kRight[i] + n * kUp[i]);
                placed.m[i * 4 + 1] = k * (-s * n * kRight[i] + c * kUp[i]);
                placed.m[i * 4 + 2] = kBack[i];
                placed.m[i * 4 + 3] = part.position[i] + part.offset[0] * kBack[i] + part.offset[2] * kUp[i];
            }
            out.emplace_back(part.instance, placed);
        }
        benchmark::DoNotOptimize(out.data());
        seconds += 1.0 / 60;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(beacons.parts.size()));
}
BENCHMARK(BM_PlainPlacing);

} // namespace
