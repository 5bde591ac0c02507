#pragma once

#include "app/dialogs/dialog_box.h"
#include "app/options/options_menu.h"
#include "app/widgets/options_list.h"
#include "content/settings/graphics_groups.h"
#include "content/settings/user_props.h"
#include "content/ui/ui_data.h"
#include "platform/window.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

// The Graphics page of the options menu: the game's own script with its nine quality groups, which choose levels
// of the Graphics Rules options, and the program's display options in rows built in code. Apply puts a changed set
// into effect at once and asks for confirmation for 16 seconds; only Keep saves it, Put Back or silence brings the
// previous set back. The lot screens and the neighborhood screen each own one; the game copies one's settings into
// the other, ticks it and applies what it reports changed.
class GraphicsOptionsPanel {
public:
    enum Place : std::uint8_t { lot = 0, neighborhood = 1 };

    // The display options as saved and applied; a width and height of 0 mean no size is saved.
    struct Display {
        std::int32_t width = 0;
        std::int32_t height = 0;
        bool fullscreen = false;
        std::int32_t frameLimit = 0;  // 0 the screen's rate, -2 every second, -3 every third refresh, -1 unlimited
        std::int32_t smoothEdges = 1; // samples per pixel
        std::int32_t ambientOcclusion = 0;
        bool ambientOcclusionHalfSize = false;
        std::int32_t uiScale = 100; // percent
        bool realisticWater = false;
        bool realisticSky = false;
        std::int32_t terrainDetail = 0; // 0 Classic, 1 Fine, 2 Finer

        friend bool operator==(const Display&, const Display&) = default;
    };

    struct ScreenRate {
        const char* name;
        std::int32_t frameLimit;
        int divisor;
    };
    using Size = std::pair<std::int32_t, std::int32_t>;
    using DisplayModes = std::function<std::vector<wrn::platform::DisplayMode>()>;

    static constexpr std::array<ScreenRate, 3> kScreenRates{{{"Screen", 0, 1}, {"Half", -2, 2}, {"Third", -3, 3}}};
    static constexpr std::array<std::int32_t, 5> kFixedRates{30, 60, 90, 120, 144};
    static constexpr std::array<double, 3> kTerrainTiles{0.0, 9.0, 6.5};
    static constexpr std::int32_t kCountdownSeconds = 16;
    static constexpr std::int32_t kLargestSide = 16384; // a saved size past it counts as unsaved

    static constexpr std::uint32_t kScript = 0x49060F03;
    static constexpr std::uint32_t kFullscreenBox = 0x10;
    static constexpr std::uint32_t kWindowed = 0x11;
    static constexpr std::uint32_t kFullscreen = 0x12;
    static constexpr std::uint32_t kSizeList = 0x35;
    static constexpr std::uint32_t kRateList = 0x45;
    static constexpr std::uint32_t kRateTitle = 0xAD7FAA35;
    static constexpr std::uint32_t kLotOnly = 0x94;
    static constexpr std::uint32_t kSmoothBox = 0xC0;
    static constexpr std::array<std::uint32_t, 3> kSmoothBoxHidden{0xECD97AFE, 0x2E10C53D, 0x2E10C541};
    static constexpr std::array<std::uint32_t, 4> kSmoothRows{0xC8, 0xC9, 0xCA, 0xCB};
    static constexpr std::uint32_t kOcclusionGroup = 0xD3;
    static constexpr std::array<std::uint32_t, 4> kOcclusionRows{0xCC, 0xCD, 0xCE, 0xCF};
    static constexpr std::uint32_t kHalfSizeGroup = 0xD2;
    static constexpr std::uint32_t kFullSizeRow = 0xD0;
    static constexpr std::uint32_t kHalfSizeRow = 0xD1;
    static constexpr std::uint32_t kSkyGroup = 0xE8;
    static constexpr std::uint32_t kWaterGroup = 0xE0;
    static constexpr std::uint32_t kClassicRow = 0xE1;
    static constexpr std::uint32_t kRealisticRow = 0xE2;
    static constexpr std::uint32_t kTerrainGroup = 0xEC;
    static constexpr std::array<std::uint32_t, 3> kTerrainRows{0xF0, 0xF1, 0xF2};
    static constexpr std::uint32_t kUiSizeGroup = 0xD7;
    static constexpr std::array<std::uint32_t, 5> kUiSizeRows{0xD8, 0xD9, 0xDA, 0xDB, 0xDC};
    static constexpr std::array<std::uint32_t, 6> kOwnGroups{kOcclusionGroup, kHalfSizeGroup, kWaterGroup,
                                                             kSkyGroup,       kTerrainGroup,  kUiSizeGroup};
    static constexpr std::uint32_t kDefaults = 0xAABBCCDD;
    static constexpr std::uint32_t kApply = 0x2D1A5296;
    static constexpr std::uint32_t kKeep = 0x5301814C;
    static constexpr std::uint32_t kPutBack = 0x53018149;
    static constexpr std::uint32_t kStripPicture = 0xDAFE9000;

