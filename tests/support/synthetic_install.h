#pragma once

#include "support/temp_folder.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace wrn::test {

// A small install of named pack folders beside a parent folder for save folders, in one temporary folder.
// Each pack gets TZData/Res/Objects/objects.package so the pack finder sees it; its folder name tells which
// pack it is ("The Zora 2" is the base game, "EP1", "SP3" … name the others by their codes).
class SyntheticInstall {
public:
    std::filesystem::path install() const { return temp / "Install"; }
    std::filesystem::path saves() const { return temp / "Saves"; }
    std::filesystem::path save() const { return saves() / "Mine"; }
    std::filesystem::path staging() const { return saves() / "Mine.wrenhold-setup"; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return temp / relative; }

    // Adds the pack and returns its UserData folder, which is not made.
    std::filesystem::path addPack(std::string_view folderName);
    // Adds the pack and returns its Res folder, for files that lie below it.
    std::filesystem::path addRes(std::string_view folderName) { return addPack(folderName).parent_path(); }
    // Adds a pack and writes one shipped file below its UserData folder.
    void ship(std::string_view pack, const std::filesystem::path& relative, std::string_view content);

private:
    TempFolder temp;
};

// Every plain file below the folder, as "relative/path=content" lines in name order.
std::string listing(const std::filesystem::path& folder);

} // namespace wrn::test
