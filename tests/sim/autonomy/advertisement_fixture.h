#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "formats/code/ttab.h"
#include "sim/core/sim_object.h"
#include "support/object_definition_builder.h"

namespace wrn::test {

// Person data the advertisement rules read.
namespace ad_data {
inline constexpr std::size_t kLifeStage = 58;
inline constexpr std::size_t kGrownEarly = 175;
inline constexpr std::size_t kSpecies = 186;
inline constexpr std::size_t kPetSelectors = 199;
} // namespace ad_data

// A person with the given person data values; with no values at all it has no person data.
inline sim::SimObject zoraWith(std::initializer_list<std::pair<std::size_t, std::int16_t>> values) {
    sim::SimObject zora;
    zora.definition = personDefinition();
    if (values.size() == 0) return zora;
    sim::PersonData& data = zora.ensurePersonData();
    for (auto [index, value] : values)
        data[index] = value;
    return zora;
}

inline sim::SimObject adultPerson() { return zoraWith({{ad_data::kLifeStage, 30}}); }
// Species 1 at life stage 30: pet kind 5, row 0 of the pet tables.
inline sim::SimObject adultPet(std::int16_t selectorBits = 0) {
    return zoraWith({{ad_data::kLifeStage, 30}, {ad_data::kSpecies, 1}, {ad_data::kPetSelectors, selectorBits}});
}

inline ttab::MotiveEffect effect(std::int16_t base, std::int16_t scaled = 0, std::uint16_t selector = 0) {
    return ttab::MotiveEffect{base, scaled, static_cast<std::int16_t>(selector)};
}

// An interaction whose person row `row` gives `entry` for `motive`, every other entry of the row zero.
inline void setPersonEntry(ttab::Interaction& interaction, std::size_t row, std::size_t motive,
                           ttab::MotiveEffect entry) {
    if (interaction.motiveEffects.size() <= row) interaction.motiveEffects.resize(row + 1);
    auto& entries = interaction.motiveEffects[row];
    if (entries.size() <= motive) entries.resize(motive + 1);
    entries[motive] = entry;
}

// The same for pet row `row` (pet kind row + 5), whose list for `motive` becomes `items`.
inline void setPetItems(ttab::Interaction& interaction, std::size_t row, std::size_t motive,
                        std::vector<ttab::MotiveEffect> items) {
    if (interaction.petMotiveEffects.size() <= row) interaction.petMotiveEffects.resize(row + 1);
    auto& lists = interaction.petMotiveEffects[row];
    if (lists.size() <= motive) lists.resize(motive + 1);
    lists[motive] = std::move(items);
}

// Every person row 0 to 4 and every motive holding `entry`.
inline ttab::Interaction everyPersonEntry(ttab::MotiveEffect entry) {
    ttab::Interaction interaction;
    interaction.motiveEffects.assign(5, std::vector<ttab::MotiveEffect>(16, entry));
    return interaction;
}

} // namespace wrn::test
