#pragma once

#include "content/wants/largest_install_file.h"

#include <filesystem>
#include <optional>

// The packages of wants, want tuning, want trees and object scripts that a lot's simulation reads, each the
// largest of its name in the install.
namespace wrn::content {

inline constexpr InstallFileQuestion kWantsQuestion{"wants.package", "wants", SizeFailure::skipFile};
inline constexpr InstallFileQuestion kWantTuningQuestion{"wanttuning.package", "wants", SizeFailure::skipFile};
inline constexpr InstallFileQuestion kWantTreesQuestion{"wanttrees.package", "wants", SizeFailure::skipFile};
inline constexpr InstallFileQuestion kObjectScriptsQuestion{"objectscripts.package", "", SizeFailure::endWalk};

// What wantsPackage, wantTuningPackage, wantTreesPackage and objectScriptsPackage give, from one walk.
struct InstallPackages {
    std::optional<std::filesystem::path> wants;
    std::optional<std::filesystem::path> wantTuning;
    std::optional<std::filesystem::path> wantTrees;
    std::optional<std::filesystem::path> objectScripts;
};

InstallPackages findInstallPackages(const std::filesystem::path& install);

} // namespace wrn::content
