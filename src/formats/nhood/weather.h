#pragma once

#include <array>
#include <cstdint>
#include <span>

// The neighborhood's weather: eleven values that the script runtime reads and sets by name.
namespace wrn::weather {

inline constexpr std::uint32_t kResourceType = 0xB21BE28B;

struct Weather {
    enum Value {
        season,
        seasonQuadrant,
        seasonDaysStandard,
        seasonDaysAdditional,
        precipitationType,
        precipitationIntensity,
        accumulationLevel,
        accumulationType,
        temperature,
        skyClarity,
        pondFrozenState,
    };
    std::array<std::uint32_t, 11> values{};

    std::uint32_t operator[](Value value) const { return values[value]; }
    std::uint32_t& operator[](Value value) { return values[value]; }
    bool operator==(const Weather&) const = default;
};

Weather parse(std::span<const std::uint8_t> bytes);

} // namespace wrn::weather
