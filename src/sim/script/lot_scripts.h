#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace wrn::sim {

class CodeSource;
class LuaRuntime;

// The lot's script runtime with the install's global and object scripts loaded over the code source; none when
// the install has no object scripts package, or when that package can't be read (a warning says so).
std::shared_ptr<LuaRuntime> loadLotScripts(const std::filesystem::path& install, std::uint32_t installedPacks,
                                           CodeSource* source);
// The same from the object scripts package already found (none: no runtime).
std::shared_ptr<LuaRuntime> loadLotScripts(const std::optional<std::filesystem::path>& package,
                                           std::uint32_t installedPacks, CodeSource* source);

} // namespace wrn::sim
