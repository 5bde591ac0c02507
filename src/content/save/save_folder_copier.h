#pragma once

#include "content/install/installed_packs.h"
#include "content/save/new_save_folder.h"
#include "paths/install_bounds.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The file work of the new-save-folder operations, shared by the copy, the thumbnail merge and the catalog
// lot import. Every failure is stored once in the operation's result; nothing throws for file-system reasons.
namespace wrn::content {

inline constexpr std::string_view kTooLargeText = "the install's shipped content is larger than any real install";

// The mark that proves a staging folder of this name is ours.
std::filesystem::path markFor(const std::filesystem::path& staging);

// The type of the path itself, a final link not followed; not_found comes without an error.
std::filesystem::file_type typeOf(const std::filesystem::path& path, std::error_code& error);

// Where a pack keeps its shipped user data: the Res folder above its first object package, + "UserData".
std::optional<std::filesystem::path> userDataFolder(const Product& product);

enum class SourceFolder {
    Unusable, // a link, a file, an error or a folder outside the install; the text is stored
    Absent,
    Present,
};

class Copier {
public:
    Copier(FillResult& result, std::filesystem::path install, const FillLimits& limits)
        : result(&result), install(install), limits(limits) {}

    // Stores the text when no failure was stored yet; always false, so callers can return it.
    bool fail(std::string text);

    bool prepare(const std::filesystem::path& staging);
    bool clear(const std::filesystem::path& staging);
    bool place(const std::filesystem::path& staging, const std::filesystem::path& target);
    bool copyTree(const std::filesystem::path& from, const std::filesystem::path& to);
    bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to);
    SourceFolder usable(const std::filesystem::path& folder);

    bool mergeThumbnails(const std::vector<Product>& packs, const std::filesystem::path& target);
    bool importLotCatalog(const std::vector<Product>& packs, const std::filesystem::path& target);

private:
    // One more file written; false (with the text) when the file count was already at its limit.
    bool countFile(std::string_view tooManyText);
    bool countBytes(std::uint64_t size);
    // What may still be written before the byte limit.
    std::uint64_t byteBudget() const;
    // The listing of one pack's folder, counted against the limit shared by all packs.
    bool listFolder(const std::filesystem::path& folder, std::string_view tooManyText,
                    std::vector<std::filesystem::path>& files);
    bool makeTarget(const std::filesystem::path& target);

    FillResult* result;
    paths::InstallBounds install;
    FillLimits limits;
    std::int32_t listed = 0; // entries met in the packs' Thumbnails or LotCatalog folders
};

// Clears the staging folder however the operation ends.
class StagingCleanup {
public:
    StagingCleanup(Copier& copier, std::filesystem::path staging) : copier(&copier), staging(std::move(staging)) {}
    ~StagingCleanup();
    StagingCleanup(const StagingCleanup&) = delete;
    StagingCleanup& operator=(const StagingCleanup&) = delete;

private:
    Copier* copier;
    std::filesystem::path staging;
};

} // namespace wrn::content
