#pragma once

#include "formats/scene/anim.h"
#include "scene/rig/rig.h"

#include <memory>

namespace wrn::scene {

// Frames are 1000/30 ms apart; animation time is in the curves' milliseconds.
RigAnimation bindAnimation(const Rig& rig, std::shared_ptr<const anim::Animation> animation, bool mirrored);

// The turn of a channel of three Euler curves, along the arc between the whole frames around `time`.
Turn channelTurn(const anim::Channel& channel, float time);
Turn animatedRotation(const Rig::Node& joint, const anim::Channel& channel, float time);
Turn animatedRotation(const Rig::Node& joint, float x, float y, float z);

// The authored stretch (1 unless positive and finite) and root baseline (0 unless finite) of an animation.
float authoredStretch(const anim::Animation& animation);
float rootBaseline(const anim::Animation& animation);

PlaceFit placeFitOf(const Rig& rig, const Rig::Node& joint, const anim::Animation& animation);
PlaceFit placeFitAt(const RigAnimation& bound, int joint);
Place fittedPlace(const PlaceFit& fit, const Place& place, float time);
// A channel's own share against its limb chain's solution; negative when the channel is the limb's alone.
float channelShare(const RigAnimation& bound, int channel, float time);

} // namespace wrn::scene
