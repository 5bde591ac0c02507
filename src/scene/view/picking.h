#pragma once

#include "scene/model/instance.h"
#include "scene/model/mesh.h"
#include "scene/model/scene.h"
#include "scene/posing/scene_pose.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace wrn::scene {

// Finds what a ray from the camera meets in one scene. Belongs to the main thread and to one scene: the owner
// calls `update` for each instance it adds or moves, and `prepare` again when the scene is replaced.
class Picker {
public:
    using Vec3 = std::array<float, 3>;

    struct Box {
        Vec3 min{};
        Vec3 max{};
        bool valid = false; // an invalid box is never hit
    };
    // Cached per skinned primitive of an instance; rebuilt when the primitive's vertex count changes.
    struct SkinBound {
        std::size_t vertexCount = 0;
        Vec3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                 std::numeric_limits<float>::max()};
        Vec3 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                 std::numeric_limits<float>::lowest()};
        std::vector<std::uint8_t> bones{}; // every bone with a positive weight, ascending
        bool valid = false;
    };
    struct Hit {
        std::size_t instance = 0;
        float distance = 0;   // the ray parameter
        std::uint32_t id = 0; // the instance's object id, or the actor's id for a posed hit
    };
    using Filter = std::function<bool(const Instance&)>; // true: the instance may be hit

    void prepare(const Scene& scene);
    void update(const Scene& scene, std::size_t i);

    // A grid hit gives way to an object with an id behind it along the ray.
    std::optional<Hit> pick(const Scene& scene, std::span<const std::uint8_t> shown, const Vec3& origin,
                            const Vec3& direction, const ScenePose* pose);
    // Never a posed hit.
    std::optional<Hit> pickAmong(const Scene& scene, std::span<const std::uint8_t> shown, const Vec3& origin,
                                 const Vec3& direction, const Filter& filter);
    std::optional<Hit> pickInstances(const Scene& scene, std::span<const std::uint8_t> shown, const Vec3& origin,
                                     const Vec3& direction, const ScenePose* pose, const Filter* filter);
    // The nearest distance below `best` at which the ray meets instance i as posed.
    std::optional<float> posedHit(const Scene& scene, const ScenePose& pose, std::size_t i, const Vec3& origin,
                                  const Vec3& direction, float best);
    const SkinBound& skinBound(std::size_t i, std::size_t primitiveIndex, const Primitive& p);

    std::vector<Box> boxes{};
    std::map<std::pair<std::size_t, std::size_t>, SkinBound> skinBounds{};

private:
    std::vector<float> posed{}; // scratch, kept so a warm pick allocates nothing
    std::vector<float> placed{};
};

// The slab test of the ray against the box within [0, tMax].
bool crossesBox(const Picker::Vec3& origin, const Picker::Vec3& direction, const Picker::Vec3& min,
                const Picker::Vec3& max, float tMax);
// Moller-Trumbore; only hits in front of the origin (t > 0).
std::optional<float> hitsTriangle(const Picker::Vec3& origin, const Picker::Vec3& direction, const Picker::Vec3& a,
                                  const Picker::Vec3& b, const Picker::Vec3& c);
// The hovered instance's glow, between 0.08 and 0.10, pulsing once a second.
float hoverAmbient(double seconds);

// The geometry an instance is picked by.
const std::vector<Primitive>& pickGeometry(const Mesh& mesh);

} // namespace wrn::scene
