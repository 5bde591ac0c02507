/*
 * Checks which shader folder is chosen for a base folder: Resources/shaders when that is a real
 * folder, and otherwise the shaders folder directly under the base. The last test applies the same
 * rule to the built program's own folder and compares the shaders copied there with their sources.
 */
#include "app/start/shader_folder.h"

#include "support/built_paths.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

enum class Bundled { kFolder, kFile, kMissing };

struct FolderCase {
    const char* name;
    Bundled bundled;
    // When this is false and nothing is bundled, the plain path is still the expected answer: the
    // fallback isn't checked for existence.
    bool plainExists; // whether base / "shaders" is there
    bool expectBundled;
};

TEST(ShaderFolderFor, takesTheBundledFolderOnlyWhenItIsAFolder) {
    const std::vector<FolderCase> cases = {
        {"bundled folder", Bundled::kFolder, true, true},
        {"bundled folder, no plain one", Bundled::kFolder, false, true},
        {"bundled name is a file", Bundled::kFile, true, false},
        {"no bundled folder", Bundled::kMissing, true, false},
        {"neither exists", Bundled::kMissing, false, false},
    };
    for (const FolderCase& row : cases) {
        // Each row gets a fresh folder, so a bundled folder made for one row can't satisfy the
        // next.
        const wrn::test::TempFolder temp;
        const fs::path base = temp / "B";
        fs::create_directories(base / "Resources");
        if (row.bundled == Bundled::kFolder) fs::create_directories(base / "Resources" / "shaders");
        if (row.bundled == Bundled::kFile) wrn::test::writeFile(base / "Resources" / "shaders", "not a folder");
        if (row.plainExists) fs::create_directories(base / "shaders");
        // The platform gives the base folder with its trailing separator.
        const fs::path given = base.string() + "/";
        const fs::path expected = row.expectBundled ? base / "Resources" / "shaders" : base / "shaders";
        // Both sides are normalized, so a difference in spelling, such as a doubled separator,
        // doesn't count.
        EXPECT_EQ(shaderFolderFor(given).lexically_normal(), expected.lexically_normal()) << row.name;
    }
}

TEST(ShaderFolderFor, isTheRelativeShadersFolderForAnEmptyBase) {
    const wrn::test::TempFolder temp;
    // An empty base resolves against the working folder, so the test moves into an empty one where
    // no Resources/shaders can be found.
    const wrn::test::WorkingFolder inside(temp.path());
    EXPECT_EQ(shaderFolderFor({}), fs::path("shaders"));
}

// The build copies the renderer's shaders beside the program, where the rule above finds them.
TEST(ProgramShaders, standBesideTheProgramByteForByte) {
    const fs::path source = wrn::test::shaderSources();
    const fs::path copied = fs::path(wrn::test::gameProgram()).parent_path() / "shaders";
    // This also fails if a Resources/shaders folder stands beside the program, since that one
    // would win.
    EXPECT_EQ(shaderFolderFor(fs::path(wrn::test::gameProgram()).parent_path().string() + "/"), copied);
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path copy = copied / entry.path().filename();
        ASSERT_TRUE(fs::is_regular_file(copy)) << copy;
        EXPECT_EQ(wrn::test::readFile(copy), wrn::test::readFile(entry.path())) << copy;
    }
    // An empty source folder would pass the loop without comparing anything.
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace app
