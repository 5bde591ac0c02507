/*
 * Builds the content of a new save folder, or only its neighborhoods, from the installed packs.
 * Both jobs check the lock and the folder, resolve the install, copy into a staging folder beside
 * the save folder, check the target again and then have the Copier put the staging folder in
 * place. The Copier works on the same FillResult that the job returns, so its counts and first
 * error arrive there. Steps are chained through a bool, and the first failure skips the remaining
 * copies and the placing. The public functions turn exceptions into an error text.
 */
#include "content/save/new_save_folder.h"

#include "content/save/save_folder_copier.h"
#include "paths/path_text.h"
#include "paths/save_folder.h"

#include <array>
#include <exception>
#include <string_view>

namespace wrn::content {

namespace fs = std::filesystem;
using paths::SaveFolderKind;
using paths::utf8Text;

namespace {

// Which packs a folder of the table below is copied from; BaseGameOnly keeps the pack whose code
// is "base".
enum class TakenFrom { EveryPack, BaseGameOnly };

struct ShippedFolder {
    std::string_view name;
    TakenFrom from;
};

// The UserData folders a new save folder gets, in the order they are copied.
constexpr std::array<ShippedFolder, 10> kFolders{{
    {"Neighborhoods", TakenFrom::EveryPack},
    {"Storytelling", TakenFrom::BaseGameOnly},
    {"Collections", TakenFrom::EveryPack},
    {"SC4Terrains", TakenFrom::EveryPack},
    {"Cameras", TakenFrom::EveryPack},
    {"PetBreeds", TakenFrom::EveryPack},
    {"PetCoats", TakenFrom::EveryPack},
    {"LockedBins", TakenFrom::EveryPack},
    {"Paintings", TakenFrom::EveryPack},
    {"Config", TakenFrom::EveryPack},
}};

// Appends to the last part of the path, so "/saves/Game" with "-x" gives "/saves/Game-x", next to
// the folder. A path ending in a separator has an empty last part, and the result would then lie
// inside the folder.
fs::path siblingNamed(const fs::path& folder, std::string_view suffix) {
    return folder.parent_path() / (folder.filename().native() + std::string(suffix));
}

FillResult failed(std::string text) {
    FillResult result;
    result.error = std::move(text);
    return result;
}

// The install's canonical path, or the failure stored in the result.
std::optional<fs::path> canonicalInstall(const fs::path& install, FillResult& result) {
    std::error_code error;
    fs::path canonical = fs::canonical(install, error);
    if (error) {
        result.error = "the install " + utf8Text(install) + " can't be read";
        return std::nullopt;
    }
    // Resolving needs an existing path, so a missing install ends the job here, before any staging
    // folder is made.
    return canonical;
}

bool copyShippedFolders(Copier& copier, const std::vector<Product>& packs, const fs::path& staging) {
    // Goes folder by folder and, within each, pack by pack in the order given, so one staging
    // folder gathers what several packs ship under the same name. Thumbnails, LotCatalog and
    // "Accessory.cache" aren't in the table because they have steps of their own.
    for (const ShippedFolder& folder : kFolders) {
        for (const Product& pack : packs) {
            if (pack.code == "?") continue;
            if (folder.from == TakenFrom::BaseGameOnly && pack.code != "base") continue;
            std::optional<fs::path> userData = userDataFolder(pack);
            if (!userData) continue;
            if (!copier.copyTree(*userData / folder.name, staging / folder.name)) return false;
        }
    }
    return true;
}

// "Accessory.cache" comes from the first pack that ships it as a plain file, and from no other.
bool copyAccessoryCache(Copier& copier, const std::vector<Product>& packs, const fs::path& staging) {
    for (const Product& pack : packs) {
        if (pack.code == "?") continue;
        std::optional<fs::path> userData = userDataFolder(pack);
        if (!userData) continue;
        std::error_code error;
        // A pack without the plain file is passed over and the next one is tried; when no pack has
        // it, the function still succeeds.
        if (typeOf(*userData / "Accessory.cache", error) != fs::file_type::regular) continue;
        // From here the search is over: an unusable folder fails the job, an absent one leaves the
        // cache out, and later packs aren't asked in either case.
        switch (copier.usable(*userData)) {
        case SourceFolder::Unusable:
            return false;
        case SourceFolder::Absent:
            return true;
        case SourceFolder::Present:
            break;
        }
        return copier.copyFile(*userData / "Accessory.cache", staging / "Accessory.cache");
    }
    return true;
}

void fill(const fs::path& install, const paths::SaveFolderLock& lock, const FillLimits& limits, FillResult& result) {
    const fs::path& folder = lock.folder;
    std::string folderText = utf8Text(folder);
    // The checks run from the folder's name to its content, and each one returns before anything
    // is created. An empty path comes first, as the later messages and lookups need a name.
    if (folder.empty()) {
        result.error = "the save folder isn't a usable folder";
        return;
    }
    if (!lock.held) {
        result.error = lock.busy ? "another Wrenhold is using " + folderText : lock.refusal;
        return;
    }
    if (const char* refusal = paths::saveFolderRefusal(folder, install)) {
        result.error = refusal;
        return;
    }
    switch (paths::inspectSaveFolder(folder)) {
    case SaveFolderKind::Filled:
    case SaveFolderKind::Link:
        // Nothing to set up: done stays false and error stays empty, which is how a caller tells
        // this from a failure.
        return;
    case SaveFolderKind::Unusable:
        result.error = "the save folder " + folderText + " can't be read";
        return;
    case SaveFolderKind::MissingOrEmpty:
        break;
    }
    // Asked only for a missing or empty folder, since a filled one has already returned above.
    if (paths::isOriginalGamesFolder(folder)) {
        result.error = "the save folder " + folderText +
                       " belongs to the original game. Start the original game once to make it, or choose another "
                       "folder.";
        return;
    }
    fs::path staging = siblingNamed(folder, paths::kStagingSuffix);
    std::optional<fs::path> canonical = canonicalInstall(install, result);
    if (!canonical) return;

    Copier copier(result, *canonical, limits);
    bool ok = copier.prepare(staging);
    StagingCleanup cleanup(copier, staging);
    std::vector<Product> packs = findProducts(install);
    ok = ok && copyShippedFolders(copier, packs, staging);
    // Thumbnails and lots take the packs in game order, and for lots this order decides the new
    // numbers. The folder copies and the accessory cache use the order findProducts returned.
    std::vector<Product> ordered = inGameOrder(packs);
    ok = ok && copier.mergeThumbnails(ordered, staging / "Thumbnails");
    ok = ok && copier.importLotCatalog(ordered, staging / "LotCatalog");
    ok = ok && copyAccessoryCache(copier, packs, staging);
    if (ok) {
        // Copying takes time, so the folder is inspected again right before the move; anything put
        // there meanwhile makes the job fail and keeps that content.
        if (paths::inspectSaveFolder(folder) == SaveFolderKind::MissingOrEmpty) {
            ok = copier.place(staging, folder);
        } else {
            ok = copier.fail("something was put in " + folderText + " while it was being set up");
        }
    }
    copier.clear(staging);
    result.done = ok;
}

void addNeighborhoods(const fs::path& install, const paths::SaveFolderLock& lock, const FillLimits& limits,
                      FillResult& result) {
    const fs::path& folder = lock.folder;
    // Unlike fill, one message covers both a missing path and a lock that isn't held.
    if (folder.empty() || !lock.held) {
        result.error = "the save folder isn't held for this game";
        return;
    }
    // Existing neighborhoods are never touched or merged with.
    if (!paths::lacksNeighborhoods(folder)) return;
    if (const char* refusal = paths::saveFolderRefusal(folder, install)) {
        result.error = refusal;
        return;
    }
    fs::path target = folder / "Neighborhoods";
    fs::path staging = siblingNamed(folder, paths::kNeighborhoodsStagingSuffix);
    std::optional<fs::path> canonical = canonicalInstall(install, result);
    if (!canonical) return;

    Copier copier(result, *canonical, limits);
    bool ok = copier.prepare(staging);
    StagingCleanup cleanup(copier, staging);
    for (const Product& pack : findProducts(install)) {
        if (!ok) break;
        if (pack.code == "?") continue;
        std::optional<fs::path> userData = userDataFolder(pack);
        // The staging folder stands for "Neighborhoods" itself, so each pack's tree is copied
        // straight into it and not into a subfolder.
        if (userData) ok = copier.copyTree(*userData / "Neighborhoods", staging);
    }
    // The Copier's file count shows whether a pack shipped anything; with 0 files the job fails
    // rather than putting an empty folder in place.
    if (ok && result.files == 0) {
        ok = copier.fail("your install ships no neighborhoods");
    } else if (ok && !paths::lacksNeighborhoods(folder)) {
        ok = copier.fail("neighborhoods were put in " + utf8Text(folder) + " while they were being added");
    } else if (ok) {
        ok = copier.place(staging, target);
    }
    copier.clear(staging);
    result.done = ok;
}

// A job that fails after 120 files reports 0 files and 0 bytes, because none of them reached the
// save folder. The error text is kept.
FillResult finished(FillResult result) {
    if (!result.done) {
        result.files = 0;
        result.bytes = 0;
    }
    return result;
}

} // namespace

FillResult fillNewSaveFolder(const fs::path& install, const paths::SaveFolderLock& lock, const FillLimits& limits) {
    FillResult result;
    try {
        fill(install, lock, limits, result);
    } catch (const std::exception& error) {
        // The partly filled result is dropped for a new one, so counts and an earlier error text
        // don't survive an exception.
        return failed(std::string("setting up the save folder failed: ") + error.what());
    }
    return finished(std::move(result));
}

FillResult addShippedNeighborhoods(const fs::path& install, const paths::SaveFolderLock& lock,
                                   const FillLimits& limits) {
    FillResult result;
    try {
        addNeighborhoods(install, lock, limits, result);
    } catch (const std::exception& error) {
        return failed(std::string("adding the neighborhoods failed: ") + error.what());
    }
    return finished(std::move(result));
}

} // namespace wrn::content
