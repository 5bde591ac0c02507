/*
 * Merges the build-mode scripts of all given products into one BuildScripts, and holds the pattern
 * parsers and the arch lookup. Folders are taken in the order catalogFolders returns them, and
 * each file's text goes straight to the parser that fills its tables. The tables persist from
 * folder to folder, so a later pattern or roof definition replaces an earlier one with the same
 * key.
 */
#include "content/build_scripts/build_scripts.h"

#include "content/build_scripts/build_script_lines.h"
#include "content/catalog/catalog_folders.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace wrn::content {

namespace fs = std::filesystem;
using namespace scriptlines;

namespace {

// The whole file, or an empty text when it can't be opened or read.
std::string read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) return {};
    return std::move(content).str();
}

void addScriptsFolder(BuildScripts& scripts, const fs::path& folder) {
    // Nothing can be opened inside a folder that isn't there, and most packs have no scripts folder.
    std::error_code missing;
    const bool listed = fs::is_directory(folder, missing);
    // Each text lives only until its add call returns, so the parsers must copy whatever they
    // keep.
    auto text = [&](const char* file) { return listed ? read(folder / file) : std::string(); };
    scripts.addPatterns(text("floorPatterns.txt"), false);
    scripts.addPatterns(text("wallPatterns.txt"), true);
    scripts.addWallStyles(text("walls.txt"));
    scripts.addRoofPatterns(text("roofPatterns.txt"));
    scripts.addFenceArches(text("fencearches.txt"));
    scripts.addFences(text("fences.txt"));
    scripts.addPlatforms(text("deckfoundations.txt"));
    scripts.addFireplaces(text("fireplaces.txt"));
    scripts.addStaircases(text("modularstairs.txt"));
    // The same text that addPlatforms took, read again because catalog entries need their own
    // grouping by header.
    scripts.addPlatformCatalog(text("deckfoundations.txt"));
    scripts.addToolProxies(text("userToolProxies.txt"));
    scripts.addSculptBrushes(text("terrainSculptBrushes.txt"));
}

} // namespace

BuildScripts loadBuildScripts(const std::vector<Product>& products) {
    BuildScripts scripts;
    for (const fs::path& folder : catalogFolders(products, "Scripts"))
        addScriptsFolder(scripts, folder);
    return scripts;
}

// The pointer leads into fenceArches, so an addFenceArches call that grows the vector can leave it
// dangling.
const BuildScripts::FenceArch* BuildScripts::arch(std::uint32_t id) const {
    for (const FenceArch& candidate : fenceArches) {
        if (candidate.id == id) return &candidate;
    }
    return nullptr;
}

// The header names a pattern and the material line stores it, so a pattern without a material
// never enters the map. For example, "floorPattern Oak" then "material Red" gives
// floorPatterns["oak"] = "Red". A header with an empty value closes the previous pattern, and
// materials are then ignored until the next name.
void BuildScripts::addPatterns(std::string_view text, bool wall) {
    std::map<std::string, std::string>& patterns = wall ? wallPatterns : floorPatterns;
    const std::string_view header = wall ? "wallPattern" : "floorPattern";
    std::string current;
    forEachLine(text, KeyCase::exact, [&](std::string_view key, std::string_view value) {
        if (key == header) {
            current = lowered(value);
        } else if (key == "material" && !current.empty()) {
            patterns[current] = std::string(value);
        }
    });
}

void BuildScripts::addRoofPatterns(std::string_view text) {
    RoofPatternTextures* current = nullptr;
    forEachLine(text, KeyCase::exact, [&](std::string_view key, std::string_view value) {
        if (key == "roofPattern") {
            // Assigning a fresh value drops the textures of an earlier definition. The pointer
            // stays good while other ids are added, because a std::map doesn't move its nodes.
            current = &(roofPatterns[u32(value)] = RoofPatternTextures{});
            return;
        }
        if (!current) return;
        if (key == "rooftop")
            current->topTexture = value;
        else if (key == "roofunder")
            current->underTexture = value;
        else if (key == "roofedges")
            current->edgeTexture = value;
        else if (key == "rooftrim")
            current->trimTexture = value;
    });
}

BuildScripts::BuildScripts() = default;
BuildScripts::BuildScripts(const BuildScripts&) = default;
BuildScripts::BuildScripts(BuildScripts&&) noexcept = default;
BuildScripts& BuildScripts::operator=(const BuildScripts&) = default;
BuildScripts& BuildScripts::operator=(BuildScripts&&) noexcept = default;
BuildScripts::~BuildScripts() = default;

} // namespace wrn::content
