/*
 * Checks that fullName joins a first and a last name with one space and adds none when either is
 * empty.
 */
#include "app/lot_ui/full_name.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(FullName, joinsTheNamesWithOneSpaceOnlyWhenBothAreThere) {
    struct Row {
        const char* first;
        const char* last;
        const char* full;
    };
    // The last row shows that spaces inside a name are kept.
    const Row rows[] = {{"Ann", "Lee", "Ann Lee"},
                        {"", "Lee", "Lee"},
                        {"Ann", "", "Ann"},
                        {"", "", ""},
                        {"Ann Marie", "van Lee", "Ann Marie van Lee"}};
    for (const Row& row : rows)
        EXPECT_EQ(fullName(row.first, row.last), row.full) << "'" << row.first << "' '" << row.last << "'";
}

} // namespace
} // namespace app
