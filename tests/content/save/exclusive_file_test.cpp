/*
 * Pins down a file that is opened for writing under a name not yet taken: a new name can be
 * written, seeked and closed, while a taken name fails with an error that can still be read after
 * close.
 */
#include "content/save/exclusive_file.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;
using test::readFile;

TEST(ExclusiveFile, writesAndSeeksBackLikeAFileStream) {
    test::TempFolder temp;
    ExclusiveFile file(temp / "new.bin");
    ASSERT_TRUE(file.isOpen());
    file.stream() << "....tail";
    // Going back to 0 overwrites the four dots in place and keeps the tail, so a header can be
    // filled in last.
    file.stream().seekp(0);
    file.stream() << "head";
    EXPECT_TRUE(file.close());
    EXPECT_EQ(readFile(temp / "new.bin"), bytesOf("headtail"));
}

TEST(ExclusiveFile, neverOpensAnExistingFileOrWritesThroughALink) {
    test::TempFolder temp;
    test::writeFile(temp / "existing.bin", "kept");
    test::writeFile(temp / "target.bin", "kept too");
    fs::create_symlink(temp / "target.bin", temp / "link.bin");
    // An open that followed links would create missing.bin through this one.
    fs::create_symlink(temp / "missing.bin", temp / "dangling.bin");
    for (const char* name : {"existing.bin", "link.bin", "dangling.bin"}) {
        ExclusiveFile file(temp / name);
        EXPECT_FALSE(file.isOpen()) << name;
        EXPECT_FALSE(file.write(bytesOf("overwritten")));
        EXPECT_FALSE(file.close());
        EXPECT_EQ(file.error(), std::errc::file_exists) << name;
    }
    EXPECT_EQ(readFile(temp / "existing.bin"), bytesOf("kept"));
    EXPECT_EQ(readFile(temp / "target.bin"), bytesOf("kept too"));
    EXPECT_FALSE(fs::exists(temp / "missing.bin"));
}

} // namespace
} // namespace wrn::content
