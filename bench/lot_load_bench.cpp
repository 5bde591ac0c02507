/*
 * Times loading, copying and saving a large built lot, each beside a plainer pass over the same
 * data. One builder makes the package, and a shared fixture writes it to a temporary file, loads
 * it, and makes one trial save to learn which records a save writes. The load benchmarks go back
 * to the file each time, while the others work from what the fixture keeps in memory. None of them
 * changes the fixture, so they can run in any order.
 */
#include "content/lot/build_records_writer.h"
#include "content/lot/lot_reader.h"
#include "formats/package/package_image.h"
#include "formats/package/qfs.h"

#include "support/lot_package_builder.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

// Reading a 64 x 64 lot of 6 storeys with its grids, wall graphs and 1,500 objects, beside reading every
// resource of the same package and beside copying the objects it holds; and writing its build records back,
// beside storing the bytes that writes.
namespace {

using wrn::test::LotPackageBuilder;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kSide = 64;
constexpr std::uint32_t kStoreys = 6;
constexpr std::uint32_t kObjects = 1500;

// A square room on every storey of every tile row: 4 points and 4 walls a room.
wrn::wallgraph::WallGraph storeyWalls() {
    // Only the points and walls of the sample graph are replaced; its other fields stay as the
    // sample set them.
    wrn::wallgraph::WallGraph graph = wrn::test::sampleWallGraph(-1, kStoreys);
    graph.points.clear();
    graph.walls.clear();
    std::int32_t point = 1;
    std::uint32_t wall = 1;
    // The cast keeps the comparison signed: against an unsigned bound, level -1 would turn into a
    // huge number and the loop would never run. Levels go from -1 to 4, with rooms at rows 1, 5,
    // up to 61, so 6 x 16 = 96 rooms and 384 walls in all.
    for (std::int32_t level = -1; level < std::int32_t(kStoreys) - 1; ++level)
        for (float row = 1; row < kSide; row += 4) {
            for (auto [x, y] : {std::pair{1.0f, row}, {5.0f, row}, {5.0f, row + 3}, {1.0f, row + 3}})
                graph.points.push_back({point++, x, y, level});
            // By now point is one past the room's last corner, so point - 4 is its first. For the
            // first room point is 5, and the walls join 1-2, 2-3, 3-4 and 4-1; the remainder
            // closes the ring.
            for (std::int32_t side = 0; side < 4; ++side)
                graph.walls.push_back({wall++, point - 4 + side, 1, point - 4 + (side + 1) % 4, 0});
        }
    return graph;
}

LotPackageBuilder bigLot() {
    LotPackageBuilder builder;
    // The levels -1 to 4 here are the ones storeyWalls fills, so a change to kStoreys moves both.
    builder.worldBounds({0, 0, -1, kSide - 1, kSide - 1, kStoreys - 2});
    wrn::objt::ObjectTypeTable types{85, 0, {wrn::test::sampleTypeEntry(1)}};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> listed;
    for (std::uint32_t instance = 1; instance <= kObjects; ++instance)
        listed.emplace_back(instance, 1);
    builder.objectTypes(types).objectMap(wrn::test::sampleObjectMap(listed));
    wrn::wallgraph::WallGraph walls = storeyWalls();
    for (std::uint32_t instance : {5u, 0x18u, 7u, 6u})
        builder.wallGraph(instance, walls).compressed();
    // One entry per wall, under the wall's own id, so the layer and the graphs name the same
    // walls.
    std::vector<wrn::walllayer::Entry> layer;
    for (const wrn::wallgraph::Wall& wall : walls.walls)
        layer.push_back({wall.id, 3, 1, -1});
    builder.wallLayer(4, layer).compressed();
    builder.stringMap(0x0D, {{1, {"brick", 100}}}).stringMap(0x0E, {{1, {"tile", 100}}});
    for (std::uint32_t instance : {0u, 3u, 9u, 10u, 11u, 20u, 21u, 27u, 32u})
        builder.grid(instance, wrn::test::sampleGrid(kSide, kSide, kStoreys, instance == 21 ? 4 : 2)).compressed();
    // A side of 64 tiles has 65 grid lines, hence the extra one in each direction.
    builder.grid(1, wrn::test::sampleGrid(kSide + 1, kSide + 1, kStoreys, 4)).compressed();
    builder.flatGrid(15222, wrn::test::sampleFlatGrid(kSide + 1, kSide + 1)).compressed();
    builder.fencePosts({{0, 1, 1, 2}, {0, 2, 1, 2}});
    // These are the same instance numbers as in the object map above. The narrowing to 16 bits
    // holds as long as kObjects stays below 65,536.
    for (std::uint32_t instance = 1; instance <= kObjects; ++instance)
        builder.savedObject(instance,
                            wrn::test::sampleLotObject(std::uint16_t(instance), wrn::xobj::RecordKind::Object),
                            wrn::xobj::RecordKind::Object);
    return builder;
}

// Members are initialized in declaration order, so folder has to stand before path, which is built
// from it.
struct Fixture {
    wrn::test::TempFolder folder;
    std::filesystem::path path = folder / "lot.package";
    Bytes bytes;
    wrn::dbpf::PackageImage image;
    wrn::content::Lot lot;
    std::vector<std::pair<wrn::dbpf::ResourceKey, Bytes>> written; // what saving the lot writes

