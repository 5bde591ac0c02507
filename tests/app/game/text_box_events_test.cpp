// The text boxes' share of the game's events: the menu's preview description, the tiles' names and the lot card's
// family text, each in its place and ahead of the keys of the places.
#include "../menu/menu_fixture.h"
#include "game_events_fixture.h"

#include "app/neighborhood_ui/neighborhood_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app::gametest {
namespace {

using wrn::platform::Event;
using wrn::platform::EventKind;
using wrn::platform::Key;

// One second on the scripted clock, which counts nanoseconds.
constexpr std::uint64_t kSecond = 1'000'000'000;

// Each start and stop of text input, by the box's name.
void countInput(DescriptionBox& box, std::vector<std::string>& calls, const std::string& name) {
    // The name is copied, because the tile test passes a temporary string. The list is held by
    // reference, so the test sees each line at once.
    box.startTextInput = [&calls, name] { calls.push_back("start " + name); };
    box.stopTextInput = [&calls, name] { calls.push_back("stop " + name); };
}

// Hands events straight to the game, without running its loop. Key, text and wheel events leave
// the scripted pointer where it was.
class TextBoxEvents : public MenuTest {
protected:
    // The platform's mouse follows each pointer event, as outside scripted runs; the UI is the window (scale 1).
    void handle(const std::vector<Event>& events) {
        for (const Event& event : events) {
            // The pointer is moved before the event is handled, so code that asks the platform for
            // the mouse finds the event's own position.
            if (event.kind == EventKind::MouseMotion || event.kind == EventKind::ButtonDown ||
                event.kind == EventKind::ButtonUp)
                scripted.mouse = {event.x, event.y};
            game->handleEvent(event);
        }
    }
    // A press and a release just inside the window's top-left corner, before its first character.
    void clickIn(int h) {
        const wrn::ui::Point at = placeOf(h);
        handle({press(static_cast<float>(at.x + 1), static_cast<float>(at.y + 4)),
                release(static_cast<float>(at.x + 1), static_cast<float>(at.y + 4))});
        scripted.now += kSecond; // so the next press is no double click
    }
};

TEST_F(TextBoxEvents, thePreviewsDescriptionTakesPressKeysTextAndWheelAndEscapeKeepsWhatWasTyped) {
    // 40 lines in all, more than the box shows, or the wheel would have nothing to scroll. They
    // come to 308 characters, well under the limit of 1000, so there is room for the typed text.
    std::string lines = "A bay";
    for (int k = 1; k < 40; ++k)
        lines += "\nline " + std::to_string(k);
    addHood({"N001", "Bay", lines, {}, {}});
    Game& made = makeGame();
    DescriptionBox& box = GameTestAccess::previewDescription(made);
    EXPECT_EQ(box.window, inPreview(0x2002));
    EXPECT_EQ(box.maxLength, 1000u);
    EXPECT_FALSE(box.singleLine);
    std::vector<std::string> calls;
    countInput(box, calls, "preview");
    // The preview shows the neighborhood at this index, so it is chosen first.
    GameTestAccess::chosenNeighborhood(made) = 0;
    GameTestAccess::showPreview(made);
    ASSERT_EQ(box.text, lines);

    clickIn(box.window);
    ASSERT_TRUE(box.focused);
    EXPECT_EQ(calls, std::vector<std::string>{"start preview"});
    EXPECT_EQ(box.caret, 0u) << "pressed before the first character";
    // Ctrl+Right moves the caret one word on, from 0 to 2, and "quiet " goes in there. The Q key
    // adds no letter, since characters arrive as text events.
    handle({withCtrl(keyDown(Key::Right)), text("quiet "), keyDown(Key::Q)});
    EXPECT_EQ(box.text.substr(0, 14), "A quiet bay\nli");

    const wrn::ui::Point at = placeOf(box.window);
    // handle() doesn't move the pointer for a wheel event, so it is put over the box by hand.
    scripted.mouse = {static_cast<float>(at.x + 20), static_cast<float>(at.y + 20)};
    handle({wheel(-2)});
    EXPECT_EQ(screen().topLine(box.window), 2) << "two lines down";
    // A whole wheel step counts 120 and moves one line, so half a step moves none. The full step
    // after it goes up just one line whether or not the 60 is kept, as 60 + 120 is still under
    // 240.
    handle({wheel(0.5f)});
    EXPECT_EQ(screen().topLine(box.window), 2) << "60 is less than a line";
    handle({wheel(1)});
    EXPECT_EQ(screen().topLine(box.window), 1);

    handle({keyDown(Key::Escape, true)});
    EXPECT_TRUE(screen().visible(preview())) << "a repeat is the box's";
    // A fresh Escape ends the typing and closes the preview at once. It is no cancel: the typed
    // text is in the neighborhood's description afterwards.
    handle({keyDown(Key::Escape)});
    EXPECT_FALSE(screen().visible(preview()));
    EXPECT_EQ(GameTestAccess::neighborhoods(made)[0].description.substr(0, 11), "A quiet bay");
    EXPECT_FALSE(box.focused);
    EXPECT_EQ(calls.back(), "stop preview");
}

TEST_F(TextBoxEvents, aPressOnATilesNameFocusesThatBoxAloneAndItTakesTheKeys) {
    addHoods(3);
    Game& made = makeGame();
    std::vector<std::string> calls;
    for (std::size_t i = 0; i < 3; ++i) {
        DescriptionBox& box = GameTestAccess::tileBox(made, i);
        EXPECT_EQ(box.window, inTile(static_cast<int>(i), 0xA5)) << i;
        EXPECT_TRUE(box.singleLine);
        EXPECT_EQ(box.maxLength, 30u);
        EXPECT_EQ(box.text, "Hood " + std::to_string(i + 1));
        // Named by index, so the list tells which box turned text input on or off.
        countInput(box, calls, std::to_string(i));
    }
    DescriptionBox& first = GameTestAccess::tileBox(made, 0);
    DescriptionBox& second = GameTestAccess::tileBox(made, 1);

    clickIn(second.window);
    ASSERT_TRUE(second.focused);
    // The second start comes even when no other box had the focus; the switch between two boxes
    // below shows what it is for.
    EXPECT_EQ(calls, (std::vector<std::string>{"start 1", "start 1"}));
    // The click left the caret before the first character, so End is needed to type after the
    // name.
    handle({keyDown(Key::End), text("x")});
    EXPECT_EQ(second.text, "Hood 2x");
    EXPECT_EQ(first.text, "Hood 1");

    calls.clear();
    clickIn(first.window);
    EXPECT_TRUE(first.focused);
    EXPECT_FALSE(second.focused);
    // Box 0 starts input when it takes the press, then box 1 loses the focus and stops it. Without
    // the last start, the newly focused box would get no text.
    EXPECT_EQ(calls, (std::vector<std::string>{"start 0", "stop 1", "start 0"})) << "input back on for the winner";

    calls.clear();
    // Showing the preview takes the focus from the tile's box, with a single stop and no start.
    GameTestAccess::chosenNeighborhood(made) = 2;
    GameTestAccess::showPreview(made);
    EXPECT_FALSE(first.focused);
    EXPECT_EQ(calls, std::vector<std::string>{"stop 0"});
    clickIn(second.window);
    EXPECT_FALSE(second.focused) << "the preview covers the tiles";
}

// The fixture's seams are spied on, so a key that gets past the card's text shows up in spy.calls.
class CardTextEvents : public GameEventsTest {};

TEST_F(CardTextEvents, theShownCardsFamilyTextTakesTheKeysAheadOfTheNeighborhoodAndAPressElsewhereEndsIt) {
    writeMenuAndHoodUi();
    Game& made = gameIn(Place::neighborhood);
    NeighborhoodUi& hood = GameTestAccess::hoodUi(made);
    std::filesystem::create_directories(install.save() / "Neighborhoods" / "N001");
    NeighborhoodUi::Content content;
    NeighborhoodUi::LotCard card;
    card.name = "Home";
    card.familyName = "Pleasant";
    card.description = "Their story";
    // Stored under lot 1, the number showCard() is given below.
    content.cards[1] = card;
    hood.open(install.save() / "Neighborhoods" / "N001", "Hood", std::move(content));
    hood.showCard(1, 700, 300);
    ASSERT_TRUE(hood.familyTextShown);
    std::vector<std::string> calls;
    countInput(hood.familyText, calls, "card");
    const wrn::ui::Screen& screen = GameTestAccess::screen(made);
    const wrn::ui::Point at = screen.origin(hood.familyText.window);

    handle(made, {press(static_cast<float>(at.x + 6), static_cast<float>(at.y + 4))});
    ASSERT_TRUE(hood.familyText.focused);
    handle(made, {release(static_cast<float>(at.x + 6), static_cast<float>(at.y + 4))});
    // Drops whatever the press and release noted, so that only the keys count.
    spy.calls.clear();
    // Ctrl+End puts the caret after the last character wherever the press left it. L would toggle
    // the night if the box let it through, as the end of the test shows.
    handle(made, {withCtrl(keyDown(Key::End)), text("!"), keyDown(Key::Q), keyDown(Key::L)});
    EXPECT_EQ(hood.familyText.text, "Their story!");
    // The message is built only if the check fails, and then there is a front element.
    EXPECT_TRUE(spy.calls.empty()) << spy.calls.front();

    // This point lies outside the card's text, so the press costs the box its focus.
    handle(made, {press(5, 5)});
    EXPECT_FALSE(hood.familyText.focused);
    EXPECT_EQ(calls, (std::vector<std::string>{"start card", "stop card"}));
    spy.calls.clear();
    handle(made, {keyDown(Key::L)});
    EXPECT_EQ(spy.calls, std::vector<std::string>{"toggleNight"}) << "unfocused, the keys go on";
}

} // namespace
} // namespace app::gametest
