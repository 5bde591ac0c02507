#include "audio/bank/bank.h"
#include "audio/bank/package_order.h"

#include "support/sound_install.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

// Loading the sound bank of a large install: 4 packs with 100 sound packages holding 50,000 samples, 10,000
// tracks with settings and hit lists and 2,000 songs, from a warm file cache on one core: under 1 s, since the
// game is silent until it ends. Beside it the floor of that work: every package's index and every track
// resource read, with nothing indexed.
namespace {

constexpr const char* kPacks[] = {"The Zora 2", "EP1 Campus", "EP2 Nightfall", "EP3 Trade"};
constexpr int kPackagesPerPack = 25;
constexpr int kSamplesPerPackage = 500; // 20 of them songs
constexpr int kSongsPerPackage = 20;
constexpr int kTracksPerPackage = 100;
constexpr int kSamplesPerTrack = 5;

wrn::test::RawPackageBuilder soundPackage(int number) {
    using namespace wrn::test;
    RawPackageBuilder package = wrn::test::soundPackage();
    auto base = static_cast<std::uint64_t>(number) << 32;
    std::vector<std::uint8_t> bytes(64, static_cast<std::uint8_t>(number));
    auto station = static_cast<std::uint32_t>(wrn::audio::soundKey("station " + std::to_string(number % 7)));
    for (int n = 0; n < kSamplesPerPackage; ++n) {
        bool song = n < kSongsPerPackage;
        package.add(soundEntry(kSoundSampleType, base | (0xFF000000u + n), bytes, song ? station : 0));
    }
    for (int n = 0; n < kTracksPerPackage; ++n) {
        std::uint64_t track = base | (0xFE000000u + n);
        std::vector<std::uint64_t> samples;
        for (int s = 0; s < kSamplesPerTrack; ++s)
            samples.push_back(base | (0xFF000000u + (n * kSamplesPerTrack + s) % kSamplesPerPackage));
        package.add(soundEntry(kSoundHitListType, track, hitListBytes(samples)));
        package.add(soundEntry(kSoundTrackSettingsType, track,
                               soundSetBytes({{"0xFF050A94", std::to_string(n)}, {"0xFFCC156F", "1"}})));
    }
    return package;
}

struct LargeInstall {
    wrn::test::SyntheticInstall install;

    LargeInstall() {
        int number = 0;
        for (const char* pack : kPacks)
            for (int n = 0; n < kPackagesPerPack; ++n, ++number)
                wrn::test::writeSoundPackage(install, pack, "sounds" + std::to_string(n) + ".package",
                                             soundPackage(number));
    }
};

LargeInstall& largeInstall() {
    static LargeInstall install;
    return install;
}

void bankLoad(benchmark::State& state) {
    const std::filesystem::path install = largeInstall().install.install();
    wrn::audio::Bank warm;
    warm.load(install);
    if (warm.songCount() != 4 * kPackagesPerPack * kSongsPerPackage) state.SkipWithError("songs missing");
    for (auto _ : state) {
        wrn::audio::Bank bank;
        bank.load(install);
        benchmark::DoNotOptimize(bank.track(0xFE000001u));
    }
}
BENCHMARK(bankLoad)->Unit(benchmark::kMillisecond);

// The reference: the same packages opened in the same order and their track resources read, kept nowhere.
void plainIndexAndTrackReads(benchmark::State& state) {
    const std::filesystem::path install = largeInstall().install.install();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::filesystem::path& path : wrn::audio::soundPackageOrder(install)) {
            wrn::dbpf::Package package(path);
            for (const wrn::dbpf::IndexEntry& entry : package.entries)
                if (entry.key.type == wrn::audio::kHitListType || entry.key.type == wrn::audio::kTrackSettingsType)
                    bytes += package.read(entry).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(plainIndexAndTrackReads)->Unit(benchmark::kMillisecond);

} // namespace
