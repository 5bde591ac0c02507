#include "game_run.h"

#include "formats/package/dbpf_package.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// The menu game's start on the furnished sample install, as runMenu runs it from its call to the first drawn menu
// frame (the UI data, the fonts, the window and renderer in a hidden 1280 x 800 window, the game and its first
// frame), beside reading what that start reads done plainly in one thread: every package's index in the install
// (its UI and text packages and the resource indexes) and the font faces' bytes. The start should cost at most twice
// the plain reading.
namespace {

namespace fs = std::filesystem;
using wrn::bench::Clock;
using wrn::bench::secondsSince;

// Every package's header and index below the install, and every font file's bytes.
std::uint64_t readPlainly(const fs::path& install) {
    std::uint64_t read = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(install)) {
        if (!entry.is_regular_file()) continue;
        if (entry.path().extension() == ".package") {
            const wrn::dbpf::Package package(entry.path());
            read += package.entries.size();
        } else if (entry.path().parent_path().filename() == "Fonts") {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
            read += bytes.size();
        }
    }
    return read;
}

void gameStart(benchmark::State& state) {
    if (!wrn::bench::platformUp()) return state.SkipWithError("no platform (is DISPLAY set?)");
    const wrn::test::SampleInstall& sample = wrn::bench::furnishedInstall().sample;
    app::MenuOptions options = wrn::bench::playerOptions(sample, 0);
    options.playNeighborhood = -1; // the main menu
    // Both sides once, untimed: the files are in the page cache and the code warm.
    std::make_unique<wrn::bench::GameRun>(sample.install(), options)->frame();
    readPlainly(sample.install());
    wrn::bench::Beside beside;
    double renderer = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        auto run = std::make_unique<wrn::bench::GameRun>(sample.install(), options);
        run->frame();
        const double started = secondsSince(start);
        renderer += run->rendererSeconds;
        run.reset();
        start = Clock::now();
        benchmark::DoNotOptimize(readPlainly(sample.install()));
        beside.reference(secondsSince(start));
        beside.game(started);
        state.SetIterationTime(started);
    }
    beside.report(state);
    state.counters["renderer_open_ms"] = benchmark::Counter(renderer * 1000, benchmark::Counter::kAvgIterations);
}

BENCHMARK(gameStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
