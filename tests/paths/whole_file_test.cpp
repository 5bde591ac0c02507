/*
 * Checks that wholeFile() returns a file's bytes unchanged, whatever their values.
 */
#include "paths/whole_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wrn::paths {
namespace {

TEST(WholeFileTest, givesEveryByteOfTheFileAndNoneForAFileThatIsNotThere) {
    wrn::test::TempFolder folder;
    const std::vector<std::uint8_t> bytes{0x00, 0x1A, 0x0D, 0x0A, 0xFF, 0x7F, 0x00};
    wrn::test::writeFile(folder.path() / "bytes.bin", bytes);
    wrn::test::writeFile(folder.path() / "empty.bin", std::vector<std::uint8_t>{});

    EXPECT_EQ(wholeFile(folder.path() / "bytes.bin"), bytes);
    // An empty file gives a vector without bytes, while a missing one gives no vector at all, so
    // callers can tell the two apart.
    EXPECT_EQ(wholeFile(folder.path() / "empty.bin"), std::vector<std::uint8_t>{});
    EXPECT_EQ(wholeFile(folder.path() / "missing.bin"), std::nullopt);
}

} // namespace
} // namespace wrn::paths
