/*
 * Builds two lot packages on disk in a temporary folder and adds their raw bytes as seeds, with no
 * selector byte in front, since the target writes its whole input out as the lot file.
 */
#include "seed_sink.h"
#include "support/lot_builder.h"
#include "support/sample_install.h"
#include "support/sample_scene.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // Declared before the sample so that it is destroyed after it.
    const test::TempFolder folder;
    const test::SampleInstall sample(folder.path());
    test::writeSampleScene(sample);
    seeds.add("sample-lot", fileBytes(sample.lotPackage()));
    // A small lot with a wall, a floor, a terrain texture and a paint.
    test::LotBuilder small(3, 2);
    small.floor(0, 1, 1, 0, 1).floorPattern(1, "floor").terrainTexture("sampleterrain").paint("sampleterrain", 128);
    small.wall(1, 0, {1, 1}, {2, 1}, 1);
    small.package().write(folder.path() / "small.package");
    seeds.add("small-lot", fileBytes(folder.path() / "small.package"));
}
