#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which packs of the game an install holds, where their packages lie, and the orders in which the rest of the
// program reads them.
namespace wrn::content {

// One installed pack.
struct Product {
    std::string code;        // "base", "ep1" … "ep8", "sp1" … "sp9"; "?" when the pack was not identified
    std::string name;        // display name; for an unidentified pack its first folder below the install
    std::int32_t number = 0; // row in kReleaseOrder; unidentified packs count up from kReleaseOrder.size()
    std::vector<std::filesystem::path> objectPackages; // sorted by lower-cased file name
    std::vector<std::filesystem::path> bundlePackages; // sorted by lower-cased file name
};

struct PackRow {
    std::string_view code;
    std::string_view name;
    std::string_view containedWord; // looked for inside a folder name; empty for the base game
    std::string_view alias;         // a whole folder name or code that also names the row
};

// The packs in release order; a row's index is its Product number.
inline constexpr std::array<PackRow, 18> kReleaseOrder{{
    {"base", "The Zora 2", "", "the zora 2"},
    {"ep1", "Campus Life", "campus", ""},
    {"ep2", "Nightfall", "nightfall", ""},
    {"ep3", "Open for Trade", "trade", ""},
    {"sp1", "Family Play Stuff", "family play", ""},
    {"sp2", "Glitter Life Stuff", "glitter", ""},
    {"ep4", "Critters", "critters", ""},
    {"sp3", "Festive Season Stuff", "festive", ""},
    {"ep5", "Weather", "weather", ""},
    {"sp4", "Jubilee! Stuff", "jubilee", ""},
    {"sp5", "K&L Fashion Stuff", "k&l", ""},
    {"ep6", "Far Shores", "far shores", ""},
    {"sp6", "Youth Style Stuff", "youth style", ""},
    {"ep7", "SpareTime", "spare time", "the zora 2 sparetime"},
    {"sp7", "Cookery & Bath Design Stuff", "cookery", ""},
    {"sp8", "Nordic Home Stuff", "nordic", ""},
    {"ep8", "City Flats", "city flats", ""},
    {"sp9", "Manor & Garden Stuff", "manor", "ep9"},
}};

// The game's own numbering of the packs after the base game: entry n − 1 holds the code of game number n.
inline constexpr std::array<std::string_view, 17> kGameOrder{
    "ep1", "ep2", "ep3", "sp1", "sp2", "ep4", "ep5", "sp4", "sp5",
    "ep6", "sp6", "sp3", "ep7", "sp7", "sp8", "ep8", "sp9",
};

// More entries than this and the folder is no game install.
inline constexpr std::size_t kMaxInstallEntries = 500'000;

// Walks the install once and returns its packs in ascending number. Throws std::runtime_error for an install
// of more than `entryLimit` entries and the file system's error for a folder that can't be walked.
std::vector<Product> findProducts(const std::filesystem::path& install, std::size_t entryLimit = kMaxInstallEntries);

// The game edition mask: bit gameNumber of every installed pack, and bit 12 always.
std::uint32_t installedPacksMask(const std::vector<Product>& products);

// 0 for "base", 1 to 17 in kGameOrder, -1 for any other code.
std::int32_t gameNumber(const Product& product);

// The identified packs, stably sorted by game number.
std::vector<Product> inGameOrder(const std::vector<Product>& products);

// The packs' object and bundle packages in the order a resource index adds them (later ones win). Reads each
// object package's header; a header that can't be read throws. Catalogs take objectPackagesInLoadOrder instead,
// which drops the bundles and never throws as a whole.
std::vector<std::filesystem::path> objectLoadOrder(const std::vector<Product>& products);

// `relative` below a pack's TZData folder, from the highest-numbered pack that has it as a regular file.
std::optional<std::filesystem::path> newestDataFile(const std::vector<Product>& products,
                                                    const std::filesystem::path& relative);

// The pack-table row a lower-cased folder name or code names, or -1: a code or alias first, then a contained
// word, earlier rows winning.
int matchComponent(std::string_view text);

} // namespace wrn::content
