#pragma once

#include "app/start/menu_start.h"
#include "paths/save_folder_lock.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::test {

// Stands in for the menu game's run: keeps what the start-up handed over, and what held the save folder while it
// ran, then ends with its exit code or throws its failure.
class FakeMenuRun {
public:
    struct Call {
        std::filesystem::path install;
        std::filesystem::path shaderFolder;
        app::MenuOptions options;
        bool lockHeld = false;   // the options' lock held its folder
        bool folderBusy = false; // the lock's folder was busy for another opener
    };

    app::MenuRunner runner() {
        return [this](const std::filesystem::path& install, const std::filesystem::path& shaderFolder,
                      const app::MenuOptions& options) {
            Call call{install, shaderFolder, options};
            if (const paths::SaveFolderLock* lock = options.saveFolderLock) {
                call.lockHeld = lock->held;
                call.folderBusy = paths::saveFolderBusy(lock->folder);
            }
            calls.push_back(std::move(call));
            if (!failure.empty()) throw std::runtime_error(failure);
            return exitCode;
        };
    }

    std::vector<Call> calls;
    std::string failure; // thrown as std::runtime_error when not empty
    int exitCode = 0;
};

} // namespace wrn::test