    Fixture() {
        bytes = bigLot().build();
        wrn::test::writeFile(path, bytes);
        lot = wrn::content::loadLot(path);
        image = wrn::dbpf::readImage(bytes);
        // The trial save goes into a copy, which leaves image as it was before saving, the state
        // BM_putBuildRecords starts from.
        wrn::dbpf::PackageImage saved = image;
        std::uint32_t count = wrn::content::putBuildRecords(saved, lot);
        // Every build record of this lot is one the lot holds, so each of them is written.
        for (const wrn::dbpf::StoredResource& now : saved.resources)
            if (isBuildRecord(now.key))
                written.emplace_back(now.key, now.compressed ? wrn::qfs::decompress(now.bytes) : now.bytes);
        // Checks isBuildRecord against the count putBuildRecords returned; if the two disagree,
        // the reference would store a different set of records than the save does.
        if (written.size() != count) throw std::runtime_error("lot benchmark: the written records weren't found");
    }

    // Four types count whatever their instance, and two count except for one instance each: type
    // 0x6B943B43 with instance 5 is a build record, with 23790 it isn't. A change to what
    // putBuildRecords writes has to be followed here, or the constructor throws.
    static bool isBuildRecord(const wrn::dbpf::ResourceKey& key) {
        switch (key.type) {
        case 0x0A284D0B:
        case 0x8A84D7B0:
        case 0xCAC4FC40:
        case 0xAB4BA572:
            return true;
        case 0x2A51171B:
            return key.instance != 0x0C;
        case 0x6B943B43:
            return key.instance != 23790;
        default:
            return false;
        }
    }
};

// Built once, on the first call, and then shared by all the benchmarks.
Fixture& fixture() {
    static Fixture made;
    return made;
}

void BM_loadLot(benchmark::State& state) {
    for (auto _ : state) {
        wrn::content::Lot lot = wrn::content::loadLot(fixture().path);
        benchmark::DoNotOptimize(lot.objects.size());
    }
}
BENCHMARK(BM_loadLot)->Unit(benchmark::kMillisecond);

// The reference for BM_loadLot: it opens the same file and reads each indexed resource, but
// decodes none into lot values.
void BM_readEveryResource(benchmark::State& state) {
    for (auto _ : state) {
        wrn::dbpf::Package package(fixture().path);
        std::size_t total = 0;
        for (const wrn::dbpf::IndexEntry& entry : package.entries)
            total += package.read(entry).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_readEveryResource)->Unit(benchmark::kMillisecond);

// What the lot's objects cost as values before any byte is read: copying the 1,500 decoded objects of a loaded
// lot allocates and fills every list they hold, as decoding them must.
void BM_copyLotObjects(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<wrn::content::LotObject> objects = fixture().lot.objects;
        benchmark::DoNotOptimize(objects.data());
    }
}
BENCHMARK(BM_copyLotObjects)->Unit(benchmark::kMillisecond);

void BM_putBuildRecords(benchmark::State& state) {
    for (auto _ : state) {
        // putBuildRecords writes into the image it is given, so each run gets a fresh copy, made
        // with the clock stopped.
        state.PauseTiming();
        wrn::dbpf::PackageImage image = fixture().image;
        state.ResumeTiming();
        benchmark::DoNotOptimize(wrn::content::putBuildRecords(image, fixture().lot));
    }
}
BENCHMARK(BM_putBuildRecords)->Unit(benchmark::kMillisecond);

void BM_storeWrittenRecords(benchmark::State& state) {
    for (auto _ : state) {
        // Summing the sizes gives each stored result a use, so the work can't be dropped as dead
        // code.
        std::size_t total = 0;
        for (const auto& [key, bytes] : fixture().written)
            total += wrn::dbpf::storeResource(key, bytes).bytes.size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_storeWrittenRecords)->Unit(benchmark::kMillisecond);

} // namespace
