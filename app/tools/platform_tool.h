#pragma once

#include "app/tools/platform_area.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {
class PlayingEffect;
}
namespace wrn::sim {
struct SimObject;
}

// The platform tool of build mode: it follows the nearest lot corner and, during a drag, plans a deck, foundation or
// stage (or, with Control, a demolition) from the drag's start corner to the corner under the mouse.
namespace app {

// A lot corner in route order: the lot's y, then its x, and the storey (0 the ground storey).
struct PlatformToolCorner {
    std::int32_t y = 0;
    std::int32_t x = 0;
    std::int32_t level = 0;
    bool operator==(const PlatformToolCorner&) const = default;
};

// Why a plan can't be carried out: a code of the placement texts at a lot point (x, y) on a storey.
struct PlatformRefusal {
    float x = 0;
    float y = 0;
    std::int32_t level = 0;
    std::int32_t code = 0;
    bool operator==(const PlatformRefusal&) const = default;
};

inline constexpr std::int32_t kSilentRefusal = 129; // the drag gives no area: never shown

struct PlatformTool {
    std::optional<PlatformToolCorner> hover; // the corner under the mouse
    PlatformToolCorner dragStart{};
    bool dragging = false;
    bool demolish = false;                     // Control was held when the hover last moved without a drag
    float height = 0;                          // of the planned platform's top
    std::optional<PlatformToolCorner> planned; // the hover the current plan was made for
    std::optional<PlatformArea> area;
    std::optional<PlatformRefusal> refusal; // the first found for the current plan
    bool buildable = false;
    std::int32_t cost = 0; // negative: a refund
    std::string sizeText;
    std::shared_ptr<wrn::scene::PlayingEffect> marker;
    std::string markerName;
    std::vector<std::shared_ptr<wrn::scene::PlayingEffect>> puffs;
    bool tipShown = false;
};

// Whether an object may stand on a stage, by its definition's type and its data.
bool mayStandOnStage(const wrn::sim::SimObject& object);

} // namespace app
