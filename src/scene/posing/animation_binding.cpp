/*
 * Matches an animation's channels to a rig's joints by name, then samples them as turns and
 * places. bindAnimation does the name lookups once and stores channel indices, place fits and limb
 * weight channels, so sampling a pose needs no names. The binding shares ownership of the
 * animation, which keeps alive the curves its place fits point to. At play time channelTurn gives
 * a turn, fittedPlace adapts a place to the rig's stretch and channelShare tells how much of a
 * channel counts beside its limb.
 */
#include "scene/posing/animation_binding.h"

#include "formats/hash.h"
#include "scene/posing/limbs.h"
#include "scene/posing/rig.h"

#include <algorithm>
#include <cmath>

namespace wrn::scene {
namespace {

std::size_t at(int index) { return static_cast<std::size_t>(index); }

// Channels without exactly three curves or without a matching joint are passed over. When two of
// the same kind reach one joint, the later one wins.
void bindJoints(const Rig& rig, const anim::Animation& animation, RigAnimation& bound) {
    for (std::size_t i = 0; i < animation.channels.size(); ++i) {
        const anim::Channel& channel = animation.channels[i];
        if (channel.curves.size() != 3) continue;
        const int joint = rig.find(lower(bound.mirrored ? mirroredJointName(channel.name) : channel.name));
        if (joint < 0) continue;
        if (channelKind(channel) == 4) {
            bound.placeChannels[at(joint)] = static_cast<int>(i);
            bound.placeFits[at(joint)] = placeFitOf(rig, rig.nodes[at(joint)], animation);
        } else if (channelKind(channel) == 3) {
            bound.turnChannels[at(joint)] = static_cast<int>(i);
        }
    }
}

// Weight channels are found by their own names, never mirrored.
int weightChannelOf(const anim::Animation& animation, std::uint32_t hash) {
    // A hash of 0 names no channel; the resulting -1 later makes channelShare leave the limb's
    // channels to the limb alone.
    if (hash == 0) return -1;
    for (std::size_t i = 0; i < animation.channels.size(); ++i) {
        const anim::Channel& channel = animation.channels[i];
        if (channelKind(channel) == 0 && channel.curves.size() == 1 && hash::crc32(lower(channel.name)) == hash)
            return static_cast<int>(i);
    }
    return -1;
}

Turn eulerAt(const anim::Channel& channel, float time) {
    return eulerRotation(channel.curves[0].sample(time), channel.curves[1].sample(time),
                         channel.curves[2].sample(time));
}

} // namespace

RigAnimation bindAnimation(const Rig& rig, std::shared_ptr<const anim::Animation> animation, bool mirrored) {
    RigAnimation bound;
    bound.turnChannels.assign(rig.nodes.size(), -1);
    bound.placeChannels.assign(rig.nodes.size(), -1);
    bound.placeFits.assign(rig.nodes.size(), PlaceFit{});
    bound.mirrored = mirrored;
    if (animation) {
        bindJoints(rig, *animation, bound);
        bound.limbChains = bindLimbs(rig, *animation, mirrored);
        // One entry per chain record, in record order and even when nothing is found, because
        // channelShare indexes this list by limb number.
        for (const anim::IkChain& record : animation->ikChains)
            bound.limbWeightChannels.push_back(weightChannelOf(*animation, limbRecordOf(record).weightChannel));
    }
    // Moved last, as the steps above still read it. The fits' curve pointers lead into the
    // animation itself, so the move leaves them valid.
    bound.animation = std::move(animation);
    return bound;
}

Turn channelTurn(const anim::Channel& channel, float time) {
    const float frame = std::trunc(std::max(time, 0.0f) * 0.03f);
    const float t0 = std::trunc(frame * 33.333f + 0.1667f);
    const float t1 = std::trunc((frame + 1) * 33.333f + 0.1667f);
    const Turn q0 = eulerAt(channel, t0);
    const Turn q1 = eulerAt(channel, t1);
    const float u = std::clamp((time - t0) / (t1 - t0), 0.0f, 1.0f);
    return arcBlend(q0, q1, u, 0.95f, 0.000001f);
}

Turn animatedRotation(const Rig::Node& joint, const anim::Channel& channel, float time) {
    return turnProduct(joint.baseTurn, channelTurn(channel, time));
}

Turn animatedRotation(const Rig::Node& joint, float x, float y, float z) {
    return turnProduct(joint.baseTurn, eulerRotation(x, y, z));
}

float authoredStretch(const anim::Animation& animation) {
    const float stretch = animation.headerFloats[5];
    return stretch > 0 && std::isfinite(stretch) ? stretch : 1.0f;
}

float rootBaseline(const anim::Animation& animation) {
    const float baseline = animation.headerFloats[6];
    return std::isfinite(baseline) ? baseline : 0.0f;
}

// The scale divides the rig's stretch by the authored one, the latter weakened by the joint's
// weight: rig 1.2, authored 1.5 and weight 1 give 0.8.
PlaceFit placeFitOf(const Rig& rig, const Rig::Node& joint, const anim::Animation& animation) {
    if (joint.stretchAxis > 2 || joint.stretchAxis < 0) return {};
    const float scale = rig.stretch / ((authoredStretch(animation) - 1) * joint.stretchWeight + 1);
    // A divisor of 0 ends here, and the joint's places stay unscaled.
    if (!std::isfinite(scale)) return {};
    PlaceFit fit{.axis = joint.stretchAxis, .scale = scale};
    if (joint.name != "root_trans") return fit;
    fit.baseline = rootBaseline(animation);
    for (const anim::Channel& channel : animation.channels)
        if (channel.name == "root_trans" && channelKind(channel) == 0 && !channel.curves.empty()) {
            fit.curve = &channel.curves[0];
            break;
        }
    return fit;
}

PlaceFit placeFitAt(const RigAnimation& bound, int joint) {
    if (joint < 0 || at(joint) >= bound.placeFits.size()) return {};
    return bound.placeFits[at(joint)];
}

Place fittedPlace(const PlaceFit& fit, const Place& place, float time) {
    if (fit.axis < 0 || fit.axis > 2) return place;
    float e = fit.scale;
    // The curve fades the stretch out: at 0 or below it applies in full, at 1 or above not at all.
    // A scale of 1.2 with v = 0.25 becomes 0.2 * 0.75 + 1 = 1.15.
    if (fit.curve != nullptr) {
        const float v = fit.curve->sample(time);
        const float k = v < 0 ? 1.0f : 1 - std::min(v, 1.0f);
        e = (e - 1) * k + 1;
    }
    Place fitted = place;
    float& p = fitted[at(fit.axis)];
    const float b = fit.baseline;
    // On the baseline's side of zero the place shifts by a fixed amount, so motion about the
    // baseline keeps its size; elsewhere it scales. With b = 1 and e = 1.2, 0.9 becomes 1.1 and
    // -0.5 becomes -0.6.
    p = b * p > 0 ? p + (e - 1) * b : e * p;
    return fitted;
}

// A channel outside the limbs counts in full. For a limb with a weight channel the share is what
// the limb leaves: a weight of 0.7 gives 0.3.
float channelShare(const RigAnimation& bound, int channel, float time) {
    if (channel < 0 || !bound.animation || at(channel) >= bound.animation->channels.size()) return 1;
    const int limb = channelLimb(bound.animation->channels[at(channel)]);
    if (limb == 15 || at(limb) >= bound.limbWeightChannels.size()) return 1;
    const int weight = bound.limbWeightChannels[at(limb)];
    if (weight < 0) return -1;
    return 1 - limbWeightAt(*bound.animation, weight, time);
}

} // namespace wrn::scene
