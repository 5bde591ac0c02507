/*
 * Lays out a small install on disk with symbolic links that stay inside it, lead out of it or
 * loop, then asks InstallBounds about paths through them. The answer depends on where a path ends
 * up once its links are followed, not on how it is spelled. The second test gives it an install
 * that doesn't exist, where folder() has no value and no path asked about is held.
 */
#include "paths/install_bounds.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace wrn::paths {
namespace {

namespace fs = std::filesystem;

TEST(InstallBounds, holdsWhatLeadsInsideTheInstallWithItsLinksResolved) {
    test::TempFolder temp;
    const fs::path install = temp / "Game";
    test::writeFile(install / "Res/Lights/Lighting.txt", "x");
    test::writeFile(temp / "Game Extra/secret.txt", "x"); // shares the install's spelling as a prefix
    test::writeFile(temp / "Outside/secret.txt", "x");
    fs::create_symlink(install / "Res/Lights/Lighting.txt", install / "Res/inside.txt");
    fs::create_symlink(temp / "Outside/secret.txt", install / "Res/outside.txt");
    fs::create_symlink(temp / "Outside", install / "Res/OutsideFolder");
    // A relative target is read from the link's own folder, Res/Lights, so Up leads to Res and
    // Up/Lights/Lighting.txt comes back to the same file.
    fs::create_symlink("..", install / "Res/Lights/Up");
    // This link names itself, so following it ends in an error; holds() has to answer false for it
    // rather than throw.
    fs::create_symlink("loop", install / "Res/loop");

    struct Case {
        const char* name;
        fs::path target;
        bool held;
    };
    const Case cases[] = {
        {"the install itself", install, true},
        {"a file of the install", install / "Res/Lights/Lighting.txt", true},
        {"a link to a file of the install", install / "Res/inside.txt", true},
        {"a link climbing to a folder of the install", install / "Res/Lights/Up/Lights/Lighting.txt", true},
        {"a link to a file outside", install / "Res/outside.txt", false},
        {"a file reached through a link to a folder outside", install / "Res/OutsideFolder/secret.txt", false},
        {"a name climbing out of the install", install / "Res/../../Outside/secret.txt", false},
        {"a folder whose name starts with the install's", temp / "Game Extra/secret.txt", false},
        {"a file that is not there", install / "Res/missing.txt", false},
        {"a link that loops", install / "Res/loop", false},
    };
    const InstallBounds bounds(install);
    for (const Case& c : cases)
        EXPECT_EQ(bounds.holds(c.target), c.held) << c.name;
    // Reached through a link of its own, the install still holds its files.
    fs::create_symlink(install, temp / "GameLink");
    // The install is given through the link and the file by its direct path, so they match only if
    // the install's own path is resolved as well.
    EXPECT_TRUE(InstallBounds(temp / "GameLink").holds(install / "Res/Lights/Lighting.txt"));
    EXPECT_TRUE(InstallBounds(temp / "GameLink/").holds(temp / "GameLink/Res/inside.txt"));
}

TEST(InstallBounds, holdsNothingForAnInstallThatIsNotThere) {
    test::TempFolder temp;
    // This file does exist, so the refusal below comes from the missing install and not from a
    // missing target.
    test::writeFile(temp / "file.txt", "x");
    const InstallBounds bounds(temp / "Gone");
    EXPECT_FALSE(bounds.folder().has_value());
    EXPECT_FALSE(bounds.holds(temp / "file.txt"));
    EXPECT_FALSE(bounds.holds(temp / "Gone"));
}

} // namespace
} // namespace wrn::paths
