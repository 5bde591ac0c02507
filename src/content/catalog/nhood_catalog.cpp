/*
 * Builds the map from GUID to neighborhood object type by reading each pack's catalog folder in
 * ascending pack number. From a pack's object packages the code climbs to the enclosing "res"
 * folder, then feeds the packages of its catalog folder one by one into the same map. Later
 * entries overwrite earlier ones, so the order of packs decides which type a GUID ends up with.
 * Errors inside one entry are caught there, while a package that can't be opened ends the whole
 * load.
 */
#include "content/catalog/nhood_catalog.h"

#include "content/catalog/catalog_folders.h"
#include "diag/log.h"
#include "formats/code/propset.h"
#include "paths/path_text.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace wrn::content {

namespace fs = std::filesystem;

namespace {

std::string lowerName(const fs::path& path) { return paths::lowerAscii(diag::utf8(path.filename())); }

// The first folder named "res" (any case) at or above the package's folder.
std::optional<fs::path> resFolderOf(const fs::path& package) {
    for (fs::path folder = package.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (lowerName(folder) == "res") return folder;
        // The parent of a root path is the root itself, so without this stop an absolute path
        // lacking such a folder would loop forever.
        if (folder == folder.parent_path()) break;
    }
    return std::nullopt;
}

std::string valueOr(const propset::Map& values, const std::string& key) {
    auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

void addEntry(NeighborhoodObjectTypes& types, const propset::Map& values) {
    std::string guid = valueOr(values, "guid");
    if (guid.empty()) return;
    // std::stoul takes blanks and a sign, stops at the first non-digit and throws when no digit leads.
    auto key = static_cast<std::uint32_t>(std::stoul(guid, nullptr, 10));
    // The cast keeps the low 32 bits, so "-1" is filed under 0xFFFFFFFF.
    types[key] = {valueOr(values, "modelname"), valueOr(values, "sort")};
}

} // namespace

void addNeighborhoodObjects(NeighborhoodObjectTypes& types, dbpf::Package& package) {
    for (const dbpf::IndexEntry& entry : package.entries) {
        if (entry.key.type != kNeighborhoodObjectEntryType) continue;
        // The try sits inside the loop so that a failed read, parse or GUID conversion costs one
        // entry and not the rest of the package.
        try {
            addEntry(types, propset::parse(package.read(entry)));
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("neighborhood objects: a broken catalog entry is left out: ") + error.what());
        }
    }
}

NeighborhoodObjectTypes neighborhoodObjectTypes(const std::vector<Product>& products) {
    std::vector<Product> packs = products;
    std::stable_sort(packs.begin(), packs.end(),
                     [](const Product& a, const Product& b) { return a.number < b.number; });
    NeighborhoodObjectTypes types;
    std::vector<fs::path> read;
    for (const Product& pack : packs) {
        for (const fs::path& objects : pack.objectPackages) {
            std::optional<fs::path> res = resFolderOf(objects);
            if (!res) continue;
            fs::path folder = *res / "Catalog" / "CANHObjects";
            std::error_code ec;
            // Several object packages of a pack can share one "res" folder, and reading it again
            // later could undo a replacement made in between.
            if (!fs::is_directory(folder, ec) || std::find(read.begin(), read.end(), folder) != read.end()) continue;
            read.push_back(folder);
            for (const fs::path& path : packageFiles(folder)) {
                dbpf::Package package(path);
                addNeighborhoodObjects(types, package);
            }
        }
    }
    return types;
}

} // namespace wrn::content
