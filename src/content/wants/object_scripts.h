#pragma once

#include "formats/code/luascript.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The compiled Lua scripts some objects run, from the install's largest object scripts package.
namespace wrn::content {

inline constexpr std::uint32_t kGlobalScriptType = 0x9012468A;
inline constexpr std::uint32_t kObjectScriptType = 0x9012468B;

struct ObjectScripts {
    std::vector<luascript::Script> globals; // loaded by the script runtime as its modules
    std::vector<luascript::Script> objects;
    std::vector<std::string> problems; // one per script left out, in index order
};

// The largest "objectscripts.package" (any case) of the install; nothing when there is none.
std::optional<std::filesystem::path> objectScriptsPackage(const std::filesystem::path& install);

// Throws the package reader's error when the package can't be opened; a script that fails is left out.
ObjectScripts loadObjectScripts(const std::filesystem::path& package);

} // namespace wrn::content
