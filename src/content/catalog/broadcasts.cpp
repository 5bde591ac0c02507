/*
 * Joins the stations that INI files describe with the movie files found below the packs' "Movies"
 * folders. Loading first settles the Res folders, then collects entries from the station file and
 * the game INIs, then walks the movies, and at last builds the stations. The order of the entries
 * matters, since the first one of a name is kept. Entries and movies meet only through the
 * lower-cased last part of a folder's path, so where that folder lies plays no part.
 */
#include "content/catalog/broadcasts.h"

#include "diag/log.h"
#include "paths/install_bounds.h"
#include "paths/path_text.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>

namespace wrn::content {

namespace fs = std::filesystem;

namespace {

std::string lowerName(const fs::path& path) { return paths::lowerAscii(diag::utf8(path.filename())); }

std::string lowerExtension(const fs::path& path) { return paths::lowerAscii(diag::utf8(path.extension())); }

// With the error code a path that can't be examined counts as no folder instead of throwing.
bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Raw bytes, at most the INI limit; nothing for a file that can't be opened.
std::vector<BroadcastEntry> readIni(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    // The buffer has the full limit's size; a shorter file fails the read at its end, but gcount
    // still tells how many bytes arrived, and the resize drops the rest.
    std::string text(kMaxIniBytes, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return parseBroadcastIni(text);
}

void append(std::vector<BroadcastEntry>& entries, std::vector<BroadcastEntry> more) {
    entries.insert(entries.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

std::optional<fs::path> stationFile(const std::vector<Product>& products, const fs::path& saveFolder) {
    // An empty save folder must be skipped, or the path would be looked up relative to the working
    // directory.
    if (!saveFolder.empty()) {
        fs::path own = saveFolder / "Config" / "Broadcast.ini";
        if (isRegularFile(own)) return own;
    }
    return newestDataFile(products, fs::path("Res") / "UserData" / "Config" / "Broadcast.ini");
}

// The folder's ".ini" files (any case, subfolders not read) in byte order of their names.
std::vector<fs::path> gameIniFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // An error on opening or advancing ends the loop, and the files met so far are kept.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind) && lowerExtension(it->path()) == ".ini") files.push_back(it->path());
    }
    // Directory order is unspecified, and the order of the files decides which one's entry wins
    // for a shared name.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return diag::utf8(a.filename()) < diag::utf8(b.filename()); });
    return files;
}

// The last part of a folder text across both separators, trailing ones ignored, lower-cased.
std::string folderKey(std::string_view folder) {
    // Both separators are handled by hand because a path takes "\" as one only on Windows:
    // "Movies\TV\Action/" gives "action".
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.remove_suffix(1);
    std::size_t separator = folder.find_last_of("/\\");
    if (separator != std::string_view::npos) folder.remove_prefix(separator + 1);
    return paths::lowerAscii(std::string(folder));
}

std::vector<fs::path> moviesOf(const MoviesByFolder& moviesByFolder, std::string_view folder) {
    auto found = moviesByFolder.find(folderKey(folder));
    return found == moviesByFolder.end() ? std::vector<fs::path>{} : found->second;
}

Station stationOf(const BroadcastEntry& entry, const MoviesByFolder& moviesByFolder) {
    Station station;
    // Assigns only the base part, the entry's own fields.
    static_cast<BroadcastEntry&>(station) = entry;
    std::vector<fs::path> movies = moviesOf(moviesByFolder, entry.folder);
    // A game gets the one file its entry names, not the whole folder, and no commercials. If the
    // folder lacks that file, the station stays with an empty movie list.
    if (entry.isGames) {
        std::string file = paths::lowerAscii(entry.file);
        auto game = std::find_if(movies.begin(), movies.end(), [&](const fs::path& m) { return lowerName(m) == file; });
        if (game != movies.end()) station.movies.push_back(*game);
        return station;
    }
    station.movies = std::move(movies);
    if (!entry.commercialFolder.empty()) station.commercials = moviesOf(moviesByFolder, entry.commercialFolder);
    return station;
}

// The folder that holds every pack: the deepest one the packs' folders, above each "TZData"/"Res", share.
fs::path installOf(const std::vector<fs::path>& resFolders) {
    std::vector<fs::path> packs;
    // Two levels up from "Pack/TZData/Res" is "Pack".
    for (const fs::path& res : resFolders)
        packs.push_back(res.parent_path().parent_path());
    return paths::commonFolder(packs);
}

} // namespace

std::vector<fs::path> resFolders(const std::vector<Product>& products) {
    std::vector<const Product*> packs;
    for (const Product& product : products)
        packs.push_back(&product);
    // Stable, so packs with equal numbers keep the order they were given in.
    std::stable_sort(packs.begin(), packs.end(),
                     [](const Product* a, const Product* b) { return a->number < b->number; });
    std::vector<fs::path> folders;
    for (const Product* pack : packs) {
        for (const fs::path& package : pack->objectPackages) {
            fs::path folder = package.parent_path();
            // Climbs from the package's folder to the nearest "TZData" in any case. The second
            // test ends the climb at the root, which is its own parent and would loop forever.
            while (lowerName(folder) != "tzdata" && !folder.relative_path().empty())
                folder = folder.parent_path();
            fs::path res = folder / "Res";
            // Several packages can lead to the same folder, and a repeated one would be walked
            // again for nothing.
            if (isFolder(res) && std::find(folders.begin(), folders.end(), res) == folders.end())
                folders.push_back(std::move(res));
        }
    }
    return folders;
}

MoviesByFolder findMovies(const std::vector<fs::path>& folders) {
    // The bounds span all packs, so a link from one pack's movies into another pack still counts.
    const paths::InstallBounds install(installOf(folders));
    MoviesByFolder movies;
    std::map<std::string, std::set<std::string>> namesByFolder;
    for (const fs::path& res : folders) {
        fs::path root = res / "Movies";
        if (!isFolder(root)) continue;
        std::error_code ec;
        // Links to folders are not entered, since the option to follow them isn't set.
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            std::error_code kind;
            if (it->is_directory(kind)) {
                // Direct children of "Movies" have depth 0, so a folder at depth 7 is entered and
                // one at depth 8 is not. This must be called before the iterator advances, which
                // is when it would descend.
                if (it.depth() >= kMaxMovieDepth) it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file(kind) || lowerExtension(it->path()) != ".movie") continue;
            // The regular file test above follows links, so where a link leads needs its own
            // check.
            if (it->is_symlink(kind) && !install.holds(it->path())) continue;
            // Only the direct parent's name is the key, so folders of the same name share one
            // list, whether in other packs or elsewhere below "Movies".
            std::string key = lowerName(it->path().parent_path());
            std::vector<fs::path>& list = movies[key];
            // The size is tested first, so a full list claims no more names. A file name already
            // claimed under this key is skipped, which lets the earlier Res folder's file stand.
            if (list.size() >= kMaxFolderMovies || !namesByFolder[key].insert(lowerName(it->path())).second) continue;
            list.push_back(it->path());
        }
    }
    for (auto& [key, list] : movies) {
        std::sort(list.begin(), list.end(),
                  [](const fs::path& a, const fs::path& b) { return lowerName(a) < lowerName(b); });
    }
    return movies;
}

Broadcasts Broadcasts::load(const std::vector<Product>& products, const fs::path& saveFolder) {
    std::vector<fs::path> folders = resFolders(products);
    std::vector<BroadcastEntry> entries;
    // These entries go in before the game INIs', so the station file wins a shared name. Without
    // one the game INIs are still read.
    if (std::optional<fs::path> file = stationFile(products, saveFolder)) entries = readIni(*file);
    for (const fs::path& res : folders) {
        fs::path iniFolder = res / "Movies" / "Games" / "INI";
        if (!isFolder(iniFolder)) continue;
        for (const fs::path& ini : gameIniFiles(iniFolder))
            append(entries, readIni(ini));
    }
    Broadcasts broadcasts = make(entries, findMovies(folders));
    diag::write(diag::Level::info, "broadcasts: " + std::to_string(broadcasts.stations.size()) + " stations");
    return broadcasts;
}

Broadcasts Broadcasts::make(const std::vector<BroadcastEntry>& entries, const MoviesByFolder& moviesByFolder) {
    Broadcasts broadcasts;
    for (const BroadcastEntry& entry : entries) {
        // Names are used as they come, so entries must carry lower-cased names for find to reach
        // them.
        if (broadcasts.stations.contains(entry.name)) continue;
        broadcasts.stations.emplace(entry.name, stationOf(entry, moviesByFolder));
    }
    return broadcasts;
}

const Station* Broadcasts::find(std::string_view name) const {
    auto found = stations.find(paths::lowerAscii(std::string(name)));
    return found == stations.end() ? nullptr : &found->second;
}

} // namespace wrn::content
