#include "scene/zora/catalog_bins.h"

#include "content/catalog/catalog_folders.h"

#include <algorithm>
#include <system_error>

namespace wrn::scene {

namespace fs = std::filesystem;

std::vector<fs::path> catalogBinPackages(const std::vector<content::Product>& products) {
    std::vector<fs::path> packages;
    for (const content::Product& product : content::inGameOrder(products)) {
        if (product.objectPackages.empty()) continue;
        std::vector<fs::path> files =
            content::packageFiles(product.objectPackages.front().parent_path().parent_path() / "Catalog" / "Bins");
        // Links count for what they lead to; folders named like packages don't count.
        std::erase_if(files, [](const fs::path& file) {
            std::error_code error;
            return !fs::is_regular_file(file, error);
        });
        std::sort(files.begin(), files.end());
        packages.insert(packages.end(), files.begin(), files.end());
    }
    return packages;
}

} // namespace wrn::scene
