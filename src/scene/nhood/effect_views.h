/*
 * Wraps effects records in read-only views that return their fields under names telling their use.
 * Each view holds a reference to one record and copies no strings, curves or vectors, so the
 * record has to outlive the view and the references taken from it. Numbers pass through unchecked;
 * `finite` is there to test a vector.
 */
#pragma once

#include "formats/effects/effects.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::scene {

// The effects records name their fields by where they lie; the neighborhood's effect readers see them through these
// views, by what they mean, so that a correction to the layout touches one place.

struct ComponentView {
    const effects::Component& c;
    const std::string& name() const { return c.name; }
    std::uint8_t blockKind() const { return c.kind; }
    // Signed, so a reader has to rule out numbers below zero as well as those past the end before
    // indexing a block list.
    std::int32_t blockNumber() const { return c.block; }
    float size() const { return c.scale; }
    const effects::Vec3& offset() const { return c.offset; }
    std::uint32_t conditionValue() const { return c.stateValue; }
    std::uint32_t conditionMask() const { return c.stateMask; }
    std::uint16_t group() const { return c.choiceGroup; }
    std::uint16_t weight() const { return c.choiceWeight; }
};

struct DecalView {
    const effects::DecalBlock& d;
    const std::string& texture() const { return d.name; }
    std::uint8_t kind() const { return d.byteA; }
    const effects::Curve& rotation() const { return d.curveA; }
    const effects::Curve& size() const { return d.curveB; }
    const effects::Curve& alpha() const { return d.curveC; }
    const effects::Curve& aspect() const { return d.curveD; }
    // The record keeps these three as raw 32-bit words, so their bits are reinterpreted, not
    // converted: the word 0x3F800000 reads as 1.0, where a numeric cast would give 1065353216.
    float alphaVariance() const { return std::bit_cast<float>(d.values[0]); }
    float sizeVariance() const { return std::bit_cast<float>(d.values[1]); }
    float rotationVariance() const { return std::bit_cast<float>(d.values[2]); }
};

struct ParticleBlockView {
    static constexpr std::uint64_t kRepeats = 1;             // over the repeat period
    static constexpr std::uint64_t kDrawsModel = 1ull << 22; // a model instead of a picture
    const effects::ParticleBlock& p;
    // For example, 0x400001 has bits 0 and 22 set, so `repeats` and `drawsModel` both hold.
    std::uint64_t flags() const { return p.flags; }
    bool repeats() const { return (p.flags & kRepeats) != 0; }
    bool drawsModel() const { return (p.flags & kDrawsModel) != 0; }
    float lifeLower() const { return p.lifeMin; }
    float lifeUpper() const { return p.lifeMax; }
    float startDelay() const { return p.startDelayMin; }
    const effects::Curve& emission() const { return p.rateCurve; }
    float repeatPeriod() const { return p.cycleLength; }
    std::uint16_t count() const { return p.cycleCount; }
    const effects::Vec3& boxMin() const { return p.spawnMin; }
    const effects::Vec3& boxMax() const { return p.spawnMax; }
    const effects::Curve& size() const { return p.sizeCurve; }
    const effects::Curve& stretch() const { return p.aspectCurve; }
    const effects::Vec3& rotationAxis() const { return p.values3; }
    float rotationScale() const { return p.spinMin; }
    float rotationOffset() const { return p.rotation; }
    const effects::Curve& rotation() const { return p.spinCurve; }
    const effects::Curve& alpha() const { return p.alphaCurve; }
    const std::vector<effects::Vec3>& colours() const { return p.colourKeys; }
    // Which of the two this names depends on `drawsModel`, so test that before looking the name
    // up.
    const std::string& name() const { return p.texture; } // the picture or model drawn
    std::uint8_t drawingKind() const { return p.byteD; }
    float drawingOrder() const { return p.drawLayer; }
};

struct MetaParticleView {
    const effects::MetaParticleBlock& m;
    // Names another effect, not a picture; the camera drift finds its camera block by looking this
    // same field up among the effects.
    const std::string& baseEffect() const { return m.effectName; }
    const effects::Vec3& boxMin() const { return m.spawnMin; }
    const effects::Vec3& boxMax() const { return m.spawnMax; }
    const effects::Curve& size() const { return m.curve2; }
};

// One infinite or NaN component is enough to fail the vector.
inline bool finite(const effects::Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

} // namespace wrn::scene
