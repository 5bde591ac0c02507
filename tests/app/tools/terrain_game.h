#pragma once

#include "floor_game.h"

#include "app/tools/terrain_tools.h"
#include "content/lot/storey_levels.h"
#include "content/terrain/terrain_brushes.h"
#include "scene/effects/effect_player.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app::handtest {

inline constexpr float kStep = 0.1875f;
inline constexpr int kLevelPrice = 3;
inline constexpr unsigned kShortFundsLine = 2; // "Not enough room." stands in for the short-funds sentence

// A grey profile picture of side `side`, `weight` within `reach` pixels of its middle and 0 elsewhere.
inline std::vector<std::uint8_t> profilePicture(std::uint16_t side, std::uint8_t weight, int reach) {
    std::vector<std::uint8_t> values(std::size_t{side} * side, 0);
    const int middle = side / 2;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            if (std::abs(row - middle) <= reach && std::abs(column - middle) <= reach)
                values[std::size_t(row) * side + std::size_t(column)] = weight;
    return wrn::test::tgaFile({3, side, side, 8, 0x20}, values);
}

// A pack whose "Terrain/terrain.package" holds the profile pictures, as the brushes read them.
inline wrn::content::Product
terrainPack(const std::filesystem::path& root,
            const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& pictures) {
    wrn::content::Product pack;
    pack.code = "base";
    pack.name = "Base";
    pack.objectPackages = {root / "Res" / "Objects" / "objects.package"};
    wrn::test::RawPackageBuilder package;
    package.indexMinorVersion = 2;
    for (const auto& [instance, picture] : pictures)
        package.add({wrn::content::kBrushProfileType, wrn::content::kBrushProfileGroup, instance, 0, picture, {}, {}});
    wrn::test::writeFile(root / "Res" / "Terrain" / "terrain.package", package.build());
    return pack;
}

// The sample's live lot in build mode with the level tool chosen at kLevelPrice a step: the ground storey is bare
// of floors and its corners rise one step per tile along the lot's x (its second axis), the storeys above stand
// flat; the buy hand undoes terrain through the game, and the sculpt tool's clock is `now`. Markers come from an
// effect player that knows the tools' effect names. The sample's objects keep some corners from moving.
class TerrainGame : public FloorGame {
protected:
    TerrainGame() {
        ground = wrn::content::groundGridLevel(record());
        // A floored tile keeps its corners where they are: the ground storey starts bare.
        const wrn::array3d::Array3D& floors = record().grids.at(0);
        std::vector<wrn::content::FloorQuarter> bare;
        for (int x = 0; x < static_cast<int>(floors.sizeX); ++x)
            for (int y = 0; y < static_cast<int>(floors.sizeY); ++y)
                for (int q = 0; q < 4; ++q)
                    bare.push_back({ground, x, y, q, "", 0});
        wrn::content::setFloors(record(), bare);
        const wrn::array3d::Array3D& heights = record().grids.at(kCornerHeights);
        for (int x = 0; x < static_cast<int>(heights.sizeX); ++x)
            for (int y = 0; y < static_cast<int>(heights.sizeY); ++y)
                setHeight(ground, x, y, kStep * static_cast<float>(x));
        screens().tool = LotUi::levelling;
        screens().elevationTools.push_back({0, false, {"Level", "", kLevelPrice, {}, {}}});
        screens().chosenElevation = 0;
        hand().terrainToggle = [this](unsigned id, bool redo) { game->toggleLevelled(id, redo); };
        GameTestAccess::sculptTool(*game).clock = [this] { return now; };
        effects.effects.emplace_back().level = 1;
        for (const char* name : {"anchorpost", "leveltoolactive", "terrainraiseinactive", "terrainraiseactive",
                                 "terrainraiseerror", "terrainlowerinactive", "terrainloweractive", "terrainlowererror",
                                 "smoothtoolinactive", "smoothtoolactive"})
            effects.names[name] = {0};
        GameTestAccess::toolEffects(*game) = &player;
        takeSounds();
    }
    ~TerrainGame() override {
        GameTestAccess::toolEffects(*game) = nullptr;
        game.reset();
    }

