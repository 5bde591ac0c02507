/*
 * Works out how much an interaction's advertisements change a Zora's motives, and which motives
 * each table row advertises at all. A person's entry becomes a minimum plus a delta scaled by
 * personality, while a pet's items are picked by its own person data and summed; both are then
 * scaled by a thousandth. advertisedChange settles species, group and kind on each call, whereas
 * ZoraAdvertisements settles them in its constructor and then answers for many interactions
 * through the same helpers. The row masks look at the stored values alone, so they need no Zora.
 */
#include "sim/autonomy/advertisements.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/autonomy/advertisement_group.h"
#include "sim/core/person_data.h"

namespace wrn::sim {

namespace {

constexpr std::size_t kMotiveCount = 16;
constexpr std::size_t kPersonRows = 5;
constexpr std::size_t kTableRows = 13;
constexpr std::size_t kFirstPetKind = 5;
constexpr float kThousandth = 0.001f;
// Wider than what a Zora hears: bits 1 and 4 can be set for person rows, and 4 and 13 for pet
// rows, though the change for these motives comes out as 0. A set mask bit is therefore no promise
// of a change.
constexpr std::uint32_t kAdvertisable = 0xFFFFu & ~(1u << 2 | 1u << 10 | 1u << 11 | 1u << 12); // to any row

// The person data a personality selector reads, and whether it reads 1000 minus the value. Selectors 5 and 6 read
// none, so 6 always gives 1000.
struct Personality {
    std::optional<std::size_t> index;
    bool inverted = false;
};

// The position in this table is the selector: 2 reads 1000 minus person data 2, and 13 reads
// person data 9 as it is.
constexpr std::array<Personality, 23> kSelectors = {{
    {},
    {2, false},
    {2, true},
    {3, false},
    {3, true},
    {std::nullopt, false},
    {std::nullopt, true},
    {5, false},
    {5, true},
    {6, false},
    {6, true},
    {7, false},
    {7, true},
    {9, false},
    {10, false},
    {11, false},
    {12, false},
    {13, false},
    {14, false},
    {15, false},
    {16, false},
    {17, false},
    {18, false},
}};

float personalityValue(const SimObject& zora, std::uint16_t selector) {
    if (selector >= kSelectors.size()) return 0.0f;
    const Personality& personality = kSelectors[selector];
    std::int32_t value = personality.index ? personDataValue(zora, *personality.index) : 0;
    return static_cast<float>(personality.inverted ? 1000 - value : value);
}

const ttab::MotiveEffect* personEntry(const ttab::Interaction& interaction, std::size_t row, std::size_t motive) {
    if (row >= interaction.motiveEffects.size()) return nullptr;
    const std::vector<ttab::MotiveEffect>& entries = interaction.motiveEffects[row];
    return motive < entries.size() ? &entries[motive] : nullptr;
}

const std::vector<ttab::MotiveEffect>* petItems(const ttab::Interaction& interaction, std::size_t row,
                                                std::size_t motive) {
    if (row >= interaction.petMotiveEffects.size()) return nullptr;
    const auto& lists = interaction.petMotiveEffects[row];
    return motive < lists.size() ? &lists[motive] : nullptr;
}

constexpr bool personHears(std::size_t motive) {
    return motive < kMotiveCount && motive != 1 && motive != 2 && motive != 4 && (motive < 10 || motive > 12);
}

constexpr std::size_t kPersonHeardCount = 10;
// The count has to match personHears. Too low, and at() runs past the end, which stops
// compilation; too high, and the unused places at the end stay 0 and name motive 0 again.
constexpr std::array<std::size_t, kPersonHeardCount> kPersonHeard = [] {
    std::array<std::size_t, kPersonHeardCount> heard{};
    std::size_t count = 0;
    for (std::size_t motive = 0; motive < kMotiveCount; ++motive)
        if (personHears(motive)) heard.at(count++) = motive;
    return heard;
}();

// Unlike a person, a pet hears motive 1 but not 13.
bool petHears(std::size_t motive) {
    return motive < kMotiveCount && motive != 2 && motive != 4 && (motive < 10 || motive > 13);
}

// A person's entry, with the personality value its selector reads.
float entryChange(const ttab::MotiveEffect& entry, float personality) {
    // With selector 0 the personality plays no part. The sum is cut to 16 bits before scaling, so
    // 30000 + 10000 wraps to -25536 and gives -25.536.
    if (entry.personalityType == 0)
        return static_cast<float>(static_cast<std::int16_t>(entry.minimum + entry.delta)) * kThousandth;
    // Personality 0 gives the minimum and 1000 the minimum plus the whole delta: with minimum 10,
    // delta 40 and personality 500 the result is (20 + 10) / 1000 = 0.03.
    return (personality * static_cast<float>(entry.delta) * kThousandth + static_cast<float>(entry.minimum)) *
           kThousandth;
}

// For a motive a person hears.
float personChange(const ttab::Interaction& interaction, const SimObject& zora, std::size_t group, std::size_t motive) {
    const ttab::MotiveEffect* entry = personEntry(interaction, group, motive);
    if (!entry) return 0.0f;
    const auto selector = static_cast<std::uint16_t>(entry->personalityType);
    return entryChange(*entry, selector == 0 ? 0.0f : personalityValue(zora, selector));
}

float petChange(const ttab::Interaction& interaction, const SimObject& pet, std::optional<std::size_t> kind,
                std::size_t motive) {
    if (!petHears(motive) || !kind) return 0.0f;
    // petKind gives 5 to 12, so the subtraction yields pet rows 0 to 7 and can't wrap below zero.
    const std::vector<ttab::MotiveEffect>* items = petItems(interaction, *kind - kFirstPetKind, motive);
    if (!items) return 0.0f;
    // Which value an item adds depends on its place in the list, so reordering the items can
    // change the sum. Picked values 300 and 200 give 0.5.
    double sum = 0.0;
    for (std::size_t k = 0; k < items->size(); ++k)
        sum += petValue((*items)[k], pickedPetValue(pet, k));
    return static_cast<float>(sum * 0.001);
}

// Without branching per item: the lists are short and mostly zero.
bool anyValue(const std::vector<ttab::MotiveEffect>& items) {
    // One set bit in any of the three values survives the OR, negative values included. The
    // selector counts here because a pet may pick it as the value itself.
    std::int32_t seen = 0;
    for (const ttab::MotiveEffect& item : items)
        seen |= item.minimum | item.delta | item.personalityType;
    return seen != 0;
}

std::uint16_t personRowMask(const std::vector<ttab::MotiveEffect>& entries) {
    std::uint32_t mask = 0;
    // The selector is left out: with minimum and delta both 0, a person's change is 0 whatever the
    // personality.
    for (std::size_t motive = 0; motive < entries.size() && motive < kMotiveCount; ++motive)
        if ((entries[motive].minimum | entries[motive].delta) != 0) mask |= 1u << motive;
    return static_cast<std::uint16_t>(mask & kAdvertisable);
}

std::uint16_t petRowMask(const std::vector<std::vector<ttab::MotiveEffect>>& lists) {
    std::uint32_t mask = 0;
    for (std::size_t motive = 0; motive < lists.size() && motive < kMotiveCount; ++motive)
        if (anyValue(lists[motive])) mask |= 1u << motive;
    return static_cast<std::uint16_t>(mask & kAdvertisable);
}

} // namespace

float advertisedChange(const ttab::Interaction& interaction, const SimObject& zora, std::size_t motive) {
    if (zoraSpecies(zora) != 0) return petChange(interaction, zora, petKind(zora), motive);
    if (!personHears(motive)) return 0.0f; // before the group, which costs more to work out
    return personChange(interaction, zora, advertisementGroup(zora), motive);
}

// pet_ must stay declared ahead of group_ and petKind_, whose initialisers read it, since members
// are initialised in declaration order. Group, pet kind and the personality table keep the values
// of this moment; later changes to the person data don't reach them.
ZoraAdvertisements::ZoraAdvertisements(const SimObject& zora)
    : zora_(zora), pet_(zoraSpecies(zora) != 0), group_(pet_ ? 0 : advertisementGroup(zora)),
      petKind_(pet_ ? petKind(zora) : std::nullopt) {
    // The loop below leaves the extra slot at 0, which is what personalityValue gives for a
    // selector past the table.
    static_assert(std::tuple_size_v<decltype(personality_)> == kSelectors.size() + 1);
    for (std::size_t selector = 0; selector < kSelectors.size(); ++selector)
        personality_[selector] = personalityValue(zora, static_cast<std::uint16_t>(selector));
}

// Reads a person's personality from the Zora at each call; the stored table serves changes.
float ZoraAdvertisements::change(const ttab::Interaction& interaction, std::size_t motive) const {
    if (pet_) return petChange(interaction, zora_, petKind_, motive);
    return personHears(motive) ? personChange(interaction, zora_, group_, motive) : 0.0f;
}

// A person's row is read once, over the motives a person hears only.
std::array<float, 16> ZoraAdvertisements::changes(const ttab::Interaction& interaction) const {
    std::array<float, 16> changed{};
    if (pet_) {
        for (std::size_t motive = 0; motive < kMotiveCount; ++motive)
            changed[motive] = petChange(interaction, zora_, petKind_, motive);
        return changed;
    }
    if (group_ >= interaction.motiveEffects.size()) return changed;
    const std::vector<ttab::MotiveEffect>& entries = interaction.motiveEffects[group_];
    for (std::size_t motive : kPersonHeard) {
        // The heard motives ascend, so once one lies past the row's end the rest do too.
        if (motive >= entries.size()) break;
        const ttab::MotiveEffect& entry = entries[motive];
        // Selector 40, or -1 read as 65535, lands on slot 23, the 0 kept for selectors past the
        // table.
        const std::size_t selector =
            std::min<std::size_t>(static_cast<std::uint16_t>(entry.personalityType), kSelectors.size());
        changed[motive] = entryChange(entry, personality_[selector]);
    }
    return changed;
}

// Motives the Zora doesn't hear keep the value given, as their change is 0.
std::array<float, 16> advertisedMotives(const ttab::Interaction& interaction, const SimObject& zora,
                                        const std::array<float, 16>& values) {
    std::array<float, 16> changed = values;
    for (std::size_t motive = 0; motive < kMotiveCount; ++motive)
        changed[motive] += advertisedChange(interaction, zora, motive);
    return changed;
}

bool advertisesTo(const ttab::Interaction& interaction, std::size_t row, std::size_t motive) {
    // The range test has to come first, since shifting by the operand's width or more is
    // undefined.
    return motive < kMotiveCount && (advertisedMotiveMask(interaction, row) >> motive & 1u) != 0;
}

std::uint16_t advertisedMotiveMask(const ttab::Interaction& interaction, std::size_t row) {
    if (row < kPersonRows && row < interaction.motiveEffects.size())
        return personRowMask(interaction.motiveEffects[row]);
    // Testing the lower bound first keeps the unsigned subtraction from wrapping. Row 7 reads pet
    // row 2.
    if (row >= kPersonRows && row < kTableRows && row - kPersonRows < interaction.petMotiveEffects.size())
        return petRowMask(interaction.petMotiveEffects[row - kPersonRows]);
    return 0;
}

std::array<std::uint16_t, 13> advertisedMotiveMasks(const ttab::Interaction& interaction) {
    std::array<std::uint16_t, 13> masks{};
    // Rows the interaction lacks keep mask 0 and rows beyond the 13 are ignored, so each mask
    // equals what advertisedMotiveMask gives for its row.
    std::size_t personRows = std::min(interaction.motiveEffects.size(), kPersonRows);
    for (std::size_t row = 0; row < personRows; ++row)
        masks[row] = personRowMask(interaction.motiveEffects[row]);
    std::size_t petRows = std::min(interaction.petMotiveEffects.size(), kTableRows - kPersonRows);
    for (std::size_t row = 0; row < petRows; ++row)
        masks[kPersonRows + row] = petRowMask(interaction.petMotiveEffects[row]);
    return masks;
}

} // namespace wrn::sim
