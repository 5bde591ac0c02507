#pragma once

#include "app/live_lot/created_zora.h"

#include <cstdint>
#include <functional>
#include <vector>

// Stands in for the drawing of arriving Zora: notes whom the live lot asks to draw and dress, and answers as told.
namespace wrn::test {

struct FakeCreatedZora {
    std::vector<std::int16_t> drawn{};
    std::vector<std::int16_t> dressed{};
    // Whether the Zora gets an actor; may throw as a look that can't be read does.
    std::function<bool(const sim::SimObject&)> answer = [](const sim::SimObject&) { return true; };

    app::CreatedZora seam() {
        return {.addCreatedZora =
                    [this](scene::Scene&, const sim::SimObject& zora) {
                        drawn.push_back(zora.id);
                        return answer(zora);
                    },
                .dressFromSource = [this](std::int16_t id) { dressed.push_back(id); }};
    }
};

} // namespace wrn::test
