#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

// The install checks the start-up asks for, in this version's form: the install walk that finds a running download
// and damaged packages isn't built yet, so no download is reported and the damage scan fails, which leaves its
// message source silent.
namespace app {

struct InstallCheck {
    bool downloading = false; // a "_DiP_Staged" file: a download of the game's files is still under way
};

struct DamagedPackages {
    std::uint32_t count = 0;
    std::vector<std::filesystem::path> examples; // the first few, in walk order
};

inline InstallCheck checkInstall(const std::filesystem::path&) { return {}; }

inline DamagedPackages findDamagedPackages(const std::filesystem::path&) {
    throw std::runtime_error("the damage scan isn't part of this version yet");
}

} // namespace app
