/*
 * Writes an info line when a Zora starts an interaction other than its last logged one, naming the
 * target and who chose it. The log method drops repeats first, then applies the line limit, and
 * only then looks up names, so a dropped start costs little.
 */
#include "sim/core/interaction_start_log.h"

#include "diag/log.h"
#include "sim/core/person_data.h"
#include "sim/core/queued_interaction.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_lines.h"

#include <fmt/format.h>

#include <string>

namespace wrn::sim {
namespace {

constexpr std::uint8_t kPlayerOrigin = 1;
// Where autonomy records its last pick on the Zora: the interaction in object data, the object in person data.
constexpr std::size_t kChosenInteractionData = 20;
constexpr std::size_t kChosenObjectData = 53;

} // namespace

const char* interactionSource(const SimObject& zora, const QueuedInteraction& interaction) {
    if (interaction.origin == kPlayerOrigin) return "player";
    // personData is tested first because the last comparison reads from it. Both the interaction
    // and the object must match, or a script start would pass for autonomy.
    const bool autonomyPick =
        zora.personData && static_cast<std::uint16_t>(zora.objectData[kChosenInteractionData]) == interaction.index &&
        personDataValue(zora, kChosenObjectData) == interaction.target;
    return autonomyPick ? "autonomy" : "script";
}

void InteractionStartLog::log(const World& world, CodeSource& code, const SimObject& zora,
                              const QueuedInteraction& interaction, std::int64_t tick) {
    if (closed_) return;
    const std::pair<std::int16_t, std::uint16_t> started{interaction.target, interaction.index};
    auto last = last_.find(zora.id);
    // Only immediate repeats are dropped: A, A, B, A writes three lines.
    if (last != last_.end() && last->second == started) return;
    if (logged_ >= kMostLogged) {
        diag::write(diag::Level::info, "simulation: no more interaction starts are logged for this lot");
        closed_ = true;
        return;
    }
    last_[zora.id] = started;
    ++logged_;

    // The question marks stay when the target is not found in the world.
    std::string name = "?";
    std::string targetName = "?";
    if (const SimObject* target = world.find(interaction.target)) {
        name = interactionName(code, *target, interaction.index);
        // The inner quotes pair with those in the format string: a start named Wave on an entry
        // named Greet reads "Wave" offered by "Greet".
        if (!interaction.name.empty() && interaction.name != name) name = interaction.name + "\" offered by \"" + name;
        targetName = target->definition.name;
    }
    diag::write(diag::Level::info,
                fmt::format("simulation: Zora {} starts \"{}\" on {} {} ({}, tick {})", zora.id, name, targetName,
                            interaction.target, interactionSource(zora, interaction), tick));
}

} // namespace wrn::sim
