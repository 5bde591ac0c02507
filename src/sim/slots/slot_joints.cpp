/*
 * Turns the joint number a slot stores into names, and the names into places on an object's model.
 * The comma-separated text comes from a text list, is cut into clean names, and each name is then
 * looked up through modelJoint. For a held object that lookup ends in containedModelJoint, which
 * carries the container's joint into the held object's own frame. slotAnchorName stops earlier and
 * only hashes the first name.
 */
#include "sim/slots/slot_joints.h"

#include "formats/hash.h"
#include "sim/slots/slot_target.h"

#include <algorithm>
#include <cmath>

namespace wrn::sim {
namespace {

using namespace object_data;

constexpr std::uint16_t kJointNames = 144;
constexpr std::uint32_t kPersonJointsGuid = 0x7FD96B54;
constexpr float kPi = 3.1415927f;

std::int32_t jointIndex(const slot::Entry& entry) { return static_cast<std::int32_t>(entry.bone); }

// The frame angle of a facing, as routing slot targets turn by it.
float frameAngle(int facing) { return static_cast<float>(2 - (facing & 7)) * kPi / 4.0f; }

// (x, y) turned by an angle.
std::pair<float, float> turnedBy(float x, float y, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {x * c - y * s, x * s + y * c};
}

float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / 65536.0f; }

} // namespace

std::vector<std::string> slotJointNames(std::string_view text) {
    std::vector<std::string> names;
    slotJointNames(text, names);
    return names;
}

void slotJointNames(std::string_view text, std::vector<std::string>& names) {
    // One piece more than there are commas, so "a,b," gives three names and there is always a
    // first one. Resizing without clearing lets the strings already there be reused.
    names.resize(static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1);
    std::size_t from = 0;
    for (std::string& name : names) {
        const std::size_t to = std::min(text.find(',', from), text.size());
        // Sized for the whole piece and cut to what is kept: one store a character instead of an append.
        name.resize(to - from);
        char* kept = name.data();
        for (char c : text.substr(from, to - from)) {
            // Characters are only dropped or replaced one for one, so the write position never
            // passes the end of the resized name.
            if (c != ' ') *kept++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        name.resize(static_cast<std::size_t>(kept - name.data()));
        // After the last piece this is text.size() + 1, which substr would reject, but the count
        // of names ends the loop first.
        from = to + 1;
    }
}

std::optional<std::string> slotJointText(CodeSource& code, const ObjectType* type, std::int32_t index) {
    if (index < 0) return std::nullopt;
    const auto at = static_cast<std::size_t>(index);
    if (!type) return code.string(kGlobalGroup, kJointNames, at);
    std::uint32_t group = type->group;
    if (isPerson(type->definition) && !code.string(group, kJointNames, 0)) {
        // If the shared type is not found, the group stays the person's own and the text is looked
        // up there.
        if (const ObjectType* shared = code.objectType(kPersonJointsGuid)) group = shared->group;
    }
    return code.string(group, kJointNames, at);
}

std::uint32_t slotAnchorName(CodeSource& code, const ObjectType& type, short slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= type.containerSlots.size()) return 0;
    const std::optional<std::string> text =
        slotJointText(code, &type, jointIndex(type.containerSlots[static_cast<std::size_t>(slot)]));
    if (!text) return 0;
    const std::string first = slotJointNames(*text).front();
    return first.empty() ? 0 : hash::crc32(first);
}

std::optional<ModelBone> containedModelJoint(const World& world, const SimObject& object, const std::string& name) {
    const SimObject* container = world.find(object.objectData[kContainer]);
    if (!container) return std::nullopt;
    std::optional<ModelBone> joint = world.modelJoint(container->id, name);
    if (!joint) return std::nullopt;
    // Joints lie in lot axes (x along the second coordinate); a facing turns them about the object's place.
    const float containerAngle = frameAngle(container->objectData[kDirection]);
    const float ownAngle = frameAngle(object.objectData[kDirection]);
    // Facing 2 gives angle 0 and facing 0 a quarter turn, so a joint at (1, 0) in a container
    // facing 0 moves to about (0, 1), one tile along the lot's x.
    auto [x, y] = turnedBy(joint->x, joint->y, containerAngle);
    x += tiles(container->y) - tiles(object.y);
    y += tiles(container->x) - tiles(object.x);
    std::tie(joint->x, joint->y) = turnedBy(x, y, -ownAngle);
    joint->heading += containerAngle - ownAngle;
    return joint;
}

std::vector<std::optional<ModelBone>> slotJoints(const World& world, CodeSource& code, const SimObject& object,
                                                 const slot::Entry& entry, std::uint32_t group) {
    std::vector<std::optional<ModelBone>> joints;
    if (!isBoneSlot(entry) || jointIndex(entry) < 0) return joints;
    const std::optional<std::string> text =
        code.string(group, kJointNames, static_cast<std::size_t>(jointIndex(entry)));
    if (!text) return joints;
    // A name without a joint still adds an empty entry, so positions here match positions in the
    // name list.
    for (const std::string& name : slotJointNames(*text))
        joints.push_back(modelJoint(world, object, name));
    return joints;
}

} // namespace wrn::sim
