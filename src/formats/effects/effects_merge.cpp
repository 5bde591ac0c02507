/*
 * Combines two effects files and answers name lookups and curve evaluations. References between
 * effects, blocks and names are positions in lists, so merging appends the second file's lists and
 * shifts its numbers by what the first already held. The order of steps matters: blocks are
 * renumbered before the counts are added up, and names are merged after the effects have moved.
 * Lookups lower-case the name in the same way as parsing does, so both arrive at the same key.
 */
#include "formats/effects/effects.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace wrn::effects {

namespace {

constexpr std::int64_t kFirstUnusableBlock = std::int64_t(1) << 31;

template <typename Block> void append(std::vector<Block>& to, std::vector<Block>& from) {
    // Moving leaves emptied elements behind in the source, so the clear below is what shortens it.
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

// Points `second`'s components past the blocks `first` already holds; a number that no longer fits is none.
void renumberBlocks(const File& first, File& second) {
    for (VisualEffect& effect : second.effects) {
        for (Component& component : effect.components) {
            // A negative number means no block, and kind 0 plays an effect by name, so neither has
            // a number to shift.
            if (component.block < 0 || component.kind < 1 || component.kind > kBlockKinds) continue;
            // Added in 64 bits so that the sum can't overflow before the range test. Block 2 of
            // kind 3 becomes 12 when the first file stored 10 such blocks.
            std::int64_t shifted = std::int64_t(component.block) + first.counts[component.kind - 1];
            component.block = shifted >= kFirstUnusableBlock ? -1 : static_cast<std::int32_t>(shifted);
        }
    }
}

// An appended effect takes the place of an earlier file's effect of the same level, else joins the list.
void mergeNames(File& first, const File& second, std::uint32_t firstEffects) {
    for (const auto& [name, indices] : second.names) {
        std::vector<std::uint32_t>& merged = first.names[name];
        for (std::uint32_t index : indices) {
            // Parsing leaves indices unchecked. One past the second file's effects would point
            // beyond the joined list once shifted, so it is dropped here.
            if (index >= second.effects.size()) continue;
            std::uint32_t moved = firstEffects + index;
            std::uint16_t level = first.effects[moved].level;
            auto earlier = std::find_if(merged.begin(), merged.end(), [&](std::uint32_t kept) {
                // Only the first file's entries can be replaced. With 5 effects in the first file,
                // two new ones of equal name and level turn [0] into [5, 6] if effect 0 had that
                // level. The replaced effect stays in the effects list so that other positions
                // don't move.
                return kept < firstEffects && first.effects[kept].level == level;
            });
            if (earlier != merged.end()) {
                *earlier = moved;
            } else {
                merged.push_back(moved);
            }
        }
    }
}

} // namespace

void merge(File& first, File&& second) {
    // Must run while the first file's counts are still its own; after the addition below, the
    // shift would include the second file's blocks.
    renumberBlocks(first, second);
    for (std::size_t kind = 0; kind < kBlockKinds; ++kind)
        first.counts[kind] += second.counts[kind];

    // Taken before anything is appended, as this is where the second file's effects will begin.
    auto firstEffects = static_cast<std::uint32_t>(first.effects.size());
    append(first.cameras, second.cameras);
    append(first.sequences, second.sequences);
    append(first.particles, second.particles);
    append(first.metaParticles, second.metaParticles);
    append(first.decals, second.decals);
    append(first.modelBlocks, second.modelBlocks);
    append(first.screens, second.screens);
    // The name merge reads how many effects `second` had, so they move out only after it.
    auto secondEffects = second.effects.size();
    first.effects.reserve(firstEffects + secondEffects);
    std::move(second.effects.begin(), second.effects.end(), std::back_inserter(first.effects));
    mergeNames(first, second, firstEffects);
    second.effects.clear();
}

const VisualEffect* File::find(std::string_view name, std::uint16_t level) const {
    auto entry = names.find(lower(name));
    if (entry == names.end()) return nullptr;
    const VisualEffect* best = nullptr;
    std::uint16_t bestLevel = 0;
    for (std::uint32_t index : entry->second) {
        if (index >= effects.size()) continue;
        const VisualEffect& effect = effects[index];
        // Starting from 0 rules out level 0, and on equal levels the earlier entry wins. With
        // levels 1, 2 and 4 on offer, asking for 3 gives 2.
        if (effect.level > level || effect.level <= bestLevel) continue;
        best = &effect;
        bestLevel = effect.level;
    }
    return best;
}

bool File::knows(std::string_view name) const { return names.contains(lower(name)); }

float Curve::at(float x) const {
    if (values.empty()) return 0;
    if (sine) return values.size() < 4 ? 0 : values[0] * std::sin((x - values[2]) * values[1]) + values[3];
    // Written as a negated range so that NaN also gives 0.
    if (!(x >= 0 && x <= 1)) return 0;
    std::size_t last = values.size() - 1;
    // For samples 0, 10, 20 and x = 0.75 the position is 1.5, halfway between the second and
    // third, giving 15. At x = 1 the fraction is 0 and the last sample is returned without looking
    // past it.
    float position = static_cast<float>(last) * x;
    auto index = std::min(static_cast<std::size_t>(position), last);
    float fraction = position - static_cast<float>(index);
    if (fraction > 0 && index < last) return values[index] + fraction * (values[index + 1] - values[index]);
    return values[index];
}

std::string lower(std::string_view name) {
    std::string result(name);
    for (char& byte : result) {
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    }
    return result;
}

} // namespace wrn::effects
