#pragma once

#include "support/raw_package.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <string_view>

// Sound files in the packs of a SyntheticInstall.
namespace wrn::test {

// Adds the pack and writes an empty package of the file name into its TZData/Res/Sound folder; returns its path.
inline std::filesystem::path addSoundPackage(SyntheticInstall& install, std::string_view pack,
                                             std::string_view fileName) {
    std::filesystem::path path = install.addRes(pack) / "Sound" / fileName;
    writeFile(path, RawPackageBuilder{}.build());
    return path;
}

// Adds the pack and writes a text file into its TZData/Sys folder.
inline void addSysFile(SyntheticInstall& install, std::string_view pack, std::string_view fileName,
                       std::string_view content) {
    writeFile(install.addRes(pack).parent_path() / "Sys" / fileName, content);
}

} // namespace wrn::test
