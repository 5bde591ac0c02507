/*
 * Finds and reads the object scripts package, then builds a Lua runtime from it; a package that is
 * absent or fails to load yields a null pointer.
 */
#include "sim/script/lot_scripts.h"

#include "content/wants/object_scripts.h"
#include "diag/log.h"
#include "sim/script/lua_runtime.h"

#include <exception>
#include <optional>
#include <string>

namespace wrn::sim {

std::shared_ptr<LuaRuntime> loadLotScripts(const std::filesystem::path& install, std::uint32_t installedPacks,
                                           CodeSource* source) {
    return loadLotScripts(content::objectScriptsPackage(install), installedPacks, source);
}

std::shared_ptr<LuaRuntime> loadLotScripts(const std::optional<std::filesystem::path>& package,
                                           std::uint32_t installedPacks, CodeSource* source) {
    if (!package) return nullptr;
    content::ObjectScripts scripts;
    try {
        scripts = content::loadObjectScripts(*package);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("scripts: the object scripts package can't be read, the lot runs without scripts: ") +
                      error.what());
        return nullptr;
    }
    auto runtime = std::make_shared<LuaRuntime>();
    // Set before load, which already runs the global scripts.
    runtime->installedPacks = installedPacks;
    // A script that fails here is noted in the runtime's problems and does not stop the rest, so
    // the runtime is returned regardless.
    runtime->load(scripts.globals, scripts.objects, source);
    return runtime;
}

} // namespace wrn::sim
