#include "content/covering_colors.h"
#include "content/object_thumbnails.h"

#include "fuzz_target.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The caches read only files, so each input is written to one file of this process first.
struct CacheFile {
    CacheFile() : path(fs::temp_directory_path() / ("wrn-fuzz-thumbnails-" + std::to_string(getpid()) + ".package")) {}
    ~CacheFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    fs::path path;
};

} // namespace

// Any cache file opens without throwing, and every picture and colour it indexes can be asked for.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CacheFile file;
    {
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    wrn::content::CoveringColors colours(file.path);
    for (const auto& [key, entry] : colours.entries) {
        wrn::fuzz::require(colours.package && entry < colours.package->entries.size(), "an entry past the index");
        colours.cached(key.first, key.second, 256);
    }
    for (const char* name : {"00001a2b", "floor"}) {
        colours.color(wrn::content::CoveringKind::floor, name);
        colours.color(wrn::content::CoveringKind::wall, name);
    }
    wrn::content::ObjectThumbnails objects(file.path);
    for (const auto& [key, entry] : objects.entries) objects.pictureAt(key.second, key.first, 256);
    return 0;
}
