/*
 * Finds the largest object scripts package and sorts its parsed scripts into globals and objects
 * by the type in their index entry, keeping index order.
 */
#include "content/wants/object_scripts.h"

#include "content/wants/install_packages.h"
#include "formats/package/dbpf_package.h"

#include <stdexcept>

namespace wrn::content {

std::optional<std::filesystem::path> objectScriptsPackage(const std::filesystem::path& install) {
    return largestInstallFile(install, kObjectScriptsQuestion);
}

ObjectScripts loadObjectScripts(const std::filesystem::path& path) {
    dbpf::Package package(path);
    ObjectScripts scripts;
    for (const dbpf::IndexEntry& entry : package.entries) {
        // Other types are passed over before being read, so they leave no line in problems.
        if (entry.key.type != kGlobalScriptType && entry.key.type != kObjectScriptType) continue;
        // Inside the loop, so a failing script doesn't stop those after it.
        try {
            luascript::Script script = luascript::parse(package.read(entry));
            (entry.key.type == kGlobalScriptType ? scripts.globals : scripts.objects).push_back(std::move(script));
        } catch (const std::exception& error) {
            scripts.problems.push_back("script " + std::to_string(entry.key.instance) + ": " + error.what());
        }
    }
    return scripts;
}

} // namespace wrn::content
