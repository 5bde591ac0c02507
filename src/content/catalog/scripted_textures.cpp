/*
 * Gathers material-to-texture pairs by searching the text of material scripts for calls of one
 * named script. Packs are visited by ascending number, each leading from its object packages to a
 * material package that is read once. All calls write into one map, so a later pair replaces an
 * earlier one of the same material. The two public functions differ just in the script name, and
 * each call reads the packages afresh.
 */
#include "content/catalog/scripted_textures.h"

#include "formats/hash.h"
#include "formats/package/dbpf_package.h"

#include <algorithm>
#include <filesystem>
#include <locale>
#include <set>
#include <sstream>
#include <string_view>

namespace wrn::content {

namespace {

namespace fs = std::filesystem;

// The nearest folder at or above the package's folder named "res" in any case; the path's root without one.
fs::path materialPackageOf(const fs::path& objectPackage) {
    // has_relative_path turns false at a root and for an empty path, which ends the climb.
    // "/game/Res/Objects/a.package" leads to "/game/Res/Materials/Materials.package", with the
    // folder's own spelling kept.
    fs::path folder = objectPackage.parent_path();
    while (folder.has_relative_path()) {
        if (hash::lowered(folder.filename().string()) == "res") break;
        folder = folder.parent_path();
    }
    return folder / "Materials" / "Materials.package";
}

// The first two words of the arguments, as a text stream reads them.
void readCall(std::string_view arguments, std::map<std::string, std::string>& textures) {
    std::istringstream words{std::string(arguments)};
    words.imbue(std::locale::classic());
    std::string material;
    std::string texture;
    // A call with fewer than two words adds nothing, and words after the second are ignored.
    if (words >> material >> texture) textures[material] = texture;
}

} // namespace

void detail::scanMaterialScript(std::string_view script, std::string_view scriptName,
                                std::map<std::string, std::string>& textures) {
    // The match is exact: case counts, one space follows "create" and none precedes the
    // parenthesis. Including the parenthesis keeps out scripts whose names merely begin the same
    // way.
    std::string search = "create " + std::string(scriptName) + "(";
    for (std::size_t at = script.find(search); at != std::string_view::npos; at = script.find(search, at + 1)) {
        std::size_t start = at + search.size();
        if (start >= script.size()) return;
        std::size_t end = script.find(')', start);
        // With no closing parenthesis left, no later call could be complete either, so the scan
        // ends.
        if (end == std::string_view::npos) return;
        readCall(script.substr(start, end - start), textures);
    }
}

namespace {

std::map<std::string, std::string> scriptedTextures(const std::vector<Product>& products, std::string_view scriptName) {
    std::vector<Product> ordered = products;
    // Ascending order lets the higher pack number write last; packs with equal numbers keep the
    // caller's order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Product& a, const Product& b) { return a.number < b.number; });
    std::set<fs::path> read;
    std::map<std::string, std::string> textures;
    for (const Product& product : ordered) {
        for (const fs::path& objectPackage : product.objectPackages) {
            fs::path candidate = materialPackageOf(objectPackage);
            // insert reports false for a path already read, which happens when several object
            // packages lie under one "res" folder.
            if (!fs::is_regular_file(candidate) || !read.insert(candidate).second) continue;
            dbpf::Package package(candidate);
            for (const dbpf::IndexEntry& entry : package.entries) {
                if (entry.key.type != kMaterialScriptType) continue;
                std::vector<std::uint8_t> bytes = package.read(entry);
                // The view borrows `bytes`, which is enough because the scan copies the words it
                // keeps.
                detail::scanMaterialScript({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, scriptName,
                                           textures);
            }
        }
    }
    return textures;
}

} // namespace

std::map<std::string, std::string> neighborhoodRoadTextures(const std::vector<Product>& products) {
    return scriptedTextures(products, "NHoodRoadMaterial");
}

std::map<std::string, std::string> lotSkirtRoadTextures(const std::vector<Product>& products) {
    return scriptedTextures(products, "LotSkirtRoadMaterialInstance");
}

} // namespace wrn::content
