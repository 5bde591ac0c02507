/*
 * Holds the project's own folder walk to what the standard library's iterators do on the same
 * tree. `byTheWalk` and `byTheLibrary` turn both walks into lists of the same type, which are
 * compared whole, so a different order fails just as a missing entry does. The tree, built by
 * `linkedTree`, has links that would lead outside it or round in circles if they were followed.
 * The other tests cover ending early, errors, the depth limit and listing a single folder.
 */
#include "paths/folder_walk.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::paths {
namespace {

namespace fs = std::filesystem;

// What is compared for each entry. `regular` follows links and `link` doesn't, so a link to a file
// has both set.
struct Met {
    std::string path;
    std::size_t depth;
    bool regular;
    bool link;
    bool operator==(const Met&) const = default;
};

// Lets a failed comparison print the entries in words instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Met& met) {
    return out << met.path << " depth " << met.depth << (met.regular ? " file" : "") << (met.link ? " link" : "");
}

std::vector<Met> byTheLibrary(const fs::path& folder, fs::directory_options options) {
    std::vector<Met> met;
    for (fs::recursive_directory_iterator it(folder, options), end; it != end; ++it) {
        // The link that points to itself can't be resolved, and without an error code the question
        // would throw. With one, the answer is simply false.
        std::error_code ignored;
        met.push_back({it->path().native(), static_cast<std::size_t>(it.depth()), it->is_regular_file(ignored),
                       it->is_symlink(ignored)});
    }
    return met;
}

std::vector<Met> byTheWalk(const fs::path& folder, WalkOptions options) {
    std::vector<Met> met;
    // With no error to fill in, a failing walk throws, just as the library's iterator does.
    walkFolder(folder, options, nullptr, [&](const FolderEntry& entry) {
        std::error_code ignored;
        met.push_back({entry.path().native(), entry.depth, entry.isRegularFile(ignored), entry.isSymlink(ignored)});
        return true;
    });
    return met;
}

// A small install with links to files and folders, a loop and an empty folder.
fs::path linkedTree(const test::TempFolder& temp) {
    const fs::path root = temp / "Game";
    test::writeFile(root / "Base/TZData/Res/Objects/objects.package", "x");
    test::writeFile(root / "Base/TZData/Res/Catalog/Bins/a.bundle.package", "x");
    test::writeFile(root / "Pack Two/TZData/Res/Objects/objects.package", "x");
    // Lies outside the root, so meeting it would show that a link had been followed.
    test::writeFile(temp / "Outside/elsewhere.package", "x");
    fs::create_directories(root / "Empty");
    fs::create_symlink(root / "Base/TZData/Res/Objects/objects.package", root / "Pack Two/copy.package");
    fs::create_symlink(temp / "Outside", root / "Base/OutsideFolder");
    fs::create_symlink("loop", root / "Base/loop");
    // Resolved from Base/TZData, this leads back to the root. A walk that entered it would go
    // round again and again.
    fs::create_symlink("../..", root / "Base/TZData/up");
    return root;
}

