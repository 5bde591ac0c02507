/*
 * Generates an install once, then times two ways of opening it: the hand-written loop in plainOpen
 * and the constructor of wrn::scene::Assets. Each way returns a count of the names and catalog
 * entries it found, which must equal kExpected, so neither can look fast by reading less.
 * BM_AssetsOpen also runs the plain loop after each opening, with the benchmark's timer paused,
 * and reports the ratio of the two times. Changing what the generators write means changing
 * kExpected with it.
 */
#include "scene/assets/assets.h"

#include "content/downloads/downloads.h"
#include "content/install/installed_packs.h"
#include "formats/code/namemap.h"
#include "formats/code/propset.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "support/catalog_package.h"
#include "support/scene_install.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

// Opening an install of 8 packs, each with 20 scene packages of 2,000 entries, 500 catalog entries and a bundle of
// 200 materials, beside a plain loop that does the same reading. The target: within twice the plain loop.
namespace {

namespace fs = std::filesystem;
using wrn::content::ResourceIndex;
namespace assettype = wrn::scene::assettype;

constexpr int kPacks = 8;
constexpr int kScenePackages = 20;
// Counts the name map too: scenePackage writes one name map and then entries 1 to 1,999.
constexpr std::uint32_t kSceneEntries = 2000;
constexpr std::uint32_t kCatalogEntries = 500;
constexpr std::uint32_t kBundleMaterials = 200;
constexpr std::uint32_t kNamesPerMap = 20;

std::string packName(int pack) { return pack == 0 ? "The Zora 2" : fmt::format("EP{}", pack); }

wrn::test::SceneResources scenePackage(int pack, int package) {
    wrn::test::SceneResources resources;
    std::vector<wrn::namemap::Entry> names;
    for (std::uint32_t n = 0; n < kNamesPerMap; ++n)
        names.push_back({0x1C0532FA, n, fmt::format("material_{}_{}_{}", pack, package, n)});
    // This key is the same in all 160 scene packages. plainOpen therefore takes name maps from
    // each file by itself and not from the merged index, which lets all 3,200 names count.
    resources.push_back({{assettype::kNameMap, 0, assettype::kTxmt, 0}, wrn::test::nameMapBytes(names)});
    for (std::uint32_t e = 1; e < kSceneEntries; ++e) {
        // The package's running number fills the high 16 bits and the entry number the low 16:
        // pack 1, package 3 is number 23, so its entry 1 is 0x00170001. Instances stay unique only
        // while kSceneEntries is at most 65,536.
        std::uint32_t instance = (std::uint32_t(pack * kScenePackages + package) << 16) | e;
        resources.push_back({{0x1C4A276C, 0x1C0532FA, instance, 0}, std::vector<std::uint8_t>(32, std::uint8_t(e))});
    }
    return resources;
}

std::vector<wrn::test::CatalogEntry> catalogEntries(int pack) {
    constexpr std::array<std::uint32_t, 3> kTypes{assettype::kCoveringEntry, assettype::kFenceEntry,
                                                  assettype::kRoofEntry};
    std::vector<wrn::test::CatalogEntry> entries;
    // Types rotate with e % 3, which gives 167 coverings, 167 fences and 166 roofs a pack.
    // Instances run on from pack to pack, 1 to 500 and then 501 to 1,000.
    for (std::uint32_t e = 0; e < kCatalogEntries; ++e) {
        // Pack 3, entry 42 gives 30042. The guids stay distinct while a pack has at most 10,000
        // entries.
        std::string guid = std::to_string(pack * 10000 + e);
        // Keys of their own in every pack, so no pack's entry hides another's.
        entries.push_back({kTypes[e % 3],
                           std::uint32_t(pack) * kCatalogEntries + e + 1,
                           {{"guid", guid}, {"material", "m" + guid}, {"post", "p"}, {"texturetop", "t"}}});
    }
    return entries;
}

wrn::test::SceneResources bundle(int pack) {
    wrn::test::SceneResources materials;
    for (std::uint32_t m = 0; m < kBundleMaterials; ++m)
        materials.push_back(wrn::test::materialResource({.name = fmt::format("##0x1C0532FA!bundle_{}_{}", pack, m)}));
    return materials;
}

struct GeneratedInstall {
    wrn::test::SceneInstall install;

    GeneratedInstall() {
        for (int pack = 0; pack < kPacks; ++pack) {
            std::string name = packName(pack);
            for (int package = 0; package < kScenePackages; ++package)
                install.scenePackage(name, fmt::format("Scene{:02}.package", package), scenePackage(pack, package));
            // The path has to match the Catalog/Patterns folder that plainOpen derives from each
            // object package, or the catalog entries would be missing from its count.
            wrn::test::writeFile(install.addRes(name) / "Catalog/Patterns/catalog.package",
                                 wrn::test::catalogPackage(catalogEntries(pack)));
            install.binPackage(name, "materials", bundle(pack));
        }
        install.loadDownloads();
    }
};

// The static is made on the first call and kept, so both benchmarks open the same files. They call
// this before their loops, which keeps the writing out of the timings.
GeneratedInstall& generated() {
    static GeneratedInstall instance;
    return instance;
}

// Lists the .package files directly in the folder, without going into subfolders. Errors go to ec
// and not to an exception, so a folder that does not exist gives an empty list; plainOpen relies
// on this when it tries two folder names. Sorting is needed because directory iteration has no
// specified order.
std::vector<fs::path> sortedPackageFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".package") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

