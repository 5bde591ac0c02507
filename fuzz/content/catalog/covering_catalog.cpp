/*
 * Writes each input into a small install on disk, then loads coverings, fences and half walls from
 * it and checks the lists. The install is built once for each process and only its pattern package
 * changes between runs. holdPackage must come before the loaders, which find the file through the
 * product's paths.
 */
#include "content/catalog/covering_catalog.h"

#include "fuzz_target.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// One pack whose only pattern package is the input; the loaders read packages only from files.
class PatternInstall {
public:
    // The process id in the directory name keeps fuzzers running side by side from overwriting
    // each other's input.
    PatternInstall() : root(fs::temp_directory_path() / ("wrn-fuzz-covering-catalog-" + std::to_string(getpid()))) {
        fs::create_directories(root / "Res/Objects");
        fs::create_directories(root / "Res/Catalog/Patterns");
        // An empty package of version 1.1 with index 7.1: the header alone.
        std::string header(96, '\0');
        // Setting one byte is enough for each version number, because the fields are little-endian
        // and their upper bytes are already zero. The index count stays zero too, so the package
        // lists no entries.
        header.replace(0, 4, "DBPF");
        header[4] = 1;
        header[8] = 1;
        header[32] = 7;
        header[60] = 1;
        write(root / "Res/Objects/objects.package", header);
        products = {{"base", "base", 0, {root / "Res/Objects/objects.package"}, {}}};
    }
    // Passing an error code keeps a failed removal from throwing, which would terminate the
    // process from inside a destructor.
    ~PatternInstall() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    void holdPackage(const std::uint8_t* data, std::size_t size) {
        write(root / "Res/Catalog/Patterns/input.package", {reinterpret_cast<const char*>(data), size});
    }

    std::vector<wrn::content::Product> products;

private:
    // Truncating matters because the same path is written on every run: a 10-byte input after a
    // 100-byte one must not keep the old 90-byte tail.
    static void write(const fs::path& path, std::string_view bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path root;
};

} // namespace

// Any pattern package gives lists within the caps, with one covering per guid, and never throws.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Being static, the install is made on the first run and removed at normal exit.
    static PatternInstall install;
    install.holdPackage(data, size);
    std::vector<wrn::content::Covering> coverings = wrn::content::loadCoverings(install.products);
    for (std::size_t at = 1; at < coverings.size(); ++at)
        for (std::size_t before = 0; before < at; ++before)
            wrn::fuzz::require(coverings[before].guid != coverings[at].guid, "a guid is listed twice");
    std::vector<wrn::content::CatalogFence> fences = wrn::content::loadFences(install.products, {});
    wrn::fuzz::require(fences.size() <= wrn::content::kMaxFenceItems, "more fences than the cap");
    // Starting at 1 keeps the index of the previous fence valid and lets an empty list pass; equal
    // prices are in order.
    for (std::size_t at = 1; at < fences.size(); ++at)
        wrn::fuzz::require(fences[at - 1].price <= fences[at].price, "fences out of price order");
    wrn::fuzz::require(wrn::content::loadHalfWalls(install.products).size() <= wrn::content::kMaxFenceItems,
                       "more half walls than the cap");
    return 0;
}
