#pragma once

#include "content/install/installed_packs.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The TV stations and game consoles: which folder of movie files each plays, its commercials and whether it is a
// game, from the station file "Broadcast.ini", the packs' game INI files and every pack's "Movies" folders.
namespace wrn::content {

inline constexpr std::size_t kMaxIniBytes = 1 << 20; // the rest of a larger file is not read
inline constexpr std::size_t kMaxIniStations = 4096; // station names one file lists
inline constexpr std::size_t kMaxIniSections = 4096;
inline constexpr std::size_t kMaxFolderMovies = 4096; // movie files kept under one folder name
inline constexpr int kMaxMovieDepth = 8;              // folders this deep below "Movies" are not entered

// One station as an INI file describes it; a key its section lacks gives an empty text, or false.
struct BroadcastEntry {
    std::string name;             // lower-cased
    std::string folder;           // "folder", as written
    std::string file;             // "file", as written
    std::string commercialFolder; // "commercialfolder", as written
    bool isGames = false;         // "isgames" is exactly "1"
    bool dontRestart = false;     // "dontrestart" is exactly "1"
};

struct Station : BroadcastEntry {
    std::vector<std::filesystem::path> movies;
    std::vector<std::filesystem::path> commercials;
};

// Movie files by the lower-cased name of the folder that holds them.
using MoviesByFolder = std::map<std::string, std::vector<std::filesystem::path>>;

// The stations of one INI text in the order of its "broadcasts" list, each name once.
std::vector<BroadcastEntry> parseBroadcastIni(std::string_view text);

// The stations by lower-cased name; built once, then only read.
struct Broadcasts {
    std::map<std::string, Station> stations;

    // The station file of the save folder (when it has one) or of the newest pack, then the packs' game INI
    // files, with every pack's movie files. Logs the number of stations.
    static Broadcasts load(const std::vector<Product>& products, const std::filesystem::path& saveFolder);
    // The first entry of a name wins.
    static Broadcasts make(const std::vector<BroadcastEntry>& entries, const MoviesByFolder& moviesByFolder);

    // Any case; null when there is no such station.
    const Station* find(std::string_view name) const;
};

// The packs' "Res" folders in pack-number order, each once: above each object package, the "TZData" folder's.
std::vector<std::filesystem::path> resFolders(const std::vector<Product>& products);

// The ".movie" files below each Res folder's "Movies" folder, the first folder to hold a name keeping it, each
// list sorted by lower-cased file name. A link counts only where it leads inside the install, the folder that holds
// every pack.
MoviesByFolder findMovies(const std::vector<std::filesystem::path>& resFolders);

} // namespace wrn::content
