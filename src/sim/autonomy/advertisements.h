#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "formats/code/ttab.h"

namespace wrn::sim {

struct SimObject;

// What the interaction promises to change of one motive for this Zora: a person reads its advertisement group's
// row, scaled by a personality value; a pet sums the picked values of its kind's items. 0 for a motive the Zora's
// kind never hears of (a person's 1, 2, 4, 10 to 12, a pet's 2, 4, 10 to 13, any past 15), a pet without a kind,
// and missing rows and entries.
float advertisedChange(const ttab::Interaction& interaction, const SimObject& zora, std::size_t motive);

// advertisedChange for one Zora, with what its kind, group and pet kind decide read once: for a search that asks
// about thousands of interactions. Refers to the Zora.
class ZoraAdvertisements {
public:
    explicit ZoraAdvertisements(const SimObject& zora);
    float change(const ttab::Interaction& interaction, std::size_t motive) const;
    // Every motive's change at once.
    std::array<float, 16> changes(const ttab::Interaction& interaction) const;

private:
    const SimObject& zora_;
    bool pet_;
    std::size_t group_; // a person's advertisement group
    std::optional<std::size_t> petKind_;
    std::array<float, 24> personality_{}; // what each selector reads; the last for selectors past the table
};

// The values with each motive's advertised change added.
std::array<float, 16> advertisedMotives(const ttab::Interaction& interaction, const SimObject& zora,
                                        const std::array<float, 16>& values);

// Whether the interaction advertises the motive to a row of the advertiser table: rows 0 to 4 are the person
// groups, 5 to 12 the pet kinds 5 to 12. Never for motives 2 and 10 to 12, past motive 15 or past row 12.
bool advertisesTo(const ttab::Interaction& interaction, std::size_t row, std::size_t motive);

// The same for every motive of a row at once: bit m set when motive m is advertised; 0 past row 12.
std::uint16_t advertisedMotiveMask(const ttab::Interaction& interaction, std::size_t row);
// The masks of all 13 rows.
std::array<std::uint16_t, 13> advertisedMotiveMasks(const ttab::Interaction& interaction);

} // namespace wrn::sim
