#pragma once

#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The small meters of the live and pet panels: the mood meter with its platinum look, the aspiration, score and
// want-influence bars, and the popup that describes the aspiration and the current want after the mouse has
// rested on the aspiration meter. Each meter is a shape picture filled with one column of its palette, repainted
// only when that column changes.
namespace app {

inline constexpr std::uint32_t kMoodMeterPalette = 0xB0160;
inline constexpr std::uint32_t kAspirationPopupScript = 0x4906502A;
inline constexpr std::uint32_t kAspirationHoverButton = 0x00BB0001;
inline constexpr std::uint32_t kAspirationPopupAnchor = 0xCD8B8B20;
inline constexpr std::uint32_t kFirstInfluenceHolder = 0xCE9375A1; // + kind
inline constexpr int kPlatinumAspiration = 75;
inline constexpr int kMostAspirationScore = 30000;

// The meter's palette column of the value between low and high; -1 when the palette has no width.
int meterColumn(int value, int low, int high, const wrn::tga::Pixels& palette);

class MoodMeter {
public:
    struct Meter {
        int window = -1;
        wrn::tga::Pixels shape;
        std::array<int, 2> platinumWindows{-1, -1};
        int lastColumn = -1;
    };

    void attach(wrn::ui::Screen& screen, int panel);
    // A platinum aspiration fills the meter whatever the mood.
    void show(int mood, int aspiration);
    void showMood(int value);
    void paint(int value, bool platinum);

    wrn::ui::Screen* screen = nullptr;
    std::array<Meter, 2> meters;
    wrn::tga::Pixels palette;
    int platinum = -1; // whether the platinum windows were last shown; -1 before the first paint
};

class AspirationBars {
public:
    struct Bar {
        int window = -1;
        wrn::tga::Pixels shape;
        wrn::tga::Pixels palette;
        int flagWindow = -1;
        int lastColumn = -1;
        int lastFlag = -1;
    };

    void attach(wrn::ui::Screen& screen, int panel);
    // `score` 0 to 30000, `kind` the influence bar to show (0 to 4).
    void show(int aspiration, int score, int influence, int kind);
    void paint(Bar& bar, int value, int low, int high, bool flag);

    wrn::ui::Screen* screen = nullptr;
    Bar aspirationBar;
    Bar scoreBar;
    std::array<Bar, 5> influenceBars;
    std::array<int, 5> influenceHolders{-1, -1, -1, -1, -1};
    int shownKind = -1;
};

class AspirationPopup {
public:
    using Clock = std::chrono::steady_clock;

    struct Want {
        std::uint32_t picture = 0; // a UI picture, 0 for none
        std::string title;
        std::string text;
        bool flag = false; // shows the mark beside the picture
    };
    struct Content {
        std::string title;
        std::string aspirationText;
        std::string wantHeading;
        std::optional<Want> want;
    };

    static constexpr std::chrono::milliseconds kDelay{500}; // the rest on the meter before the popup shows

    void attach(wrn::ui::Screen& screen, int panel);
    void mouseAt(int x, int y);
    bool overButton(int x, int y) const;
    // Hides the popup; the hover goes on.
    void hide();
    // Once a frame: shows the popup filled from `content` after the rest, hides it when the mouse has left.
    void update(const std::function<Content()>& content);
    void fill(const Content& content);

    wrn::ui::Screen* screen = nullptr;
    int panel = -1;
    int hoverButton = -1;
    int popup = -1;
    // Measured once from the popup's script.
    int tailHeight = 0;
    int bodyExtra = 0;
    int tailRightGap = 0;
    int tailInset = 0;
    int footerGap = 0;
    int wantBoxHeight = 0; // the want box's own height, which a long want text only ever grows
    bool hovering = false;
    bool shown = false;
    wrn::ui::Point mouse;
    Clock::time_point hoverStart{};
    std::optional<int> tailOffset;
    std::function<Clock::time_point()> now = Clock::now;

private:
    bool load();
    void endHover();
    int window(std::uint32_t id) const;
    int layOutHeader(const Content& content);
    int layOutWant(const Content& content, int bottom);
    void layOutTail();
};

} // namespace app
