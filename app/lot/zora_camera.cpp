/*
 * Finds where a Zora's joint stands in the shown lot and steers the orbit camera and the shown
 * storey towards it. Centring needs a posed joint, steps the storey when the lot is live, and then
 * sets the focus or the goal. Tracking builds on centring: it gives the orbit a subject callback
 * that looks the root joint up again at each call, and the storey follows for as long as that
 * subject is set.
 */
#include "app/lot/zora_camera.h"

#include "app/game/game.h"
#include "sim/core/sim_object.h"
#include "sim/rooms/room_map.h"

namespace app {
namespace {

constexpr std::int32_t kUnknownPlace = -65536; // -1.0 in 16.16

float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / 65536.0f; }

// The room map's first axis is the object's second coordinate, as the simulation reads it.
bool indoors(const wrn::sim::SimObject& zora, const wrn::sim::RoomMap& rooms) {
    // An object's level counts from 1 and the map's from 0; zoraStoreyStep has already turned away
    // levels below 1.
    const std::uint32_t number = rooms.roomAt(zora.level - 1, tiles(zora.y), tiles(zora.x));
    if (number == 0 || number == wrn::sim::RoomMap::kNoRoom) return false;
    const wrn::sim::RoomInfo* room = rooms.room(static_cast<int>(number));
    return room && !room->outside;
}

} // namespace

std::optional<std::array<float, 3>> zoraJoint(const wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose,
                                              std::int16_t zora, std::string_view joint) {
    for (const auto& [index, joints] : pose.actorJoints) {
        if (index >= scene.actors.size()) continue;
        const wrn::scene::Actor& actor = scene.actors[index];
        if (actor.id != zora || !actor.rig) continue;
        int found = actor.rig->find(joint);
        if (found < 0) found = actor.rig->find(kZoraRootJoint);
        // The first matching actor with a rig decides: an unposed joint ends the search here
        // instead of trying another actor.
        if (found < 0 || static_cast<std::size_t>(found) >= joints.size()) return std::nullopt;
        const wrn::scene::Transform placed = actor.world * joints[static_cast<std::size_t>(found)];
        std::array<float, 3> point{};
        placed.apply(point.data(), true);
        return point;
    }
    return std::nullopt;
}

int zoraStoreyStep(const wrn::sim::SimObject& zora, const wrn::sim::RoomMap* rooms, const LotView& view) {
    if (zora.level < 1 || zora.x == kUnknownPlace || zora.y == kUnknownPlace) return 0;
    // With lowestStorey -1 and level 2 the storey is 0; seen from storey 1 that gives -1 indoors
    // and 0 outdoors.
    const std::int32_t storey = view.lowestStorey + zora.level - 1;
    if (rooms && indoors(zora, *rooms)) return storey - view.storey;
    return storey > view.storey ? storey - view.storey : 0;
}

std::optional<Orbit::Point> Game::zoraRoot(std::int16_t zora, std::string_view joint) const {
    return zoraJoint(lotScene, lotPose, zora, joint);
}

// Tracking stops, and without a goal the focus jumps to the Zora; with one the camera eases there within its
// constraint.
bool Game::centreOnZora(std::int16_t zora) {
    // Looked up before anything changes, so a Zora without a posed root leaves the storey, the
    // tracking and the focus alone.
    const std::optional<Orbit::Point> root = zoraRoot(zora, kZoraRootJoint);
    if (!root) return false;
    if (lotActions.live())
        if (const wrn::sim::SimObject* object = lotActions.zora(zora)) showZoraStorey(*object);
    stopTracking();
    if (!orbit.goal) {
        orbit.focus = *root;
        return true;
    }
    orbit.goal = *root;
    if (orbit.constraint) orbit.constraint(*orbit.goal);
    return true;
}

void Game::trackZora(std::int16_t zora) {
    // Asking for the Zora already being tracked switches tracking off.
    if (orbit.subject && trackedZora == zora) return stopTracking();
    if (!centreOnZora(zora)) return;
    // Set after centring, because centreOnZora clears the subject.
    trackedZora = zora;
    orbit.subject = [this, zora] { return zoraRoot(zora, kZoraRootJoint); };
}

// The tracked Zora's id stays for the lot screen's next question.
void Game::stopTracking() { orbit.subject = {}; }

void Game::showZoraStorey(const wrn::sim::SimObject& zora) {
    if (!lotActions.live()) return;
    if (const int step = zoraStoreyStep(zora, lotActions.rooms(), lotView); step != 0) lotView.changeLevel(step, orbit);
}

void Game::followZoraStorey() {
    if (!orbit.subject || !lotActions.live()) return;
    if (const wrn::sim::SimObject* zora = lotActions.zora(trackedZora)) showZoraStorey(*zora);
}

} // namespace app
