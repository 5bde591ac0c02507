#include "content/catalog/catalog_folders.h"

#include <algorithm>
#include <exception>

namespace wrn::content {

namespace fs = std::filesystem;

namespace {

fs::path catalogFolderOf(const fs::path& objectPackage, std::string_view leaf) {
    return objectPackage.parent_path().parent_path() / "Catalog" / fs::path(leaf);
}

} // namespace

std::vector<fs::path> objectPackagesInLoadOrder(const std::vector<Product>& products) {
    std::vector<fs::path> objectPackages;
    for (const Product& product : products) {
        objectPackages.insert(objectPackages.end(), product.objectPackages.begin(), product.objectPackages.end());
    }
    std::vector<fs::path> order;
    try {
        // The raw order, bundles and all: this is the one place that turns it into the catalogs' order.
        order = objectLoadOrder(products);
    } catch (const std::exception&) {
        return objectPackages;
    }
    // The load order holds the bundle packages too; only object packages stand beside a pack's catalog.
    std::erase_if(order, [&](const fs::path& package) {
        return std::find(objectPackages.begin(), objectPackages.end(), package) == objectPackages.end();
    });
    return order;
}

std::vector<fs::path> catalogFolders(const std::vector<Product>& products, std::string_view leaf) {
    std::vector<fs::path> folders;
    for (const fs::path& package : objectPackagesInLoadOrder(products)) {
        fs::path folder = catalogFolderOf(package, leaf);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
    }
    return folders;
}

std::set<fs::path> catalogFolderSet(const std::vector<Product>& products, std::string_view leaf) {
    std::set<fs::path> folders;
    for (const Product& product : products)
        for (const fs::path& package : product.objectPackages)
            folders.insert(catalogFolderOf(package, leaf));
    return folders;
}

std::vector<fs::path> packageFiles(const fs::path& folder) {
    std::vector<fs::path> packages;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Regular files only (through links): a FIFO named like a package would block whatever opens it.
        std::error_code type;
        if (it->path().extension() == ".package" && it->is_regular_file(type)) packages.push_back(it->path());
    }
    return packages;
}

std::vector<fs::path> catalogPackages(const std::vector<Product>& products, std::string_view leaf) {
    std::vector<fs::path> packages;
    for (const fs::path& folder : catalogFolders(products, leaf)) {
        std::vector<fs::path> files = packageFiles(folder);
        std::sort(files.begin(), files.end());
        packages.insert(packages.end(), files.begin(), files.end());
    }
    return packages;
}

} // namespace wrn::content
