/*
 * Works out how many instances of each model an effect may need at once, as an upper estimate.
 * modelCounts starts a Counter at depth 0; counts and addComponent then call each other down
 * through nested effects, sequences and metaparticles until they reach model components.
 * Metaparticles multiply what their effect needs by mostAlive, and each total is capped at
 * kMostPerEffect.
 */
#include "formats/effects/effects.h"
#include "scene/effects/effect_models.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>

namespace wrn::scene {
namespace {

constexpr std::uint32_t kMostPerEffect = 64;
constexpr std::int32_t kDeepest = 15;
constexpr std::uint64_t kBurst = 0x1, kHold = 0x2;

// The most metaparticles of the block that may live at once, from its rate peak, life and emission mode.
std::uint32_t mostAlive(const effects::MetaParticleBlock& block) {
    double peak = 0;
    // Starting from 0 and skipping non-finite samples means that an empty or wholly negative curve
    // gives a peak of 0.
    for (const float sample : block.rateCurve.values)
        if (std::isfinite(sample)) peak = std::max(peak, static_cast<double>(sample));
    const double each = std::ceil(peak);
    // A non-finite lifeMax counts as no life, while a lifeMin above lifeMax wins.
    double life = std::isfinite(block.lifeMax) ? std::max(block.lifeMax, block.lifeMin) : 0.0f;
    if (!(life > 0)) life = 0;
    double alive = 0;
    // Hold is tested first, so it decides when both flags are set.
    if ((block.flags & kHold) != 0) {
        alive = each;
    } else if ((block.flags & kBurst) != 0) {
        // Counts the bursts that can overlap, plus one: a rate of 3, life 2.5 and cycle length 1
        // give 3 * (3 + 1) = 12. A cycleCount of 2 lowers that to 6. The floor of 0.001 prevents
        // division by zero.
        alive = each * (std::ceil(life / std::max(static_cast<double>(block.cycleLength), 0.001)) + 1);
        if (block.cycleCount != 0) alive = std::min(alive, each * static_cast<double>(block.cycleCount));
    } else {
        // A peak of 2.5 is rounded up to 3, and with life 1.5 that makes ceil(4.5) + 1 = 6.
        alive = std::ceil(each * life) + 1;
    }
    if (!std::isfinite(alive)) return kMostPerEffect;
    // Clamped while still a double, because converting an out-of-range value to an integer is
    // undefined.
    return static_cast<std::uint32_t>(std::clamp(alive, 0.0, static_cast<double>(kMostPerEffect)));
}

// Adds with a ceiling: 60 plus 10 stays at 64. A contribution of 0 still creates an entry for the
// model.
void merge(ModelCounts& into, const std::string& model, std::uint64_t contribution) {
    std::uint32_t& count = into[model];
    count = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(kMostPerEffect, count + std::min<std::uint64_t>(kMostPerEffect, contribution)));
}

void mergeAll(ModelCounts& into, const ModelCounts& inner, std::uint64_t times) {
    for (const auto& [model, count] : inner)
        merge(into, model, count * times);
}

// Counting walks every component whatever its detail and state, so an effect that names itself would be counted
// once per path down to the deepest level: each (name, depth) is counted once and remembered instead.
class Counter {
public:
    // Keeps a reference, so the file must outlive the counter.
    explicit Counter(const effects::File& file) : file(file) {}

    // A reference into the memo, which keeps it: map nodes stay where they are as others are added.
    const ModelCounts& counts(const std::string& name, std::int32_t depth) {
        const auto key = std::make_pair(effects::lower(name), depth);
        if (const auto known = memo.find(key); known != memo.end()) return known->second;
        // Nested calls go one level deeper and so never ask for this unfinished key, even when an
        // effect names itself.
        ModelCounts result = countNow(name, depth);
        return memo.insert_or_assign(key, std::move(result)).first->second;
    }

private:
    ModelCounts countNow(const std::string& name, std::int32_t depth) {
        ModelCounts result;
        const effects::VisualEffect* effect = file.find(name, 3);
        // Depths 0 to 15 are counted; at 16 the result is empty, which ends any cycle of names.
        if (!effect || depth > kDeepest) return result;
        for (const effects::Component& component : effect->components)
            addComponent(result, component, depth);
        return result;
    }

    template <typename T> static const T* blockAt(const std::vector<T>& blocks, std::int32_t block) {
        if (block < 0 || static_cast<std::size_t>(block) >= blocks.size()) return nullptr;
        return &blocks[static_cast<std::size_t>(block)];
    }

    void addComponent(ModelCounts& result, const effects::Component& component, std::int32_t depth) {
        switch (component.kind) {
        case effects::kModelKind:
            if (const auto* model = blockAt(file.modelBlocks, component.block)) merge(result, model->name, 1);
            break;
        case effects::kVisualEffectKind:
            // The block number only tells whether the component is linked; the effect is found by
            // the component's name.
            if (component.block >= 0) mergeAll(result, counts(component.name, depth + 1), 1);
            break;
        case effects::kSequenceKind:
            // Items are added up as if all ran together, so three items showing one model once
            // each count as 3.
            if (const auto* sequence = blockAt(file.sequences, component.block))
                for (const auto& item : sequence->items)
                    if (!item.name.empty()) mergeAll(result, counts(item.name, depth + 1), 1);
            break;
        case effects::kMetaParticleKind:
            // If the inner effect needs 2 of a model and 6 particles may live, 12 are counted; 40
            // particles would give 80, cut to 64.
            if (const auto* block = blockAt(file.metaParticles, component.block))
                mergeAll(result, counts(block->effectName, depth + 1), mostAlive(*block));
            break;
        default:
            break;
        }
    }

    const effects::File& file;
    std::map<std::pair<std::string, std::int32_t>, ModelCounts> memo{};
};

} // namespace

ModelCounts modelCounts(const effects::File& file, std::string_view effectName) {
    // The memo lasts for this one call, so the result is returned as a copy.
    Counter counter(file);
    return counter.counts(std::string(effectName), 0);
}

} // namespace wrn::scene
