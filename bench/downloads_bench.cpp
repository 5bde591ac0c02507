#include "content/downloads/downloads.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>

namespace {

namespace fs = std::filesystem;
using wrn::content::addDownloads;
using wrn::content::loadDownloads;

constexpr int kPackages = 2000;
constexpr std::uint32_t kEntriesPerPackage = 20;
constexpr std::size_t kResourceBytes = 256;

// 2,000 small downloads spread over 40 folders, made once for every benchmark of the run.
struct GeneratedSaveFolder {
    wrn::test::TempFolder root;
    fs::path save = root / "Save";
    fs::path cache = root / "user/downloads.index";

    GeneratedSaveFolder() {
        for (int i = 0; i < kPackages; ++i)
            wrn::test::writeFile(packagePath(i), packageBytes(i));
    }

    fs::path packagePath(int i) const { return save / fmt::format("Downloads/Set{:02}/Item{:04}.package", i % 40, i); }

    static std::vector<std::uint8_t> packageBytes(int i) {
        wrn::test::RawPackageBuilder builder;
        for (std::uint32_t e = 0; e < kEntriesPerPackage; ++e)
            builder.add(0x1C0532FA, 0xFFFFFFFF, std::uint32_t(i) * kEntriesPerPackage + e,
                        std::vector<std::uint8_t>(kResourceBytes, std::uint8_t(e)));
        return builder.build();
    }

    // Overwrites every package with the same number of junk bytes and its old time, so a start that opened one
    // would leave it out; or puts the real bytes back.
    enum class Contents { junk, real };
    void rewriteKeepingTimes(Contents contents) const {
        for (int i = 0; i < kPackages; ++i) {
            fs::path path = packagePath(i);
            auto time = fs::last_write_time(path);
            std::vector<std::uint8_t> bytes = packageBytes(i);
            if (contents == Contents::junk) bytes.assign(bytes.size(), 0x5A);
            wrn::test::writeFile(path, bytes);
            fs::last_write_time(path, time);
        }
    }

    // A run starts with no downloads chosen; freeing the previous iteration's isn't part of a start.
    void forgetDownloads() const { loadDownloads(root / "empty", {}); }

    double coldStartSeconds() const {
        fs::remove(cache);
        forgetDownloads();
        auto start = std::chrono::steady_clock::now();
        loadDownloads(save, cache);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

GeneratedSaveFolder& saveFolder() {
    static GeneratedSaveFolder folder;
    return folder;
}

void BM_DownloadsColdStart(benchmark::State& state) {
    GeneratedSaveFolder& folder = saveFolder();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(folder.cache);
        folder.forgetDownloads();
        state.ResumeTiming();
        loadDownloads(folder.save, folder.cache);
    }
    state.counters["packages"] = kPackages;
}

// Reports its time as a fraction of a cold start measured in the same run; the target is below 0.1.
void BM_DownloadsWarmStart(benchmark::State& state) {
    GeneratedSaveFolder& folder = saveFolder();
    double cold = 0;
    constexpr int kColdRuns = 3;
    for (int run = 0; run < kColdRuns; ++run)
        cold += folder.coldStartSeconds() / kColdRuns;

    folder.rewriteKeepingTimes(GeneratedSaveFolder::Contents::junk);
    double warm = 0;
    for (auto _ : state) {
        folder.forgetDownloads();
        auto start = std::chrono::steady_clock::now();
        loadDownloads(folder.save, folder.cache);
        warm += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    wrn::content::ResourceIndex index;
    std::size_t usable = addDownloads(index);
    folder.rewriteKeepingTimes(GeneratedSaveFolder::Contents::real);

    if (usable != kPackages) state.SkipWithError("the warm start opened packages instead of taking the cache");
    state.counters["warm_over_cold"] = warm / double(state.iterations()) / cold;
}

BENCHMARK(BM_DownloadsColdStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadsWarmStart)->Unit(benchmark::kMillisecond);

} // namespace
