/*
 * Checks how caption lines turn into picture lists for the menu's two windows.
 */
#include "app/menu/menu_zora.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

TEST(MenuZora, readsTheTwoWindowsLinesWithTheirHexadecimalPictures) {
    // Names match by exact case and need a "=". In "0x10;;zz;ff" the empty and the non-hexadecimal
    // pieces are skipped, leaving 0x10 and 0xFF, while ";;" still gives a line without pictures.
    const std::vector<std::string> captions = {"kUpperLeft=1A;2B",        "kLowerRight=;;", "other=3",     "noequals",
                                               "kLowerRight=0x10;;zz;ff", "kUpperLeft",     "kupperleft=5"};
    const std::vector<MenuZoraLine> expected = {
        {kUpperLeftZora, {0x1A, 0x2B}}, {kLowerRightZora, {}}, {kLowerRightZora, {0x10, 0xFF}}};
    EXPECT_EQ(menuZoraLines(captions), expected);
}

} // namespace
} // namespace app
