#pragma once

#include "formats/effects/effects_curve.h"
#include "formats/effects/effects_particles.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wrn::effects {

inline constexpr std::uint32_t kEffectsResourceType = 0xEA5118B0;
inline constexpr std::size_t kBlockKinds = 13;

// Block kinds as numbered in the file and in components.
enum BlockKind : std::uint8_t {
    kVisualEffectKind = 0, // a component that plays another visual effect by name
    kParticleKind = 1,
    kMetaParticleKind = 2,
    kDecalKind = 3,
    kSequenceKind = 6,
    kCameraKind = 8,
    kModelKind = 10,
    kScreenKind = 11,
};

struct DecalBlock {
    std::uint32_t flags = 0; // bits 0-6
    std::string name{};
    std::uint8_t byteA = 0, byteB = 0;
    std::uint32_t number = 0;
    Curve curveA{}, curveB{}, curveC{};
    std::vector<Vec3> points{};
    Curve curveD{};
    std::array<std::uint32_t, 6> values{};
    bool operator==(const DecalBlock&) const = default;
};

struct SequenceBlock {
    struct Item {
        std::uint32_t first = 0, second = 0;
        std::string name; // the visual effect played
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> items;
    std::uint32_t flags = 0; // bits 0-3
    bool operator==(const SequenceBlock&) const = default;
};

struct CameraBlock {
    std::uint32_t flags = 0; // bits 0-17
    std::uint32_t number = 0;
    std::array<Curve, 9> curves;
    std::string name;
    bool operator==(const CameraBlock&) const = default;
};

struct ModelBlock {
    std::string name;              // the model shown
    float size = 0;                // only models of size 1 are shown
    std::array<float, 4> colour{}; // red, green, blue, opacity; multiplies the model's colour
    bool operator==(const ModelBlock&) const = default;
};

struct ScreenBlock {
    std::uint8_t kind = 0;
    std::uint32_t mode = 0; // bits 0-1
    std::vector<Vec3> points{};
    Curve curve{};
    std::uint32_t first = 0, second = 0;
    std::string name{};
    bool operator==(const ScreenBlock&) const = default;
};

// One part of a visual effect: another effect by name (kind 0) or a block of kind 1 to 13 by number.
struct Component {
    std::string name;
    std::uint8_t kind = 0;
    std::uint32_t flags = 0;
    std::int32_t block = -1; // number within its kind's list; negative = none
    float scale = 0;
    std::array<float, 9> orientation{}; // 3x3, row by row
    Vec3 offset{};
    std::uint8_t detailFirst = 0; // lowest detail level that plays the part
    std::uint8_t detailEnd = 0;   // first detail level that no longer does
    std::array<std::uint32_t, 6> values{};
    std::uint32_t stateValue = 0; // plays when the player's state bits & stateMask == stateValue
    std::uint32_t stateMask = 0;
    std::uint16_t choiceGroup = 0;  // 0 = always; consecutive parts of one group are one random choice
    std::uint16_t choiceWeight = 0; // share of the group, out of 65536
    std::uint32_t extra = 0;
    bool operator==(const Component&) const = default;
};

struct VisualEffect {
    std::uint32_t flags = 0; // bits 0-16
    std::uint16_t level = 0;
    std::uint32_t extra = 0;
    std::vector<Component> components;
    bool operator==(const VisualEffect&) const = default;
};

// One effects resource, or several merged into one. Block lists are indexed by the numbers components hold.
struct File {
    std::array<std::uint32_t, kBlockKinds> counts{}; // blocks stored per kind 1 to 13, kept or not
    std::vector<CameraBlock> cameras;
    std::vector<SequenceBlock> sequences;
    std::vector<ParticleBlock> particles;
    std::vector<MetaParticleBlock> metaParticles;
    std::vector<DecalBlock> decals;
    std::vector<ModelBlock> modelBlocks;
    std::vector<ScreenBlock> screens;
    std::vector<VisualEffect> effects;
    // Lower-cased name to indices into `effects`, in file order. The indices are unchecked: users check them.
    std::unordered_map<std::string, std::vector<std::uint32_t>> names;

    // The effect of the name whose level is the highest not above `level`; never one of level 0.
    const VisualEffect* find(std::string_view name, std::uint16_t level) const;
    bool knows(std::string_view name) const;
};

// Throws std::runtime_error on bad data.
File parse(std::span<const std::uint8_t> bytes);

// Appends `second` to `first`: its block numbers are shifted past `first`'s blocks, and its effects replace
// `first`'s effects of the same name and level.
void merge(File& first, File&& second);

// A to Z only, byte by byte, whatever the locale.
std::string lower(std::string_view name);

} // namespace wrn::effects