    auto& level() { return GameTestAccess::levelTool(*game); }
    auto& sculpt() { return GameTestAccess::sculptTool(*game); }
    std::vector<wrn::content::TerrainChanges>& history() { return GameTestAccess::terrainHistory(*game); }

    // A ground corner's height by its route order (the lot's y, then its x).
    float cornerAt(int first, int second) { return heightAt(ground, second, first); }
    void setCorner(int first, int second, float height) { setHeight(ground, second, first, height); }
    std::vector<std::uint8_t> heightBytes() { return record().grids.at(kCornerHeights).cells; }

    // The level tool's frame with the mouse over a route point (the lot's y, then its x) of a storey (1 the
    // ground).
    void levelAt(float first, float second, int storey = 1) {
        TerrainToolSteps::hoverLevel(*game, {{first, second}, storey});
    }
    void levelDrag(std::array<float, 2> from, std::array<float, 2> to) {
        levelAt(from[0], from[1]);
        game->levelButton(true);
        levelAt(to[0], to[1]);
        game->levelButton(false);
    }
    std::string markerName(const std::shared_ptr<wrn::scene::PlayingEffect>& marker) {
        return marker ? marker->name : std::string("none");
    }
    // The refusal table's line that the tools' refusal texts read.
    std::string shortFundsText() {
        fake.refusalLine = {kRefusalTable, kShortFundsLine};
        return "Not enough room.";
    }
    // The game's world tip: its text and the scene point it stands over.
    std::pair<std::string, std::array<float, 3>> tip() { return {shownTip(), GameTestAccess::worldTip(*game).point}; }

    using Operation = wrn::content::BuildScripts::SculptBrush::Operation;
    static constexpr std::uint32_t kProfile = 0x51;

    // A raise, a lower and a smooth brush over one profile picture, each at `price` a unit of height; the
    // elevation catalog lists them after the level tool.
    void addBrushes(std::vector<std::uint8_t> picture, int price, float strength = 1) {
        screens().products = {terrainPack(packs.path(), {{kProfile, std::move(picture)}})};
        for (const Operation operation : {Operation::raise, Operation::lower, Operation::smooth}) {
            wrn::content::BuildScripts::SculptBrush brush;
            brush.name = "brush " + std::to_string(static_cast<int>(operation));
            brush.operation = operation;
            brush.profileTexture = kProfile;
            brush.strength = strength;
            screens().sculptBrushes.push_back({brush, price});
            screens().elevationTools.push_back({screens().sculptBrushes.size() - 1, true, {}});
        }
    }
    void chooseBrush(Operation operation) {
        screens().tool = LotUi::sculpting;
        screens().chosenElevation = 1 + static_cast<std::size_t>(operation);
    }
    // The sculpt tool aimed at a lot point (the lot's y, then its x) of a storey (1 the ground), and one frame.
    void sculptAt(float first, float second, int storey = 1) {
        TerrainToolSteps::aimSculpt(*game, {{first, second}, storey});
        sculptFrame();
    }
    void sculptFrame() { game->updateSculptTool({}, std::nullopt); }
    // A press at the point held for `ms`, a frame every 10 ms, and the release.
    void sculptStroke(float first, float second, std::uint64_t ms) {
        sculptAt(first, second);
        game->sculptButton(true);
        for (std::uint64_t waited = 10; waited <= ms; waited += 10) {
            now += 10;
            sculptFrame();
        }
        game->sculptButton(false);
    }

    int ground = 0;
    std::uint64_t now = 1000;
    wrn::test::TempFolder packs;
    wrn::effects::File effects;
    wrn::scene::EffectPlayer player{effects, 1};
};

} // namespace app::handtest
