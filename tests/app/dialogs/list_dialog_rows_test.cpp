/*
 * Checks the order in which names are sorted and the window description of one list row. The name
 * table is run twice, under the default locale and under another one, because the order must not
 * depend on the locale.
 */
#include "app/dialogs/list_dialog_rows.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

struct NameCase {
    std::string a;
    std::string b;
    // Just -1, 0 or 1, since only the direction of the result counts and not its size.
    int sign; // of compareNames(a, b)
};

// Each comparison gives 0 or 1, so 7 becomes 1 - 0 = 1 and -3 becomes 0 - 1 = -1.
int signOf(int value) { return (value > 0) - (value < 0); }

// Bytes from 0x80 up are compared as they are: a locale that folds them (é and É in Latin-1) must not change that.
const NameCase kNames[] = {
    {"ann", "Anna", -1},   {"Anna", "ann", 1},
    {"Anna", "Bob", -1},   {"apple", "Apple", 0},
    {"APPLE", "apple", 0}, {"Zoo", "apple", 1},
    {"", "a", -1},         {"", "", 0},
    {"[", "a", -1},        {"a", "[", 1},
    {"@", "A", -1},        {"\xC9", "\xE9", -1},
    {"\xE9x", "\xC9y", 1}, {"b\xC3\xA9", "b\xC3\x89", 1},
};

// The bracket rows pin the direction of folding: "[" is 0x5B and sorts before "a" at 0x61, but
// would sort after it if letters were raised to "A" at 0x41. For "\xE9x" against "\xC9y" the first
// byte decides, so x and y are not reached.
void expectNameOrders() {
    for (const NameCase& c : kNames)
        EXPECT_EQ(signOf(compareNames(c.a, c.b)), c.sign) << '"' << c.a << "\" against \"" << c.b << '"';
}

TEST(ListDialogRows, namesCompareByteByByteLowerCasingOnlyAToZ) { expectNameOrders(); }

TEST(ListDialogRows, theNameOrderIsTheSameUnderAnotherLocale) {
    wrn::test::CommaDecimalLocale locale;
    // The locale may not be installed on the machine; the test is then skipped with the reason
    // instead of passing without having checked anything.
    if (!locale.active()) GTEST_SKIP() << locale.why();
    expectNameOrders();
}

// The id is written as eight lower-case hex digits, and width and height become the far corner of
// an area that starts at 0,0. Comparing vectors of pairs also fixes the order of the attributes.
TEST(ListDialogRows, aRowIsAListButtonWithALeftGutterInTheOrderOfTheTable) {
    const wrn::ui::Window row = listDialogRow(0x00C00003, 390, 20);
    const std::vector<std::pair<std::string, std::string>> expected{{"iid", "IGZWinBtn"},
                                                                    {"winflag_visible", "yes"},
                                                                    {"id", "0x00c00003"},
                                                                    {"area", "(0,0,390,20)"},
                                                                    {"showcaption", "yes"},
                                                                    {"font", "PhoneBooksListBox"},
                                                                    {"colorfontnormal", "(5,6,113)"},
                                                                    {"colorfonthilited", "(204,214,255)"},
                                                                    {"gutters", "(4,0,0,0)"},
                                                                    {"align", "left"}};
    EXPECT_EQ(row.attributes, expected);
    EXPECT_TRUE(row.children.empty());
}

} // namespace
} // namespace app
