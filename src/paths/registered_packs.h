#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The packs that the game's Windows installer registered, read straight from a Wine prefix's "system.reg"
// without Wine. Everything here is read-only and never throws for a missing or malformed registry.
namespace wrn::paths {

using std::filesystem::path;

struct RegisteredPack {
    path folder;              // the pack's folder inside the prefix; never empty in a returned list
    std::uint32_t number = 0; // 0 the base game; otherwise the 1-based position in the installed-pack list
};

// The packs registered in the Wine prefix that holds the install, base game first; empty outside a prefix.
std::vector<RegisteredPack> registeredPacks(const path& install);

// The packs registered in the text of a "system.reg" whose prefix folder is given.
std::vector<RegisteredPack> wineRegisteredPacks(std::string_view systemReg, const path& prefix);

using RegistryString = std::function<std::optional<std::string>(const std::string& key, const char* name)>;
using RegistryDword = std::function<std::optional<std::uint32_t>(const std::string& key, const char* name)>;
using WindowsPathToLocal = std::function<path(const std::string& windowsPath)>; // empty when unmappable

// Reads the installer's records through three lookups, so any registry store can answer them.
std::vector<RegisteredPack> readPackRecords(const RegistryString& stringValue, const RegistryDword& dwordValue,
                                            const WindowsPathToLocal& toPath);

} // namespace wrn::paths
