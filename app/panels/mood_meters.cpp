/*
 * Paints meters by turning a value into a column of a palette picture and filling a shape picture
 * with that column. attach finds the windows, loads the pictures and resets the remembered state;
 * the show methods then pass values to paint. Each paint remembers the last column and flag, so
 * repeated calls with the same values change no pictures or visibility. MoodMeter shares one
 * palette and one platinum state between its two meters, while each bar of AspirationBars keeps
 * its own.
 */
#include "app/panels/mood_meters.h"

#include "app/widgets/window_recipes.h"
#include "content/ui/ui_meters.h"
#include "content/ui/ui_pictures.h"

#include <utility>

namespace app {

namespace {

constexpr std::uint32_t kPaintedChild = 3;

struct MeterIds {
    std::uint32_t holder;
    std::uint32_t shape;
    std::array<std::uint32_t, 2> platinum;
};
constexpr std::array<MeterIds, 2> kMoodMeters{{
    {0x49064803, 0xB0725, {0x49064805, 0x49064807}},
    {0x49064804, 0xB0715, {0x49064806, 0x49064808}},
}};

struct BarIds {
    std::uint32_t holder;
    std::uint32_t shape;
    std::uint32_t palette;
    std::uint32_t flag; // 0 for none
};
constexpr BarIds kAspirationBar{0x4BDEFFA1, 0x0BB41003, 0xB0151, 0x4BDEFFA2};
constexpr BarIds kScoreBar{0x4BDEFFB1, 0x0BB41051, 0x0BB41096, 0x4BDEFFB2};
constexpr std::array<std::uint32_t, 5> kInfluenceShapes{0x0BB41022, 0x0BB41025, 0x0BB41030, 0x0BB41033, 0x0BB41036};
constexpr std::uint32_t kInfluencePalette = 0xB5180;
constexpr std::array<std::uint32_t, 2> kHiddenInfluenceChildren{14, 15};

constexpr int kMostScoreValue = 100;

wrn::tga::Pixels picture(wrn::ui::Screen& screen, std::uint32_t id) {
    // A missing picture becomes an empty one. For a palette that means width 0, which meterColumn
    // answers with -1, and nothing is painted.
    return screen.data().image(kPanelPictures, id).value_or(wrn::tga::Pixels{});
}

AspirationBars::Bar bindBar(wrn::ui::Screen& screen, int panel, const BarIds& ids) {
    AspirationBars::Bar bar;
    bar.window = screen.find(screen.find(panel, ids.holder), kPaintedChild);
    bar.shape = picture(screen, ids.shape);
    bar.palette = picture(screen, ids.palette);
    // Without a flag id the window stays -1.
    if (ids.flag != 0) bar.flagWindow = screen.find(panel, ids.flag);
    return bar;
}

} // namespace

int meterColumn(int value, int low, int high, const wrn::tga::Pixels& palette) {
    if (palette.width == 0) return -1;
    // The palette's width is the number of columns the range is spread over.
    return wrn::content::meterRow(value, low, high, static_cast<std::int32_t>(palette.width));
}

void MoodMeter::attach(wrn::ui::Screen& on, int panel) {
    screen = &on;
    for (std::size_t k = 0; k < meters.size(); ++k) {
        Meter& meter = meters[k];
        // Starting from a fresh meter also forgets the last column, so the first paint after
        // attach draws.
        meter = Meter{};
        meter.window = on.find(on.find(panel, kMoodMeters[k].holder), kPaintedChild);
        meter.shape = picture(on, kMoodMeters[k].shape);
        for (std::size_t p = 0; p < meter.platinumWindows.size(); ++p)
            meter.platinumWindows[p] = on.find(panel, kMoodMeters[k].platinum[p]);
    }
    palette = picture(on, kMoodMeterPalette);
    platinum = -1;
}

void MoodMeter::show(int mood, int aspiration) {
    paint(wrn::content::moodMeterValue(mood, aspiration), aspiration >= kPlatinumAspiration);
}

void MoodMeter::showMood(int value) { paint(value, false); }

void MoodMeter::paint(int value, bool platinumShown) {
    if (!screen) return;
    const int column = meterColumn(value, -100, 100, palette);
    for (Meter& meter : meters) {
        if (meter.window < 0) continue;
        if (column >= 0 && column != meter.lastColumn) {
            screen->setImage(meter.window, wrn::content::paintColumns(meter.shape, palette, column));
            meter.lastColumn = column;
        }
        // Compared as int because platinum is -1 at first, which differs from both 0 and 1, so the
        // first paint sets the windows either way.
        if (int{platinumShown} != platinum)
            for (const int window : meter.platinumWindows)
                screen->setVisible(window, platinumShown);
    }
    // Stored after the loop, as both meters compare against the previous state; stored inside, the
    // second meter would miss the change.
    platinum = platinumShown;
}

void AspirationBars::attach(wrn::ui::Screen& on, int panel) {
    screen = &on;
    shownKind = -1;
    aspirationBar = bindBar(on, panel, kAspirationBar);
    scoreBar = bindBar(on, panel, kScoreBar);
    for (const auto& [bar, ids] : {std::pair{&aspirationBar, kAspirationBar}, std::pair{&scoreBar, kScoreBar}}) {
        // The window takes the size of its shape picture. Without a picture it keeps the size it
        // had.
        if (bar->shape.width > 0)
            on.resize(bar->window, static_cast<int>(bar->shape.width), static_cast<int>(bar->shape.height));
        on.setVisible(on.find(panel, ids.holder), true);
    }
    for (std::size_t k = 0; k < influenceBars.size(); ++k) {
        // The holders' ids are consecutive, so the index k is also the kind that show compares
        // with.
        const std::uint32_t holder = kFirstInfluenceHolder + static_cast<std::uint32_t>(k);
        influenceHolders[k] = on.find(panel, holder);
        influenceBars[k] = bindBar(on, panel, {holder, kInfluenceShapes[k], kInfluencePalette, 0});
        for (const std::uint32_t child : kHiddenInfluenceChildren)
            on.setVisible(on.find(influenceHolders[k], child), false);
    }
    if (influenceHolders[0] >= 0) on.setVisible(on.parent(influenceHolders[0]), true);
}

void AspirationBars::show(int aspiration, int score, int influence, int kind) {
    if (!screen) return;
    paint(aspirationBar, aspiration, -100, 100, aspiration >= kPlatinumAspiration);
    // Dividing by 300 brings 0 to 30000 down to 0 to 100: 15000 gives 50. 29999 gives 99, and the
    // flag needs exactly 30000.
    paint(scoreBar, score / 300, 0, kMostScoreValue, score == kMostAspirationScore);
    // All five are painted, including the hidden ones, so a change of kind reveals a bar that is
    // already up to date.
    for (Bar& bar : influenceBars)
        paint(bar, influence, 0, 100, false);
    if (kind == shownKind) return;
    // A kind outside 0 to 4 matches no holder and hides them all.
    for (std::size_t k = 0; k < influenceHolders.size(); ++k)
        screen->setVisible(influenceHolders[k], static_cast<int>(k) == kind);
    shownKind = kind;
}

void AspirationBars::paint(Bar& bar, int value, int low, int high, bool flag) {
    if (!screen) return;
    const int column = meterColumn(value, low, high, bar.palette);
    if (bar.window >= 0 && column >= 0 && column != bar.lastColumn) {
        screen->setImage(bar.window, wrn::content::paintColumns(bar.shape, bar.palette, column));
        bar.lastColumn = column;
    }
    // The flag is tracked apart from the column, so it can change while the column stays, and also
    // when there is no palette to paint from.
    if (int{flag} != bar.lastFlag) {
        screen->setVisible(bar.flagWindow, flag);
        bar.lastFlag = flag;
    }
}

} // namespace app
