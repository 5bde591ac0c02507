#pragma once

#include <filesystem>
#include <string>

namespace wrn::platform {

// The folder that holds the program, as SDL gives it; empty when SDL gives none.
std::filesystem::path basePath();
// The per-user data folder for the program's name, made when missing, with SDL's trailing separator; empty when
// SDL gives none.
std::filesystem::path prefPath(const std::string& programName);
// The user's documents folder; empty when the user has none.
std::filesystem::path documentsFolder();

} // namespace wrn::platform
