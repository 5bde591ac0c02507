/*
 * Sets up pictures of a posed actor: it chooses pose names by age and gender, poses the actor's
 * rig at time 0, and fills a PortraitShot with joint matrices, morph weights and eye values for
 * its instances. The portrait and Zora view shots share one path, which poses the rig, finds the
 * head joint, poses the instances, places a camera from the head and derives the lights from that
 * camera. Each step needs the result of the one before. posedForPicture stops after the instances
 * and leaves camera and lighting to its caller.
 */
#include "scene/pictures/portraits.h"

#include "scene/posing/layered_posing.h"
#include "scene/posing/posing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace wrn::scene {
namespace {

using Vec = std::array<float, 3>;

constexpr float kPortraitReach = 1.4506f; // eye distance in front of the face
constexpr float kEyeLift = 0.05f;
constexpr float kFrame = 0.3f;           // the Zora view's frame, square, in metres
constexpr float kHalfView = 0.17453292f; // 10 degrees

Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec scaled(const Vec& a, float k) { return {a[0] * k, a[1] * k, a[2] * k}; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Unit length, or (0, 0, 1) for a zero vector.
Vec normalised(const Vec& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // An infinite or NaN length takes the same fallback, so no NaN reaches the camera or the
    // lights.
    if (length == 0 || !std::isfinite(length)) return {0, 0, 1};
    return scaled(v, 1 / length);
}
Vec turned(const Transform& place, Vec v) {
    place.apply(v.data(), false);
    return v;
}

// Directions are relative to the camera, so portraitLighting can keep the same look whichever way
// the actor faces.
struct PortraitLight {
    Vec frame; // along right, forward and up
    Vec colour;
};
constexpr std::array<PortraitLight, 5> kPortraitLights{{
    {{-0.43493f, -0.79454f, 0.42373f}, {1.6452f, 1.6452f, 1.4076f}},
    {{0.00001f, 0, -1}, {0.864f, 0.864f, 0.96f}},
    {{0.98162f, 0, 0.19084f}, {0.84f, 0.798f, 0.714f}},
    {{-0.29339f, 0.82903f, 0.47606f}, {0.6912f, 0.6668f, 0.56333f}},
    {{0.38028f, 0.91677f, -0.12216f}, {0.2976f, 0.39633f, 0.6f}},
}};

bool validMesh(const Scene& scene, int mesh) {
    return mesh >= 0 && static_cast<std::size_t>(mesh) < scene.meshes.size();
}

bool hasEyes(const Mesh& mesh) {
    return std::any_of(mesh.primitives.begin(), mesh.primitives.end(),
                       [](const Primitive& p) { return !p.eyeUvs.empty(); });
}

// Camera and lighting are left as they were; only the per-instance lists are emptied.
void clearPoses(PortraitShot& shot) {
    shot.joints.clear();
    shot.morphWeights.clear();
    shot.eyes.clear();
}

// The instance poses of the actor at the pose's first frame, from its already posed joints.
bool poseInstances(const Scene& scene, const Actor& actor, const RigAnimation* pose,
                   const std::vector<Transform>& posed, PortraitShot& shot) {
    std::vector<LayeredClip> clips;
    // Without a pose the clip list stays empty, and the morph and eye mixing below run on that
    // empty list.
    if (pose) clips.push_back(LayeredClip{pose, 0, 1});
    bool any = false;
    for (const Actor::Skinned& entry : actor.skinned) {
        // Entries with an unknown instance or no valid mesh are skipped one by one, so the rest of
        // the actor still gets posed.
        if (entry.instance >= scene.instances.size()) continue;
        const int meshIndex = scene.instances[static_cast<std::size_t>(entry.instance)].mesh;
        if (!validMesh(scene, meshIndex)) continue;
        const Mesh& mesh = scene.meshes[static_cast<std::size_t>(meshIndex)];
        std::vector<Transform> matrices;
        // Dereferences actor.rig, so callers must have checked it, and `posed` must come from
        // poseRig with the same rig and pose.
        skinMatrices(mesh, entry.nodes, *actor.rig, pose, posed, matrices);
        shot.joints.emplace_back(entry.instance, std::move(matrices));
        // Morph weights and eyes are stored just for meshes that have them, so these lists can be
        // shorter than `joints`. Match them by instance, not by position.
        if (!mesh.morphNames.empty()) {
            std::vector<float> weights;
            mixMorphWeights(mesh, clips, weights, nullptr, -1);
            shot.morphWeights.emplace_back(entry.instance, std::move(weights));
        }
        if (hasEyes(mesh)) {
            EyeValues eyes{};
            mixEyes(clips, eyes);
            shot.eyes.emplace_back(entry.instance, eyes);
        }
        any = true;
    }
    // False when not a single instance was posed; the shot's lists are then still empty.
    return any;
}

// Poses the rig at time 0 and hands back the head joint's position in the actor's space, when there is one.
std::optional<Vec> posedHead(const Actor& actor, const RigAnimation* pose, std::vector<Transform>& posed) {
    if (!actor.rig) return std::nullopt;
    const int head = actor.rig->find("head");
    // Runs before the head check because `posed` is also an output: headShot passes it on to
    // poseInstances.
    poseRig(*actor.rig, pose, 0, posed);
    if (head < 0 || static_cast<std::size_t>(head) >= posed.size()) return std::nullopt;
    const Transform& joint = posed[static_cast<std::size_t>(head)];
    // Elements 3, 7 and 11 are the translation column of a row-major matrix.
    return Vec{joint.m[3], joint.m[7], joint.m[11]};
}

// Poses the instances into a scratch shot, so a failed shot leaves the caller's camera and lighting alone.
bool headShot(const Scene& scene, const Actor& actor, const RigAnimation* pose, PortraitShot& shot,
              const std::function<PortraitCamera(const Vec&)>& cameraAt) {
    clearPoses(shot);
    std::vector<Transform> posed;
    const auto head = posedHead(actor, pose, posed);
    // posedHead must come first, since it fills `posed` and rules out a missing rig. On failure
    // the pose lists are left empty while camera and lighting keep their earlier values.
    if (!head || !poseInstances(scene, actor, pose, posed, shot)) return false;
    shot.camera = cameraAt(*head);
    // Reads the camera set just above, so the two lines can't be swapped.
    shot.lighting = portraitLighting(shot.camera);
    return true;
}

} // namespace

int portraitPoseCount(int age) { return age == 32 ? 4 : 8; }

std::string portraitPose(int age, unsigned gender, int number) {
    // Out-of-range numbers move to the nearest pose: 0 becomes 1, and 9 becomes 8, or 4 at age 32.
    // With at most 8 poses, the fixed "0" always gives two digits.
    const int n = std::clamp(number, 1, portraitPoseCount(age));
    const std::string digits = "0" + std::to_string(n);
    const bool female = gender == 1;
    if (age == 32) return "b-UIpose-" + digits;
    // Age 1 uses a small "m" but a capital "F". Age 1, gender 1, number 3 gives "p-UIpose-F03";
    // any other gender gives "p-UIpose-m03".
    if (age == 1) return std::string("p-UIpose-") + (female ? "F" : "m") + digits;
    return std::string(age == 2 ? "c" : "a") + "-UIpose-" + (female ? "F" : "M") + digits;
}

std::string zoraViewPose(int age) {
    if (age == 1 || age == 32) return "p-CAS-clothingPose";
    return age == 2 ? "c-pose-neutral-stand" : "a-pose-neutral-stand";
}

PictureAge pictureAge(int age) {
    switch (age) {
    case 1:
        return PictureAge::kToddler;
    case 2:
        return PictureAge::kChild;
    case 4:
        return PictureAge::kTeen;
    // Ages without a case of their own, 32 among them, count as adult here, although zoraViewPose
    // gives 32 the same pose as age 1.
    default:
        return PictureAge::kAdult;
    }
}

std::string picturePose(PictureAge age) {
    switch (age) {
    case PictureAge::kToddler:
        return "p-CAS-clothingPose";
    case PictureAge::kChild:
        return "c-pose-neutral-stand-CAS";
    default:
        return "a-pose-neutral-stand-CAS";
    }
}

PortraitCamera portraitCamera(const Transform& actorPlace, const std::array<float, 3>& head) {
    PortraitCamera camera;
    // Built in the actor's space, in front of the face along +y, then carried into the world. For
    // an actor at the origin with the head at (0, 0, 1.6), the eye is at (0, 1.4506, 1.65) and
    // looks along -y.
    Vec eye{head[0], head[1] + kPortraitReach, head[2] + kEyeLift};
    actorPlace.apply(eye.data(), true);
    camera.eye = eye;
    camera.target = add(eye, turned(actorPlace, {0, -1, 0}));
    camera.up = normalised(turned(actorPlace, {0, 0, 1}));
    camera.fieldOfView = 0.34906584f;
    // Near and far bracket the head joint at 1.4506: the view starts about 0.77 in front of it and
    // ends about 0.29 behind.
    camera.near = 0.6805574f;
    camera.far = 1.7408469f;
    return camera;
}

PortraitCamera zoraViewCamera(const std::array<float, 3>& centre, unsigned width, unsigned height, float turn) {
    const float c = height == 0 ? 1.0f : static_cast<float>(width) / static_cast<float>(height);
    const float t = std::tan(kHalfView);
    const float s = std::sin(turn);
    const float k = std::cos(turn);
    // The shorter side of the picture spans kFrame. At twice as wide as high, d = 0.6 / (2 * tan
    // 10°), about 1.70; for square or tall pictures it is about 0.85.
    const float d = std::max((c > 1 ? kFrame * c : kFrame) / (2 * t), 0.01f);
    const float m = centre[1] + d + 0.15f;
    PortraitCamera camera;
    // Eye and target turn together about the z axis through the origin, so their distance stays d
    // + 0.15 at any `turn`. At a quarter turn the eye is at (m, -centre[0]) and the target at
    // (centre[1], -centre[0]).
    camera.eye = {k * centre[0] + s * m, k * m - s * centre[0], centre[2] + kEyeLift};
    camera.target = {k * centre[0] + s * centre[1], k * centre[1] - s * centre[0], centre[2] + kEyeLift};
    camera.up = {0, 0, 1};
    // Dividing by the aspect narrows the field for wide pictures, which offsets the larger d and
    // keeps the height at 0.3.
    camera.fieldOfView = 2 * std::atan(t / c);
    camera.near = 0.2f * d;
    camera.far = 2.4f * (d + 0.15f);
    return camera;
}

ObjectLighting portraitLighting(const PortraitCamera& camera) {
    const Vec forward = normalised(sub(camera.target, camera.eye));
    const Vec right = normalised(cross(forward, camera.up));
    // Worked out again from right and forward, so it is perpendicular to both even when camera.up
    // is tilted against the view.
    const Vec up = cross(right, forward);
    ObjectLighting lighting;
    lighting.ambient = {0, 0, 0};
    lighting.ownColourShare = 0.4f;
    lighting.tint = {1, 1, 1};
    for (const PortraitLight& source : kPortraitLights) {
        ObjectLighting::Light light;
        // For a camera looking along -y with z up, right is (-1, 0, 0), so the first light's
        // direction comes out near (0.43, 0.79, 0.42).
        light.direction = normalised(
            add(add(scaled(right, source.frame[0]), scaled(forward, source.frame[1])), scaled(up, source.frame[2])));
        light.colour = source.colour;
        lighting.lights.push_back(light);
    }
    return lighting;
}

bool portraitShot(const Scene& scene, const Actor& actor, const RigAnimation* pose, PortraitShot& shot) {
    return headShot(scene, actor, pose, shot, [&](const Vec& head) { return portraitCamera(actor.world, head); });
}

bool zoraViewShot(const Scene& scene, const Actor& actor, const RigAnimation* pose, unsigned width, unsigned height,
                  float turn, PortraitShot& shot) {
    return headShot(scene, actor, pose, shot,
                    [&](const Vec& head) { return zoraViewCamera(head, width, height, turn); });
}

// Needs no head joint, so a rig without one can still be posed. The shot's camera and lighting are
// not touched.
bool posedForPicture(const Scene& scene, const Actor& actor, const RigAnimation* pose, PortraitShot& shot) {
    clearPoses(shot);
    if (!actor.rig) return false;
    std::vector<Transform> posed;
    poseRig(*actor.rig, pose, 0, posed);
    return poseInstances(scene, actor, pose, posed, shot);
}

} // namespace wrn::scene
