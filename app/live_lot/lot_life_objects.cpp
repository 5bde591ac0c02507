/*
 * Answers what the mouse asks about a spot on the lot and carries out the menu entry the player
 * picks. Hovering, object menus and ground menus all need the selected Zora, because the choices
 * are worked out for one person and one object, and they end in the same call to the simulation's
 * pie menu. A picked choice then goes one of two ways: it runs immediately, or it becomes an entry
 * in the Zora's queue. The queue panel reads that state back as rows, in the order running,
 * continued, waiting, and can cancel a row by its id.
 */
#include "app/live_lot/lot_life.h"

#include "diag/log.h"
#include "sim/core/object_type.h"
#include "sim/core/selection.h"
#include "sim/placement/ground_destination.h"
#include "sim/primitives/interactions/interaction_lines.h"
#include "sim/primitives/interactions/interaction_queue.h"

#include <fmt/format.h>

#include <limits>
#include <optional>

// What the panels and the player's clicks ask of objects, and the commands they give the selected Zora. Nothing
// here throws for a missing object or Zora: the mouse and the panels ask about whatever they last saw.
namespace app {
namespace {

using wrn::sim::PieChoice;
using wrn::sim::QueuedInteraction;
using wrn::sim::SimObject;
using wrn::sim::World;

constexpr std::size_t kLeadData = 19;       // object data: the lead tile of a multi-tile group
constexpr std::size_t kIconSwitchWord = 55; // definition word: not 0 keeps the object's own icon out of the queue
// This is -1.0 in the 16.16 coordinates that kFixedOne divides. A tile with either coordinate at
// this value has no place to be drawn, so partAt passes over it.
constexpr std::int32_t kOffLot = -65536;
constexpr double kFixedOne = 65536.0;

void step(std::string_view line) { wrn::diag::write(wrn::diag::Level::step, line); }

// The range is checked before the cast because the cast keeps only 16 bits: 65537 would become 1
// and find an unrelated object.
std::optional<std::int16_t> simulationId(std::uint32_t id) {
    if (id == 0 || id > 0x7FFF) return std::nullopt;
    return static_cast<std::int16_t>(id);
}

// 0 and all bits set both mean "no GUID": the picture then comes from the picture object.
bool noGuid(std::uint32_t guid) { return guid == 0 || guid == 0xFFFFFFFF; }

// Joins bytes 4 to 7, lowest first, so 78 56 34 12 in hex gives 0x12345678. The last byte is
// widened to unsigned before its shift, since a byte of 0x80 or more would otherwise reach the
// sign bit of an int.
std::uint32_t iconValueOf(const QueuedInteraction& entry) {
    const auto& bytes = entry.iconData;
    return bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<std::uint32_t>(bytes[7]) << 24;
}

std::vector<PieChoice> offered(wrn::sim::LotSimulation& simulation, SimObject& zora, SimObject& object,
                               const wrn::sim::PieMenuOptions& options) {
    return wrn::sim::pieMenu(simulation.vm(), simulation.code(), zora, object, options).choices;
}

// Marks the object's group for its shift-click choices, which only testing cheats turn into debug choices.
std::vector<PieChoice> shiftMenu(wrn::sim::LotSimulation& simulation, SimObject& zora, SimObject& object, bool shift,
                                 bool firstOnly) {
    World& world = simulation.world();
    // Marking comes before the options are filled in, because shiftClickShown is read from the
    // same object two lines further on.
    world.markShiftClick(object, shift);
    wrn::sim::PieMenuOptions options;
    options.debug = object.shiftClickShown && world.testingCheats != 0;
    options.firstOnly = firstOnly;
    return offered(simulation, zora, object, options);
}

// What stands for a queue row: the picture object and the GUID, icon and name the interaction was given.
struct RowPicture {
    std::int16_t object = 0;
    std::uint32_t guid = 0;
    std::uint32_t icon = 0;
    const std::string& name;
};

// The name in the result refers to the entry's own string, so the result must not outlive the
// entry; addRow copies the text into the row. A missing GUID becomes 0, which sends addRow to
// takePicture.
RowPicture pictureOf(const QueuedInteraction& entry) {
    return {wrn::sim::iconObjectOf(entry).value_or(0), wrn::sim::iconPictureGuid(entry).value_or(0), iconValueOf(entry),
            entry.name};
}

// The picture object's own picture: a person's portrait, else the GUID (and perhaps the icon) of its group's lead.
void takePicture(const World& world, std::int16_t pictureObject, LotLife::QueuedAction& row) {
    const SimObject* picture = world.find(pictureObject);
    if (!picture) return;
    if (wrn::sim::isPerson(*picture)) {
        // A person's row keeps the GUID 0 that addRow has just set, and is told apart by its
        // neighbor id instead.
        row.neighbor = world.neighborIdOf(*picture);
        return;
    }
    // When the lead can't be found, the tile itself supplies the GUID and icon.
    const SimObject* lead = world.find(picture->objectData[kLeadData]);
    const SimObject& shown = lead ? *lead : *picture;
    row.guid = wrn::sim::guidOf(shown);
    // An icon the interaction was given wins over the object's own.
    if (row.icon == 0 && wrn::sim::definitionWord(shown.definition, kIconSwitchWord) == 0)
        row.icon = shown.actionIcon.value;
}

void addRow(wrn::sim::LotSimulation& simulation, const QueuedInteraction& entry, bool active, const RowPicture& picture,
            std::vector<LotLife::QueuedAction>& rows) {
    const World& world = simulation.world();
    // The test gets the GUID as it was given, before addRow turns all bits set into 0.
    if (!wrn::sim::queueShows(world, picture.object, picture.guid)) return;
    LotLife::QueuedAction row{.id = entry.id,
                              .active = active,
                              .cancelled = entry.cancelled,
                              .queueMark = entry.sub,
                              .guid = picture.guid,
                              .icon = picture.icon,
                              .name = picture.name};
    // An entry without a name takes the one its target gives that interaction index. If the target
    // is gone as well, the row stays with an empty name.
    if (row.name.empty())
        if (const SimObject* target = world.find(entry.target))
            row.name = wrn::sim::interactionName(simulation.code(), *target, entry.index);
    if (noGuid(picture.guid)) {
        row.guid = 0;
        takePicture(world, picture.object, row);
    }
    rows.push_back(std::move(row));
}

} // namespace

// An id outside 1 to 32767 and an id the world doesn't know both give nullptr, so callers need a
// single test.
SimObject* LotLife::lotObject(std::uint32_t id) const {
    const std::optional<std::int16_t> key = simulationId(id);
    return key ? simulation->world().find(*key) : nullptr;
}

bool LotLife::isZora(std::uint32_t id) const {
    const SimObject* object = lotObject(id);
    return object && wrn::sim::isPerson(*object);
}

std::int16_t LotLife::neighborId(std::int16_t id) const {
    const SimObject* object = simulation->world().find(id);
    return object ? simulation->world().neighborIdOf(*object) : std::int16_t{0};
}

// Only whether the menu is empty matters here, so it asks for the first choice alone, where
// pieMenu asks for the whole list.
bool LotLife::hoverable(std::uint32_t id, bool shift) {
    SimObject* object = lotObject(id);
    if (!object) return false;
    SimObject* zora = simulation->world().find(selected());
    if (!zora) {
        // Without a selected Zora nothing can be offered, but the object's shift-click mark is
        // still brought up to date.
        simulation->world().markShiftClick(*object, shift);
        return false;
    }
    return !shiftMenu(*simulation, *zora, *object, shift, true).empty();
}

std::vector<PieChoice> LotLife::pieMenu(std::uint32_t id, bool shift) {
    SimObject* object = lotObject(id);
    if (!object) return {};
    SimObject* zora = simulation->world().find(selected());
    if (!zora) {
        simulation->world().markShiftClick(*object, shift);
        return {};
    }
    return shiftMenu(*simulation, *zora, *object, shift, false);
}

// Finds which tile of a multi-tile group is drawn nearest the clicked point. The id comes back
// unchanged for a single-tile or unknown object, for a scene without heights, and when no tile of
// the group has a place on the lot.
std::uint32_t LotLife::partAt(std::uint32_t id, const std::array<float, 3>& point,
                              const wrn::scene::Scene& scene) const {
    const SimObject* clicked = lotObject(id);
    if (!clicked || !wrn::sim::isMultiTile(clicked->definition) || !scene.heightAt) return id;
    const std::int16_t lead = clicked->objectData[kLeadData];
    std::uint32_t nearest = id;
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (const auto& [tileId, tile] : simulation->world().objects) {
        // Tiles of one group share the same lead id. The multi-tile test keeps out other objects
        // whose data word happens to hold that number.
        if (tile->removed || tile->objectData[kLeadData] != lead || !wrn::sim::isMultiTile(tile->definition)) continue;
        if (tile->x == kOffLot || tile->y == kOffLot) continue;
        // Drawn as the objects are: the simulation's first coordinate along the lot's first axis.
        const auto x = static_cast<float>(tile->x / kFixedOne);
        const auto y = static_cast<float>(tile->y / kFixedOne);
        // The height is looked up with the lot's own coordinates, so this must come before
        // lotTransform moves the point to where it is compared with the click.
        std::array<float, 3> drawn{x, y, scene.heightAt(tile->level, x, y)};
        lotTransform.apply(drawn.data(), true);
        float distance = 0;
        for (std::size_t axis = 0; axis < 3; ++axis)
            distance += (drawn[axis] - point[axis]) * (drawn[axis] - point[axis]);
        // Squared distances order the same way as real ones, so no root is taken. On a tie the
        // tile met first stays.
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = static_cast<std::uint32_t>(tileId);
        }
    }
    return nearest;
}

