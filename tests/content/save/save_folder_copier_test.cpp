/*
 * Checks two path rules on made-up paths: where a product's user data lies, and how a staging
 * folder's mark is named.
 */
#include "content/save/save_folder_copier.h"

#include <gtest/gtest.h>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;

TEST(SaveFolderCopier, findsUserDataBesideTheResFolderOfTheFirstObjectPackage) {
    struct Case {
        std::vector<fs::path> objectPackages;
        std::optional<fs::path> userData;
    };
    // In the second case "RES." counts as the Res folder despite its capitals and trailing dot,
    // StuffPack in between is skipped, and the second package has no say. Without a Res folder or
    // a package the result is empty.
    const Case cases[] = {
        {{"/games/Zora/Base/TZData/Res/Objects/objects.package"}, fs::path("/games/Zora/Base/TZData/Res/UserData")},
        {{"/games/EP1/TZData/RES./StuffPack/Objects/objects.package", "/other/Res/Objects/objects.package"},
         fs::path("/games/EP1/TZData/RES./UserData")},
        {{"/games/Loose/Objects/objects.package"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        Product product;
        product.objectPackages = c.objectPackages;
        EXPECT_EQ(userDataFolder(product), c.userData);
    }
}

TEST(SaveFolderCopier, marksSitBesideTheirStagingFolder) {
    EXPECT_EQ(markFor("/saves/Mine.wrenhold-setup"), fs::path("/saves/Mine.wrenhold-setup.wrenhold-mark"));
}

} // namespace
} // namespace wrn::content
