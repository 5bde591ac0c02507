/*
 * Checks how mood, aspiration, score and influence values become palette columns and flag windows.
 * The fixtures open a scripted panel with test pictures, attach the object under test and call its
 * show methods, then read the result back from the screen as the first pixel of a painted texture
 * or as the visibility of a window found by id. Reading a column back relies on the columns of the
 * test palette having different colours. Tests that expect no repaint first drain the list of
 * changed textures, so that only later calls can fill it.
 */
#include "app/panels/mood_meters.h"

#include "content/ui/ui_pictures.h"
#include "support/needs_scripts.h"
#include "support/panel_screen.h"

#include <gmock/gmock.h>

namespace app {
namespace {

namespace panels = wrn::test::panels;

class MeterTest : public wrn::test::PanelScreen {
protected:
    // Takes the pictures by value so that a test can remove some first, as the missing palette
    // test does.
    void openPanel(std::vector<wrn::test::RawEntry> resources) {
        open(std::move(resources));
        panel = addScript(panels::meterPanelText());
    }
    int find(std::uint32_t id) const { return screen->find(panel, id); }
    // A window without a picture has image -1, which becomes a huge index here and makes at()
    // throw. paintedColumn therefore looks for -1 before calling this.
    const wrn::tga::Pixels& picture(int window) const {
        return screen->textures.at(static_cast<std::size_t>(at(window).image));
    }
    // The column a painted meter took, read back from its first pixel.
    int paintedColumn(int window) const {
        // -1 means the window has no picture and -2 that its colour belongs to no column, so
        // neither can equal an expected column.
        if (at(window).image < 0) return -1;
        const wrn::tga::Pixels& painted = picture(window);
        // The score bar reaches column 100, so 101 colours are tried; the mood meters use only 0
        // to 19.
        for (int column = 0; column <= 100; ++column)
            if (std::equal(painted.rgba.begin(), painted.rgba.begin() + 4, panels::meterColumnColour(column).begin()))
                return column;
        return -2;
    }
    wrn::tga::Pixels image(std::uint32_t id) const { return data->image(panels::kPictureGroup, id).value(); }

    int panel = -1;
};

class MoodMeterTest : public MeterTest {
protected:
    void attach(int columns = 20) {
        openPanel(panels::meterPictures(columns));
        meter.attach(*screen, panel);
    }
    std::vector<bool> platinumShown() const {
        std::vector<bool> out;
        for (std::uint32_t id = 0x49064805; id <= 0x49064808; ++id)
            out.push_back(screen->visible(find(id)));
        return out;
    }

    MoodMeter meter;
};

TEST_F(MoodMeterTest, aPlatinumAspirationFillsBothMetersWhateverTheMood) {
    attach();
    // An aspiration of 75 overrides the mood. Mood -40 beside 74 gives (-40 + 100) * 20 / 200 =
    // column 6, but beside 100 it gives the last column, 19. Mood 100 also ends at 19 without
    // platinum, which is why the flags are compared apart from the column.
    const struct {
        int mood, aspiration, column;
        bool platinum;
    } cases[] = {{-100, 75, 19, true}, {0, 75, 19, true},    {-40, 100, 19, true},
                 {-40, 74, 6, false},  {-100, 74, 0, false}, {100, -100, 19, false}};
    for (const auto& c : cases) {
        meter.show(c.mood, c.aspiration);
        for (const MoodMeter::Meter& each : meter.meters)
            EXPECT_EQ(paintedColumn(each.window), c.column) << c.mood << ", " << c.aspiration;
        EXPECT_EQ(platinumShown(), std::vector<bool>(4, c.platinum)) << c.mood << ", " << c.aspiration;
    }
}

TEST_F(MoodMeterTest, theValueTakesAPaletteColumnAndAnUnchangedColumnPaintsNothing) {
    attach();
    const wrn::tga::Pixels shape = image(0xB0725);
    const wrn::tga::Pixels palette = image(0xB0160);
    // Twenty columns over -100..100 span 10 points each: -91 gives 9 * 20 / 200, rounded down to
    // 0, and -90 gives exactly 1. 100 would come out as 20 and is held at 19, and values outside
    // the range end in the first or last column.
    const struct {
        int value, column;
    } cases[] = {{-100, 0}, {0, 10}, {100, 19}, {-150, 0}, {150, 19}, {-91, 0}, {-90, 1}};
    for (const auto& c : cases) {
        meter.showMood(c.value);
        EXPECT_EQ(paintedColumn(meter.meters[0].window), c.column) << c.value;
        // Comparing every pixel also covers the shape, which the first pixel alone says nothing
        // about.
        EXPECT_EQ(picture(meter.meters[0].window).rgba, wrn::content::paintColumns(shape, palette, c.column).rgba)
            << c.value;
    }
    // The loop ends at -90, column 1. Both -85 (15 * 20 / 200 = 1.5) and -81 (19 * 20 / 200 = 1.9)
    // round down to that column, so neither call may change a texture.
    screen->takeChangedTextures();
    meter.showMood(-85);
    meter.show(-81, 0);
    EXPECT_THAT(screen->takeChangedTextures(), testing::IsEmpty());
}

TEST_F(MoodMeterTest, showingAMoodAloneNeverShowsPlatinum) {
    attach();
    meter.show(0, 80);
    // The flags have to be on at this point, or finding them off after showMood would prove
    // nothing.
    ASSERT_EQ(platinumShown(), std::vector<bool>(4, true));
    meter.showMood(100);
    EXPECT_EQ(platinumShown(), std::vector<bool>(4, false));
}

TEST_F(MoodMeterTest, aPaletteWithoutWidthIsNeverPaintedAndMissingWindowsAreLeftAlone) {
    std::vector<wrn::test::RawEntry> pictures = panels::meterPictures();
    // Without this palette the meters have no columns to choose from, so their windows must keep
    // image -1 while the flags still change.
    std::erase_if(pictures, [](const wrn::test::RawEntry& entry) { return entry.instance == 0xB0160; });
    openPanel(std::move(pictures));
    meter.attach(*screen, panel);
    meter.show(30, 80);
    EXPECT_EQ(at(meter.meters[0].window).image, -1);
    EXPECT_EQ(platinumShown(), std::vector<bool>(4, true)) << "the flags still follow";

    // A panel of -1 holds no windows. Attaching and showing must both get through that and leave
    // the window handles at -1.
    MoodMeter detached;
    detached.attach(*screen, -1);
    detached.show(30, 80);
    EXPECT_EQ(detached.meters[0].window, -1);
}

class AspirationBarsTest : public MeterTest {
protected:
    void attach() {
        openPanel(panels::meterPictures());
        bars.attach(*screen, panel);
    }
    // The five holders have consecutive ids, so the position in the result is the influence kind.
    std::vector<bool> holdersShown() const {
        std::vector<bool> out;
        for (std::uint32_t k = 0; k < 5; ++k)
            out.push_back(screen->visible(find(kFirstInfluenceHolder + k)));
        return out;
    }

