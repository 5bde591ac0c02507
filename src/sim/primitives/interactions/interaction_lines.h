#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/code/ttab.h"
#include "sim/core/queued_interaction.h"

namespace wrn::sim {

class CodeSource;
class World;
struct SimObject;

// Bits of an interaction table entry's flags.
namespace interaction_flag {
inline constexpr std::uint32_t kVisitorsMay = 1u << 0;
inline constexpr std::uint32_t kRunsAtOnce = 1u << 2;
inline constexpr std::uint32_t kDebug = 1u << 7;
inline constexpr std::uint32_t kTakesSubs = 1u << 14;
inline constexpr std::uint32_t kSub = 1u << 15;
inline constexpr std::uint32_t kRefusedByGlobal35 = 1u << 17;
inline constexpr std::uint32_t kHasIcon = 1u << 22;
} // namespace interaction_flag

// An object's interaction table, with the group and id it was looked up under; no table when it has none.
struct ObjectInteractions {
    std::shared_ptr<const ttab::InteractionTable> table;
    std::uint32_t group = 0;
    std::uint16_t id = 0;
};

// Definition word 7 names the table; 0xFFFF takes the multi-tile lead's. A table missing from the private code
// group is looked up in its semi-global group, which is then the group reported.
ObjectInteractions interactionsOf(CodeSource& code, const SimObject& object);

// The shown name of an interaction: its interaction string, else its action tree's name, else "?" and the tree id.
std::string lineName(CodeSource& code, std::uint32_t tableGroup, std::uint16_t tableId,
                     const ttab::Interaction& interaction, std::uint32_t codeGroup);
// "?" and the index when the object's table lacks the interaction.
std::string interactionName(CodeSource& code, const SimObject& object, std::uint16_t index);

// The running interaction's table entry asks for sub-interactions (flag bit 14).
bool takesSubInteractions(CodeSource& code, const World& world, const SimObject& zora);

// The icon an entry with flag bit 22 shows: its 8 icon bytes, stored as the object type and model table words (the
// GUID, then the value); blank without the flag.
InteractionIcon tableIcon(const ttab::Interaction& interaction);
// Whether the actor's age and kind row is among the interaction's flags.
bool fitsAgeAndKind(const ttab::Interaction& interaction, const SimObject& actor);
// A target that offers nothing now: object data 8 bit 9, object data 87 above 0 or object data 82 bit 2.
bool targetClosed(const SimObject& target);

// The fixed rules an interaction must meet before its start check.
bool mayStartLine(const ttab::Interaction& interaction, const SimObject& actor, const SimObject& target,
                  bool global35Set, bool checkTargetBusy, bool debugMark);

} // namespace wrn::sim
