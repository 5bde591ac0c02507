/*
 * Builds a description's person data index by index, reading the kept indices from the saved
 * values and the others from the person.
 */
#include "sim/saving/new_zora/description_person_data.h"

#include <algorithm>

namespace wrn::sim {

namespace {

bool keptByDescription(std::uint64_t index) {
    return std::find(kKeptByDescription.begin(), kKeptByDescription.end(), index) != kKeptByDescription.end();
}

std::int16_t valueAt(std::span<const std::int16_t> values, std::size_t index) {
    return index < values.size() ? values[index] : 0;
}

} // namespace

bool descriptionTakesPersonData(std::uint64_t index) { return index >= 256 || !keptByDescription(index); }

std::array<std::int16_t, kDescriptionPersonDataValues>
savedDescriptionPersonData(std::span<const std::int16_t> saved, std::span<const std::int16_t> person) {
    std::array<std::int16_t, kDescriptionPersonDataValues> values{};
    // The source is chosen by index alone: if the saved span holds 20 values, kept index 20
    // becomes 0 and doesn't fall back to the person's value.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = keptByDescription(i) ? valueAt(saved, i) : valueAt(person, i);
    return values;
}

} // namespace wrn::sim
