#pragma once

#include <filesystem>
#include <optional>

namespace wrn::paths {

// The install's folder with every link resolved. A reader that follows a name or a link found in the install's
// own files takes it only where it leads inside, so a link placed in the install can't make it read elsewhere.
class InstallBounds {
public:
    // An install that can't be resolved holds nothing.
    explicit InstallBounds(const std::filesystem::path& install);

    // Whether `target`, its links resolved, is the install or lies below it; false when it can't be resolved.
    bool holds(const std::filesystem::path& target) const;

    const std::optional<std::filesystem::path>& folder() const { return canonicalInstall; }

private:
    std::optional<std::filesystem::path> canonicalInstall;
};

} // namespace wrn::paths
