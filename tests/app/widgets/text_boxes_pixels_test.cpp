/*
 * Draws a description box and the cheat console through the real renderer and samples the finished
 * picture at chosen points. The widgets are first brought into a known state with mouse and key
 * input, then one picture is drawn, and every colour check reads from that picture. Sample
 * positions come mostly from window origins and bar fields, so the widgets must not change between
 * the draw and the checks.
 */
#include "app/dialogs/cheat_console.h"
#include "app/widgets/description_box.h"

#include "support/editing_scripts.h"
#include "support/panel_pixels.h"
#include "support/panel_screen.h"

#include <string>

namespace app {
namespace {

namespace editing = wrn::test::editing;
using wrn::platform::Key;
using Rgba = wrn::test::PanelPixels::Rgba;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBoxesTop = 240; // the boxes' top window, below the expanded console

class TextBoxPixels : public wrn::test::DrawnFixture<wrn::test::PanelScreen> {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        open(editing::resources());
        gpu.open();
    }
};

// A multi-line box with a selection and its bar, under the expanded console with 20 lines of output: the selection
// colour behind the selected words, the bar's thumb beside the text, the console's frame colour and its thumb.
TEST_F(TextBoxPixels, aSelectionItsBarAndTheExpandedConsoleShowThroughTheRenderer) {
    ASSERT_NE(gpu.renderer, nullptr);
    const int top = screen->addWindows(wrn::ui::parse(editing::boxesScriptText()), 0, kBoxesTop, -1);
    DescriptionBox box;
    // Empty callbacks take the place of the platform's text input, which the test doesn't need.
    box.startTextInput = [] {};
    box.stopTextInput = [] {};
    box.attach(*screen, screen->find(top, editing::kBoxId), 1000, false);
    std::string text = "Several words to select";
    // Eleven more lines make twelve in all, enough to overflow the box; the bar's count must
    // exceed its visible part for a thumb to be worth sampling.
    for (int k = 1; k < 12; ++k)
        text += "\nline " + std::to_string(k);
    box.setText(*screen, text);
    const wrn::ui::Point boxAt = screen->origin(box.window);
    // The press near the box's top left corner puts caret and anchor at 0, and the release ends
    // the drag before the keys extend the selection.
    ASSERT_TRUE(box.mouseDown(*screen, boxAt.x + 1, boxAt.y + 4, 0, false));
    box.mouseUp(*screen, boxAt.x + 1, boxAt.y + 4);
    // Each press moves the caret one word on and leaves the anchor: 0 to 8 after "Several ", then
    // to 14 after "words ".
    box.key(*screen, Key::Right, true, true);
    box.key(*screen, Key::Right, true, true);
    ASSERT_EQ(box.anchor, 0u);
    ASSERT_EQ(box.caret, 14u) << "\"Several words \" selected";
    ASSERT_GT(box.bar.count, box.bar.visible);

    CheatConsole console;
    console.startTextInput = [] {};
    console.stopTextInput = [] {};
    console.toggle(*screen, kWidth);
    console.line = "expand";
    // The line is written straight into the field, so the caret has to be moved to its end by
    // hand.
    console.caret = console.line.size();
    console.key(*screen, Key::Return, nullptr);
    ASSERT_TRUE(console.expanded);
    for (int i = 0; i < 20; ++i)
        console.addOutput("output line " + std::to_string(i));
    // addOutput is given no screen, so the new lines and the thumb reach the windows through these
    // two calls, which must come before the draw.
    console.showOutput(*screen);
    console.showScrollBar(*screen);

    const wrn::scene::Image picture = gpu.draw(*screen, kWidth, kHeight);
    gpu.save(picture, "text_boxes.png");
    ASSERT_EQ(picture.width, static_cast<unsigned>(kWidth));
    auto at = [&](int x, int y) {
        return gpu.pixel(picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };

    // The selection's colour behind the first two words, none past them on the same line.
    auto highlighted = [&](int fromY, int toY) {
        int count = 0;
        // The bar's width is left out so that only the text area is counted. A pixel counts when
        // it is within 2 of the highlight colour.
        for (int x = boxAt.x; x < boxAt.x + editing::kBoxWidth - editing::kBarWidth; ++x)
            for (int y = fromY; y < toY; ++y)
                count += gpu.near(at(x, y), editing::kHighlightColour, 2) ? 1 : 0;
        return count;
    };
    // Only a lower bound is asked for, since the letters cover part of the highlight.
    EXPECT_GT(highlighted(boxAt.y, boxAt.y + 14), 100) << "the selection's colour over the selected text";
    const wrn::ui::Point barAt = screen->origin(box.bar.holder);
    EXPECT_EQ(barAt.x, boxAt.x + editing::kBoxWidth - editing::kBarWidth);
    const Rgba thumb = editing::kBoxThumbColours[1];
    // Samples the middle of the thumb, 8 pixels into the bar, to stay away from its edges.
    EXPECT_TRUE(gpu.near(at(barAt.x + 8, barAt.y + box.bar.thumbPosition + box.bar.thumbSize / 2), thumb, 2))
        << "the bar's thumb";

    EXPECT_TRUE(gpu.near(at(1, 100), Rgba{236, 235, 248, 255}, 2)) << "the console's frame";
    // At y 190 the frame is there only if the console has grown to nearly its full 200; the check
    // at y 100 alone would not show that.
    EXPECT_TRUE(gpu.near(at(2, 190), Rgba{236, 235, 248, 255}, 2)) << "expanded, 200 high";
    const wrn::ui::Point thumbAt = screen->origin(console.thumb);
    EXPECT_TRUE(
        gpu.near(at(thumbAt.x + 8, thumbAt.y + screen->height(console.thumb) / 2), editing::consoleColour(8), 2))
        << "the console's thumb part";
}

} // namespace
} // namespace app
