#pragma once

#include "render/interface/records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// What the cursor outside live mode depends on.
struct HandCursorFacts {
    std::optional<int> turnCursor{}; // the cursor a turning drag of the held object chose
    bool toolCurrent = false;        // a tool other than the hand
    int toolCursor = 1;              // that tool's cursor
    bool setAside = false;           // a new door or window is set aside
    bool holding = false;            // the hand holds an object
    // The object under the hand: one the empty hand may take or, while a door or window is set aside, the one it
    // would replace.
    bool overObject = false;
};

// The cursor of buy, build and options mode: the turn's, the tool's, 21 or 1 while a door or window is set aside,
// 26 while holding, 25 over what the hand may take, else 1.
int handCursor(const HandCursorFacts& facts);

// What a ray through the mouse met in live mode.
struct LiveSight {
    bool hit = false;        // the ray met an instance
    bool hovered = false;    // an object the selected Zora has interactions with
    bool zora = false;       // that object is a Zora
    int drawWord = 0;        // the instance's first draw-state value
    std::string_view name{}; // the instance's name
    bool floor = false;      // the instance is a floor
};

// The cursor of live mode: 44 over a Zora, 45 over another object with interactions; for anything else 46, but
// 45 over pool water and 43 over the ground and floors that may be walked to.
int liveCursor(const LiveSight& sight);

// What the eyedropper is over.
struct EyedropSight {
    std::uint32_t taken = 0;              // the object it would take; 0 none
    bool staircase = false;               // that object is a piece of a staircase (object type 11 or 12)
    std::uint32_t guid = 0;               // the taken object's own GUID
    std::optional<std::uint32_t> fence{}; // the fence run under the pointer
    std::string covering{};               // the wall covering or floor pattern under it; empty none
};
struct EyedropNames {
    std::function<std::string(std::uint32_t guid)> objectName;
    std::function<std::optional<std::uint32_t>(std::uint32_t object)> eyedropGuid;
    std::function<std::string(std::uint32_t fence)> fenceName;
};

// The eyedropper's tip: the catalog name of what a click would pick up, or empty.
std::string eyedropName(const EyedropSight& sight, const EyedropNames& names);

// The build panel as the build tools see it.
struct BuildPanelView {
    int panel = -1;
    bool fencesOpen = false;
    bool staircaseListOpen = false;
};

// Whether the current tool (a LotUi::Tool) goes back to the hand because the lot screen left build mode or the
// build panel no longer shows the tool; the hand and the buy tools never do.
bool toolFallsBack(std::int32_t tool, std::int32_t mode, const BuildPanelView& panel);

// The lot camera following the lot screen's mode: buy and build mode want their lot camera, which a toggle
// changes; leaving them works the time of day out again, and live mode takes the live camera once.
class LotCameraFollow {
public:
    struct Step {
        std::optional<std::int32_t> camera{}; // the camera to set
        bool timeOfDay = false;               // work the time of day out again
    };
    // One frame in `mode` (a LotUi::Mode) with `current` the lot camera shown.
    Step step(std::int32_t mode, std::int32_t current);

    std::int32_t wanted = 1;             // buy and build mode's camera; the build camera at first
    bool buyOrBuildMark = false;         // the last frame was in buy or build mode
    bool liveMark = false;               // the live camera was set since live mode began
    std::optional<std::int32_t> asked{}; // the camera asked for since buy or build mode began
};

// The pointer's state on a shown lot.
struct LotPointer {
    bool staying = false; // buy or build mode, as in the last frame
    std::uint32_t underHand = 0;
    bool dragging = false;                            // an object picked up from the lot is carried
    std::array<float, 2> dragOffset{};                // window pixels from the mouse to where the ray meets the floor
    std::optional<std::array<float, 3>> floorPoint{}; // where the held object was last moved to
    std::optional<int> turnCursor{};
    bool hoveredZora = false;
    std::uint32_t lastHovered = 0;
    std::array<float, 3> tipPoint{};
    bool zoraTipShown = false;
    std::uint64_t zoraTipAt = 0; // ns
    std::optional<wrn::render::TileHighlight> tileHighlight{};
    std::optional<std::size_t> rail{};
    LotCameraFollow camera{};
};

} // namespace app
