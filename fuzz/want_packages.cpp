#include "content/object_scripts.h"
#include "content/wants.h"

#include "fuzz_target.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// The loaders read only files, so each input is written to one file of this process first.
struct PackageFile {
    PackageFile() : path(fs::temp_directory_path() / ("wrn-fuzz-wants-" + std::to_string(getpid()) + ".package")) {}
    ~PackageFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    fs::path path;
};

} // namespace

// Any package gives definitions, tuning, trees and scripts or the package reader's error, and trees with nodes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PackageFile file;
    {
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        wrn::content::WantDefinitions wants = wrn::content::loadWantDefinitions(file.path);
        for (const auto& [id, definition] : wants.definitions)
            wrn::fuzz::require(definition.id == id, "a definition stored under another id");
    } catch (const std::runtime_error&) {
    }
    wrn::content::loadWantTuning(file.path);
    for (const wrn::want_trees::Tree& tree : wrn::content::loadWantTrees(file.path))
        wrn::fuzz::require(!tree.nodes.empty(), "a tree without nodes was kept");
    try {
        wrn::content::loadObjectScripts(file.path);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
