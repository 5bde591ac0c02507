// The program's folder, the per-user data folder and the user's own folders.

#include "SDL3/SDL.h"
#include "sdl2_bridge.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace wrn::sdl3 {

namespace {

std::string withSeparator(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

// The value of one "XDG_<NAME>_DIR=" line of the user-dirs file: a quoted path, either "$HOME" and what follows
// or absolute, with backslash escapes. Empty when the line is not that entry or not well formed.
std::optional<std::string> userDirEntry(std::string_view line, std::string_view key, const std::string& home) {
    const auto skipBlanks = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
    };
    skipBlanks();
    if (line.substr(0, key.size()) != key) {
        return std::nullopt;
    }
    line.remove_prefix(key.size());
    skipBlanks();
    if (line.empty() || line.front() != '=') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    skipBlanks();
    if (line.empty() || line.front() != '"') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    std::string path;
    constexpr std::string_view kHome = "$HOME";
    if (line.substr(0, kHome.size()) == kHome &&
        (line.size() == kHome.size() || line[kHome.size()] == '/' || line[kHome.size()] == '"')) {
        path = home;
        line.remove_prefix(kHome.size());
    } else if (line.empty() || line.front() != '/') {
        return std::nullopt;
    }
    while (!line.empty() && line.front() != '"') {
        if (line.front() == '\\' && line.size() > 1) {
            line.remove_prefix(1);
        }
        path += line.front();
        line.remove_prefix(1);
    }
    return path;
}

// The folder the user-dirs file names for the key; the file's last entry of that name counts.
std::optional<std::string> lookUpUserDir(std::string_view name, const std::string& home) {
    std::ifstream file(home + "/.config/user-dirs.dirs");
    const std::string key = "XDG_" + std::string(name) + "_DIR";
    std::optional<std::string> found;
    std::string line;
    while (std::getline(file, line)) {
        if (std::optional<std::string> entry = userDirEntry(line, key, home)) {
            found = std::move(entry);
        }
    }
    return found;
}

const char* userDirName(SDL_Folder folder) {
    switch (folder) {
    case SDL_FOLDER_DESKTOP:
        return "DESKTOP";
    case SDL_FOLDER_DOCUMENTS:
        return "DOCUMENTS";
    case SDL_FOLDER_DOWNLOADS:
        return "DOWNLOAD";
    case SDL_FOLDER_MUSIC:
        return "MUSIC";
    case SDL_FOLDER_PICTURES:
        return "PICTURES";
    case SDL_FOLDER_PUBLICSHARE:
        return "PUBLICSHARE";
    case SDL_FOLDER_TEMPLATES:
        return "TEMPLATES";
    case SDL_FOLDER_VIDEOS:
        return "VIDEOS";
    default:
        return nullptr;
    }
}

std::optional<std::string> userFolder(SDL_Folder folder, const std::string& home) {
    if (folder == SDL_FOLDER_HOME) {
        return home;
    }
    const char* name = userDirName(folder);
    if (name == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> found = lookUpUserDir(name, home);
    if (!found && folder == SDL_FOLDER_DESKTOP) {
        found = home + "/Desktop";
    }
    return found;
}

} // namespace

const char* SDL_GetBasePath() {
    // Made once under the language's own guard: the folder may be asked from any thread.
    static const std::string basePath = [] {
        std::string path;
        if (char* text = sdl2::basePath()) {
            path = withSeparator(text);
            sdl2::release(text);
        }
        return path;
    }();
    return basePath.empty() ? nullptr : basePath.c_str();
}

char* SDL_GetPrefPath(const char* org, const char* app) { return sdl2::prefPath(org ? org : "", app); }

const char* SDL_GetUserFolder(SDL_Folder folder) {
    // Every answer is kept, so that a text handed out stays valid however the folders are asked later.
    static std::mutex mutex;
    static std::set<std::string> answers;
    // The home folder is the one variable the program reads from the environment; the user-dirs file is looked
    // for in its usual place under it.
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        SDL_SetError("No home folder is known");
        return nullptr;
    }
    std::optional<std::string> found = userFolder(folder, home);
    if (!found) {
        SDL_SetError("The user has no such folder");
        return nullptr;
    }
    const std::lock_guard lock(mutex);
    return answers.insert(withSeparator(std::move(*found))).first->c_str();
}

} // namespace wrn::sdl3
