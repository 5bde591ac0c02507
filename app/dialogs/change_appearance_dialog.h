#pragma once

#include "app/widgets/game_scroll_bar.h"
#include "formats/package/dbpf_package.h"
#include "formats/picture/pixels.h"
#include "formats/scenegraph/scenegraph_container.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace app {

// The behaviour code's change of a Zora's look: hair and hair colour on the hair tab, face overlays in four make-up
// rows on the overlay tab, and a view of the Zora drawn with the current choices that the mouse turns. The
// controller opens it, hands it the Zora's look and the functions that answer its questions, and on OK reads the
// hair slots, the working tone and the worn overlays. Modal while open.
class ChangeAppearanceDialog {
public:
    using Link = wrn::scenegraph::Link;
    using HairSlots = std::array<std::optional<Link>, 13>;

    // Every member may be empty; the dialog then does without what it gives.
    struct HairSource {
        // The hairs offered for a colour; exact asks only for hairs whose own tone is that colour.
        std::function<std::vector<Link>(const std::string& colour, bool exact)> hairsOfColour;
        std::function<std::optional<wrn::tga::Pixels>(const Link& hair)> hairPicture;
        std::function<std::string(const Link& hair)> hairTone;
        // The hair that matches a hair in another slot and tone.
        std::function<std::optional<Link>(const Link& hair, unsigned slot, const std::string& tone, bool)> outfitHair;
        std::function<std::optional<wrn::tga::Pixels>(const HairSlots& slots, const std::vector<std::string>& worn,
                                                      const std::string& tone, unsigned width, unsigned height,
                                                      float turn)>
            zoraView;
    };

    // One offered face overlay; the none choice has an empty name.
    struct OverlayChoice {
        std::string name;
        std::uint32_t number = 0; // the controller's, carried along unread
        std::optional<wrn::dbpf::ResourceKey> picture;
    };
    using OverlayLister = std::function<std::vector<OverlayChoice>(const std::vector<unsigned>& kinds,
                                                                   const std::vector<unsigned>& subKinds)>;

    // A make-up row as the dialog's script lays it out: its window and the overlay kinds it offers (no sub-kinds:
    // any).
    struct MakeupRow {
        std::uint32_t id = 0;
        std::vector<unsigned> kinds;
        std::vector<unsigned> subKinds;
    };
    static const std::array<MakeupRow, 4> kMakeupRows;

    struct OverlayRow {
        std::uint32_t id = 0;
        std::vector<unsigned> kinds;
        std::vector<unsigned> subKinds;
        bool offersNone = true;
        bool filled = false; // the choices were asked for since the dialog opened
        std::vector<OverlayChoice> choices;
        std::size_t first = 0; // the first shown choice
        std::size_t columns = 4;
        std::size_t perPage = 4;
        std::vector<int> cells;
        GameScrollBar bar; // shows the page; takes no input here
    };

    enum Tab : unsigned { hairTab = 0, overlayTab = 2 };

    struct TabWindows {
        std::uint32_t button = 0;
        std::uint32_t panel = 0;
    };
    static constexpr std::array<TabWindows, 8> kTabs{{{0x4CEDF125, 0x2CEDF326},
                                                      {0x4CEDF132, 0x2CEDF329},
                                                      {0x4CEDF126, 0x2CEDF327},
                                                      {0x4CEDF128, 0x2CEDF328},
                                                      {0x4CEDF127, 0x2CEDF328},
                                                      {0x4CEDF130, 0xAD4F1B1C},
                                                      {0x4CEDF131, 0xAD4F1B1C},
                                                      {0x4CEDF129, 0xAD4F1B1C}}};
    static constexpr std::array<std::pair<std::uint32_t, const char*>, 4> kSwatches{
        {{0x8800, "00000001-0000-0000-0000-000000000000"},
         {0x8801, "00000002-0000-0000-0000-000000000000"},
         {0x8802, "00000003-0000-0000-0000-000000000000"},
         {0x8803, "00000004-0000-0000-0000-000000000000"}}};
    static constexpr const char* kCustomColour = "00000006-0000-0000-0000-000000000000";

    static constexpr std::uint32_t kScript = 0x8C159280;
    static constexpr std::uint32_t kHairCellScript = 0x8C159283;
    static constexpr std::uint32_t kOverlayCellScript = 0xCB980E93;
    static constexpr std::uint32_t kOk = 0xA000;
    static constexpr std::uint32_t kCancel = 0xA001;
    static constexpr std::uint32_t kHairGrid = 0x8CB8C2B9;
    static constexpr std::uint32_t kPreviousHairs = 0x8CB8C2C3;
    static constexpr std::uint32_t kNextHairs = 0xACB8C2CF;
    static constexpr std::uint32_t kCustomSwatch = 0x8804;
    static constexpr std::uint32_t kZoraView = 0xACB91188;
    static constexpr std::uint32_t kPickButton = 5; // in both cells
    static constexpr std::uint32_t kCellPicture = 6;
    static constexpr std::uint32_t kNoneMark = 3; // in an overlay cell
    static constexpr std::uint32_t kRowConstants = 0xACA52919;
    static constexpr std::uint32_t kRowGrid = 0x4011;
    static constexpr std::uint32_t kPreviousOverlays = 0x4008;
    static constexpr std::uint32_t kNextOverlays = 0x4009;
    static constexpr std::uint32_t kRowBar = 0xEC8D06FF;
    static constexpr std::uint32_t kRowChoices = 0xADA5FB3D;
    static constexpr std::uint32_t kSwatchMask = 0xCA200870;
    static constexpr std::uint32_t kHairMask = 0xCF090965;
    static constexpr std::uint32_t kOverlayMask = 0xCB002255;
    static constexpr std::uint32_t kRowTrack = 0xCF091020;
    static constexpr std::uint32_t kRowThumb = 0xCF091010;
    static constexpr int kHairPitch = 75;
    static constexpr int kOverlayPitch = 50;

