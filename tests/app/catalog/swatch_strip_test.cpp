/*
 * Attaches a strip of seven swatches to a small scripted window and checks its paging, picking and
 * late pictures. A strip is attached first, then given its choices with set, which opens the page
 * holding the chosen one; clicked then either pages or picks, and tells through `handled` whether
 * the window was the strip's own to act on. The choice shown in a swatch is page × number of
 * swatches + swatch, and most expected numbers here follow from that with seven swatches.
 */
#include "app/catalog/swatch_strip.h"

#include "catalog_fixture.h"

namespace app {
namespace {

// These repeat the left and top of window 0x1006 in kStripScript, where the first swatch goes;
// change them together.
constexpr int kSpotX = 14;
constexpr int kSpotY = 3;

// A strip window at (100, 50) with its page buttons and the first swatch's spot.
constexpr const char* kStripScript =
    "<LEGACY iid=IGZWinGen id=0x9000 area=(0,0,400,50) winflag_visible=yes>\n<CHILDREN>\n"
    "<LEGACY iid=IGZWinBtn id=0x1004 area=(0,0,12,44) winflag_visible=yes>\n"
    "<LEGACY iid=IGZWinGen id=0x1006 area=(14,3,58,47) winflag_visible=yes>\n"
    "<LEGACY iid=IGZWinBtn id=0x1005 area=(388,0,400,44) winflag_visible=yes>\n</CHILDREN>\n";

class SwatchStripTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        openCatalog();
        window = addScript(kStripScript, 100, 50);
        strip.attach(*screen, window, 7);
        // A fatal failure in SetUp keeps the test body from running, so the tests can index the
        // seven cells freely.
        ASSERT_EQ(strip.cells.size(), 7u);
    }

    int check(std::size_t swatch) const { return child(strip.cells.at(swatch), SwatchStrip::kCheck); }
    int picture(std::size_t swatch) const { return child(strip.cells.at(swatch), SwatchStrip::kPicture); }
    int previous() const { return screen->find(window, SwatchStrip::kPrevious); }
    int next() const { return screen->find(window, SwatchStrip::kNext); }
    // The red of swatch picture shown in the swatch, which is the choice's number + 1.
    int shownChoice(std::size_t swatch) const { return firstPixel(picture(swatch)).at(0) - 1; }

    int window = -1;
    SwatchStrip strip;
};

TEST_F(SwatchStripTest, attachLoadsHiddenSwatchesFiftyPixelsApartFromTheFirstSpot) {
    for (std::size_t i = 0; i < strip.cells.size(); ++i) {
        const int cell = strip.cells[i];
        EXPECT_EQ(screen->parent(cell), window);
        // Seen from the strip's window, not the screen: the swatches start at x 14, 64, 114 and so
        // on to 314, although the window itself stands at 100.
        EXPECT_EQ(screen->x(cell), kSpotX + 50 * static_cast<int>(i)) << i;
        EXPECT_EQ(screen->y(cell), kSpotY) << i;
        EXPECT_FALSE(shown(cell));
        EXPECT_FALSE(shown(child(cell, SwatchStrip::kUnused)));
        EXPECT_TRUE(shown(child(cell, SwatchStrip::kCheck)));
    }
}

TEST_F(SwatchStripTest, nineChoicesWithTheLastChosenOpenOnTheSecondPageWithOnlyThePreviousButton) {
    // Choice 8 is on page 8 / 7 = 1, as swatch 8 - 7 = 1. That page holds only choices 7 and 8, so
    // the other five cells hide.
    const SwatchStrip::Choices nine = choicesOf(9, 8);
    strip.set(&nine);
    EXPECT_EQ(strip.page, 1);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(shown(strip.cells[i]));
        EXPECT_TRUE(shown(picture(i)));
        EXPECT_EQ(shownChoice(i), 7 + static_cast<int>(i));
    }
    EXPECT_FALSE(checked(check(0)));
    EXPECT_TRUE(checked(check(1)));
    for (std::size_t i = 2; i < 7; ++i)
        EXPECT_FALSE(shown(strip.cells[i])) << i;
    EXPECT_TRUE(shown(previous()));
    EXPECT_FALSE(shown(next()));

    // The pictures were copied in: the strip's copy of the choices can go.
    strip.set(nullptr);
    // A null pointer takes the choices away and hides the cells and both page buttons, but the
    // strip stays attached.
    EXPECT_FALSE(strip.choices.has_value());
    for (const int cell : strip.cells)
        EXPECT_FALSE(shown(cell));
    EXPECT_FALSE(shown(previous()));
    EXPECT_FALSE(shown(next()));
}