    GraphicsOptionsPanel(wrn::ui::Screen& screen, OptionsMenu& menu) : screen(screen), menu(menu) {}

    // The display saved in the save folder's two option files, read before the window opens.
    static Display savedDisplay(const std::filesystem::path& saveFolder);
    // The same from the two files' options: the game's "userProps.xml" and the program's "wrenholdProps.xml".
    static Display displayFrom(const wrn::content::UserProps& user, const wrn::content::UserProps& own);
    // The terrain tiling handed to the renderer for a terrain detail; 0 for a detail it doesn't know.
    static double terrainTiles(std::int32_t detail);

    void readSettings(wrn::content::UiData& uiData, const std::filesystem::path& installFolder,
                      const std::filesystem::path& saveFolder);
    void takeSettings(const GraphicsOptionsPanel& other);

    void load(Place place);
    void remove();
    void show(bool on);
    void showChoices();

    // The level of the quality group at `group` of `kGraphicsGroups`: the user's saved one, else its default.
    std::int32_t setting(std::size_t group) const;
    // The level of the group's checked button, -1 when none is.
    std::int32_t checkedSetting(std::size_t group) const;
    void pickDefaults();
    bool propOn(std::string_view option, std::string_view property) const;
    std::int32_t propNumber(std::string_view option, std::string_view property, std::int32_t fallback) const;

    bool clicked(int window);
    bool mouseDown(int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(int x, int y);
    bool wheel(int x, int y, int amount);
    bool ownGroup(int window) const;
    bool takeChanged();

    // The display options (graphics_display.cpp).
    void setWindowSize(std::int32_t width, std::int32_t height);
    void setUiScale(std::int32_t scale);
    void setMostSmoothEdges(std::int32_t samples);
    void setScreenRefreshRate(double hertz);
    void centreBox();
    void tick(std::uint64_t nowMs);
    bool takeDisplayChanged();
    void listFrameRates();
    void listScreenSizes();
    void showDisplay();
    Display pickedDisplay() const;
    void checkFullscreen(bool on);
    void pickFrameRate(std::int32_t limit);
    void pick(int group, int window);
    void apply();
    void keep();
    void putBack();

    wrn::ui::Screen& screen;
    OptionsMenu& menu;
    std::int32_t page = -1;
    std::filesystem::path saveFolder;
    std::string rules; // the Graphics Rules text
    wrn::content::UserProps user;
    wrn::content::UserProps keptUser; // the user's options before the last Apply
    bool changed = false;
    Display current;
    Display previous; // the current display before the last Apply
    bool displayChanged = false;
    OptionsList sizeList;
    OptionsList rateList;
    Size savedSize{0, 0};
    Size previousSavedSize{0, 0};
    std::vector<std::int32_t> rateValues; // the frame limit of each frame-rate row
    double refreshRate = 0;               // 0 until the game knows it
    std::int32_t mostSmoothEdges = 1;
    std::vector<Size> screenSizes; // one per screen-size row
    DialogBox box;
    std::string boxTitle;
    std::string boxMessage;
    std::string keepText;
    std::string putBackText;
    std::int32_t countdown = 0;
    std::uint64_t nextStepMs = 0;
    std::uint64_t lastTickMs = 0;
    // The full-screen modes offered; tests give their own, since a display under a virtual server may have none.
    DisplayModes displayModes = wrn::platform::firstWindowDisplayModes;

private:
    int control(std::uint32_t id) const { return screen.find(page, id); }
    int groupRow(std::uint32_t group, std::uint32_t row) const { return screen.find(control(group), row); }
    int button(const wrn::content::GraphicsGroup& group, std::size_t i) const;
    void closeBox();
    // Its place in the page: the sums of x and y up its parents to the page.
    wrn::ui::Point pageOrigin(int window) const;
    void clickedQualityButton(int window);
    void widenRateList();
    void buildRows();
    void buildSmoothEdgeRows();
    using Row = std::pair<std::uint32_t, std::string>; // a built row's id and text
    int addChoiceGroup(std::uint32_t id, int x, int y, std::string_view title, const std::vector<Row>& rows);
    int addGroupTitle(int group, std::string_view title);
    int addRadioRow(int parent, std::uint32_t id, int y, std::string_view text, int x);
    // Below the anchor, or nothing (-1) when the anchor is missing.
    int addGroupBelow(int anchor, std::uint32_t id, std::string_view title, const std::vector<Row>& rows);
    void makeTaller(const std::vector<int>& windowsBelow, int lowest);
    void setTips();
    std::string tableText(std::uint32_t group, std::uint32_t instance, std::uint32_t number) const;
    int rowOfLimit(std::int32_t limit) const;
    // The screen-size row that shows the current display: its size's, else the saved size's, else the first as large.
    int shownSizeRow() const;
    int checkedRow(std::uint32_t group, std::span<const std::uint32_t> rows) const;
    void showRows(std::uint32_t group, std::span<const std::uint32_t> rows, int checkedIndex);
};

} // namespace app
