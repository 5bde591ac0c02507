#pragma once

#include "app/live_lot/binding_memo.h"
#include "scene/model/actor.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "scene/posing/scene_pose.h"
#include "sim/core/clip_records.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// What the live lot remembers of one drawn Zora between frames: enough to cross-fade from what it played, let a
// walk fade out and settle, and keep each clip where it began.
struct OwnAnimations {
    // Where a clip began, and that place in the slot the Zora sat in then.
    struct StartRecord {
        std::string name;
        double startMs = 0;
        wrn::scene::Transform place{};
        std::optional<wrn::scene::Transform> relative{};
        std::int16_t container = 0;
        std::int16_t slot = -1;
    };

    std::optional<wrn::sim::PlayingAnimation> current{};
    std::optional<wrn::sim::PlayingAnimation> previous{}; // fading out
    std::vector<StartRecord> started{};
    wrn::scene::Transform lastRelitPlace{};
    std::int32_t lastRelitLevel = -1;                   // -1 relights at the next frame
    std::optional<wrn::sim::PlayingAnimation> settle{}; // the pose to walk out of or to blend from
    bool wasWalking = false;
    double lastWalkStart = 0;
    std::optional<wrn::sim::SimObject::WalkTail> walkTail{}; // a walk still fading out
    float tailHeading = 0;
    float lastWalkHeading = 0;
    std::optional<double> settleStart{}; // the last walk end the simulation reported
    std::optional<wrn::scene::Transform> settlePlace{};
    BindingMemo bindings{}; // what the Zora's clips bound to last frame

    // Forgets the records of what no longer plays and notes where what now plays began.
    void noteStarts(const wrn::sim::SimObject& zora, const wrn::scene::Transform& place, bool walking,
                    const std::optional<wrn::scene::Transform>& slotPlace, bool onActor,
                    std::pair<std::int16_t, std::int16_t> slot);
};

// Where and which way a Zora is drawn this frame: a lot point (simulation order) and its heading.
struct ZoraFrame {
    float x = 0;
    float y = 0;
    float heading = 0;
    float drawnHeading = 0;
    float walked = 0; // along a walk drawn this frame
};

// A placed object's slot as drawn in the scene, and the slot of an object not placed in it; none when unknown.
using SlotPlaceAt = std::function<std::optional<wrn::scene::Transform>(const wrn::scene::PlacedObject& object, int slot,
                                                                       const wrn::scene::Scene& scene)>;
using PartSlotAt = std::function<std::optional<wrn::scene::Transform>(std::int16_t container, int slot)>;

// The height a Zora stands at on a level at lot point (a, b): a swimming Zora at the water's surface.
float standHeight(const wrn::scene::Actor& actor, const wrn::sim::World& world, const wrn::sim::SimObject& zora,
                  int level, float a, float b);

// Sets the actor's world placement (and the container it sits in) from where the simulation puts the Zora.
void placeZora(wrn::scene::Actor& actor, const wrn::sim::World& world, const wrn::sim::SimObject& zora,
               const ZoraFrame& frame, const wrn::scene::Scene& scene, const SlotPlaceAt& slotPlace,
               const PartSlotAt& partSlot, const wrn::scene::ScenePose* pose);

} // namespace app
