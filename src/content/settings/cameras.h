#pragma once

#include "formats/effects/effects.h"
#include "formats/scene/camera.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// The packs' loose configuration folders (each pack's "Res"), the cameras found by name in them, and the packs'
// effects descriptions merged into one.
namespace wrn::content {

// The camera of that name from the camera texts of all packs: a later pack, file and camera win.
std::optional<camera::Config> findCamera(const std::filesystem::path& installFolder, std::string_view name);

// The effects packages of all packs, read and merged on first use.
struct EffectsFiles {
    struct Read {
        std::uint32_t instance = 0;
        effects::File file;
    };

    std::vector<std::filesystem::path> packages; // the last pack's first, the base game's last
    std::optional<effects::File> merged;
    bool read = false;

    explicit EffectsFiles(const std::filesystem::path& installFolder);

    // The merged description, read on the first call (and never again); null when nothing could be read.
    const effects::File* all();
    // The merged description when it holds a visual effect of that name at a level up to 3; null otherwise.
    const effects::File* with(std::string_view name);
};

inline constexpr std::uint32_t kEffectsType = 0xEA5118B0;
inline constexpr std::uintmax_t kMaxCameraFileSize = 1024 * 1024;

namespace cameras_detail {
// The nearest folder named Res (in any case) above a package, no higher than the pack's own folder (the
// install's entry that holds it); nothing for a package outside the install or without such a folder.
std::optional<std::filesystem::path> resFolderOf(const std::filesystem::path& installFolder,
                                                 const std::filesystem::path& package);
// The "Res" folders of all packs, each once, in pack-table order. A walk up from a package never leaves its
// pack's own folder: a package with no Res folder inside its pack adds nothing.
std::vector<std::filesystem::path> resFolders(const std::filesystem::path& installFolder);
} // namespace cameras_detail

} // namespace wrn::content
