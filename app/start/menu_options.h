#pragma once

#include "paths/save_folder_lock.h"
#include "render/interface/factory.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace app {

// A window pixel; x negative means none.
struct WindowPoint {
    std::int32_t x = -1;
    std::int32_t y = -1;
    friend bool operator==(const WindowPoint&, const WindowPoint&) = default;
};

// A UI window action at a window pixel.
struct UiClick {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t kind = 0; // 0 left click, 1 right click, 2 hover
    friend bool operator==(const UiClick&, const UiClick&) = default;
};

// A left click on a panel once the run has lasted that long.
struct TimedUiClick {
    double seconds = 0;
    double x = 0;
    double y = 0;
    friend bool operator==(const TimedUiClick&, const TimedUiClick&) = default;
};

// A mouse event at a window point once the run has lasted that long.
struct TimedMouseEvent {
    double seconds = 0;
    double kind = 0; // 0 button press, 1 move, 2 button release
    double x = 0;
    double y = 0;
    friend bool operator==(const TimedMouseEvent&, const TimedMouseEvent&) = default;
};

// The lot's orbit camera in a scripted run.
struct ScriptedView {
    float yaw = 0;   // radians
    float pitch = 0; // radians
    float distance = 0;
    friend bool operator==(const ScriptedView&, const ScriptedView&) = default;
};

// The ground pie menu opened at a window pixel, and the index of the choice taken in it.
struct GroundClick {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t choice = 0;
    friend bool operator==(const GroundClick&, const GroundClick&) = default;
};

// An object's pie menu, and the index of the choice taken in it.
struct ObjectChoice {
    std::int32_t object = 0;
    std::int32_t choice = 0;
    friend bool operator==(const ObjectChoice&, const ObjectChoice&) = default;
};

// Everything the command line after "--menu" sets, plus the damaged-files message source and the save folder's lock
// that the start-up adds. Copied whole: the copy shares the message source's scan and points at the same lock.
struct MenuOptions {
    // Out of line: every unit that made or dropped the options would compile all of their members' code.
    MenuOptions();
    MenuOptions(const MenuOptions&);
    MenuOptions(MenuOptions&&) noexcept;
    MenuOptions& operator=(const MenuOptions&);
    MenuOptions& operator=(MenuOptions&&) noexcept;
    ~MenuOptions();

    std::int32_t windowWidth = 1280; // "--size"
    std::int32_t windowHeight = 800;
    bool fitScreen = false;                // fit the window to the usable display area
    std::filesystem::path picturePath;     // "--shot"; non-empty also silences every start-up message box
    std::filesystem::path saveFolder;      // "--user"; empty: the default folder in the documents
    bool addNeighborhoods = false;         // copy the install's shipped neighborhoods in at start
    std::int32_t previewNeighborhood = -1; // position in the menu's list previewed at start; negative: none
    std::int32_t playNeighborhood = -1;    // position in the menu's list opened at start; negative: none
    std::string bin;                       // "families" or "lots": the neighborhood screen's bin opened
    std::int32_t lotNumber = 0;            // entered once the neighborhood shows; below 1: none
    WindowPoint clickPoint;                // the lot under it is entered when no lot number is given
    WindowPoint cardPoint;                 // the lot under it gets its card when neither of the above is given
    WindowPoint hoverPoint;                // where the mouse is put at start
    std::vector<UiClick> uiClicks;         // in command-line order
    std::vector<TimedUiClick> timedUiClicks;
    std::vector<TimedMouseEvent> timedMouseEvents;
    std::optional<ScriptedView> view;
    std::optional<GroundClick> groundClick;
    std::optional<ObjectChoice> choose;
    double runSeconds = 0; // a scripted run's length before its picture; 0 or less: no timed run
    bool unpaused = false;
    std::optional<std::uint16_t> speed; // 2 normal, 3 high, 4 ultra
    bool noGameTips = false;
    bool smoothFollow = false;
    bool poolStylePonds = false;
    bool poolStyleSea = false;
    bool smoothLotSkirts = false;
    bool softSkinLight = false;
    std::int32_t uiScale = 100; // percent: 100, 125, 150, 175 or 200
    bool uiScaleGiven = false;  // else the saved display options may set it
    bool bumpMapping = true;
    bool floorAndWallNormalMapping = true;
    bool sizeGiven = false;
    wrn::render::Backend renderer = wrn::render::defaultBackend();
    bool timings = false;
    std::string soundToPlay; // played once as the game starts
    bool noAudio = false;
    bool mute = false;
    std::optional<std::uint32_t> seed; // the neighborhood build's random numbers; absent: the random device
    std::function<std::string()> damagedFilesMessage;           // empty until the start-up puts the scan's source in
    const wrn::paths::SaveFolderLock* saveFolderLock = nullptr; // the start-up's lock, null for none
    bool saveLot = false;                                       // a scripted run saves the lot at its end
};

// The parse's outcome: the options, or what standard error gets for a command line that ends the run.
struct MenuParse {
    MenuOptions options;
    std::string refusal; // empty when the run goes on
};

// Parses the arguments after "--menu". An argument that is no option, or an option short of values, is skipped;
// an unusable renderer or a number that doesn't read ends the run. "--smooth-zora" and "--bounce-light" switch
// their process-wide settings on as they are read.
MenuParse parseMenuOptions(std::span<const char* const> arguments);

// The renderer names that "Unknown renderer: use %s" offers, by which back-ends are built.
std::string unknownRendererText(bool (*available)(wrn::render::Backend) = wrn::render::available);

} // namespace app
