/*
 * Opens the quit box on a screen whose UI package holds three numbered text tables, and reads its
 * children back to see which lines it picked. The box takes two flags, whether it offers saving
 * and whether it leaves, and these decide its buttons and message. Opening it makes it the modal
 * window; opening it again replaces it, and closing it restores the window that was modal before.
 */
#include "app/dialogs/quit_box.h"

#include "support/font_files.h"
#include "support/package_screen.h"
#include "support/ui_package.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// A table whose line n reads "<name> n", so that every text shows where it came from.
wrn::test::RawEntry numberedTable(std::uint32_t instance, const std::string& name, int lines) {
    std::vector<wrn::test::Text> texts;
    for (int n = 1; n <= lines; ++n)
        texts.push_back({1, name + " " + std::to_string(n)});
    return wrn::test::tableEntry(QuitBox::kTextGroup, instance, texts);
}

class QuitBoxTest : public wrn::test::PackageScreen {
protected:
    QuitBoxTest() : PackageScreen(wrn::ui::Fonts{"[Font Styles]\n", {wrn::test::notoSansRegular()}}) {}

    void SetUp() override {
        PackageScreen::SetUp();
        open({numberedTable(0x8E, "button", 4), numberedTable(0x99, "message", 7), numberedTable(0x1, "title", 0x12)});
    }

    // Gives id and caption in child order, so a comparison also catches buttons that swapped
    // places.
    std::vector<std::pair<std::uint32_t, std::string>> buttons() const {
        std::vector<std::pair<std::uint32_t, std::string>> shown;
        for (int child : at(box.box.topWindow).children)
            if (at(child).kind == wrn::ui::Screen::kButton) shown.emplace_back(at(child).id, at(child).text);
        return shown;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> shown;
        for (int child : at(box.box.topWindow).children)
            if (at(child).kind == wrn::ui::Screen::kText) shown.push_back(at(child).text);
        return shown;
    }

    QuitBox box;
};

TEST_F(QuitBoxTest, theButtonsAndMessageFollowWhetherItOffersSavingAndWhetherItLeaves) {
    using Buttons = std::vector<std::pair<std::uint32_t, std::string>>;
    const Buttons two = {{0x5301814C, "button 3"}, {0x53018149, "button 4"}};
    const Buttons three = {{0x5301814C, "button 3"}, {0x53018149, "button 4"}, {0x53018147, "button 2"}};
    struct Case {
        bool offerSaving;
        bool leaving;
        Buttons buttons;
        std::string message;
        bool offers;
    };
    const std::vector<Case> cases = {
        {false, false, two, "message 3", false},
        {true, false, three, "message 7", true},
        {false, true, three, "message 5", true},
        {true, true, three, "message 5", true},
    };
    for (const Case& c : cases) {
        // The box of the case before is still open here, so from the second case on each open also
        // replaces one.
        const std::int32_t top = box.open(*screen, *data, 800, 600, c.offerSaving, c.leaving);
        EXPECT_EQ(top, box.box.topWindow);
        EXPECT_EQ(buttons(), c.buttons) << c.offerSaving << c.leaving;
        EXPECT_EQ(texts(), (std::vector<std::string>{"title 18", c.message})) << c.offerSaving << c.leaving;
        EXPECT_EQ(box.offersSaving, c.offers);
        EXPECT_EQ(box.leaving, c.leaving);
        EXPECT_EQ(screen->modal, top);
    }
}

// The second open must not remember the first box as the earlier modal window, or closing would
// hand modality to a window that is gone instead of back to -1.
TEST_F(QuitBoxTest, reopeningReplacesTheBoxAndClosingGivesTheModalWindowBack) {
    screen->modal = -1;
    box.open(*screen, *data, 800, 600, false, false);
    const std::size_t shown = screen->topLevel.size();
    box.open(*screen, *data, 800, 600, true, true);
    EXPECT_EQ(screen->topLevel.size(), shown) << "the first box went";
    EXPECT_EQ(buttons().size(), 3u);
    box.box.close(*screen);
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(screen->modal, -1);
}

} // namespace
} // namespace app
