#pragma once

#include <filesystem>

namespace app {

// The renderer's shader folder for a base folder given with its trailing separator: base / "Resources" / "shaders"
// when that is an existing folder, else base / "shaders", whether it exists or not.
std::filesystem::path shaderFolderFor(const std::filesystem::path& base);

// The shader folder of the running program, from the platform's base folder.
std::filesystem::path shaderFolder();

} // namespace app
