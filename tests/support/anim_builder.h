#pragma once

#include "formats/scene/anim.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Animation resources laid out as the game stores them, so that tests and benchmarks can make their own.
namespace wrn::test {

inline constexpr std::uint32_t kAnimMarker = 0x11BA05F0;

struct AnimKeySpec {
    std::uint16_t time = 0;   // keyed curves only
    float value = 0;          // key format 4
    std::int32_t stored = 0;  // other formats: the fixed-point value (16 bits baked, 17 bits keyed)
    std::uint16_t inCode = 0; // the one code of a kind-1 curve
    std::uint16_t outCode = 0;
};

struct AnimCurveSpec {
    std::uint8_t kind = 1;   // 0 baked, 1 one tangent code, 2 in and out codes
    std::uint8_t format = 4; // 4 floats; 0, 1 and 3 fixed point
    std::vector<AnimKeySpec> keys;
    std::optional<std::uint16_t> storedKeyCount = std::nullopt; // else the number of keys
};

struct AnimChannelSpec {
    std::string name;
    std::uint32_t flagBits = 0; // the flags below bit 29; the curve count goes above
    std::vector<AnimCurveSpec> curves;
};

struct AnimTargetSpec {
    std::uint16_t type = 0;
    std::string name;
    std::vector<AnimChannelSpec> channels;
    std::vector<anim::IkChain> chains;
    std::optional<std::uint16_t> storedChannelCount = std::nullopt;  // else the number of channels
    std::optional<std::uint16_t> storedIkTargetCount = std::nullopt; // for every chain; else each chain's own
};

struct AnimSpec {
    std::string name = "a2o_test_anim"; // after "cSGResource"
    std::string headerName = "a2o_test";
    std::string extraText{};
    std::uint16_t length = 1000;
    std::uint8_t version = 7;
    std::uint16_t rawCode = 0;                        // 12 bits
    std::optional<std::uint32_t> constBlockVersion{}; // writes a "cAnimResourceConst" block of that version
    float turn = 0;
    std::array<float, 7> headerFloats{0, 0, 0, 0, 0, 1, 0};
    std::vector<AnimTargetSpec> targets{};
    std::optional<std::uint16_t> storedTargetCount{}; // else the number of targets
    std::vector<anim::Event> events{};
    std::optional<std::uint16_t> storedEventCount{}; // else the number of events
};

std::vector<std::uint8_t> buildAnimation(const AnimSpec& spec);

// Channel flags: the kind in bits 22 to 24, the limb record in bits 25 to 28 (15 for none).
std::uint32_t channelFlags(int kind, int limb = 15);

// The tangent code nearest to a slope: 10-bit mantissa times 2^(exponent - 31), no implied leading one.
std::uint16_t tangentCode(float slope);

// A bone target of `joints` channels, each with `curves` keyed float curves of `keys` keys over `length` ms.
AnimSpec sampleAnimation(int joints, int curves, int keys, std::uint16_t length);

} // namespace wrn::test
