#pragma once

#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "scene/posing/scene_pose.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace wrn::scene {

// Where the simulation's named points lie in the scene as posed this frame, and what a segment between two of
// them crosses. Reads the scene and the pose and never changes either; the scene must outlive it and keep its
// meshes' positions, since primitive boxes are made once and kept.
class SceneRays {
public:
    struct Box {
        std::array<float, 3> min{};
        std::array<float, 3> max{};
    };
    // A point named through a placed object or a Zora actor.
    struct Point {
        std::int32_t objectId = 0;
        std::int32_t kind = 0;   // 0 aim point, 3 a (container) slot, 1 a Zora's type-4 slot (exact lookups only)
        std::uint64_t index = 0; // the slot for kinds 1 and 3
        std::optional<Transform> offset{}; // placed objects only: a place relative to the object, over `kind`
    };
    struct Hit {
        std::uint8_t kind = 0; // 0 object, 1 floor or water, 2 wall
        std::int32_t id = 0;   // the object's id; 0 for floors and walls
        float t = 0;           // 0 at the segment's start, 1 at its end
    };
    struct Traced {
        std::vector<Hit> hits{}; // by t, discovery order among equals
        bool missingSlot = false;
        bool missingObject = false;
    };

    explicit SceneRays(const Scene& scene) : scene_(&scene) {}

    const Box& primitiveBox(std::size_t mesh, std::size_t primitive);
    // Sets (never clears) the flag of the reason when there is no place.
    std::optional<Transform> locate(const Point& point, const ScenePose& pose, bool& missingSlot, bool& missingObject,
                                    bool exact) const;
    // Without `to` the segment runs 128 units along the start's y axis. An empty filter lets every instance
    // through; otherwise instance i counts only when filter[i] is there and not 0.
    Traced trace(const Point& from, const std::optional<Point>& to, const ScenePose& pose,
                 const std::vector<std::uint8_t>& filter);

private:
    std::optional<Transform> locateObject(const PlacedObject& object, const Point& point, const ScenePose& pose,
                                          bool& missingSlot, bool exact) const;
    std::optional<Transform> locateActor(std::size_t actorIndex, const Point& point, const ScenePose& pose,
                                         bool& missingSlot, bool exact) const;
    Transform aimPoint(const Transform& place, int mesh) const;
    void traceInstance(std::size_t i, std::uint8_t kind, std::int32_t id, const std::array<double, 3>& start,
                       const std::array<double, 3>& end, const ScenePose& pose, std::vector<Hit>& hits);

    const Scene* scene_;
    std::vector<std::vector<std::optional<Box>>> boxes_{}; // per mesh, per primitive, in mesh space
    std::vector<float> posed_{};                           // skinned positions, reused for a whole trace
};

} // namespace wrn::scene
