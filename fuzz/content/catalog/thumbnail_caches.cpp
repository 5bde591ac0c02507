/*
 * Holds the input in a file and opens it twice, as covering colours and as object thumbnails.
 * Pictures and colours are asked for and dropped, since only the lookups themselves are under
 * test.
 */
#include "content/catalog/covering_colors.h"
#include "content/catalog/object_thumbnails.h"

#include "fuzz_target.h"
#include "input_file.h"

// Any cache file opens without throwing, and every picture and colour it indexes can be asked for.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static wrn::fuzz::InputFile file("thumbnails");
    const std::filesystem::path& path = file.hold(data, size);
    wrn::content::CoveringColors colours(path);
    for (const auto& [key, entry] : colours.entries) {
        // The package is tested first because the bound is read through it.
        wrn::fuzz::require(colours.package && entry < colours.package->entries.size(), "an entry past the index");
        colours.cached(key.first, key.second, 256);
    }
    // One name looks like a hex number and one is a plain word; the seeds hold pictures under
    // both.
    for (const char* name : {"00001a2b", "floor"}) {
        colours.color(wrn::content::CoveringKind::floor, name);
        colours.color(wrn::content::CoveringKind::wall, name);
    }
    wrn::content::ObjectThumbnails objects(path);
    for (const auto& [key, entry] : objects.entries)
        objects.pictureAt(key.second, key.first, 256);
    return 0;
}