    AspirationBars bars;
};

TEST_F(AspirationBarsTest, attachingSizesThePaintedWindowsAndShowsTheirHolders) {
    attach();
    EXPECT_EQ(screen->width(bars.aspirationBar.window), panels::kAspirationShapeWidth);
    EXPECT_EQ(screen->height(bars.aspirationBar.window), panels::kMeterShapeHeight);
    EXPECT_EQ(screen->width(bars.scoreBar.window), panels::kScoreShapeWidth);
    EXPECT_TRUE(screen->visible(find(0x4BDEFFA1)));
    EXPECT_TRUE(screen->visible(find(0x4BDEFFB1)));
    EXPECT_TRUE(screen->visible(find(panels::kInfluenceParent)));
    // These states come from attach alone, since show hasn't been called yet.
    for (std::uint32_t k = 0; k < 5; ++k) {
        const int holder = find(kFirstInfluenceHolder + k);
        EXPECT_EQ(bars.influenceHolders[k], holder);
        EXPECT_FALSE(screen->visible(screen->find(holder, 14))) << k;
        EXPECT_FALSE(screen->visible(screen->find(holder, 15))) << k;
        EXPECT_TRUE(screen->visible(screen->find(holder, 3))) << k;
    }
}

TEST_F(AspirationBarsTest, eachBarTakesItsValueAndFlag) {
    attach();
    // Aspirations 74 and 75 share column 17 (17.4 and 17.5 rounded down), so only the flag tells
    // them apart. The score reaches column 100 at 30000 and stays there at 31000, while 29999 is
    // still 99. The score flag is expected for 30000 beside aspiration 74, but not for 31000
    // beside 75, where the aspiration flag shows.
    const struct {
        int aspiration, score;
        int aspirationColumn, scoreColumn;
        bool aspirationFlag, scoreFlag;
    } cases[] = {{80, 29999, 18, 99, true, false},
                 {74, 30000, 17, 100, false, true},
                 {-150, 0, 0, 0, false, false},
                 {75, 31000, 17, 100, true, false}};
    for (const auto& c : cases) {
        bars.show(c.aspiration, c.score, 40, 0);
        EXPECT_EQ(paintedColumn(bars.aspirationBar.window), c.aspirationColumn) << c.aspiration;
        EXPECT_EQ(paintedColumn(bars.scoreBar.window), c.scoreColumn) << c.score;
        EXPECT_EQ(screen->visible(find(0x4BDEFFA2)), c.aspirationFlag) << c.aspiration;
        EXPECT_EQ(screen->visible(find(0x4BDEFFB2)), c.scoreFlag) << c.score;
    }
    EXPECT_EQ(picture(bars.scoreBar.window).rgba,
              wrn::content::paintColumns(image(0x0BB41051), image(0x0BB41096), 100).rgba);
    for (const AspirationBars::Bar& bar : bars.influenceBars)
        EXPECT_EQ(paintedColumn(bar.window), 40);
}

TEST_F(AspirationBarsTest, changingOnlyTheKindRepaintsNothingAndSwapsTheShownHolder) {
    attach();
    bars.show(10, 3000, 40, 0);
    EXPECT_EQ(holdersShown(), (std::vector{true, false, false, false, false}));
    // The first show painted the bars, so its changes are dropped before the kinds are switched.
    screen->takeChangedTextures();
    // The order goes up and then back down, so a holder shown earlier has to be hidden again in
    // both directions.
    for (int kind : {3, 4, 1}) {
        bars.show(10, 3000, 40, kind);
        std::vector<bool> expected(5, false);
        expected[static_cast<std::size_t>(kind)] = true;
        EXPECT_EQ(holdersShown(), expected) << kind;
    }
    EXPECT_THAT(screen->takeChangedTextures(), testing::IsEmpty());
}

} // namespace
} // namespace app
