/*
 * Asks one walk of the install for all four packages.
 */
#include "content/wants/install_packages.h"

#include <array>
#include <vector>

namespace wrn::content {

InstallPackages findInstallPackages(const std::filesystem::path& install) {
    // Answers come back in this order, which must match the order of the fields in
    // InstallPackages.
    constexpr std::array kQuestions{kWantsQuestion, kWantTuningQuestion, kWantTreesQuestion, kObjectScriptsQuestion};
    std::vector<std::optional<std::filesystem::path>> found = largestInstallFiles(install, kQuestions);
    return {std::move(found[0]), std::move(found[1]), std::move(found[2]), std::move(found[3])};
}

} // namespace wrn::content
