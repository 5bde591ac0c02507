/*
 * Times the install check on a folder tree filled exactly to the entry limit, beside a bare walk
 * over the same tree. The tree is built once, on first use, and shared. Each benchmark tests its
 * result in every iteration, so a run that missed part of the tree is reported as an error. Both
 * report entries per second.
 */
#include "paths/folder_walk.h"
#include "paths/game_folders.h"

#include "support/memory_folder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

// The install check over the largest tree it still calls a game folder, beside a walk that only counts entries.
// Target: at most 1.5 times the plain walk.
namespace {

namespace fs = std::filesystem;

constexpr int kPacks = 20;
constexpr int kFoldersPerPack = 20;

// 200000 entries: 20 packs, each TZData/Res with 20 folders of files, and the base game's objects package.
struct InstallTree {
    wrn::test::MemoryFolder folder;
    fs::path install = folder / "Install";
    std::size_t entries = 0;

    // Makes one empty file or one folder and counts it. The parent has to exist, as mkdir makes a
    // single level. Names must be new: opening an existing file would succeed and count it twice.
    void add(const fs::path& path, bool isFolder) {
        const int made = isFolder ? ::mkdir(path.c_str(), 0755) : ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        if (made < 0) throw std::runtime_error("bench: cannot make " + path.string());
        if (!isFolder) ::close(made);
        ++entries;
    }

    InstallTree() {
        fs::create_directories(install);
        // Takes off the 20 x 23 = 460 folders and the two entries of the objects package, then
        // shares the rest among 400 folders. With a limit of 200,000 that is 199,538 / 400 = 498
        // files each. The limit must be above 462 for the subtraction to hold.
        const std::size_t filesPerFolder =
            (wrn::paths::kMaxInstallEntries - kPacks * (3 + kFoldersPerPack) - 2) / (kPacks * kFoldersPerPack);
        for (int p = 0; p < kPacks; ++p) {
            const fs::path pack = install / (p == 0 ? std::string("Base") : "EP" + std::to_string(p));
            add(pack, true);
            add(pack / "TZData", true);
            add(pack / "TZData/Res", true);
            for (int f = 0; f < kFoldersPerPack; ++f) {
                const fs::path inside = pack / "TZData/Res" / ("Folder" + std::to_string(f));
                add(inside, true);
                for (std::size_t i = 0; i < filesPerFolder; ++i)
                    add(inside / ("file" + std::to_string(i) + ".package"), false);
            }
        }
        // Placed in the first pack, whose Res folder already exists by now; the check is expected
        // to find this package.
        add(install / "Base/TZData/Res/Objects", true);
        add(install / "Base/TZData/Res/Objects/objects.package", false);
        // Makes up for the division's remainder. 460 + 199,200 + 2 gives 199,662 entries, so 338
        // more files reach the limit exactly without passing it. The running count keeps their
        // names distinct.
        while (entries < wrn::paths::kMaxInstallEntries)
            add(install / ("extra" + std::to_string(entries)), false);
    }
};

InstallTree& tree() {
    static InstallTree made;
    return made;
}

void checkInstall(benchmark::State& state) {
    const fs::path& install = tree().install;
    for (auto _ : state) {
        // Fully qualified, because the benchmark itself has the same name.
        wrn::paths::InstallCheck check = wrn::paths::checkInstall(install);
        // The pack count includes the base game's folder, so all 20 have to be found.
        if (!check.hasObjectsPackage || check.tooManyFiles || check.packCount != kPacks)
            state.SkipWithError("the check missed the tree");
        benchmark::DoNotOptimize(check);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tree().entries));
}
BENCHMARK(checkInstall)->Unit(benchmark::kMillisecond);

// The reference: the same walk, only counting what it meets.
void plainWalk(benchmark::State& state) {
    const fs::path& install = tree().install;
    for (auto _ : state) {
        std::size_t entries = 0;
        wrn::paths::walkFolder(install, {}, nullptr, [&](const wrn::paths::FolderEntry&) {
            ++entries;
            // Returning true keeps the walk going to the end. The total can match only if the
            // install folder itself is not reported, as the tree does not count it either.
            return true;
        });
        if (entries != tree().entries) state.SkipWithError("the walk missed the tree");
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tree().entries));
}
BENCHMARK(plainWalk)->Unit(benchmark::kMillisecond);

} // namespace
