/*
 * Turns an emitter's live particles into world-space triangles and works out the layer they are
 * drawn in. The quad axes and the frame grid depend only on the block, the places and the view, so
 * they are found once per call. Each particle then has its size, fade, stretch, aspect, spin and
 * pivot applied in that order, because each step works on the axes the one before it leaves.
 * Nothing is kept between calls.
 */
#include "scene/effects/particle_quads.h"

#include "scene/effects/effect_vectors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wrn::scene {
namespace {

using Vec = effectvec::Vec;

constexpr std::uint64_t kLayerAsGiven = 0x80000000;
constexpr std::uint64_t kAspectAfterTurn = 0x100000000;
constexpr float kTurn = 2 * std::numbers::pi_v<float>;

// Edge directions of a quad. Their lengths matter too: the particle's size multiplies both, so a
// longer height gives a taller quad.
struct Axes {
    Vec width{};
    Vec height{};
};

// Flat on the ground, the height along the horizontal part of `mean`.
Axes flatAlong(const Vec& mean) {
    const float h = std::hypot(mean[0], mean[1]);
    // A nearly vertical mean has no usable heading, so the quad is laid as if heading along +y,
    // which also avoids dividing by about zero.
    if (h <= 1e-4f) return {{1, 0, 0}, {0, 1, 0}};
    // A mean of (3, 4) has h = 5, giving height (0.6, 0.8) and width (0.8, -0.6).
    const float dx = mean[0] / h, dy = mean[1] / h;
    return {{dy, -dx, 0}, {dx, dy, 0}};
}

Axes axesOf(const effects::ParticleBlock& block, const ParticleEmitter& emitter, const EmitterPlace& target,
            const ParticleView& view) {
    const auto toWorld = [&](const Vec& v) {
        return effectvec::turned(target.turn, effectvec::turned(emitter.place.turn, v));
    };
    const Vec mean = effectvec::times(effectvec::plus(block.directionMin, block.directionMax), 0.5f);
    switch (block.facing) {
    // The mean is turned into the world before it is flattened, so this quad lies level however
    // the emitter tilts. Case 5 flattens first and turns afterwards, so its quad tilts with the
    // emitter.
    case 1:
        return flatAlong(toWorld(mean));
    case 5: {
        const Axes own = flatAlong(mean);
        return {toWorld(own.width), toWorld(own.height)};
    }
    case 6: {
        const Vec height = toWorld({0, 0, 1});
        // The added 0.1 keeps the division finite when the view looks straight along the height;
        // the width then shrinks to nothing. At right angles a length of 1 gives a width of about
        // 0.91.
        const Vec across = effectvec::cross(view.forward, height);
        return {effectvec::times(across, 1 / (effectvec::length(across) + 0.1f)), height};
    }
    default:
        return {view.right, {view.up[0], view.up[1], std::fabs(view.up[2])}};
    }
}

// The part of a picture one frame takes; the whole picture when it isn't cut into frames.
struct Frames {
    bool cut = false;
    std::uint32_t across = 1, down = 1, shift = 0;
    float du = 1, dv = 1;
};

Frames framesOf(const effects::ParticleBlock& block) {
    Frames frames;
    frames.cut = block.tilesAcross > 1 || block.tilesDown > 1;
    if (!frames.cut) return frames;
    // A tile count of 0 beside a real one counts as 1, so no frame is infinitely wide.
    frames.across = std::max<std::uint32_t>(block.tilesAcross, 1);
    frames.down = std::max<std::uint32_t>(block.tilesDown, 1);
    frames.du = 1.0f / static_cast<float>(frames.across);
    frames.dv = 1.0f / static_cast<float>(frames.down);
    // The number of bits that hold the column: 4 frames across give a shift of 2, so frame 6 is
    // column 2 of row 1.
    frames.shift = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::floor(std::log2(frames.across))), 7);
    return frames;
}

