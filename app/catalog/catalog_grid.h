#pragma once

#include "app/catalog/swatch_strip.h"
#include "app/widgets/game_scroll_bar.h"
#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app {

// The paged grid of catalog cells beside a panel's category buttons, with the item description popup over it. The
// catalog window holds two halves side by side, a small and a large one, of which one is shown; each catalog (by
// its key) remembers which for the rest of the run. The catalog code hands it items, pictures, affordability and
// descriptions, and reads back the clicked and picked items and the chosen colours. Inert until attached.
class CatalogGrid {
public:
    // What the popup shows. The picture belongs to the caller and is copied at once.
    struct Description {
        std::string name;
        std::string price; // already formatted
        std::string text;
        std::string ratings; // may be empty
        const wrn::tga::Pixels* picture = nullptr;
        std::vector<SwatchStrip::Choices> colours; // one per colour row
        bool buyable = false;
    };

    // One cell of the half in use.
    struct Shown {
        std::uint32_t item = 0; // 0 for an empty cell
        bool pictureShown = false;
        std::optional<bool> affordable; // the look last given to the frame
    };

    // A child of a half that follows the area's width, as loaded.
    struct Part {
        int window = -1;
        int x = 0;
        int width = 0;
        bool stretched = false; // true widens, false moves
    };

    struct Layout {
        int area = -1;
        int halfWidth = 0; // as loaded
        int areaWidth = 0;
        std::vector<Part> parts;
    };

    // Control ids, one entry per half (small, large).
    static constexpr std::array<std::uint32_t, 2> kHalves{0x1000, 0x2000};
    static constexpr std::array<std::uint32_t, 2> kAreas{0x1006, 0x2006};
    static constexpr std::array<std::uint32_t, 2> kRemoveBoxes{0x100A, 0x200A};
    static constexpr std::array<std::uint32_t, 2> kScrollbars{0x1008, 0x2008};
    static constexpr std::array<std::array<std::uint32_t, 2>, 2> kStretched{{{0x1002, 0x1008}, {0x2002, 0x2008}}};
    static constexpr std::array<std::uint32_t, 2> kPrevious{0x1004, 0x2004};
    static constexpr std::array<std::uint32_t, 2> kNext{0x1005, 0x2005};
    static constexpr std::array<std::uint32_t, 2> kPopupAnchor{0x1007, 0x2007};
    static constexpr std::uint32_t kGrow = 0x1009;   // in the small half
    static constexpr std::uint32_t kShrink = 0x2009; // in the large half
    static constexpr std::uint32_t kHalfHidden = 0x3001;
    static constexpr std::uint32_t kRemoveBoxHidden = 10;
    static constexpr std::uint32_t kNotJoined = 0x1001;
    static constexpr std::uint32_t kJoined = 0xB7;
    static constexpr std::array<std::uint32_t, 3> kCatalogHidden{0x4000, 0x3300, 0x5500};

    // Scripts and the scroll bar's pictures.
    static constexpr std::uint32_t kScriptGroup = 0xA99D8A11;
    static constexpr std::uint32_t kCellScript = 0x49063002;
    static constexpr std::uint32_t kPopupScript = 0x49063003;
    static constexpr std::uint32_t kPictureGroup = 0x499DB772;
    static constexpr std::uint32_t kBarTrack = 0xA9200330;
    static constexpr std::uint32_t kBarThumb = 0xA9200335;

    // In a cell.
    static constexpr std::uint32_t kCellFrame = 1;
    static constexpr std::uint32_t kCellPicture = 2;
    static constexpr std::uint32_t kCellCheck = 3;
    static constexpr int kCellPitch = 48;
    static constexpr wrn::ui::Edges kAffordableLook{44, 0, 88, 44};
    static constexpr wrn::ui::Edges kUnaffordableLook{0, 0, 44, 44};

