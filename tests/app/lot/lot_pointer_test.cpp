/*
 * Runs tables of sights, tools and modes through the choices made for the pointer over a lot:
 * which cursor to show, what the eyedropper's tip says, when a build tool gives way to the hand
 * and which camera to ask for. In the first four tests a row is one independent call with one
 * expected answer, and many rows set facts that compete, to pin which of them wins. The last two
 * tests drive LotCameraFollow, which remembers earlier frames, so there the order of the steps is
 * the thing being tested.
 */
#include "app/lot/lot_pointer.h"

#include "app/lot_ui/lot_ui.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

// The rows fix an order of precedence. A turn's cursor wins over the current tool (60 is expected
// although the tool offers 57), and the tool wins over both a held object and an object under the
// pointer. The same overObject fact then means different things: 21 with a door set aside, 26
// while holding, 25 with an empty hand.
TEST(LotPointerChoices, theCursorOutsideLiveModeFollowsTheTurnTheToolTheSetAsideDoorAndTheHand) {
    const struct {
        const char* name;
        HandCursorFacts facts;
        int cursor;
    } rows[] = {
        {"a turn's cursor over everything", {.turnCursor = 60, .toolCurrent = true, .toolCursor = 57}, 60},
        {"the design tool", {.toolCurrent = true, .toolCursor = 57, .holding = true}, 57},
        {"the eyedropper", {.toolCurrent = true, .toolCursor = 56}, 56},
        {"the sledgehammer", {.toolCurrent = true, .toolCursor = 60, .overObject = true}, 60},
        {"a set-aside door over one it would replace", {.setAside = true, .overObject = true}, 21},
        {"a set-aside door over anything else", {.setAside = true}, 1},
        {"holding an object", {.holding = true, .overObject = true}, 26},
        {"an empty hand over what it may take", {.overObject = true}, 25},
        {"an empty hand over nothing it may take", {}, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(handCursor(row.facts), row.cursor) << row.name;
}

// Being hovered is decided before the draw state: the fridge with drawWord 2 still gives 45
// because it is hovered, while unhovered terrain with drawWord 2 drops from 43 to 46. For things
// not hovered the name decides, except that a floor is known by its flag, since its name carries a
// number as in "floor_12".
TEST(LotPointerChoices, theLiveCursorNamesZoraObjectsAndWhereAZoraMayWalk) {
    const struct {
        const char* name;
        LiveSight sight;
        int cursor;
    } rows[] = {
        {"a hoverable Zora", {.hit = true, .hovered = true, .zora = true, .name = "zora"}, 44},
        {"another hoverable object", {.hit = true, .hovered = true, .drawWord = 2, .name = "fridge"}, 45},
        {"nothing hit", {}, 46},
        {"an instance drawn in another state", {.hit = true, .drawWord = 2, .name = "terrain"}, 46},
        {"pool water", {.hit = true, .name = "pool water"}, 45},
        {"the ground", {.hit = true, .name = "terrain"}, 43},
        {"any floor", {.hit = true, .name = "floor_12", .floor = true}, 43},
        {"a wall", {.hit = true, .name = "wall"}, 46},
        {"an object with nothing to do", {.hit = true, .name = "fridge"}, 46},
    };
    for (const auto& row : rows)
        EXPECT_EQ(liveCursor(row.sight), row.cursor) << row.name;
}

TEST(LotPointerChoices, theEyedroppersTipNamesWhatAClickWouldPickUp) {
    const std::map<std::uint32_t, std::string> catalog{{0x10, "Fridge"}, {0x11, "Step"}, {0x12, "Fridge, other"}};
    const EyedropNames names{
        .objectName =
            [&catalog](std::uint32_t guid) {
                // An unknown GUID gives an empty name, not an exception as `at` would.
                const auto found = catalog.find(guid);
                return found != catalog.end() ? found->second : std::string();
            },
        .eyedropGuid =
            [](std::uint32_t object) { return object == 7 ? std::optional<std::uint32_t>(0x12) : std::nullopt; },
        .fenceName = [](std::uint32_t fence) { return "fence " + std::to_string(fence); },
    };
    // A staircase piece is named by the GUID in the sight and skips eyedropGuid, which would give
    // nothing for object 9. Other objects must go through it, so object 8 has no tip even though
    // its own GUID 0x10 is in the catalog. A fence hides the covering it comes with.
    const struct {
        const char* name;
        EyedropSight sight;
        std::string tip;
    } rows[] = {
        {"a staircase piece by its own GUID", {.taken = 9, .staircase = true, .guid = 0x11}, "Step"},
        {"another object by what the eyedropper takes", {.taken = 7, .guid = 0x10}, "Fridge, other"},
        {"an object the eyedropper takes nothing from", {.taken = 8, .guid = 0x10}, ""},
        {"a fence", {.fence = 4, .covering = "Brick"}, "fence 4"},
        {"a covering", {.covering = "Brick"}, "Brick"},
        {"nothing", {}, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(eyedropName(row.sight, names), row.tip) << row.name;
}

// Each build tool is tried with the panel state that keeps it and with one that doesn't. Being on
// the right page isn't enough outside build mode: floors on panel 3 fall back in buy mode. Stairs
// hang on their list being open, so panel 5 alone doesn't keep them, and an open fence list keeps
// walls whatever their page.
TEST(LotPointerChoices, aBuildToolFallsBackToTheHandOnceTheBuildPanelNoLongerShowsIt) {
    const struct {
        const char* name;
        LotUi::Tool tool;
        std::int32_t mode;
        BuildPanelView panel;
        bool fallsBack;
    } rows[] = {
        {"walls on their page", LotUi::walls, LotUi::build, {.panel = 0}, false},
        {"walls on another page, fences closed", LotUi::walls, LotUi::build, {.panel = 2}, true},
        {"walls with the fence list open", LotUi::walls, LotUi::build, {.panel = 9, .fencesOpen = true}, false},
        {"floors on their page", LotUi::floors, LotUi::build, {.panel = 3}, false},
        {"floors off their page", LotUi::floors, LotUi::build, {.panel = 4}, true},
        {"paint on its page", LotUi::wallPaint, LotUi::build, {.panel = 4}, false},
        {"paint off its page", LotUi::wallPaint, LotUi::build, {.panel = 3}, true},
        {"stairs with their list open", LotUi::stairs, LotUi::build, {.panel = 5, .staircaseListOpen = true}, false},
        {"stairs with their list closed", LotUi::stairs, LotUi::build, {.panel = 5}, true},
        {"platforms on their page", LotUi::platforms, LotUi::build, {.panel = 1}, false},
        {"platforms off their page", LotUi::platforms, LotUi::build, {.panel = 6}, true},
        {"levelling on the terrain page", LotUi::levelling, LotUi::build, {.panel = 6}, false},
        {"sculpting on the terrain page", LotUi::sculpting, LotUi::build, {.panel = 6}, false},
        {"levelling off it", LotUi::levelling, LotUi::build, {.panel = 7}, true},
        {"sculpting off it", LotUi::sculpting, LotUi::build, {.panel = -1}, true},
        {"a build tool in buy mode", LotUi::floors, LotUi::buy, {.panel = 3}, true},
        {"a build tool in live mode", LotUi::walls, LotUi::live, {.panel = 0}, true},
        {"the eyedropper stays in buy mode", LotUi::eyedropper, LotUi::buy, {.panel = 3}, false},
        {"the hand stays", LotUi::hand, LotUi::live, {}, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(toolFallsBack(row.tool, row.mode, row.panel), row.fallsBack) << row.name;
}

// The frames of a row run through one LotCameraFollow. Entering live asks for camera 0 even when 0
// is already current, whereas buy and build ask for the wanted camera only when it differs from
// the current one.
TEST(LotPointerChoices, theLotCameraFollowsTheModeSetOnceWhatItWantsAndWorksTheTimeOutOnLeaving) {
    struct Frame {
        std::int32_t mode;
        // Empty means the step must ask for nothing, which is not the same as asking for camera 0.
        std::optional<std::int32_t> camera; // asked for
        // True just on the frame that leaves buy or build. In the options row it comes with the
        // options frame, so the live frame after it must not report it a second time.
        bool timeOfDay;
    };
    const struct {
        const char* name;
        std::int32_t wanted;
        std::vector<Frame> frames;
    } rows[] = {
        {"live, then buy for two frames",
         1,
         {{LotUi::live, 0, false}, {LotUi::buy, 1, false}, {LotUi::buy, std::nullopt, false}}},
        {"buy, then build with its camera current",
         2,
         {{LotUi::buy, 2, false}, {LotUi::build, std::nullopt, false}, {LotUi::build, std::nullopt, false}}},
        {"buy, then live twice",
         1,
         {{LotUi::buy, 1, false}, {LotUi::live, 0, true}, {LotUi::live, std::nullopt, false}}},
        {"options after live and after build",
         1,
         {{LotUi::live, 0, false},
          {LotUi::options, std::nullopt, false},
          {LotUi::build, 1, false},
          {LotUi::options, std::nullopt, true},
          {LotUi::live, 0, false}}},
        {"the live camera toggled to in buy mode stays", 0, {{LotUi::buy, std::nullopt, false}}},
    };
    for (const auto& row : rows) {
        // A fresh follower for each row, or the mode remembered from the last row would change the
        // first frame of the next.
        LotCameraFollow follow;
        follow.wanted = row.wanted;
        std::int32_t current = 0;
        for (std::size_t i = 0; i < row.frames.size(); ++i) {
            const LotCameraFollow::Step step = follow.step(row.frames[i].mode, current);
            EXPECT_EQ(step.camera, row.frames[i].camera) << row.name << ", frame " << i;
            EXPECT_EQ(step.timeOfDay, row.frames[i].timeOfDay) << row.name << ", frame " << i;
            // Plays a game that grants every request, so the next frame sees the new camera as
            // current. Without this the build frames of the second row would not test a camera
            // already in place.
            if (step.camera) current = *step.camera;
        }
    }
}

// Passing 0 as the current camera at every step plays a game that never switches. The follower
// must remember what it asked for, or it would repeat the request each frame.
TEST(LotPointerChoices, aCameraTheGameLacksIsAskedForOnceAVisit) {
    LotCameraFollow follow;
    EXPECT_EQ(follow.step(LotUi::build, 0).camera, 1);
    EXPECT_EQ(follow.step(LotUi::build, 0).camera, std::nullopt) << "the camera didn't come; not asked again";
    follow.wanted = 2;
    EXPECT_EQ(follow.step(LotUi::build, 0).camera, 2) << "a new wish is asked for";
    // Going to live ends the visit and forgets the request; the result isn't needed here.
    follow.step(LotUi::live, 0);
    EXPECT_EQ(follow.step(LotUi::buy, 0).camera, 2) << "a new visit asks again";
}

} // namespace
} // namespace app