// Truncated toward zero and kept to 32 bits the way an unsigned counter wraps.
std::uint32_t frameNumber(double value) {
    const double whole = std::trunc(value);
    // Written as a negated test so that NaN also ends here; casting such a value to 64 bits would
    // be undefined. A value of -1.5 passes, truncates to -1 and wraps to 4294967295.
    if (!(std::fabs(whole) < 9.2e18)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
}

std::uint32_t colourByte(float value) {
    // NaN fails the comparison as well and gives 0. Callers scale by 256, so 0.5 becomes 128 and a
    // full 1 is capped from 256 to 255.
    if (!(value > 0)) return 0;
    return static_cast<std::uint32_t>(std::min(std::round(value), 255.0f));
}

struct Fade {
    float alpha = 1;
    float size = 1;
};

Fade edgeFade(const effects::ParticleBlock& block, const ParticleView& view, const Vec& p) {
    const auto& m = view.viewProjection;
    const float x = m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3];
    const float y = m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7];
    const float w = m[12] * p[0] + m[13] * p[1] + m[14] * p[2] + m[15];
    // 1 at the centre of the screen, 0 at its nearest edge and negative beyond it, where just the
    // base values of the fade apply.
    const float f = 1 - std::max(std::fabs(x / w), std::fabs(y / w));
    Fade fade{block.edgeFade[1] / 255.0f, block.edgeFade[3] / 255.0f};
    if (f > 0) {
        fade.alpha = std::min(fade.alpha + static_cast<float>(block.edgeFade[0]) * 16 / 255 * f, 1.0f);
        fade.size = std::min(fade.size + static_cast<float>(block.edgeFade[2]) * 16 / 255 * f, 1.0f);
    }
    return fade;
}

// The height axis follows the velocity within the quad's plane and stretches past the block's limit.
Axes stretched(const effects::ParticleBlock& block, const Axes& axes, const Vec& velocity) {
    const float vb = effectvec::dot(axes.height, velocity), va = effectvec::dot(axes.width, velocity);
    const float l = std::hypot(vb, va);
    // With no motion in the quad's plane there is no direction to follow, so the axes stay as they
    // are. The negated test also takes NaN this way.
    if (!(l > 1e-6f)) return axes;
    const float c = vb / l, s = va / l;
    Axes turned{effectvec::minus(effectvec::times(axes.width, c), effectvec::times(axes.height, s)),
                effectvec::plus(effectvec::times(axes.height, c), effectvec::times(axes.width, s))};
    // In-plane speed 5 with a limit of 2 makes the height 2.5 times as long; at or below the limit
    // the quad is only turned.
    if (l > block.stretchLimit) turned.height = effectvec::times(turned.height, l / block.stretchLimit);
    return turned;
}

} // namespace

int particleDrawLayer(const effects::ParticleBlock& block) {
    const float clamped = std::clamp(block.drawLayer, -100000.0f, 100000.0f);
    // NaN passes through the clamp, so it is replaced before the cast to int. A layer of 2.4
    // rounds to 2, steps to 23 and ends as 33; with the flag set it ends as 12. A layer of -1
    // steps to -1 and stays there.
    int layer = static_cast<int>(std::round(std::isnan(clamped) ? 0.0f : clamped));
    if ((block.flags & kLayerAsGiven) == 0) layer = layer * 8 + 7;
    return layer > 0 ? layer + 10 : layer;
}

