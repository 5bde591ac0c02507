#pragma once

#include "SDL3/SDL_stdinc.h"

namespace wrn::sdl3 {

enum SDL_Folder {
    SDL_FOLDER_HOME,
    SDL_FOLDER_DESKTOP,
    SDL_FOLDER_DOCUMENTS,
    SDL_FOLDER_DOWNLOADS,
    SDL_FOLDER_MUSIC,
    SDL_FOLDER_PICTURES,
    SDL_FOLDER_PUBLICSHARE,
    SDL_FOLDER_SAVEDGAMES,
    SDL_FOLDER_SCREENSHOTS,
    SDL_FOLDER_TEMPLATES,
    SDL_FOLDER_VIDEOS,
    SDL_FOLDER_COUNT,
};

// Owned by SDL and ending in a separator; null when unknown.
const char* SDL_GetBasePath();
// Created when missing and ending in a separator; free it with SDL_free. A null organisation is none.
char* SDL_GetPrefPath(const char* org, const char* app);
// Owned by SDL, valid until the program ends, and ending in a separator; null when the user has no such folder.
const char* SDL_GetUserFolder(SDL_Folder folder);

} // namespace wrn::sdl3

using wrn::sdl3::SDL_Folder;
using enum wrn::sdl3::SDL_Folder;
using wrn::sdl3::SDL_GetBasePath;
using wrn::sdl3::SDL_GetPrefPath;
using wrn::sdl3::SDL_GetUserFolder;
