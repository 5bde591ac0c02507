#pragma once

#include "formats/scene/anim.h"
#include "scene/model/transform.h"

#include <map>
#include <string>

// What a Zora plays standing still: its idle and its neutral pose by age (life-stage flag) and species, and a
// skeleton posed by one animation. A name counts only when its animation resource exists.
namespace wrn::scene {

struct Assets;

// Empty when no suitable animation exists.
std::string standingIdle(Assets& assets, unsigned age, unsigned species);
std::string standingPose(Assets& assets, unsigned age, unsigned species);

// Every named joint's posed placement at `time` ms (the rest pose without an animation); the first of two joints
// of one name keeps its entry. The animation is only borrowed.
std::map<std::string, Transform> posedSkeleton(Assets& assets, const std::string& skeleton,
                                               const anim::Animation* animation, float time);

} // namespace wrn::scene
