#pragma once

#include "hand_game.h"

#include "app/tools/money_labels.h"
#include "app/tools/wall_preview.h"
#include "app/tools/wall_tool_plans.h"
#include "content/build/wall_manager.h"
#include "content/lot/storey_levels.h"
#include "scene/lot/lot_walls.h"
#include "sim/core/lot_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace app::handtest {

inline constexpr std::uint32_t kStyle = 0x5A00A001; // a wall style of the build scripts, sold by the wall tool
inline constexpr int kWallPrice = 70;
inline constexpr std::uint32_t kAllWallsGraph = 0x18; // the graph the wall model edits

// A game playing the sample's live lot in build mode with the wall tool chosen: its style costs kWallPrice a
// piece. The mouse is scripted by corners and route points; no ray is traced.
class WallGame : public HandGame {
protected:
    explicit WallGame(const wrn::test::SampleInstallOptions& options = {}) : HandGame(options) {
        editableWalls();
        screens().setMode(LotUi::build);
        screens().tool = LotUi::walls;
        screens().wallTools = {wallToolOf(kStyle, kWallPrice)};
        screens().chosenWallTool = 0;
        wrn::content::WallStyle style;
        style.defaultPattern = "plaster";
        life->assets.buildScripts.wallStyles[kStyle] = style;
        GameTestAccess::platform(*game).modifiers = [this] { return modifiers; };
        wrn::scene::Scene& shown = GameTestAccess::lotScene(*game);
        if (!shown.lotWalls) shown.lotWalls = std::make_shared<const wrn::scene::LotWalls>();
        hand().wallsToggle = [this](unsigned id, bool redo) { game->toggleBuiltWalls(id, redo); };
    }

    // The wall model edits the sample's walls in the graph of all walls, keyed by their entries in the wall layer,
    // with the styles the build scripts route.
    void editableWalls() {
        const wrn::content::Lot& lot = record();
        ASSERT_TRUE(lot.wallGraphs.contains(kAllWallsGraph));
        ASSERT_FALSE(lot.wallLayer.empty());
        for (const wrn::walllayer::Entry& entry : lot.wallLayer)
            ASSERT_TRUE(life->assets.buildScripts.wallStyles.contains(entry.style)) << entry.style;
    }

    static LotUi::WallToolEntry wallToolOf(std::uint32_t style, int price) {
        LotUi::WallToolEntry entry;
        entry.style = style;
        entry.price = price;
        return entry;
    }

    auto& tool() { return GameTestAccess::wallTool(*game); }
    const CostLabels& labels() { return GameTestAccess::costLabels(*game); }
    wrn::content::Lot& record() { return *GameTestAccess::lotRecord(*game); }
    wrn::content::WallManager& walls() {
        game->startWallManager();
        return *GameTestAccess::wallManager(*game);
    }
    auto& built() { return GameTestAccess::builtWalls(*game); }

    // One frame of the tool with the mouse at the route point, its corner hovered.
    void moveTo(float x, float y) {
        tool().cursor = {x, y};
        tool().hover = WallTool::snap(x, y, 1);
        frame();
    }
    void frame() { game->updateWallTool({}, std::nullopt); }
    void press(int x, int y) {
        moveTo(static_cast<float>(x), static_cast<float>(y));
        game->wallButton(true);
    }
    void release() { game->wallButton(false); }
    void drag(std::array<int, 2> from, std::array<int, 2> to) {
        press(from[0], from[1]);
        moveTo(static_cast<float>(to[0]), static_cast<float>(to[1]));
        release();
    }

    // The wall-model segment of the route-plane piece on the ground storey.
    static wrn::content::WallSegment segment(int x1, int y1, int x2, int y2) {
        return wallSegmentOf({{x1, y1, 1}, {x2, y2, 1}});
    }
    std::vector<bool> standing(const std::vector<wrn::content::WallSegment>& segments) {
        std::vector<bool> found;
        for (const wrn::content::WallSegment& s : segments)
            found.push_back(walls().has(s));
        return found;
    }
    // The scene point of the route point (x, y), on the ground's height at the lot's origin; route order is the
    // lot's (y, x), the live lot's directions take (x, y).
    std::array<float, 3> sceneOfRoute(float x, float y) {
        const std::array<float, 3> origin = life->scenePointAt(0, 0, 1, scene());
        const std::array<float, 3> along = life->sceneDirection(y, x);
        return {origin[0] + along[0], origin[1] + along[1], origin[2] + along[2]};
    }
    // Building is free without a household and a selected Zora.
    void noHousehold() {
        life->simulation->world().currentLot.reset();
        life->select(0);
    }

    std::array<bool, 3> modifiers{}; // Control, Shift, Alt
};

} // namespace app::handtest
