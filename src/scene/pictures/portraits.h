#pragma once

#include "scene/lighting/object_lighting.h"
#include "scene/model/actor.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "scene/posing/morphs.h"
#include "scene/rig/rig.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wrn::scene {

struct PortraitCamera {
    std::array<float, 3> eye{};
    std::array<float, 3> target{};
    std::array<float, 3> up{0, 0, 1}; // unit length
    float fieldOfView = 0;            // vertical, radians
    float near = 0;
    float far = 0;
};

// What a picture of a Zora needs besides the drawing: each instance's pose at the pose's first frame, the camera
// and the lights.
struct PortraitShot {
    std::vector<std::pair<std::uint64_t, std::vector<Transform>>> joints{};   // skin matrices by instance
    std::vector<std::pair<std::uint64_t, std::vector<float>>> morphWeights{}; // meshes with morph names
    std::vector<std::pair<std::uint64_t, EyeValues>> eyes{};                  // meshes with eye coordinates
    PortraitCamera camera{};
    ObjectLighting lighting{};
};

enum class PictureAge : int { kToddler = 0, kChild = 1, kTeen = 2, kAdult = 3 };

// Ages are the game's age bits (1 toddler, 2 child, 4 teen, 8 adult, 16 elder, 32 baby); gender 1 is female.
int portraitPoseCount(int age);
std::string portraitPose(int age, unsigned gender, int number); // number clamped to [1, portraitPoseCount]
std::string zoraViewPose(int age);
PictureAge pictureAge(int age);
std::string picturePose(PictureAge age);

// `head` is the head joint's position in the actor's own space; the eye sits in front of the face along +y.
PortraitCamera portraitCamera(const Transform& actorPlace, const std::array<float, 3>& head);
// The head seen from +y so a 0.3 by 0.3 frame fills the picture, turned by `turn` radians about the vertical.
PortraitCamera zoraViewCamera(const std::array<float, 3>& centre, unsigned width, unsigned height, float turn);
// Five lights fixed to the camera's frame.
ObjectLighting portraitLighting(const PortraitCamera& camera);

// Each shot empties the pose lists first and says whether an instance was posed; when it was not, the camera
// and lighting stay as they were.
bool portraitShot(const Scene& scene, const Actor& actor, const RigAnimation* pose, PortraitShot& shot);
bool zoraViewShot(const Scene& scene, const Actor& actor, const RigAnimation* pose, unsigned width, unsigned height,
                  float turn, PortraitShot& shot);
bool posedForPicture(const Scene& scene, const Actor& actor, const RigAnimation* pose, PortraitShot& shot);

} // namespace wrn::scene
