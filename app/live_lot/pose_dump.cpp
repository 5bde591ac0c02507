/*
 * Runs the live lot in fixed frames and prints, at regular steps, what the simulation says about
 * positions next to what the scene draws. writePoseNumbers drives the run: it points the live lot
 * at a pose it will own, advances frame by frame while gathering moved instances, and has
 * writeRecord pose the actors and print the three sections. The small helpers settle rounding and
 * signs so that equal states give equal text.
 */
#include "app/live_lot/pose_dump.h"

#include "sim/core/object_type.h"
#include "sim/walking/headings.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

namespace app {

namespace pose_dump_detail {

namespace {

// These two belong together: 10 frames of 100 ms make one simulated second per record. Changing
// one alone alters the spacing of the records and makes their time labels wrong.
constexpr double kFrameMs = 100;
constexpr std::int64_t kFramesPerRecord = 10;
constexpr double kDegreesPerRadian = 57.29578;

// Rounded to thousandths from the float's exact value, so a stored 0.0005 gives 0.001 as written.
double thousandths(float value) {
    const double rounded = std::round(static_cast<double>(value) * 1000) / 1000;
    // A small negative such as -0.0002 rounds to -0.0, which would print as "-0.000"; it compares
    // equal to 0 and is replaced by plain 0.0.
    return rounded == 0 ? 0.0 : rounded;
}

// Halves away from zero, the way std::round rounds.
long roundedDegrees(double degrees) { return static_cast<long>(std::round(degrees)); }

// The dash fills the name's place when a clip has no animation at either level, so the line keeps
// its number of fields.
std::string clipName(const wrn::scene::Actor::Clip& clip) {
    if (!clip.animation || !clip.animation->animation) return "-";
    return clip.animation->animation->name;
}

void writeClips(std::ostream& out, const wrn::scene::Actor& actor) {
    for (const wrn::scene::Actor::Clip& clip : actor.clips)
        out << fmt::format("  clip {} start {:.3f} end {:.3f} layer {} weight {:.3f}{}\n", clipName(clip), clip.start,
                           clip.end, clip.priority, clip.weight, clip.loops ? " repeats" : "");
}

void writeBones(std::ostream& out, const wrn::scene::Actor& actor, const wrn::scene::ScenePose::Joints& joints) {
    if (!actor.rig) return;
    const std::vector<wrn::scene::Rig::Node>& nodes = actor.rig->nodes;
    // Stops at the shorter of the two lists, as joints and rig nodes are matched by index alone.
    for (std::size_t i = 0; i < joints.size() && i < nodes.size(); ++i) {
        if (nodes[i].name.empty()) continue;
        // Joints are relative to the actor, so its world placement goes on the left to give scene
        // positions.
        out << fmt::format("  bone {}{}\n", nodes[i].name, at(actor.world * joints[i]));
    }
}

// An index past the scene's instances gives 0, the same as an untagged one; writeObjects leaves
// out the joints of both.
std::uint32_t tagOf(const wrn::scene::Scene& scene, std::uint64_t instance) {
    return instance < scene.instances.size() ? scene.instances[instance].objectId : 0;
}

} // namespace

std::string at(const wrn::scene::Transform& transform) {
    // Three rows of four values, with the translation at the end of each row.
    const std::array<float, 12>& m = transform.m;
    return fmt::format(" {:.3f} {:.3f} {:.3f}", thousandths(m[3]), thousandths(m[7]), thousandths(m[11]));
}

long wholeDegrees(float radians) { return roundedDegrees(static_cast<double>(radians) * kDegreesPerRadian); }

long drawnFacing(const wrn::scene::Transform& world) {
    // Takes the angle of the first column: with m[0] at 0 and m[4] at 1 it is 90 degrees.
    const long degrees = wholeDegrees(std::atan2(world.m[4], world.m[0]));
    // An angle of -179.6 also rounds to -180 and so prints as 180.
    return degrees == -180 ? 180 : degrees;
}

long scriptFacing(const wrn::sim::SimObject& zora) {
    if (zora.heading) return wholeDegrees(*zora.heading);
    // The mask keeps the direction within 0 to 7, so 10 is read as 2.
    return wholeDegrees(wrn::sim::compassHeading(zora.objectData[wrn::sim::object_data::kDirection] & 7));
}

void writeScriptZora(std::ostream& out, const wrn::sim::World& world) {
    for (const auto& [id, object] : world.objects) {
        if (!object || object->removed || !wrn::sim::isPerson(*object)) continue;
        const std::string animation = object->animation ? object->animation->name : std::string("-");
        // Positions are fixed point with 16 fraction bits: 98304 prints as 1.500.
        out << fmt::format("script zora {} at {:.3f} {:.3f} level {} facing {} {}\n", id, object->x / 65536.0,
                           object->y / 65536.0, object->level, scriptFacing(*object), animation);
    }
}

void writeDrawnZora(std::ostream& out, const wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose) {
    for (const auto& [index, joints] : pose.actorJoints) {
        // Skips a posed index that the scene has no actor for, which would otherwise read past the
        // list.
        if (index >= scene.actors.size()) continue;
        const wrn::scene::Actor& actor = scene.actors[index];
        out << fmt::format("zora {} at{} facing {}\n", actor.id, at(actor.world), drawnFacing(actor.world));
        writeClips(out, actor);
        writeBones(out, actor, joints);
    }
}

void writeObjects(std::ostream& out, const wrn::scene::Scene& scene, const Placements& placements,
                  const wrn::scene::ScenePose& pose) {
    // Works on a copy, so the pose's places override the gathered ones for this record only and an
    // instance in both is printed once.
    Placements merged = placements;
    for (const auto& [instance, place] : pose.places)
        merged[instance] = place;
    // Points into the pose's skins, so the pose must not change while this map is in use. A skin
    // whose instance has no place in the merged map prints nothing.
    std::map<std::uint64_t, const wrn::scene::ScenePose::Joints*> joints;
    for (const auto& [instance, transforms] : pose.skins)
        if (tagOf(scene, instance) != 0) joints[instance] = &transforms;
    for (const auto& [instance, place] : merged) {
        out << fmt::format("object {} instance {} at{}\n", tagOf(scene, instance), instance, at(place));
        const auto posed = joints.find(instance);
        if (posed == joints.end()) continue;
        for (std::size_t j = 0; j < posed->second->size(); ++j)
            out << fmt::format("  joint {}{}\n", j, at((*posed->second)[j]));
    }
}

} // namespace pose_dump_detail

namespace {

using pose_dump_detail::kFrameMs;
using pose_dump_detail::kFramesPerRecord;

void writeRecord(std::ostream& out, LotLife& life, const wrn::scene::Scene& scene, wrn::scene::ScenePose& pose,
                 const pose_dump_detail::Placements& placements, std::int64_t step) {
    // The actors are posed at the drawn time, which includes aheadMs, while the script lines show
    // the world as it stands. poseActors takes seconds, hence the division.
    const double drawnMs = life.simulation->world().simulationTime + life.aheadMs;
    wrn::scene::poseActors(scene, drawnMs / 1000, pose);
    // Counts from the start of the dump, not from the world's clock: step 30 gives "time 3.0".
    out << fmt::format("time {:.1f}\n", static_cast<double>(step) / kFramesPerRecord);
    pose_dump_detail::writeScriptZora(out, life.simulation->world());
    pose_dump_detail::writeDrawnZora(out, scene, pose);
    pose_dump_detail::writeObjects(out, scene, placements, pose);
}

} // namespace

bool writePoseNumbers(LotLife& life, wrn::scene::Scene& scene, double seconds, const std::filesystem::path& file) {
    // Opened before the live lot is touched, so a failure here changes nothing. Binary mode keeps
    // line ends the same on each platform.
    std::ofstream out(file, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out.is_open()) return false;
    // The live lot keeps the pose it is pointed at, so its rays stay sound after the dump.
    auto pose = std::make_unique<wrn::scene::ScenePose>();
    life.dumpShown.clear();
    life.traceIn(scene, *pose, life.dumpShown);
    // Moving the pointer leaves the pose at the same address, so what traceIn was given stays
    // valid. The previous dump's pose is freed only now, after the live lot has been pointed at
    // the new one.
    life.dumpPose = std::move(pose);
    life.setPaused(false);
    // Rounds to whole frames: 2.36 seconds runs 24 frames and writes records at 10 and 20. Below
    // one record's worth, such as 0.9 seconds, the file stays empty.
    const double steps = std::round(seconds * kFramesPerRecord);
    pose_dump_detail::Placements placements;
    // Counted against a double, as a number of seconds too large for the counter only ever runs long.
    for (std::int64_t step = 1; static_cast<double>(step) <= steps; ++step) {
        // Moves are gathered after each frame, not only at records, so an instance that moved in
        // frame 3 and then stood still is in the record at frame 10.
        life.update(kFrameMs, scene);
        for (const auto& [instance, place] : life.movedInstances)
            placements[instance] = place;
        if (step % kFramesPerRecord == 0) writeRecord(out, life, scene, *life.dumpPose, placements, step);
    }
    // Flushed before the check, so a failure to write buffered text shows in the result.
    out.flush();
    return out.good();
}

} // namespace app
