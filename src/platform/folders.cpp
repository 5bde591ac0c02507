#include "platform/folders.h"

#include <SDL3/SDL.h>

#include <memory>

namespace wrn::platform {

namespace {

// SDL's folder texts are UTF-8; this platform's paths are bytes, so they are taken unchanged.
std::filesystem::path utf8Path(const char* text) {
    return text ? std::filesystem::path(std::string(text)) : std::filesystem::path();
}

struct SdlFree {
    void operator()(char* text) const { SDL_free(text); }
};

} // namespace

std::filesystem::path basePath() { return utf8Path(SDL_GetBasePath()); }

std::filesystem::path prefPath(const std::string& programName) {
    const std::unique_ptr<char, SdlFree> path{SDL_GetPrefPath(nullptr, programName.c_str())};
    return utf8Path(path.get());
}

std::filesystem::path documentsFolder() { return utf8Path(SDL_GetUserFolder(SDL_FOLDER_DOCUMENTS)); }

} // namespace wrn::platform
