#pragma once

#include "content/install/installed_packs.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Textures that the game names only inside its material scripts: each call "create Script(material texture …)"
// pairs a material with its texture.
namespace wrn::content {

inline constexpr std::uint32_t kMaterialScriptType = 0xCD7FE87A;

// Material name to texture name from every pack's "NHoodRoadMaterial" calls; a higher-numbered pack wins.
// Throws the package reader's error for a material package that can't be read.
std::map<std::string, std::string> neighborhoodRoadTextures(const std::vector<Product>& products);

// The same for "LotSkirtRoadMaterialInstance".
std::map<std::string, std::string> lotSkirtRoadTextures(const std::vector<Product>& products);

namespace detail {
// Adds the first two words of every call of the script in one material script text to `textures`.
void scanMaterialScript(std::string_view script, std::string_view scriptName,
                        std::map<std::string, std::string>& textures);
} // namespace detail

} // namespace wrn::content