void appendParticleQuads(const effects::ParticleBlock& block, const ParticleEmitter& emitter,
                         const EmitterPlace& target, const ParticleView& view, std::vector<ParticleVertex>& out) {
    if (emitter.particles.empty()) return;
    const Axes axes = axesOf(block, emitter, target, view);
    // The two slopes switch the fade on. With both at zero the base values in entries 1 and 3 have
    // no effect.
    const bool fading = block.edgeFade[0] != 0 || block.edgeFade[2] != 0;
    const Frames frames = framesOf(block);
    for (const Particle& particle : emitter.particles) {
        const float t = particle.age / particle.lifetime;
        const Vec p = effectvec::placed(target, particle.position);
        float size = block.sizeCurve.at(t) * emitter.drawSizeScale * target.scale * particle.sizeFactor;
        float alpha = block.alphaCurve.at(t) * emitter.alphaScale * particle.alphaFactor;
        if (fading) {
            const Fade fade = edgeFade(block, view, p);
            alpha *= fade.alpha;
            size *= fade.size;
        }
        const Axes quad = block.stretchLimit != 0 ? stretched(block, axes, particle.velocity) : axes;
        Vec across = effectvec::times(quad.width, size);
        Vec up = effectvec::times(quad.height, size);
        const float aspect = block.aspectCurve.at(t) * particle.aspectFactor;
        // Decides which way the stretch points after a spin. With aspect 2 and a quarter turn,
        // scaling first leaves the quad wide along its unturned width, while scaling afterwards
        // makes it long along its unturned height.
        const bool aspectAfter = (block.flags & kAspectAfterTurn) != 0;
        if (!aspectAfter) across = effectvec::times(across, aspect);
        const float theta = block.spinCurve.at(t) * particle.spinFactor + block.rotation;
        if (std::fabs(theta) > 1e-6f) {
            const float c = std::cos(kTurn * theta), s = std::sin(kTurn * theta);
            const Vec upTurned = effectvec::minus(effectvec::times(up, c), effectvec::times(across, s));
            across = effectvec::plus(effectvec::times(up, s), effectvec::times(across, c));
            up = upTurned;
        }
        if (aspectAfter) across = effectvec::times(across, aspect);
        const Vec ownPivot = effectvec::listAt(block.pivotKeys, t, {});
        const float ox = ownPivot[0] + particle.pivot[0], oy = ownPivot[1] + particle.pivot[1];
        // The pivot is a fraction of the quad measured from corner k: a sum of (0.5, 0.5) centres
        // the quad on the particle, and (0, 0) puts k on it.
        const Vec k = effectvec::minus(effectvec::minus(p, effectvec::times(across, ox)), effectvec::times(up, oy));
        float left = 0, top = 0, du = 1, dv = 1;
        if (frames.cut) {
            std::uint32_t n = frameNumber(particle.frame + static_cast<double>(block.frameRate) * particle.age);
            // Loops within the run that starts at the first frame. With first frame 4, count 4,
            // rate 10 and age 0.65, a particle born on frame 4 reaches 10, which becomes (10 - 4)
            // % 4 + 4 = 6.
            if (block.frameCount != 0) n = (n - emitter.firstFrame) % block.frameCount + emitter.firstFrame;
            du = frames.du;
            dv = frames.dv;
            left = static_cast<float>((frames.across - 1) & n) * du;
            top = static_cast<float>((frames.down - 1) & (n >> frames.shift)) * dv;
        }
        const Vec c = effectvec::listAt(block.colourKeys, t, {1, 1, 1});
        std::uint32_t colour = colourByte(alpha * 256) << 24;
        for (std::size_t i = 0; i < 3; ++i)
            colour |= colourByte(particle.colourFactor[i] * c[i] * emitter.colour[i] * 256) << (8 * i);
        // Corner k takes the bottom of the frame and ks the top, as v grows downwards. Both
        // triangles share the edge from ks to kt and wind the same way.
        const Vec ks = effectvec::plus(k, up), kt = effectvec::plus(k, across), kst = effectvec::plus(ks, across);
        out.insert(out.end(), {{ks, {left, top}, colour},
                               {k, {left, top + dv}, colour},
                               {kt, {left + du, top + dv}, colour},
                               {ks, {left, top}, colour},
                               {kt, {left + du, top + dv}, colour},
                               {kst, {left + du, top}, colour}});
    }
}

} // namespace wrn::scene
