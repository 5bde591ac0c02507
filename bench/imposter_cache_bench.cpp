/*
 * Times reading a cache of image pages back through the scene library, beside a plain read of the
 * same file that serves as the reference. The file is written on first use into a temporary
 * folder, outside the timed loops, and both benchmarks then share it. Writing and reading use the
 * same key.
 */
#include "scene/imposter/imposter_cache.h"

#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr wrn::scene::ImposterCacheKey kKey{1 << 20, 1234567890123};
constexpr int kPages = 64;
constexpr std::uint32_t kSide = 512;

// A cache of 64 pages of 512 x 512, written once for the run (16 MiB of blocks).
struct CacheFile {
    // Declared before the path, which is built from it; members are initialised in this order.
    wrn::test::TempFolder folder;
    fs::path file = folder / "lot.zelimposter";

    CacheFile() {
        std::map<std::string, wrn::scene::Image> pages;
        for (int i = 0; i < kPages; ++i) {
            wrn::scene::Image page;
            page.width = kSide;
            page.height = kSide;
            page.format = 8;
            // One stored level per page, sized by the library and filled with the page's index, so
            // page 5 is all fives and no two pages are equal.
            page.stored.emplace_back(wrn::scene::imposterCacheLevelBytes(kSide, kSide), static_cast<std::uint8_t>(i));
            pages.emplace("slices_" + std::to_string(i), std::move(page));
        }
        // Without the file neither benchmark has anything to read, so the failure is thrown and
        // not just noted.
        if (!wrn::scene::writeImposterCache(file, kKey, pages)) throw std::runtime_error("could not write the cache");
    }
};

CacheFile& cache() {
    static CacheFile made;
    return made;
}

void readCache(benchmark::State& state) {
    const fs::path& file = cache().file;
    for (auto _ : state) {
        auto pages = wrn::scene::readImposterCache(file, kKey);
        // Checks the page count as well, so a partial read is not timed as a full one.
        if (!pages || pages->size() != kPages) state.SkipWithError("the cache was refused");
        benchmark::DoNotOptimize(pages);
    }
}
BENCHMARK(readCache)->Unit(benchmark::kMillisecond);

// The reference: the file's bytes read whole with one fread, as any reader of it must.
void plainFileRead(benchmark::State& state) {
    const fs::path& file = cache().file;
    for (auto _ : state) {
        // Allocated and zero-filled inside the loop, so that cost is part of the reference time.
        std::vector<std::uint8_t> bytes(fs::file_size(file));
        std::FILE* in = std::fopen(file.c_str(), "rb");
        // The open is tested first, so fread never sees a null handle. With an element size of 1
        // it returns bytes, and a short read counts as a failure.
        if (!in || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) state.SkipWithError("no file");
        if (in) std::fclose(in);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(plainFileRead)->Unit(benchmark::kMillisecond);

} // namespace