// What opening does, written out as one loop: the same packs and load order, the same packages added to the same
// indexes, and the same materials, name maps and catalog property sets parsed. Returns the names and entries read.
std::size_t plainOpen(const fs::path& installFolder) {
    std::vector<wrn::content::Product> products = wrn::content::findProducts(installFolder);
    ResourceIndex objects, scene, catalog;
    std::vector<std::string> names;
    for (const wrn::content::Product& product : products) {
        for (const fs::path& path : product.bundlePackages) {
            wrn::dbpf::Package package(path);
            for (const wrn::dbpf::IndexEntry& entry : package.entries)
                if (entry.key.type == assettype::kTxmt)
                    names.push_back(wrn::scenegraph::parseMaterial(package.read(entry)).name);
        }
    }
    // Several object packages can lead to the same resource folder, so the sets keep each pattern
    // folder and scene package from being handled twice.
    std::set<fs::path> patternFolders, scenePackages;
    for (const fs::path& path : wrn::content::objectLoadOrder(products)) {
        objects.addPackage(path);
        // Goes up two levels, from the file to its folder and then to that folder's parent:
        // a/b/c.package gives a.
        fs::path res = path.parent_path().parent_path();
        patternFolders.insert(res / "Catalog" / "Patterns");
        std::vector<fs::path> files = sortedPackageFiles(res / "Zora3D");
        std::vector<fs::path> more = sortedPackageFiles(res / "3D");
        files.insert(files.end(), more.begin(), more.end());
        // Sorts the joined list by whole path, so files under 3D come before those under Zora3D
        // although they were listed second.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            if (!scenePackages.insert(file).second) continue;
            scene.addPackage(file);
            // Opened a second time, apart from the index, to see this file's own entries.
            wrn::dbpf::Package package(file);
            for (const wrn::dbpf::IndexEntry& entry : package.entries)
                if (entry.key.type == assettype::kNameMap && entry.key.instance == assettype::kTxmt)
                    for (wrn::namemap::Entry& named : wrn::namemap::parse(package.read(entry)))
                        names.push_back(std::move(named.name));
        }
    }
    // The set is walked in path order, not load order. The generated catalog keys differ between
    // packs, so this does not change the count.
    for (const fs::path& folder : patternFolders)
        for (const fs::path& file : sortedPackageFiles(folder))
            catalog.addPackage(file);
    wrn::content::addDownloads(objects);
    wrn::content::addDownloads(catalog);
    wrn::content::addDownloads(scene);
    std::size_t entries = 0;
    for (const ResourceIndex::Resource* resource : catalog.resources()) {
        std::uint32_t type = resource->entry.key.type;
        // Adds 1 for each property set that is not empty, whatever its size. Catalog entries
        // sharing a key could hide one another in this index and lower the count.
        if (type == assettype::kCoveringEntry || type == assettype::kFenceEntry || type == assettype::kRoofEntry)
            entries += wrn::propset::parse(catalog.read(*resource)).size() > 0;
    }
    return names.size() + entries;
}

std::size_t assetsOpen(const fs::path& installFolder) {
    // The object is destroyed before the function returns, so the measured time covers tearing it
    // down as well. The same holds for the indexes in plainOpen.
    wrn::scene::Assets assets(installFolder);
    return assets.materialNames.size() + assets.coveringMaterials.size() + assets.fences.size() +
           assets.roofPatterns.size();
}

// A pack gives 20 * 20 names from name maps, 200 bundle materials and 500 catalog entries, 1,100
// in all; 8 packs make 8,800.
constexpr std::size_t kExpected = kPacks * (kScenePackages * kNamesPerMap + kBundleMaterials + kCatalogEntries);

void BM_PlainOpen(benchmark::State& state) {
    const fs::path folder = generated().install.install();
    std::size_t read = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(read = plainOpen(folder));
    // read holds the count of the last iteration only, so that is the one checked.
    if (read != kExpected) state.SkipWithError("the plain loop read the wrong number of names and entries");
}

// Reports its time as a multiple of the plain loop's, measured in the same run; the target is at most 2.
void BM_AssetsOpen(benchmark::State& state) {
    const fs::path folder = generated().install.install();
    using Clock = std::chrono::steady_clock;
    double plain = 0, opened = 0;
    std::size_t read = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(read = assetsOpen(folder));
        // One reading ends the opening and starts the plain loop. It is taken before PauseTiming
        // so that the cost of pausing does not count towards opened.
        auto middle = Clock::now();
        state.PauseTiming();
        benchmark::DoNotOptimize(plainOpen(folder));
        plain += std::chrono::duration<double>(Clock::now() - middle).count();
        state.ResumeTiming();
        opened += std::chrono::duration<double>(middle - start).count();
    }
    if (read != kExpected) state.SkipWithError("opening read the wrong number of names and entries");
    // Divides the totals over all iterations, not the average of single ratios: 3 s of opening
    // against 2 s of plain loops gives 1.5.
    state.counters["over_plain"] = opened / plain;
}

BENCHMARK(BM_PlainOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssetsOpen)->Unit(benchmark::kMillisecond);

} // namespace
