#pragma once

#include "floor_game.h"

#include "app/tools/platform_area.h"
#include "content/build/wall_manager.h"
#include "content/lot/storey_levels.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/placement/placement_walls.h"
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app::handtest {

using Segment = wrn::content::WallSegment;

// The platform script ids of the build scripts made in code, and what they name.
inline constexpr std::int32_t kFoundation = 1;
inline constexpr std::int32_t kDeck = 2;
inline constexpr std::int32_t kPool = 3;
inline constexpr std::int32_t kStage = 4;
inline constexpr std::int32_t kStoneFoundation = 5; // read as the pool where platforms meet
inline constexpr std::uint32_t kFoundationStyle = 0x5A00B001;
inline constexpr std::uint32_t kDeckStyle = 0x5A00B002;
inline constexpr std::uint32_t kStoneStyle = 0x5A00B005;
inline constexpr std::uint32_t kColumnGuid = wrn::test::sample::kLampGuid; // made a column below
inline constexpr std::uint32_t kUpperColumnGuid = wrn::test::sample::kPhoneGuid;
inline constexpr float kDeckRise = 0.75f;
// A 3 x 2 area in the sample's east room, clear of its walls and furniture.
inline const PlatformArea kDeckArea = PlatformArea::square(4, 10, 7, 12);

// A game playing the sample's live lot in build mode (the floor tool's fixture: floor patterns and a flat height
// grid) whose lot has an empty platform grid, with build scripts for a foundation (1), a deck with corner columns
// (2), a pool (3), a stage (4) and a second foundation (5), each with a side wall style of its own, and the
// sample's lamp and phone made columns that stand on any open tile.
class PlatformGame : public FloorGame {
protected:
    PlatformGame() {
        wrn::content::Lot& played = record();
        const wrn::array3d::Array3D& floors = played.grids.at(0);
        wrn::array3d::Array3D grid;
        grid.sizeX = floors.sizeX;
        grid.sizeY = floors.sizeY;
        grid.levels = floors.levels;
        grid.cellSize = kPlatformCellSize;
        grid.cells.assign(std::size_t{grid.sizeX} * grid.sizeY * grid.levels * kPlatformCellSize, 0xFF);
        played.grids[kPlatformGrid] = grid;
        ground = wrn::content::groundGridLevel(played);

        wrn::content::BuildScripts& scripts = life->assets.buildScripts;
        scripts.platforms[kFoundation] = platform(0, kFoundationStyle);
        scripts.platforms[kDeck] = platform(1, kDeckStyle);
        scripts.platforms[kDeck].supportLayout = 4;
        scripts.platforms[kDeck].supportObject = kColumnGuid;
        scripts.platforms[kPool] = platform(2, kFoundationStyle);
        scripts.platforms[kStage] = platform(3, kDeckStyle);
        scripts.platforms[kStoneFoundation] = platform(0, kStoneStyle);
        scripts.platformFloorPatterns[kDeck] = "deckboards";
        scripts.platformFloorPatterns[kStage] = "stageboards";
        scripts.wallStyles[kFoundationStyle] = wallStyle("foundationside");
        scripts.wallStyles[kDeckStyle] = wallStyle("deckside");
        scripts.wallStyles[kStoneStyle] = wallStyle("stoneside");
        makeColumn(kColumnGuid);
        makeColumn(kUpperColumnGuid);
        // The sample's phone stands at lot tile (3, 13), where its corners would refuse the ground a deck raises.
        if (wrn::sim::SimObject* phone =
                life->lotObject(static_cast<std::uint32_t>(lot.sample().firstOf(wrn::test::sample::kPhoneGuid))))
            phone->x = phone->y = -65536;
        hand().platformToggle = [this](unsigned id, bool redo) { game->togglePlatform(id, redo); };
        game->startWallManager();
    }

    static wrn::content::BuildScripts::Platform platform(std::int32_t kind, std::uint32_t style) {
        wrn::content::BuildScripts::Platform entry;
        entry.kind = kind;
        entry.wallStyle = style;
        return entry;
    }
    static wrn::content::WallStyle wallStyle(const std::string& pattern) {
        wrn::content::WallStyle style;
        style.defaultPattern = pattern;
        return style;
    }
    // The type's objects count as columns (word 9 = 5) and stand on any open tile.
    void makeColumn(std::uint32_t guid) {
        const wrn::sim::ObjectType* type = life->simulation->code().objectType(guid);
        ASSERT_NE(type, nullptr);
        auto& words = const_cast<wrn::sim::ObjectType*>(type)->definition.words;
        if (words.size() < 110) words.resize(110);
        words[9] = 5;
        for (const auto& [word, value] : wrn::test::standingWords())
            words[word] = value;
    }

    wrn::content::WallManager& walls() { return *GameTestAccess::wallManager(*game); }
    auto& records() { return GameTestAccess::platformRecords(*game); }
    std::int32_t platformAt(int storey, int x, int y, int quarter) {
        return app::platformAt(record().grids.at(kPlatformGrid), storey + ground, x, y, quarter);
    }
    void setPlatform(int storey, int x, int y, std::int32_t id) {
        for (int q = 0; q < 4; ++q)
            app::setPlatformAt(record().grids.at(kPlatformGrid), storey + ground, x, y, q, id);
    }
    void setPlatforms(int storey, int x0, int y0, int x1, int y1, std::int32_t id) {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                setPlatform(storey, x, y, id);
    }
    static wrn::content::WallSegment edge(float x1, float y1, float x2, float y2, int level = 0) {
        return {x1, y1, x2, y2, level};
    }
    // Live, placed columns on a lot tile at a storey.
    std::vector<std::uint32_t> columnsOn(int x, int y, int storey) {
        std::vector<std::uint32_t> found;
        for (const auto& [id, object] : life->simulation->world().objects)
            if (!object->removed && object->x != -65536 && object->level == storey + 1 && (object->y >> 16) == x &&
                (object->x >> 16) == y && object->definition.words.size() > 9 && object->definition.words[9] == 5)
                found.push_back(id);
        return found;
    }
    // A column of the type standing on a lot tile, made as the simulation makes one.
    std::uint32_t standColumn(int x, int y, int storey = 0, std::uint32_t guid = kColumnGuid) {
        const std::optional<std::uint32_t> id = life->handCreate(guid);
        EXPECT_TRUE(id);
        if (!id) return 0;
        const LotLife::HandSpot spot{static_cast<float>(y) + 0.5f, static_cast<float>(x) + 0.5f, storey + 1, 0, 0, -1};
        life->handMove(*id, spot);
        EXPECT_FALSE(life->handPlaceRefusal(*id, spot, false));
        return *id;
    }
    float heightAtCorner(int storey, int x, int y) { return heightAt(storey + ground, x, y); }

    // Puts the object in the wall on the lot tile's low-x side as a door stands there, and gives that wall.
    std::optional<Segment> standInWall(std::uint32_t id, int x, int y) {
        wrn::sim::SimObject* found = object(id);
        if (!found) return std::nullopt;
        found->x = y << 16; // route order
        found->y = x << 16;
        found->level = 1;
        found->objectData[13] = static_cast<std::int16_t>(0xFFFF);
        const short turn = static_cast<short>(((2 - found->objectData[1]) % 8 + 8) % 8);
        for (const auto& e : wrn::sim::PlacementWalls::neededEdges(0xFFFF, x, y, turn)) {
            const Segment s{float(e.x1), float(e.y1), float(e.x2), float(e.y2), 0};
            if (walls().has(s)) return s;
        }
        return std::nullopt;
    }
    // Worth exactly `value` when sold.
    void worth(std::uint32_t id, int value) {
        wrn::sim::SimObject* found = object(id);
        ASSERT_NE(found, nullptr);
        found->objectData[41] = static_cast<std::int16_t>(value);
        found->objectData[106] = 0;
        found->objectData[15] = 0;
        ASSERT_TRUE(life->handSale(id));
        ASSERT_EQ(life->handSale(id)->value, value);
    }
    std::uint32_t frontDoor() { return static_cast<std::uint32_t>(lot.sample().frontDoor()); }
    std::uint32_t innerDoor() { return static_cast<std::uint32_t>(lot.sample().innerDoor()); }
    std::uint32_t sampleStyle() { return walls().styleOf(edge(1, 7, 1, 8)); }

    int ground = 0;
};

} // namespace app::handtest
