#pragma once

#include "app/game/game.h"
#include "content/lot/lot.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The level and sculpt tools' shared steps: the point under the mouse ray, what a found point does to each tool,
// and the refusal texts both show.
namespace app {

struct TerrainToolSteps {
    // Every check a moved corner must pass but the floor-support one.
    static constexpr std::uint32_t kChecks = 0x2BF7;
    static constexpr float kStep = 0.1875f; // a storey is 16 of them

    // The route point and storey (1 the ground) of the floor or ground under the ray.
    struct Found {
        std::array<float, 2> point{};
        int level = 1;
    };
    static std::optional<Found> pointUnder(Game& game, std::span<const std::uint8_t> pickMask,
                                           const std::array<float, 3>& ray);
    // The level tool's frame once the point under the mouse is known.
    static void hoverLevel(Game& game, const Found& found);
    // The sculpt tool's brush point and storey from the point under the mouse.
    static void aimSculpt(Game& game, const Found& found);
    // The text of a placement refusal; empty when the UI data has none.
    static std::string refusalText(Game& game, int code);
    // The low corner of the lot's grid box and its high corner, all 0 without one.
    static std::array<int, 4> gridBox(const wrn::content::Lot& lot);
};

} // namespace app
