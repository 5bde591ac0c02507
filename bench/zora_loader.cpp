#include "app/live_lot/zora_loader.h"
#include "support/sample_lot_scene.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <vector>

// The main thread's four calls (load, loading, claim, take) on the furnished sample while the worker builds the
// neighbors that keep coming, beside locking and unlocking a mutex as often with nothing inside. The main thread
// only ever waits for the lock, never for a build, so the calls should cost at most three times the reference. Beside
// them, the least the calls must do: the same lookups under the same locks.
namespace {

constexpr std::int16_t kNeighbors = 2000; // the ids asked for in turn, so the worker always has one queued

struct Loading {
    Loading() {
        for (std::size_t n = 0; n < drawn.sample.zora().size(); ++n)
            files.push_back(drawn.sample.characterFile(n));
    }
    wrn::test::DrawnSample drawn{{.furnished = true}};
    std::vector<std::filesystem::path> files;
};

Loading& loading() {
    static Loading fixture;
    return fixture;
}

void callsWhileTheWorkerBuilds(benchmark::State& state) {
    Loading& fixture = loading();
    app::ZoraLoader loader(fixture.drawn.sample.install());
    std::int16_t id = 0;
    std::size_t answers = 0;
    for (auto _ : state) {
        id = static_cast<std::int16_t>(id % kNeighbors + 1);
        const std::filesystem::path& file = fixture.files[static_cast<std::size_t>(id) % fixture.files.size()];
        answers += loader.load(id, file, {});
        answers += loader.loading(id);
        loader.claim(id);
        answers += loader.take(id, file).has_value();
        benchmark::DoNotOptimize(answers);
    }
    state.counters["answers"] = static_cast<double>(answers);
}

void plainLockRoundTrips(benchmark::State& state) {
    std::mutex mutex;
    std::size_t rounds = 0;
    for (auto _ : state) {
        for (int call = 0; call < 4; ++call) {
            const std::lock_guard lock(mutex);
            ++rounds;
            benchmark::DoNotOptimize(rounds);
        }
    }
}

// The least the four calls must do while the worker builds: each holds the lock over its lookups in the ordered
// set of requested ids and the ordered maps of ready and claimed results, here with every id requested and no
// result waiting, as the loader stands between two builds.
void leastWorkUnderTheLock(benchmark::State& state) {
    std::mutex mutex;
    std::set<std::int16_t> requested;
    for (std::int16_t id = 1; id <= kNeighbors; ++id)
        requested.insert(id);
    const std::map<std::int16_t, app::ZoraLoader::Built> ready;
    const std::map<std::int16_t, app::ZoraLoader::Built> claimed;
    std::int16_t id = 0;
    std::size_t answers = 0;
    const auto locked = [&mutex](const auto& work) {
        const std::lock_guard lock(mutex);
        return work();
    };
    for (auto _ : state) {
        id = static_cast<std::int16_t>(id % kNeighbors + 1);
        answers += locked([&] { return !ready.contains(id) && requested.contains(id); });   // load
        answers += locked([&] { return requested.contains(id) && !claimed.contains(id); }); // loading
        answers += locked([&] { return ready.contains(id); });                              // claim
        answers += locked([&] { return claimed.contains(id) || ready.contains(id); });      // take
        benchmark::DoNotOptimize(answers);
    }
}

BENCHMARK(callsWhileTheWorkerBuilds);
BENCHMARK(leastWorkUnderTheLock);
BENCHMARK(plainLockRoundTrips);

} // namespace