TEST_F(SwatchStripTest, pagingBackTwiceStopsAtTheFirstPageAndPicksNothing) {
    const SwatchStrip::Choices nine = choicesOf(9, 8);
    strip.set(&nine);
    // The first click goes from page 1 to page 0. The second lands on a button that is hidden by
    // then: it still counts as handled, but the page must not fall below 0.
    for (int time = 0; time < 2; ++time) {
        bool handled = false;
        EXPECT_FALSE(strip.clicked(previous(), handled).has_value());
        EXPECT_TRUE(handled);
        EXPECT_EQ(strip.page, 0);
    }
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(shownChoice(i), static_cast<int>(i));
    EXPECT_FALSE(shown(previous()));
    EXPECT_TRUE(shown(next()));
    // Paging moves only the view; the chosen index stays 8 though its swatch is out of sight.
    EXPECT_EQ(strip.choices->chosen, 8u);

    bool handled = false;
    EXPECT_FALSE(strip.clicked(next(), handled).has_value());
    EXPECT_TRUE(handled);
    EXPECT_EQ(strip.page, 1);
}

TEST_F(SwatchStripTest, aSwatchClickPicksItsChoiceButAHiddenSwatchOfTheLastPagePicksNothing) {
    const SwatchStrip::Choices nine = choicesOf(9, 8);
    strip.set(&nine);
    // Starts as true so that the check below proves clicked writes false, and doesn't just leave
    // the variable alone.
    bool handled = true;
    // Swatch 3 on the second page would be choice 7 + 3 = 10, past the last of the nine.
    EXPECT_FALSE(strip.clicked(check(3), handled).has_value());
    EXPECT_FALSE(handled);
    EXPECT_EQ(strip.choices->chosen, 8u);

    const std::optional<std::size_t> picked = strip.clicked(check(0), handled);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, 7u);
    EXPECT_TRUE(handled);
    EXPECT_EQ(strip.choices->chosen, 7u);
    EXPECT_TRUE(checked(check(0)));
    EXPECT_FALSE(checked(check(1)));

    // Windows that aren't the strip's own take nothing.
    for (const int other : {window, strip.cells[0], picture(0), -1}) {
        EXPECT_FALSE(strip.clicked(other, handled).has_value());
        EXPECT_FALSE(handled);
    }
}

TEST_F(SwatchStripTest, setPicturesTakesOnlyPicturesForTheSameNumberOfChoicesAndKeepsThePage) {
    const SwatchStrip::Choices nine = choicesOf(9, 8);
    strip.set(&nine);
    // Eight pictures can't be matched to nine choices, so the whole set is refused and the old
    // pictures stay.
    const SwatchStrip::Choices eight = choicesOf(8);
    strip.setPictures(eight);
    EXPECT_EQ(strip.choices->swatches, nine.swatches);

    // These choices name 2 as chosen, but setPictures must ignore that and keep the player's 8,
    // and with it the second page.
    SwatchStrip::Choices later = choicesOf(9, 2);
    later.swatches[7] = plainPicture(100, 0, 0);
    later.swatches[8] = nullptr; // not decoded yet
    strip.setPictures(later);
    EXPECT_EQ(strip.choices->swatches, later.swatches);
    EXPECT_EQ(strip.choices->previews, later.previews);
    EXPECT_EQ(strip.choices->chosen, 8u);
    EXPECT_EQ(strip.page, 1);
    // Choice 7 is in swatch 0 of this page. Its new picture has a red of 100, which shownChoice
    // reads as 99.
    EXPECT_EQ(shownChoice(0), 99);
    // A choice without a picture keeps its swatch, so it can still be seen and picked; only the
    // picture window hides.
    EXPECT_TRUE(shown(strip.cells[1]));
    EXPECT_FALSE(shown(picture(1)));

    SwatchStrip empty;
    empty.setPictures(later);
    EXPECT_FALSE(empty.choices.has_value());
}

TEST_F(SwatchStripTest, setOfItsOwnStoredChoicesTakesOnlyTheChosenIndex) {
    const SwatchStrip::Choices nine = choicesOf(9, 8);
    strip.set(&nine);
    const std::vector<SharedPicture> before = strip.choices->swatches;
    strip.choices->chosen = 2;
    // The argument points into the strip's own choices, so set must not clear or overwrite them
    // before it has read them. Index 2 is on page 2 / 7 = 0, so the strip also turns back from
    // page 1.
    strip.set(&*strip.choices);
    EXPECT_EQ(strip.page, 0);
    EXPECT_EQ(strip.choices->swatches, before);
    EXPECT_TRUE(checked(check(2)));
    EXPECT_FALSE(checked(check(1)));
    EXPECT_EQ(shownChoice(2), 2);
}

TEST_F(SwatchStripTest, anUnattachedOrChoicelessStripDoesNothing) {
    // This strip has no window or cells, so set must not touch any; the check clicked below
    // belongs to the other strip.
    SwatchStrip loose;
    const SwatchStrip::Choices three = choicesOf(3);
    loose.set(&three);
    EXPECT_EQ(loose.page, 0);
    bool handled = true;
    EXPECT_FALSE(loose.clicked(check(0), handled).has_value());
    EXPECT_FALSE(handled);

    handled = true;
    // The strip is attached but has no choices, so even its own page button isn't handled, unlike
    // the hidden button of a strip that has some.
    EXPECT_FALSE(strip.clicked(previous(), handled).has_value());
    EXPECT_FALSE(handled);
    EXPECT_EQ(strip.page, 0);
}

} // namespace
} // namespace app
