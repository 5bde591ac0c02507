/*
 * Times four package finders against a bare recursive walk of the same folder tree. The tree is
 * written to a temporary folder when a benchmark first asks for it, before its timed loop, and the
 * other benchmarks share it, so nothing may change it during the run. Each benchmark also reports
 * the entry count kept while building, as the scale for its time.
 */
#include "content/wants/object_scripts.h"
#include "content/wants/wants.h"

#include "support/temp_folder.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr int kPacks = 18;
constexpr int kFoldersPerPack = 50;
constexpr int kFilesPerFolder = 110; // with the folders themselves, about 100,000 entries

// An install of 18 packs, each with its wants folder and object scripts package among thousands of other files,
// made once for every benchmark of the run.
struct SyntheticInstall {
    wrn::test::TempFolder root;
    // Reads root, so it must stay declared after it: members are initialized in declaration order.
    fs::path install = root / "Install";
    std::size_t entries = 0;

    SyntheticInstall() {
        for (int pack = 0; pack < kPacks; ++pack) {
            fs::path res = install / fmt::format("Pack{:02}", pack) / "TZData" / "Res";
            for (int folder = 0; folder < kFoldersPerPack; ++folder) {
                fs::path place = res / fmt::format("Folder{:02}", folder);
                fs::create_directories(place);
                // 900 numbered folders, 99,000 filler files and the 72 files added below bring
                // entries to 99,972; the pack, TZData, Res, Wants and Objects folders are not
                // counted.
                entries += 1;
                for (int file = 0; file < kFilesPerFolder; ++file)
                    touch(place / fmt::format("file{:03}.package", file));
            }
            fs::create_directories(res / "Wants");
            // Sizes run from 1 byte in Pack00 to 18 bytes in Pack17, while the filler files stay
            // empty.
            for (const char* name : {"wants.package", "wanttuning.package", "wanttrees.package"})
                touch(res / "Wants" / name, static_cast<std::size_t>(pack + 1));
            touch(res / "Objects" / "objectscripts.package", static_cast<std::size_t>(pack + 1));
        }
    }

    void touch(const fs::path& path, std::size_t size = 0) {
        // An ofstream does not create missing folders, and the Objects folder is made only here.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << std::string(size, 'w');
        entries += 1;
    }
};

const SyntheticInstall& tree() {
    static SyntheticInstall install;
    return install;
}

void BM_BareRecursiveWalk(benchmark::State& state) {
    const SyntheticInstall& install = tree();
    for (auto _ : state) {
        std::size_t count = 0;
        std::error_code error;
        // The error_code overloads keep the walk from throwing on a folder it cannot read; it ends
        // at the first error with the count so far.
        for (fs::recursive_directory_iterator entry(install.install, error); !error && entry != fs::end(entry);
             entry.increment(error))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.counters["entries"] = static_cast<double>(install.entries);
}

template <auto finder> void BM_Finder(benchmark::State& state) {
    const SyntheticInstall& install = tree();
    for (auto _ : state)
        benchmark::DoNotOptimize(finder(install.install));
    state.counters["entries"] = static_cast<double>(install.entries);
}

BENCHMARK(BM_BareRecursiveWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Finder<wrn::content::wantsPackage>)->Name("BM_WantsPackage")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Finder<wrn::content::wantTuningPackage>)->Name("BM_WantTuningPackage")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Finder<wrn::content::wantTreesPackage>)->Name("BM_WantTreesPackage")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Finder<wrn::content::objectScriptsPackage>)
    ->Name("BM_ObjectScriptsPackage")
    ->Unit(benchmark::kMillisecond);

} // namespace
