/*
 * Walks the install once and keeps, for each question, the largest matching file met so far. Every
 * entry is put to every question still open, passing cheap name tests before its type and size are
 * asked for. The questions share nothing but the count of open ones, which lets the walk stop
 * early. The single-file form is a list of one question.
 */
#include "content/wants/largest_install_file.h"

#include "paths/folder_walk.h"
#include "paths/install_bounds.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>

namespace wrn::content {

namespace {

namespace fs = std::filesystem;

bool equalsLowered(std::string_view text, std::string_view lower) {
    // Lowers A to Z in text alone, so lower must already be in lower case or nothing with a
    // capital in it can match. The size test keeps std::equal within lower.
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// The last and the second-last components of the path's text, without making paths of them.
struct Names {
    // Both are views into the string given to namesOf, which must outlive them.
    std::string_view file;
    std::string_view folder;
};

Names namesOf(const std::string& text) {
    std::string_view whole = text;
    std::size_t slash = whole.rfind('/');
    if (slash == std::string_view::npos) return {whole, {}};
    std::string_view before = whole.substr(0, slash);
    std::size_t folderSlash = before.rfind('/');
    // "/game/Wants/wants.package" gives "wants.package" and "Wants".
    return {whole.substr(slash + 1), folderSlash == std::string_view::npos ? before : before.substr(folderSlash + 1)};
}

} // namespace

std::optional<fs::path> largestInstallFile(const fs::path& install, std::string_view lowerName,
                                           std::string_view lowerFolder, SizeFailure sizeFailure) {
    const InstallFileQuestion question{lowerName, lowerFolder, sizeFailure};
    return largestInstallFiles(install, {&question, 1}).front();
}

std::vector<std::optional<fs::path>> largestInstallFiles(const fs::path& install,
                                                         std::span<const InstallFileQuestion> questions) {
    // A link is followed only to a file of the install itself: what the finders pick is loaded and run.
    const paths::InstallBounds bounds(install);
    struct Answer {
        std::optional<fs::path> largest;
        std::uintmax_t size = 0;
        // Set when a size failure ends this question; what it found until then stays its answer.
        bool ended = false;
    };
    std::vector<Answer> answers(questions.size());
    std::size_t open = questions.size();
    std::error_code error;
    paths::walkFolder(install, {}, &error, [&](const paths::FolderEntry& entry) {
        for (std::size_t n = 0; n < questions.size(); ++n) {
            const InstallFileQuestion& question = questions[n];
            Answer& answer = answers[n];
            // Tested first so that a path is built just for entries with the right name.
            if (answer.ended || !equalsLowered(entry.name, question.lowerName)) continue;
            const fs::path path = entry.path();
            Names names = namesOf(path.native());
            if (!question.lowerFolder.empty() && !equalsLowered(names.folder, question.lowerFolder)) continue;
            std::error_code status;
            if (!entry.isRegularFile(status)) continue;
            if (entry.isSymlink(status) && !bounds.holds(path)) continue;
            std::error_code sizeError;
            std::uintmax_t size = fs::file_size(path, sizeError);
            if (sizeError) {
                if (question.sizeFailure == SizeFailure::endWalk) {
                    answer.ended = true;
                    --open;
                }
                continue;
            }
            // Strictly larger: the first of equal files stays, and an empty file never beats the
            // starting 0.
            if (size > answer.size) {
                answer.largest = path;
                answer.size = size;
            }
        }
        // False once every question has ended, since nothing further could change an answer.
        return open > 0;
    });
    std::vector<std::optional<fs::path>> largest;
    for (Answer& answer : answers)
        largest.push_back(std::move(answer.largest));
    return largest;
}

} // namespace wrn::content