    // In the popup.
    static constexpr std::uint32_t kTopFrame = 1;
    static constexpr std::uint32_t kBottomBar = 2;
    static constexpr std::uint32_t kBarInsetChild = 1; // in the bottom bar
    static constexpr std::uint32_t kTitle = 0x3000;
    static constexpr std::uint32_t kText = 0x4000;
    static constexpr std::uint32_t kRatings = 0x5000;
    static constexpr std::uint32_t kBuyMark = 0x7000;
    static constexpr std::uint32_t kOneRowMark = 0x1000;
    static constexpr std::uint32_t kTwoRowMark = 0x2000;
    static constexpr std::array<std::uint32_t, 3> kPopupHidden{0x6000, 0x7122A8B5, 0x8003};
    static constexpr std::uint32_t kFrameCentred = 0x8000;
    static constexpr std::uint32_t kItemPicture = 0x8001;
    static constexpr std::array<std::uint32_t, 2> kStripWindows{0x9000, 0xA000};
    static constexpr std::uint32_t kStripBack = 0x2323; // in the second strip's window
    static constexpr std::size_t kSwatches = 7;

    static constexpr unsigned long long kRepeatMs = 300;

    void attach(wrn::ui::Screen& onScreen, int catalogWindow);
    void setItems(std::vector<std::uint32_t> list, std::uint64_t key);
    void fit();
    void showPage();
    bool clicked(int clickedWindow);
    void closeDescription();
    void choose(std::uint32_t item);
    void showItem(std::uint32_t item);
    void pickFirst();
    void showPictures(const std::function<const wrn::tga::Pixels*(std::uint32_t)>& pictureOf);
    void pictureChanged(std::uint32_t item);
    void showAffordable(const std::function<bool(std::uint32_t)>& canAfford);
    void showDescription(const Description& description);
    void showDescriptionPicture(const wrn::tga::Pixels* picture);
    void showStripPictures(const std::vector<SwatchStrip::Choices>& choicesList);
    std::vector<std::uint64_t> chosenColours() const;
    std::optional<std::uint32_t> itemAt(int window) const;
    void setJoined(bool joined);
    void mouseAt(int x, int y);
    void mouseButton(int x, int y, bool down);
    void followBar();
    void tick();
    void placeDescription();

    wrn::ui::Screen* screen = nullptr;
    int window = -1;
    std::array<int, 2> halves{-1, -1};
    std::array<std::vector<int>, 2> cells;
    std::array<Layout, 2> layouts;
    std::vector<Shown> shown;
    bool large = false;
    std::uint64_t catalogKey = 0;
    std::set<std::uint64_t> largeCatalogs;
    int page = 0;
    std::array<GameScrollBar, 2> bars;
    std::vector<std::uint32_t> items;
    int popup = -1;
    std::array<SwatchStrip, 2> strips;
    std::size_t stripCount = 0;
    bool buyable = false;
    int popupHeight = 0;
    int bottomMargin = 0;
    int barMargin = 0;
    int barInset = 0;
    bool colourPickedForHand = false;
    bool colourPickedForCatalog = false;
    std::optional<std::uint32_t> checked;
    std::optional<std::uint32_t> clickedItem;
    std::optional<std::uint32_t> pickedItem;
    // Monotonic milliseconds for the bar's repeat; tests put their own clock here.
    std::function<unsigned long long()> clock = defaultClock;
    wrn::ui::Point mouse; // the last point the mouse was seen at, for the repeat

private:
    static unsigned long long defaultClock();
    bool attached() const { return screen && window >= 0; }
    std::size_t half() const { return large ? 1 : 0; }
    GameScrollBar& bar() { return bars[half()]; }
    int perPage() const;
    int inPopup(std::uint32_t id) const;
    void attachPopup();
    void attachHalf(std::size_t h);
    void remakeCells(std::size_t h, int rows, int columns);
    void recheck();
    void uncheckAll();
    bool popupClicked(int clickedWindow);
    void sizeStripWindows();
    void placeTexts(int& lastText);
    void placePopupAcross();
};

} // namespace app
