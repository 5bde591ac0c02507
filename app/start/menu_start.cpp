#include "app/start/menu_start.h"

#include "app/game/run_menu.h"
#include "app/start/damage_scan.h"
#include "app/start/modes.h"
#include "app/start/shader_folder.h"
#include "app/start/window_renderer.h"
#include "content/downloads/downloads.h"
#include "content/save/new_save_folder.h"
#include "content/save/save_writer.h"
#include "diag/log.h"
#include "formats/hash.h"
#include "paths/game_folders.h"
#include "paths/path_text.h"
#include "paths/save_folder.h"
#include "paths/save_folder_lock.h"
#include "platform/folders.h"
#include "platform/lifecycle.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <system_error>

#include <fmt/format.h>

namespace app {

namespace {

namespace fs = std::filesystem;
using wrn::diag::Level;
using wrn::platform::MessageKind;

// "--shot" silences every start-up box; the texts still reach the log.
void tell(MessageKind kind, const std::string& text, const MenuOptions& options) {
    if (options.picturePath.empty()) showMessage(kind, text, nullptr);
}

// The pack's folder below the install: the folder above its "TZData" folder.
std::string packFolderText(const fs::path& install, const wrn::content::Product& pack) {
    const std::vector<fs::path>& packages = pack.objectPackages.empty() ? pack.bundlePackages : pack.objectPackages;
    fs::path folder = packages.empty() ? fs::path() : packages.front().parent_path();
    while (folder.has_relative_path() && wrn::paths::foldedName(folder.filename()) != "tzdata")
        folder = folder.parent_path();
    return wrn::paths::utf8Text(folder.parent_path().lexically_relative(install));
}

// Steps that list the packs and check the install; true when a download of the game still runs.
bool listPacks(const fs::path& install) {
    try {
        wrn::diag::write(Level::info, packLine(install, wrn::content::findProducts(install)));
        if (!wrn::paths::checkInstall(install).downloading) return false;
        wrn::diag::write(Level::warning,
                         "some of the install's files are still downloading (_DiP_Staged), so their packs are missing");
        return true;
    } catch (const std::exception& error) {
        wrn::diag::write(Level::warning, std::string("the install's packs can't be listed: ") + error.what());
        return false;
    }
}

// Settles the save folder and takes its lock into `lock`, which stays empty when the folder is the original
// game's own one whose parent is missing (the run then goes on without a lock). Returns the message that ends the
// run, or "" to go on.
std::string settleSaveFolder(const fs::path& folder, const fs::path& install,
                             std::optional<wrn::paths::SaveFolderLock>& lock) {
    const fs::path normal = wrn::paths::saveFolderPath(folder);
    const std::string shown = wrn::paths::utf8Text(normal.empty() ? folder : normal);
    if (const char* refusal = wrn::paths::saveFolderRefusal(folder, install))
        return unusableSaveFolderMessage(shown, refusal);
    std::error_code ignored;
    if (!wrn::paths::isOriginalGamesFolder(folder)) {
        fs::create_directories(normal.parent_path(), ignored); // a failure shows as the lock's own problem
    } else if (!fs::is_directory(normal.parent_path(), ignored)) {
        return {};
    }
    lock.emplace(folder);
    if (lock->held) return {};
    if (lock->busy) return busySaveFolderMessage(shown);
    return unusableSaveFolderMessage(shown, lock->refusal);
}

struct FillTexts {
    const char* done;   // + " (N files, M MB)"
    const char* failed; // logged + the error
    const char* box;    // shown + the error
};

constexpr FillTexts kFillTexts{"Filled the new save folder with the packs' content",
                               "The new save folder wasn't filled: ",
                               "This save folder has no neighborhoods yet, and Wrenhold couldn't add them: "};
constexpr FillTexts kAddTexts{
    "Added the install's neighborhoods to the save folder",
    "The neighborhoods weren't added: ", "Wrenhold couldn't add the neighborhoods to this save folder: "};

// A fill that failed is not fatal: the game runs on with what the folder holds.
void reportFill(const wrn::content::FillResult& result, const FillTexts& texts, const MenuOptions& options) {
    if (result.done) {
        wrn::diag::write(Level::info,
                         fmt::format("{} ({} files, {} MB)", texts.done, result.files, result.bytes >> 20));
        return;
    }
    if (result.error.empty()) return;
    wrn::diag::error(texts.failed + result.error);
    tell(MessageKind::Warning, texts.box + result.error, options);
}

void prepareSaveFolder(const fs::path& install, const wrn::paths::SaveFolderLock& lock, const MenuOptions& options) {
    recoverSaveFolder(lock);
    reportFill(wrn::content::fillNewSaveFolder(install, lock), kFillTexts, options);
    if (options.addNeighborhoods) reportFill(wrn::content::addShippedNeighborhoods(install, lock), kAddTexts, options);
    wrn::content::loadDownloads(lock.folder, downloadIndexFile(wrn::platform::prefPath("Wrenhold"), lock.folder));
}

// The covered part of the run: the lock lives here, so that it is released before a failure's box is shown.
int runWithSaveFolder(const fs::path& install, MenuOptions options, const MenuRunner& run) {
    std::optional<wrn::paths::SaveFolderLock> lock;
    if (!options.saveFolder.empty()) {
        const std::string message = settleSaveFolder(options.saveFolder, install, lock);
        if (!message.empty()) {
            wrn::diag::error(message);
            tell(MessageKind::Error, message, options);
            return 1;
        }
    }
    if (lock) prepareSaveFolder(install, *lock, options);
    options.saveFolderLock = lock ? &*lock : nullptr;
    return run(install, shaderFolder(), options);
}

int startMenu(const fs::path& install, MenuOptions& options, const MenuRunner& run) {
    // Without a documents folder the save folder stays empty: no lock, no fill, no downloads.
    if (options.saveFolder.empty()) options.saveFolder = defaultSaveFolder(wrn::platform::documentsFolder());
    if (listPacks(install)) tell(MessageKind::Warning, kStillDownloadingMessage, options);
    const DamageScanRun scan(install);
    options.damagedFilesMessage = scan.messageSource();
    try {
        return runWithSaveFolder(install, options, run);
    } catch (const std::exception& failure) {
        wrn::diag::error(failure.what());
        tell(MessageKind::Error, closingMessage(failure.what(), wrn::diag::file()), options);
        return 1;
    }
}

} // namespace

int runMenuGame(std::span<const char* const> arguments) { return runMenuGame(arguments, runMenu); }

int runMenuGame(std::span<const char* const> arguments, const MenuRunner& run) {
    MenuParse parse = parseMenuOptions(arguments.subspan(3));
    if (!parse.refusal.empty()) {
        std::fputs(parse.refusal.c_str(), stderr);
        return 1;
    }
    if (!wrn::platform::init()) {
        wrn::diag::error("SDL: " + wrn::platform::lastError());
        return 1;
    }
    const int code = startMenu(utf8Path(arguments[1]), parse.options, run);
    wrn::platform::quit();
    return code;
}

std::string packLine(const fs::path& install, const std::vector<wrn::content::Product>& packs) {
    std::string list;
    for (const wrn::content::Product& pack : packs) {
        if (!list.empty()) list += ", ";
        list += (pack.code == "?" ? std::string("unknown, left out") : pack.name) + " (" +
                packFolderText(install, pack) + ")";
    }
    return fmt::format("{} products in {}: {} (installed mask 0x{:X})", packs.size(), wrn::paths::utf8Text(install),
                       list, wrn::content::installedPacksMask(packs));
}

fs::path defaultSaveFolder(const fs::path& documents) {
    if (documents.empty()) return {};
    return documents / "Halcyon Games" / "The Zora\xE2\x84\xA2 2 Grand Collection";
}

std::string busySaveFolderMessage(const std::string& shownFolder) {
    return "Another Wrenhold is already playing with this save folder:\n\n" + shownFolder +
           "\n\nClose it first, or choose another save folder.";
}

std::string unusableSaveFolderMessage(const std::string& shownFolder, const std::string& reason) {
    return "Wrenhold can't use this save folder:\n\n" + shownFolder + "\n\n" + reason +
           "\n\nChoose another save folder, one in your Documents for example.";
}

void recoverSaveFolder(const wrn::paths::SaveFolderLock& lock) {
    const wrn::content::RecoveryResult recovery = wrn::content::recoverInterruptedSave(lock);
    if (!recovery.problem.empty()) wrn::diag::write(Level::warning, "save recovery: " + recovery.problem);
}

std::string closingMessage(const std::string& failure, const fs::path& logFile) {
    std::string text = "Wrenhold had to close.\n\n" + failure;
    // Without a log there is no folder worth pointing at.
    if (logFile.empty()) return text;
    return text + "\n\nMore details are in the log in " + wrn::diag::utf8(logFile.parent_path()) + ".";
}

fs::path downloadIndexFile(const fs::path& perUserFolder, const fs::path& saveFolder) {
    if (perUserFolder.empty()) return {};
    return perUserFolder /
           ("downloads-" + std::to_string(wrn::hash::groupId(wrn::paths::utf8Text(saveFolder))) + ".index");
}

} // namespace app
