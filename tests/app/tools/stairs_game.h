#pragma once

#include "floor_game.h"

#include "app/tools/stairs_tool.h"
#include "content/build/stairs.h"
#include "formats/lot/wall_graph.h"
#include "sim/core/object_type.h"
#include "support/hand_lot.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace app::handtest {

inline constexpr std::uint32_t kLandingGuid = 0x0000E710;
inline constexpr std::uint32_t kPlaceholderGuid = 0x0000E711;
inline constexpr std::uint32_t kStepGuid = 0x0000E712;
inline constexpr std::int32_t kStaircase = 42; // its build script's id
inline constexpr int kStepPrice = 10;
inline constexpr std::size_t kValueCell = 41;
// The walls between the rooms are taken away, on both storeys, between these lot y, so that a staircase from the
// upper floor's east edge (lot x 8) goes down into the east room.
inline constexpr int kOpenFrom = 3;
inline constexpr int kOpenTo = 7;
inline constexpr int kEdgeX = 8;
inline constexpr std::size_t kSecondPlacementWord = 107;
inline constexpr std::uint16_t kNoFloorAsked = 0x4;

// The sample's live lot in build mode with the stairs tool chosen and a staircase of three made types chosen at
// kStepPrice a step; the floor game's heights put the upper floor 3 above the ground.
class StairsGame : public FloorGame {
protected:
    StairsGame() {
        screens().tool = LotUi::stairs;
        for (const std::uint32_t guid : {kLandingGuid, kPlaceholderGuid, kStepGuid})
            addStairType(guid);
        wrn::content::BuildScripts::Staircase script;
        script.landingObject = kLandingGuid;
        script.placeholderObject = kPlaceholderGuid;
        script.stepObject = kStepGuid;
        script.topStepObject = kStepGuid;
        life->assets.buildScripts.staircases[kStaircase] = script;
        screens().staircaseIds[kStepGuid] = kStaircase;
        screens().scriptedTexts[kStepGuid].price = kStepPrice;
        screens().chosenStaircase = kStaircase;
        openTheMiddleWall();
        GameTestAccess::platform(*game).ticksNs = [this] { return clockNs; };
        hand().stairsToggle = [this](unsigned id, bool redo) { game->toggleStairs(id, redo); };
    }

    void addStairType(std::uint32_t guid) {
        wrn::sim::ObjectType type;
        type.group = 0x7F00E710;
        type.definition = wrn::test::definitionOf({{wrn::test::objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                                   {wrn::test::objd_word::kGuidHigh, 0},
                                                   {wrn::test::objd_word::kKind, 4},
                                                   {wrn::test::objd_word::kSubIndex, 0xFFFF}},
                                                  110);
        for (const auto& [word, value] : wrn::test::standingWords())
            type.definition.words[word] = value;
        // Steps stand over the open air between the storeys: no floor is asked for under a piece.
        type.definition.words[kSecondPlacementWord] |= kNoFloorAsked;
        ASSERT_NE(life->simulation->code().addMadeObjectType(std::move(type)), nullptr);
    }

    // Takes the walls on lot x = kEdgeX between kOpenFrom and kOpenTo out of every wall graph of the lot.
    void openTheMiddleWall() {
        const auto open = [](wrn::wallgraph::WallGraph& graph) {
            const wrn::wallgraph::PointIndex points(graph);
            std::erase_if(graph.walls, [&points](const wrn::wallgraph::Wall& wall) {
                const wrn::wallgraph::Point* from = points(wall.from);
                const wrn::wallgraph::Point* to = points(wall.to);
                if (!from || !to) return false;
                const auto on = [](float a, float b) { return a == kEdgeX && b == kEdgeX; };
                const auto within = [](float a, float b) {
                    return std::min(a, b) >= kOpenFrom && std::max(a, b) <= kOpenTo;
                };
                return (on(from->x, to->x) && within(from->y, to->y)) || (on(from->y, to->y) && within(from->x, to->x));
            });
        };
        wrn::content::Lot& lot = record();
        if (lot.wallGraph) open(*lot.wallGraph);
        for (auto& [id, graph] : lot.wallGraphs)
            open(graph);
    }

    // A point on the upper floor's last tile before the open edge, by that edge (route order, as stair points are).
    static wrn::content::StairPoint upperEdge(float along = 5.5f) { return {7.9f, along, 1}; }

    // The live objects of the GUID, in id order.
    std::vector<std::uint32_t> liveOf(std::uint32_t guid) {
        std::vector<std::uint32_t> ids;
        wrn::sim::World& world = life->simulation->world();
        for (std::int16_t id = 1; id <= world.highestId; ++id)
            if (const wrn::sim::SimObject* found = world.find(id); found && wrn::sim::guidOf(*found) == guid)
                ids.push_back(static_cast<std::uint32_t>(id));
        return ids;
    }
    std::vector<std::uint32_t> stairObjects() {
        std::vector<std::uint32_t> all;
        for (const std::uint32_t guid : {kLandingGuid, kPlaceholderGuid, kStepGuid})
            for (const std::uint32_t id : liveOf(guid))
                all.push_back(id);
        std::sort(all.begin(), all.end());
        return all;
    }
    // Every corner height of the lot's height grid.
    std::vector<std::uint8_t> heights() { return record().grids.at(kCornerHeights).cells; }

    // Builds a staircase from the point as a press and release of the button.
    void buildAt(const wrn::content::StairPoint& point) {
        GameTestAccess::stairsHover(*game) = point;
        game->stairsButton(true);
        game->stairsButton(false);
    }
    auto& built() { return GameTestAccess::builtStairs(*game); }
    const std::vector<LotLife::ToolMarker>& markers() { return life->toolMarkers; }

    std::uint64_t clockNs = 1'000'000'000;
};

} // namespace app::handtest