    struct Clicked {
        bool finished = false;
        bool apply = false;
        bool operator==(const Clicked&) const = default;
    };

    // False, opening nothing, when the script is missing.
    bool open(wrn::ui::Screen& screen, int screenWidth, int screenHeight);
    // Takes the dialog down and forgets every choice.
    void close(wrn::ui::Screen& screen);
    bool isOpen() const { return window >= 0; }
    void setOverlays(OverlayLister lister, std::vector<std::string> worn);
    void setHairs(wrn::ui::Screen& screen, const std::string& colour, const HairSlots& slots, HairSource given);
    void setTabs(wrn::ui::Screen& screen, const std::array<bool, 8>& offered);
    // Once a frame: the Zora view is drawn again when a change asked for it.
    void update(wrn::ui::Screen& screen);
    Clicked clicked(wrn::ui::Screen& screen, int clickedWindow);

    // The Zora view under the mouse, and its turning by a drag.
    bool overZoraView(const wrn::ui::Screen& screen, int x, int y) const;
    void startTurn(int x);
    void turnTo(int x);
    // Where the controller puts the mouse back: the view's centre on the screen.
    wrn::ui::Point endTurn(const wrn::ui::Screen& screen);

    void showTab(wrn::ui::Screen& screen, Tab shown);
    void showHairPage(wrn::ui::Screen& screen);
    void cutSwatches(wrn::ui::Screen& screen);
    void pickColour(wrn::ui::Screen& screen, const std::string& colour);
    void pickCustom(wrn::ui::Screen& screen);
    void pickHair(wrn::ui::Screen& screen, const Link& hair);
    void checkSwatch(wrn::ui::Screen& screen, std::uint32_t swatch);
    void markChosen(wrn::ui::Screen& screen);
    void setWorkingTone(const std::string& tone);
    void showZoraView(wrn::ui::Screen& screen);

    void fillOverlayRow(wrn::ui::Screen& screen, OverlayRow& row);
    void showOverlayRow(wrn::ui::Screen& screen, OverlayRow& row);
    void pickOverlay(wrn::ui::Screen& screen, OverlayRow& row, const OverlayChoice& choice);
    OverlayRow* overlayRowOf(const wrn::ui::Screen& screen, int h);

    int window = -1;
    int savedModal = -1;
    Tab tab = hairTab;
    OverlayLister overlayLister;
    std::vector<std::string> wornOverlays; // read by the controller
    bool overlaysChanged = false;          // read by the controller
    std::array<OverlayRow, 4> makeupRows;
    std::map<std::string, std::optional<wrn::tga::Pixels>> overlayPictures;
    std::vector<Link> shownHairs;
    HairSource source;
    std::string shownColour;
    std::vector<Link> customHairs;
    std::size_t hairPage = 0; // the index of the page's first hair
    std::size_t hairColumns = 2;
    std::size_t hairsPerPage = 8;
    std::vector<int> hairCells;
    std::string workingTone; // read by the controller
    float turn = 0.0f;
    int lastX = 0;
    bool turning = false;
    bool viewDirty = false;
    HairSlots hairSlots{}; // read by the controller; slot 0 is the hair the grid marks
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>, std::optional<wrn::tga::Pixels>>
        hairPictures;

private:
    // A grid constant of the script's constants lines, limited to 1..most.
    static std::size_t gridSize(const std::vector<std::string>& lines, std::string_view name, int fallback,
                                std::size_t most);
    void setUpRows(wrn::ui::Screen& screen);
    void resetRows();
    bool clickedOverlay(wrn::ui::Screen& screen, int clickedWindow, std::uint32_t id);
    bool clickedHairCell(wrn::ui::Screen& screen, int clickedWindow);
    void clickedSwatch(wrn::ui::Screen& screen, int clickedWindow, const std::string& colour);
    const std::optional<wrn::tga::Pixels>& hairPictureOf(wrn::ui::Screen& screen, const Link& hair);
    const std::optional<wrn::tga::Pixels>& overlayPictureOf(wrn::ui::Screen& screen, const OverlayChoice& choice);
    int zoraViewWindow(const wrn::ui::Screen& screen) const;
};

// Two hair colours are the same when their hex digits are, whatever the case and the dashes.
bool sameColour(const std::string& a, const std::string& b);
bool sameHair(const wrn::scenegraph::Link& a, const wrn::scenegraph::Link& b);

} // namespace app
