#pragma once

namespace wrn::scene {

// A skeleton, shared read-only by the actors that use it.
struct Rig {};

// An animation bound to a rig, shared read-only.
struct RigAnimation {};

// One clip an actor plays (Actor::Clip).
struct ActorClip {};

// A skinned instance of an actor and the skin data that drives it (Actor::Skinned).
struct ActorSkinned {};

} // namespace wrn::scene
