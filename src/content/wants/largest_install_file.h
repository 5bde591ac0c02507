#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Finds the one file of a kind the game ships in several packs: the largest of that name anywhere in the install.
namespace wrn::content {

// What a file whose size can't be asked for does to the search.
enum class SizeFailure { skipFile, endWalk };

// The strictly largest regular file named `lowerName` (compared lower-cased) below the install, inside a folder
// named `lowerFolder` when that is not empty; the first met among equal sizes, and never an empty file. Links to
// folders are not entered, and a link to a file counts only when its target lies inside the install. The walk
// ends at its first error, keeping what it found.
std::optional<std::filesystem::path> largestInstallFile(const std::filesystem::path& install,
                                                        std::string_view lowerName, std::string_view lowerFolder,
                                                        SizeFailure sizeFailure);

// One question for largestInstallFiles, as largestInstallFile takes it.
struct InstallFileQuestion {
    std::string_view lowerName;
    std::string_view lowerFolder;
    SizeFailure sizeFailure;
};

inline std::optional<std::filesystem::path> largestInstallFile(const std::filesystem::path& install,
                                                               const InstallFileQuestion& question) {
    return largestInstallFile(install, question.lowerName, question.lowerFolder, question.sizeFailure);
}

// The answers to several questions from one walk of the install, in the order asked, each what
// largestInstallFile gives for it alone: a size failure that ends its walk stops only that question.
std::vector<std::optional<std::filesystem::path>> largestInstallFiles(const std::filesystem::path& install,
                                                                      std::span<const InstallFileQuestion> questions);

} // namespace wrn::content
