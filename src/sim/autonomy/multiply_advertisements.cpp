/*
 * Scales the advertised motive values of an interaction in place, for one motive or for a set of
 * them. The Zora decides which values are touched: a person's row by advertisement group, or a
 * pet's lists by kind, where each item has one field picked for that pet. Rows or motives the
 * interaction doesn't have are passed over silently.
 */
#include "sim/autonomy/multiply_advertisements.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "sim/autonomy/advertisement_group.h"
#include "sim/core/sim_object.h"

namespace wrn::sim {

namespace {

constexpr std::size_t kMotiveCount = 16;
constexpr std::size_t kScaledPetItems = 5; // further items of a pet list keep their values
constexpr float kLargestProduct = 9e18f;   // past this the product wouldn't fit the 64-bit truncation

// Applies only when no single motive is named; motive 2 or 4 can still be scaled by asking for it.
bool scaledWhenAll(std::size_t motive) { return motive != 2 && motive != 4 && (motive < 10 || motive > 12); }

std::int16_t scaled(float factor, std::int32_t value) {
    float product = factor * static_cast<float>(value);
    // Written as a negated comparison so that a NaN product also gives 0.
    if (!(std::fabs(product) < kLargestProduct)) return 0;
    // Drops the fraction toward zero, so 1.5 times -5 gives -7, then keeps the low 16 bits.
    return static_cast<std::int16_t>(static_cast<std::int64_t>(product));
}

// Gives a writable reference to the field that the picked value stands for, so the result goes
// back into the field it was read from.
std::int16_t& field(ttab::MotiveEffect& item, PetItemValue picked) {
    switch (picked) {
    case PetItemValue::selector:
        return item.personalityType;
    case PetItemValue::base:
        return item.minimum;
    case PetItemValue::scaled:
        break;
    }
    return item.delta;
}

void scalePersonBase(ttab::Interaction& interaction, std::size_t row, std::size_t motive, float factor) {
    if (row >= interaction.motiveEffects.size()) return;
    std::vector<ttab::MotiveEffect>& entries = interaction.motiveEffects[row];
    if (motive >= entries.size()) return;
    // Only the minimum is scaled; the entry's other fields keep their values.
    entries[motive].minimum = scaled(factor, entries[motive].minimum);
}

void scalePetItems(ttab::Interaction& interaction, const SimObject& pet, std::size_t kind, std::size_t motive,
                   float factor) {
    // Pet kinds start at 5, so kind 5 uses row 0.
    std::size_t row = kind - 5;
    if (row >= interaction.petMotiveEffects.size()) return;
    auto& lists = interaction.petMotiveEffects[row];
    if (motive >= lists.size()) return;
    std::vector<ttab::MotiveEffect>& items = lists[motive];
    for (std::size_t k = 0; k < items.size() && k < kScaledPetItems; ++k) {
        // The pick depends on the item's position as well as the pet, so it is made anew for each
        // item.
        PetItemValue picked = pickedPetValue(pet, k);
        field(items[k], picked) = scaled(factor, petValue(items[k], picked));
    }
}

void scaleMotive(ttab::Interaction& interaction, const SimObject& zora, std::size_t motive, float factor) {
    // Without person data the first row is used, and the species is not asked for.
    if (!zora.personData) return scalePersonBase(interaction, 0, motive, factor);
    std::int16_t species = zoraSpecies(zora);
    if (species == 0) return scalePersonBase(interaction, advertisementGroup(zora), motive, factor);
    std::optional<std::size_t> kind = petKind(zora);
    // A pet whose kind isn't known leaves the interaction unchanged.
    if (kind) scalePetItems(interaction, zora, *kind, motive, factor);
}

} // namespace

void multiplyAdvertisements(ttab::Interaction& interaction, const SimObject& zora, float factor, int motive) {
    if (factor == 1.0f) return;
    // A motive outside 0 to 15, such as -1, selects the whole set below.
    if (motive >= 0 && motive < static_cast<int>(kMotiveCount))
        return scaleMotive(interaction, zora, static_cast<std::size_t>(motive), factor);
    for (std::size_t each = 0; each < kMotiveCount; ++each)
        if (scaledWhenAll(each)) scaleMotive(interaction, zora, each, factor);
}

} // namespace wrn::sim
