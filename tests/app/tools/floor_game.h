#pragma once

#include "hand_game.h"

#include "app/tools/floor_spots.h"
#include "app/tools/money_labels.h"
#include "content/build/floors.h"
#include "content/catalog/covering_catalog.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace app::handtest {

inline constexpr std::uint32_t kTileCovering = 0x7117;
inline constexpr int kTilePrice = 20;
inline constexpr std::uint32_t kCornerHeights = 1;
inline constexpr float kStoreyRise = 3;

// A game playing the sample's live lot in build mode with the floor tool chosen and the covering "tile" at
// kTilePrice: the lot's floors have a pattern name, and its corners a height grid, flat on each storey. The mouse
// is scripted by spots; no ray is traced.
class FloorGame : public HandGame {
protected:
    FloorGame() {
        screens().setMode(LotUi::build);
        screens().tool = LotUi::floors;
        wrn::content::Covering tile;
        tile.guid = kTileCovering;
        tile.name = "tile";
        tile.filename = "floor_tile";
        tile.cost = kTilePrice;
        screens().coverings.push_back(tile);
        screens().coveringsById[{false, kTileCovering}] = screens().coverings.size() - 1;
        screens().coveringsByName[{false, "floor_tile"}] = screens().coverings.size() - 1;
        screens().chosenFloor = kTileCovering;
        GameTestAccess::platform(*game).modifiers = [this] { return modifiers; };
        hand().floorsToggle = [this](unsigned id, bool redo) { game->toggleFloors(id, redo); };
        wrn::content::Lot& lot = record();
        lot.floorPatterns[1] = {"samplefloor", 0};
        const wrn::array3d::Array3D& floors = lot.grids.at(0);
        for (std::size_t cell = 0; cell + 1 < floors.cells.size(); cell += 2)
            if (floors.cells[cell] == 1) ++lot.floorPatterns[1].value;
        wrn::array3d::Array3D heights = floors;
        heights.sizeX = floors.sizeX + 1;
        heights.sizeY = floors.sizeY + 1;
        heights.cellSize = 4;
        heights.cells.assign(std::size_t{heights.sizeX} * heights.sizeY * heights.levels * 4, 0);
        lot.grids[kCornerHeights] = heights;
        for (int level = 0; level < static_cast<int>(heights.levels); ++level)
            for (int x = 0; x < static_cast<int>(heights.sizeX); ++x)
                for (int y = 0; y < static_cast<int>(heights.sizeY); ++y)
                    setHeight(level, x, y, kStoreyRise * static_cast<float>(level));
    }

    wrn::content::Lot& record() { return *GameTestAccess::lotRecord(*game); }
    auto& tool() { return GameTestAccess::floorTool(*game); }
    auto& laid() { return GameTestAccess::laidFloors(*game); }
    const CostLabels& labels() { return GameTestAccess::costLabels(*game); }
    std::string pattern() { return screens().floorChoice()->pictureName; }

    void setHeight(int level, int x, int y, float height) {
        std::span<std::uint8_t> cell = record().grids.at(kCornerHeights).at(level, x, y);
        const auto bits = std::bit_cast<std::uint32_t>(height);
        for (std::size_t i = 0; i < 4; ++i)
            cell[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    float heightAt(int level, int x, int y) { return record().grids.at(kCornerHeights).f32(level, x, y, 0); }
    std::string floorAt(int level, int x, int y, int quarter) {
        return wrn::content::floorPatternAt(record(), level, x, y, quarter);
    }

    // One frame of the tool with the cursor over the spot.
    void hoverAt(int level, int x, int y, int quarter = 0) {
        tool().hover = FloorSpot{level, x, y, quarter};
        frame();
    }
    void frame() { game->updateFloorTool({}, std::nullopt); }
    void drag(std::array<int, 2> from, std::array<int, 2> to, int level = 0) {
        hoverAt(level, from[0], from[1]);
        game->floorButton(true);
        hoverAt(level, to[0], to[1]);
        game->floorButton(false);
    }
    // Building is free without a household and a selected Zora.
    void noHousehold() {
        life->simulation->world().currentLot.reset();
        life->select(0);
    }

    std::array<bool, 3> modifiers{}; // Control, Shift, Alt
};

} // namespace app::handtest