LotLife::GroundMenu LotLife::groundPieMenu(const std::array<float, 3>& point, int level) {
    World& world = simulation->world();
    SimObject* zora = world.find(selected());
    if (!zora) return {};
    const auto [x, y] = routePoint(point);
    SimObject* destination = wrn::sim::groundDestination(simulation->vm(), world, zora, {x, y, level});
    if (!destination) return {};
    step(fmt::format("ground clicked at {:.2f} {:.2f} level {}: destination {}", destination->x / kFixedOne,
                     destination->y / kFixedOne, destination->level, destination->id));
    // The destination's id goes back with the choices because choose needs an object to run them
    // on.
    return {destination->id, offered(*simulation, *zora, *destination, {})};
}

// Looks up the object and the Zora again instead of relying on the menu, and does nothing if
// either is gone.
void LotLife::choose(std::uint32_t id, const PieChoice& choice) {
    SimObject* object = lotObject(id);
    World& world = simulation->world();
    SimObject* zora = world.find(selected());
    if (!object || !zora) return;
    wrn::sim::IndexCodeSource& code = simulation->code();
    if (wrn::sim::runsAtOnce(code, *object, choice)) {
        step(fmt::format("Zora {} does \"{}\" on {} {} at once", zora->id, choice.name, object->definition.name,
                         object->id));
        const wrn::sim::RunResult run = wrn::sim::runAtOnce(simulation->vm(), code, world, *zora, *object, choice);
        // Outcomes are compared by their order, so error and the values above it count as a stop.
        // The caller isn't told; the warning in the log is the only trace.
        if (run.outcome >= wrn::sim::Outcome::error)
            wrn::diag::write(wrn::diag::Level::warning,
                             fmt::format("simulation: \"{}\" stopped: {} {}", choice.name, run.message, run.detail));
        return;
    }
    // No entry means the choice can't be queued, and the Zora's queue stays as it was.
    std::optional<QueuedInteraction> entry = wrn::sim::queuedChoice(code, world, *object, choice);
    if (!entry) return;
    step(fmt::format("Zora {} is told to \"{}\" on {} {}", zora->id, choice.name, object->definition.name, object->id));
    wrn::sim::queueInteraction(*zora, std::move(*entry));
}

