/*
 * Measures keepSelection and markShownNames on a lot of 300 objects, beside a bare lookup of the
 * selected Zora's flags. All three benchmarks share one lot, built on first use, so whatever one
 * of them changes in the world or the globals is still there for the next. Each fetches the lot
 * before handing its body to watched, which keeps the building out of both the time and the
 * allocation count.
 */
#include "sim/core/selection.h"
#include "sim/core/sim_globals.h"
#include "sim/core/world.h"
#include "support/allocation_watch.h"
#include "support/memory_code_source.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

using wrn::sim::QueuedInteraction;
using wrn::sim::SimObject;
using wrn::sim::World;
namespace watch = wrn::test::allocation;

constexpr int kThings = 292;
constexpr int kZora = 8;
constexpr std::uint32_t kGroup = 0x7F00AAAA;

// The words are sized to 80 first, since the indexed writes below need them to exist.
wrn::objd::ObjectDefinition definitionOfKind(std::uint16_t kind) {
    wrn::objd::ObjectDefinition definition;
    definition.name = kind == 2 ? "Zora" : "Chair - Dining";
    definition.words.assign(80, 0);
    definition.words[9] = kind;
    definition.words[14] = 0x1234;
    definition.words[15] = 0x5678;
    return definition;
}

// A lot of 300 objects, 8 of them selectable Zora; the fourth is selected and has a running interaction, a
// continued one and four queued ones about the lot's things.
struct Lot {
    World world;
    wrn::test::MemoryCodeSource code;
    std::array<std::int16_t, 256> globals{};

    Lot() {
        for (int made = 0; made < kThings + kZora; ++made) {
            // 292 / 8 + 1 = 37, so numbers 5, 42, 79 and so on up to 264 become Zora: exactly 8
            // among the 300. Changing either count can change how many come out.
            bool zora = made % (kThings / kZora + 1) == 5;
            SimObject& object = *world.create(kGroup, definitionOfKind(zora ? 2 : 4), 0);
            if (zora) object.ensurePersonData()[158] = 1;
        }
        SimObject* selected = nullptr;
        int zoraSeen = 0;
        // Picks the fourth object with person data in the world's own order. The line after the
        // loop dereferences the result, so the lot must hold at least four.
        for (auto& [id, object] : world.objects)
            if (object->personData && ++zoraSeen == 4) selected = object.get();
        globals[wrn::sim::global::kSelectedZora] = selected->id;
        QueuedInteraction entry;
        entry.target = 1;
        selected->running = entry;
        selected->actionIcon.object = 2;
        selected->continued = entry;
        // The push stores a copy, so one entry can be retargeted for objects 10 to 13 while the
        // running and continued interactions keep target 1.
        for (std::int16_t target = 10; target < 14; ++target) {
            entry.target = target;
            selected->queue.push_back(entry);
        }
    }
};

Lot& lot() {
    static Lot made;
    return made;
}

// Runs `body` under the allocation watch and reports the allocations per iteration.
template <typename Body> void watched(benchmark::State& state, Body&& body) {
    watch::start();
    for (auto _ : state)
        body();
    watch::stop();
    // kAvgIterations divides the total by the iterations, so the report shows allocations per
    // call.
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(watch::requests.load()), benchmark::Counter::kAvgIterations);
}

void keepSelection(benchmark::State& state) {
    Lot& fixture = lot();
    watched(state, [&] {
        wrn::sim::keepSelection(fixture.world, fixture.code, fixture.globals);
        benchmark::DoNotOptimize(fixture.globals[3]);
    });
}
BENCHMARK(keepSelection);

void markShownNames(benchmark::State& state) {
    Lot& fixture = lot();
    // Looked up once, outside the timing. The reference is used unchecked, so global 3 must still
    // name an object in the world.
    SimObject& selected = *fixture.world.find(fixture.globals[3]);
    watched(state, [&] {
        wrn::sim::markShownNames(fixture.world, fixture.globals);
        benchmark::DoNotOptimize(selected.queue.data());
    });
}
BENCHMARK(markShownNames);

// The reference: global 3 read and the selected Zora's selection flags looked up, behind a call as the
// functions measured are.
[[gnu::noinline]] std::int16_t selectedFlags(const World& world, const std::array<std::int16_t, 256>& globals) {
    const SimObject* selected = world.find(globals[wrn::sim::global::kSelectedZora]);
    return selected && selected->personData ? (*selected->personData)[158] : 0;
}

void plainRead(benchmark::State& state) {
    Lot& fixture = lot();
    watched(state, [&] {
        std::int16_t flags = selectedFlags(fixture.world, fixture.globals);
        benchmark::DoNotOptimize(flags);
    });
}
BENCHMARK(plainRead);

} // namespace
