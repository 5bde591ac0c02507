#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace wrn::sim {

class CodeSource;
class World;
struct SimObject;

// Person data values the selection reads.
namespace selection_data {
inline constexpr std::size_t kVisitor = 32;
inline constexpr std::size_t kAge = 58;
inline constexpr std::size_t kRankDown = 91;
inline constexpr std::size_t kRankUp = 156;
inline constexpr std::size_t kFlags = 158; // bit 0 selectable, bit 1 passed over, bit 3 selectable as a visitor
inline constexpr std::size_t kSpecies = 186;
} // namespace selection_data

// Bit 1 of the selection flags; false without person data.
bool passedOver(const SimObject& zora);
// Has person data, and bit 0 of the selection flags, or bit 3 with a visitor mark that is not 0.
bool isSelectable(const SimObject& zora);

// The ids of the lot's live selectable persons, persons first, then by rank, catalog name and GUID.
std::vector<std::int16_t> selectionOrder(World& world, CodeSource& code);

// Keeps global 3 on a selectable Zora that is not passed over, handing it on in selection order; 0 when none is.
void keepSelection(World& world, CodeSource& code, std::span<std::int16_t> globals);

// Whether an interaction's name may be shown: always for an icon GUID other than 0 and 0xFFFFFFFF, else while
// its icon object lives.
bool queueShows(const World& world, std::int16_t iconObject, std::uint32_t iconGuid);

// Sets `nameShown` on the selected Zora's running, continued and queued interactions that `queueShows`.
void markShownNames(World& world, std::span<const std::int16_t> globals);

} // namespace wrn::sim