std::vector<LotLife::QueuedAction> LotLife::queue(std::int16_t zoraId) const {
    const SimObject* zora = simulation->world().find(zoraId);
    if (!zora) return {};
    std::vector<QueuedAction> rows;
    // The running row takes its picture and name from the Zora's own action icon and text, while
    // the other rows take theirs from the entry. It is active unless it is marked sub; in that
    // case a continued entry marked sub is the active row.
    if (const QueuedInteraction* running = zora->running.get()) {
        const SimObject::ActionIcon& icon = zora->actionIcon;
        addRow(*simulation, *running, !running->sub, {icon.object, icon.guid, icon.value, zora->actionText}, rows);
    }
    if (const QueuedInteraction* next = zora->continued.get())
        addRow(*simulation, *next, next->sub, pictureOf(*next), rows);
    for (const QueuedInteraction& entry : zora->queue)
        addRow(*simulation, entry, false, pictureOf(entry), rows);
    return rows;
}

// The log line is written only once the simulation has accepted the cancel; a missing Zora or a
// refused id gives false.
bool LotLife::cancelInteraction(std::int16_t zoraId, std::uint32_t interactionId) {
    SimObject* zora = simulation->world().find(zoraId);
    if (!zora || !wrn::sim::cancelInteraction(simulation->world(), *zora, interactionId)) return false;
    step(fmt::format("Zora {} is told to stop interaction {}", zoraId, interactionId));
    return true;
}

} // namespace app
