/*
 * Opens and closes the popup shown while saving, on a screen whose UI package holds a one-window
 * script of a chosen size or nothing. The popup centres itself, becomes modal and remembers the
 * window that was modal before, which close() gives back. A second open replaces the first, and
 * without the script neither call changes the screen.
 */
#include "app/dialogs/saving_popup.h"

#include "support/package_screen.h"
#include "support/ui_package.h"
#include "ui/script/parse.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace app {
namespace {

// Written into the script and searched for with findTop, so both have to use this one value.
constexpr std::uint32_t kPopupId = 0x4906A001;

// A screen whose UI package holds the popup's script, of the given size, or no popup at all.
class SavingPopupTest : public wrn::test::PackageScreen {
protected:
    SavingPopupTest() : PackageScreen(wrn::ui::Fonts{"[Font Styles]\n", {}}) {}

    wrn::ui::Screen& withPopup(int width, int height) {
        // The area is given by its corners and starts at 0,0, so its last two numbers are the
        // width and height.
        return open({wrn::test::scriptEntry(
            SavingPopup::kScriptGroup, SavingPopup::kScript,
            fmt::format("<LEGACY iid=IGZWinGen id=0x{:08X} area=(0,0,{},{}) winflag_visible=yes>\n", kPopupId, width,
                        height))});
    }

    // A window that stands for whatever was modal before the popup.
    int dialog() {
        return screen->addWindows(
            wrn::ui::parse("<LEGACY iid=IGZWinGen id=0x00000001 area=(0,0,10,10) winflag_visible=yes>\n"), 0, 0, -1);
    }
};

// The odd size shows the rounding: (800 - 301) / 2 gives 249 and (600 - 91) / 2 gives 254, the
// halves dropped.
TEST_F(SavingPopupTest, opensCentredInWholePixelsInFrontAndModal) {
    wrn::ui::Screen& shown = withPopup(301, 91);
    const int earlier = dialog();
    shown.modal = earlier;
    SavingPopup popup;
    popup.open(shown, 800, 600);
    ASSERT_TRUE(popup.isOpen());
    EXPECT_EQ(shown.findTop(kPopupId), popup.window);
    EXPECT_EQ(shown.x(popup.window), (800 - 301) / 2);
    EXPECT_EQ(shown.y(popup.window), (600 - 91) / 2);
    EXPECT_EQ(shown.modal, popup.window);
    EXPECT_EQ(popup.earlierModal, earlier);

    popup.close(shown);
    EXPECT_FALSE(popup.isOpen());
    EXPECT_EQ(popup.earlierModal, -1);
    EXPECT_EQ(shown.findTop(kPopupId), -1);
    EXPECT_EQ(shown.modal, earlier) << "the modal window it replaced";
    popup.close(shown); // closing a closed popup changes nothing
    EXPECT_EQ(shown.modal, earlier);
}

// Were the modal window read again on the second open, the popup would remember its own first
// window and close() would make a removed window modal.
TEST_F(SavingPopupTest, openingAgainReplacesTheOpenPopupAndKeepsTheFirstModal) {
    wrn::ui::Screen& shown = withPopup(200, 50);
    const int earlier = dialog();
    shown.modal = earlier;
    SavingPopup popup;
    popup.open(shown, 800, 600);
    popup.open(shown, 1000, 700);
    EXPECT_EQ(popup.earlierModal, earlier) << "not the first popup";
    // (1000 - 200) / 2 is 400, where the first open's width of 800 would give 300, so the new size
    // is the one used.
    EXPECT_EQ(shown.x(popup.window), 400);
    popup.close(shown);
    EXPECT_EQ(shown.findTop(kPopupId), -1) << "no first popup left behind";
    EXPECT_EQ(shown.modal, earlier);
}

// The earlier dialog must stay modal through both calls: an open that shows nothing takes no
// modality, and the close after it has nothing to give back.
TEST_F(SavingPopupTest, withoutItsScriptNothingIsShown) {
    wrn::ui::Screen& shown = open();
    const int earlier = dialog();
    shown.modal = earlier;
    SavingPopup popup;
    popup.open(shown, 800, 600);
    EXPECT_FALSE(popup.isOpen());
    EXPECT_EQ(shown.modal, earlier);
    popup.close(shown);
    EXPECT_EQ(shown.modal, earlier);
}

} // namespace
} // namespace app