// The library gives entries in whatever order the system lists them. Comparing unsorted lists is
// still fair, because both walks read the same unchanged folders.
TEST(FolderWalk, MeetsWhatTheLibrarysRecursiveIteratorMeetsInItsOrder) {
    test::TempFolder temp;
    const fs::path root = linkedTree(temp);
    fs::create_symlink(root, temp / "Linked");
    struct Case {
        const char* name;
        fs::path folder;
    };
    const Case cases[] = {
        {"the folder as given", root},
        {"a folder spelled with a trailing slash", fs::path(root.native() + "/")},
        {"a folder reached through a link", temp / "Linked"},
        {"an empty folder", root / "Empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(byTheWalk(c.folder, {}), byTheLibrary(c.folder, fs::directory_options::none));
        WalkOptions skipping;
        skipping.skipPermissionDenied = true;
        EXPECT_EQ(byTheWalk(c.folder, skipping), byTheLibrary(c.folder, fs::directory_options::skip_permission_denied));
    }
    // Eleven folders, three files and four links.
    EXPECT_EQ(byTheWalk(root, {}).size(), 18u); // links to folders are met but not entered
}

TEST(FolderWalk, EndsWhenTheVisitSaysSo) {
    test::TempFolder temp;
    const fs::path root = linkedTree(temp);
    std::vector<std::string> names;
    walkFolder(root, {}, nullptr, [&](const FolderEntry& entry) {
        names.emplace_back(entry.name);
        // Returning false ends the whole walk. The third entry is already recorded by then, so
        // exactly three names are left.
        return names.size() < 3;
    });
    // The early end must leave the start of the full order and not just any three entries.
    std::vector<Met> all = byTheLibrary(root, fs::directory_options::none);
    ASSERT_EQ(names.size(), 3u);
    for (std::size_t n = 0; n < names.size(); ++n)
        EXPECT_EQ(names[n], fs::path(all[n].path).filename().native());
}

TEST(FolderWalk, TellsAFolderThatCantBeOpenedByThrowingOrThroughTheError) {
    test::TempFolder temp;
    const fs::path missing = temp / "nothing here";
    auto none = [](const FolderEntry&) { return true; };
    EXPECT_THROW(walkFolder(missing, {}, nullptr, none), fs::filesystem_error);
    std::error_code error;
    walkFolder(missing, {}, &error, none);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);

    test::writeFile(temp / "file", "x");
    walkFolder(temp / "file", {}, &error, none);
    EXPECT_EQ(error, std::errc::not_a_directory);
    // `error` still holds the failure from the call before, so this also shows that a walk that
    // succeeds clears it.
    walkFolder(temp.path(), {}, &error, none);
    EXPECT_FALSE(error);
}

TEST(FolderWalk, MeetsButDoesNotEnterFoldersFromTheGivenDepth) {
    test::TempFolder temp;
    const fs::path root = linkedTree(temp);
    for (std::size_t limit : {0u, 1u, 3u}) {
        SCOPED_TRACE(limit);
        std::vector<Met> expected;
        for (fs::recursive_directory_iterator it(root), end; it != end; ++it) {
            std::error_code ignored;
            expected.push_back({it->path().native(), static_cast<std::size_t>(it.depth()), it->is_regular_file(ignored),
                                it->is_symlink(ignored)});
            // Called after the entry is recorded, so a folder at the limit is met but its contents
            // aren't. With a limit of 1, Base/TZData is listed and Base/TZData/Res isn't.
            if (static_cast<std::size_t>(it.depth()) >= limit) it.disable_recursion_pending();
        }
        WalkOptions options;
        options.noEntryFromDepth = limit;
        EXPECT_EQ(byTheWalk(root, options), expected);
    }
    WalkOptions top;
    top.noEntryFromDepth = 0;
    EXPECT_EQ(byTheWalk(root, top).size(), 3u); // Base, Pack Two and Empty
}

TEST(FolderWalk, ListsOneFolderAsTheLibrarysIteratorDoesFollowingALinkedFolder) {
    test::TempFolder temp;
    const fs::path root = linkedTree(temp);
    fs::create_symlink(root / "Base", temp / "LinkedBase");
    for (const fs::path& folder : {root / "Base", temp / "LinkedBase", root / "Empty"}) {
        SCOPED_TRACE(folder.string());
        std::vector<std::string> listed, expected;
        // The returned error code is false when the listing succeeded.
        EXPECT_FALSE(listFolder(folder, [&](std::string_view name, fs::file_type) {
            listed.emplace_back(name);
            return true;
        }));
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            expected.push_back(entry.path().filename().native());
        EXPECT_EQ(listed, expected);
    }
    std::vector<std::string> first;
    listFolder(root / "Base", [&](std::string_view name, fs::file_type) {
        first.emplace_back(name);
        // Ends the listing after one name, though Base holds three entries.
        return false;
    });
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(listFolder(temp / "nothing here", [](std::string_view, fs::file_type) { return true; }),
              std::errc::no_such_file_or_directory);
}

} // namespace
} // namespace wrn::paths
