/*
 * Keeps the use counts, rooms, changed footprints, walk lines and standing heights of objects up
 * to date or answers questions about them. Script frames raise and lower the use count of the
 * object they interact with, and a room found for one object is handed down to what it holds in
 * its slots. Queries about multi-tile objects scan the world's object table for parts that share a
 * group value.
 */
#include "sim/core/world.h"

#include <cmath>
#include <set>

namespace wrn::sim {
namespace {

using namespace object_data;

constexpr std::size_t kSpeciesData = 186; // of person data: 0 a person, 1 to 3 pets
constexpr int kContentDepth = 16;         // a chain of containers deeper than this, or a loop, ends there
constexpr std::uint32_t kStageKind = 4;
constexpr float kStageLift = 0.75f;
constexpr double kFarthestPoint = 1000000.0;

void addUse(SimObject& object, int change) {
    // Counting in unsigned 16 bits makes the count wrap: 32767 plus 1 is stored as -32768, and
    // taking 1 away gives 32767 again.
    auto count = static_cast<std::uint16_t>(object.objectData[kUseCount]);
    object.objectData[kUseCount] = static_cast<std::int16_t>(static_cast<std::uint16_t>(count + change));
}

// Each content is reached once: slot lists that hold one object twice, or hold each other, would otherwise make the
// walk grow with every level.
void takeContainersRoom(World& world, const SimObject& container, int depth, std::set<std::int16_t>& reached) {
    if (depth >= kContentDepth) return;
    for (std::int16_t id : container.slotContents) {
        // The set starts with the outermost container's own id, so a loop back to it stops here
        // too.
        if (id < 1 || !reached.insert(id).second) continue;
        SimObject* content = world.find(id);
        if (!content) continue;
        content->x = container.x;
        content->y = container.y;
        content->objectData[kRoom] = container.objectData[kRoom];
        takeContainersRoom(world, *content, depth + 1, reached);
    }
}

} // namespace

void World::countUse(const Frame& frame) {
    if (SimObject* object = findIncludingRemoved(frame.interactionObject)) addUse(*object, 1);
}

// Undoes countUse for a frame that holds its interaction. The lookup includes removed objects, so
// a count can still be given back after the object was taken out.
void World::releaseUse(const Frame& frame) {
    if (!frame.holdsInteraction) return;
    if (SimObject* object = findIncludingRemoved(frame.interactionObject)) addUse(*object, -1);
}

void World::releaseUses(const std::vector<Frame>& frames) {
    for (const Frame& frame : frames)
        releaseUse(frame);
}

void World::updateRoom(SimObject& object) {
    // Positions are fixed point with 65536 to a tile, so 163840 means 2.5. roomAt takes y before
    // x, and a level one lower than the object's.
    std::uint32_t room = roomMap.roomAt(object.level - 1, static_cast<float>(object.y) / 65536.0f,
                                        static_cast<float>(object.x) / 65536.0f);
    // Where the map knows no room the object keeps its former one, and its contents still receive
    // that.
    if (room != RoomMap::kNoRoom) object.objectData[kRoom] = static_cast<std::int16_t>(room);
    updateContentsRoom(object, 0);
}

void World::updateContentsRoom(const SimObject& container, int depth) {
    // Most objects hold nothing: they pay for no set.
    if (container.slotContents.empty()) return;
    std::set<std::int16_t> reached{container.id};
    takeContainersRoom(*this, container, depth, reached);
}

void World::markFootprintChanged(std::int16_t id) {
    // The id is noted even if no such object is found. For a multi-tile object the lead, whose id
    // is the group value, and the other live parts follow.
    changedIds.insert(id);
    const SimObject* object = find(id);
    if (!object || !isMultiTile(*object) || object->objectData[kGroup] <= 0) return;
    std::int16_t group = object->objectData[kGroup];
    if (find(group)) changedIds.insert(group);
    for (const auto& [otherId, other] : objects)
        if (!other->removed && isMultiTile(*other) && other->objectData[kGroup] == group) changedIds.insert(otherId);
}

std::int16_t World::interactionPart(const SimObject& object) const {
    auto interactionGroup = [](const SimObject& of) {
        return static_cast<std::int16_t>(definitionWord(of.definition, kInteractionGroupWord));
    };
    // A positive number names the part that should take the interaction by its negative: a part
    // with 3 leads to the live part of the same group with -3. Without a match the object stands
    // for itself.
    std::int16_t own = interactionGroup(object);
    if (own <= 0 || !isMultiTile(object)) return object.id;
    for (const auto& [id, other] : objects) {
        if (other->removed || !isMultiTile(*other)) continue;
        if (other->objectData[kGroup] == object.objectData[kGroup] && interactionGroup(*other) == -own) return id;
    }
    return object.id;
}

const std::array<std::string, 3>* World::walkLinesOf(const SimObject& object) const {
    // The set added last wins. The pointer leads into the object's or the world's own storage, so
    // it must not be kept across a change there.
    if (!object.walkSets.empty()) return &object.walkSets.back().first;
    if (object.personData && sharedWalkSet) {
        std::int16_t species = (*object.personData)[kSpeciesData];
        if (species >= 1 && species <= 3) return &*sharedWalkSet;
    }
    return nullptr;
}

float World::standingLift(int level, double x, double y) const {
    // Written so that NaNs fail the range test.
    bool inRange = x >= 0.0 && x <= kFarthestPoint && y >= 0.0 && y <= kFarthestPoint;
    if (!inRange || !floorKindAt) return 0.0f;
    double tileX = std::floor(x);
    double tileY = std::floor(y);
    // The range test above also keeps the casts to int defined. An empty answer compares unequal
    // to the stage kind and so gives no lift.
    std::optional<std::uint32_t> kind =
        floorKindAt(level, static_cast<int>(tileX), static_cast<int>(tileY), pointQuarter(x - tileX, y - tileY));
    return kind == kStageKind ? kStageLift : 0.0f;
}

int World::pointQuarter(double fx, double fy) {
    // The tile's two diagonals cut it into quarters: (0.2, 0.5) lies in 0, (0.5, 0.9) in 1, (0.9,
    // 0.5) in 2 and (0.5, 0.2) in 3. The exact center falls in 1.
    if (fx <= fy) return fx + fy < 1.0 ? 0 : 1;
    return fx + fy < 1.0 ? 3 : 2;
}

} // namespace wrn::sim
