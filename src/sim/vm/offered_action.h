#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "formats/code/ttab.h"
#include "sim/core/queued_interaction.h"

namespace wrn::sim {

// An extra choice a check tree offers while it runs.
struct OfferedAction {
    std::string name;
    std::array<std::int16_t, 4> args{};
    std::uint32_t value = 0;
    InteractionIcon icon;
    std::optional<ttab::Interaction> interaction; // its own interaction when it carries one
};

} // namespace wrn::sim
