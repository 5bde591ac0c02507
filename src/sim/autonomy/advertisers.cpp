/*
 * Builds an index from table row and motive to the objects that advertise it, with the positions
 * of the interactions that do. rebuild walks the World once, gathering candidates and interaction
 * masks while it counts, then reserves the exact room and has addObject fill the cells. The
 * records hold spans into positions_ and pointers to tables that tables_ keeps alive, so they last
 * only until the next rebuild or the end of the snapshot.
 */
#include "sim/autonomy/advertisers.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "formats/code/ttab.h"
#include "sim/autonomy/advertisements.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_lines.h"

namespace wrn::sim {

namespace {

constexpr std::uint16_t kSilentKind = 7;    // definition word 9 of objects that never advertise
constexpr std::uint32_t kMostAutonomy = 99; // an interaction asking more is never chosen on its own

// Objects of kind 7, and a part that leaves its group's interactions to the part that carries them (word 8
// above 0).
bool neverAdvertises(const objd::ObjectDefinition& definition) {
    // Word 8 is read as signed: 0xFFFF counts as -1, so it doesn't silence the object.
    return definitionWord(definition, kKindWord) == kSilentKind ||
           static_cast<std::int16_t>(definitionWord(definition, kInteractionGroupWord)) > 0;
}

// Sorts a copy of the numbers in the caller's buffer, so the table keeps its order: 4, 7, 4
// becomes 4, 4, 7, and the equal neighbors give false.
bool distinctNumbers(const ttab::InteractionTable& table, std::vector<std::uint32_t>& numbers) {
    numbers.clear();
    for (const ttab::Interaction& interaction : table.interactions)
        numbers.push_back(interaction.number);
    std::sort(numbers.begin(), numbers.end());
    return std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end();
}

// One eligible interaction is enough to let the whole table in. rebuild then records its other
// advertising interactions too, debug ones and those above the limit included, so a recorded
// position doesn't mean autonomy may choose it.
bool autonomyMayChoose(const ttab::InteractionTable& table) {
    for (const ttab::Interaction& interaction : table.interactions)
        if (interaction.autonomy <= kMostAutonomy && (interaction.flags & interaction_flag::kDebug) == 0) return true;
    return false;
}

} // namespace

// Two passes: the first finds the advertising objects and their interactions' masks, so that the positions' store
// and every cell are sized once and the records can point into the store.
Advertisers Advertisers::build(World& world, CodeSource& code, std::optional<std::size_t> row) {
    Advertisers built;
    built.rebuild(world, code, row);
    return built;
}

// Empties the vectors but keeps their capacity for the next build. The cells must be emptied along
// with positions_ and tables_, since their records point into both.
void Advertisers::clear() {
    positions_.clear();
    tables_.clear();
    for (auto& cells : cells_)
        for (std::vector<Advertiser>& cell : cells)
            cell.clear();
    candidates_.clear();
    masks_.clear();
}

void Advertisers::rebuild(World& world, CodeSource& code, std::optional<std::size_t> row) {
    clear();
    Advertisers& built = *this;
    // A row out of range leaves the snapshot empty, not as it was before the call.
    if (row && *row >= kRows) return;
    std::size_t firstRow = row.value_or(0);
    std::size_t endRow = row ? *row + 1 : kRows;
    std::vector<Candidate>& candidates = candidates_;
    std::vector<RowMasks>& masks = masks_;
    std::size_t positions = 0;
    std::array<std::array<std::size_t, kMotives>, kRows> cellSizes{};
    std::vector<std::uint32_t>& numbers = numbers_;
    auto any = [](const SimObject&) { return true; };
    for (SimObject* object = world.nextAfter(0, any); object; object = world.nextAfter(object->id, any)) {
        if (neverAdvertises(object->definition)) continue;
        ObjectInteractions found = interactionsOf(code, *object);
        if (!found.table || !autonomyMayChoose(*found.table)) continue;
        // firstMask has to be taken before this object's masks are appended: after a first object
        // with 3 interactions, the second starts at mask 3.
        Candidate candidate{object->id, masks.size(),      found.table->interactions.size(),
                            {},         found.table.get(), distinctNumbers(*found.table, numbers)};
        for (const ttab::Interaction& interaction : found.table->interactions) {
            // The new masks start at 0, so with a single row asked for the others stay silent. The
            // reference holds only until the next emplace_back, which may move the store.
            RowMasks& mask = masks.emplace_back();
            if (row)
                mask[*row] = advertisedMotiveMask(interaction, *row);
            else
                mask = advertisedMotiveMasks(interaction);
            for (std::size_t each = firstRow; each < endRow; ++each) {
                candidate.anyInteraction[each] |= mask[each];
                // An interaction takes one position for each motive it advertises to a row: mask
                // 0b101 adds 2.
                positions += static_cast<std::size_t>(std::popcount(mask[each]));
            }
        }
        for (std::size_t each = firstRow; each < endRow; ++each)
            for (std::size_t motive = 0; motive < kMotives; ++motive)
                cellSizes[each][motive] += candidate.anyInteraction[each] >> motive & 1u;
        candidates.push_back(candidate);
        built.tables_.push_back(std::move(found.table));
    }
    // This total must match what addObject pushes. If it were too small, the store would move
    // while filling and leave the spans of earlier records dangling.
    built.positions_.reserve(positions);
    for (std::size_t each = firstRow; each < endRow; ++each)
        for (std::size_t motive = 0; motive < kMotives; ++motive)
            built.cells_[each][motive].reserve(cellSizes[each][motive]);
    // Candidates were gathered in id order, which gives each cell its id order.
    for (const Candidate& candidate : candidates)
        for (std::size_t each = firstRow; each < endRow; ++each)
            built.addObject(candidate, each);
}

void Advertisers::addObject(const Candidate& object, std::size_t row) {
    const std::vector<RowMasks>& masks = masks_;
    // Only the motives some interaction advertises, lowest first.
    for (unsigned left = object.anyInteraction[row]; left != 0; left &= left - 1) {
        auto motive = static_cast<std::size_t>(std::countr_zero(left));
        std::size_t first = positions_.size();
        for (std::size_t at = 0; at < object.interactions; ++at)
            if (masks[object.firstMask + at][row] >> motive & 1u) positions_.push_back(static_cast<std::uint32_t>(at));
        // Taken after the pushes, so the span runs from first to the present end: with first 4 and
        // two pushes it covers places 4 and 5. It is never empty, as anyInteraction has a bit only
        // where some interaction's mask does.
        cells_[row][motive].push_back(
            {object.id, std::span(positions_).subspan(first), object.table, object.distinctNumbers});
    }
}

std::span<const Advertiser> Advertisers::advertising(std::size_t row, std::size_t motive) const {
    if (row >= kRows || motive >= kMotives) return {};
    return cells_[row][motive];
}

std::array<std::size_t, Advertisers::kMotives> Advertisers::counts(std::size_t row) const {
    std::array<std::size_t, kMotives> counted{};
    if (row >= kRows) return counted;
    for (std::size_t motive = 0; motive < kMotives; ++motive)
        counted[motive] = cells_[row][motive].size();
    return counted;
}

} // namespace wrn::sim
