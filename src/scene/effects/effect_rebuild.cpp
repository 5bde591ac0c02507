/*
 * Decides which components of an effect exist as parts, and makes or drops them when detail, state
 * or level changes. `rebuild` is the way in: `dropParts` stops what is no longer wanted, then
 * `makeParts` walks the components in order, settles weighted choices and skips, and hands the
 * rest to `makePart`. That builds the object for the component's kind, and `finishPart` gives it
 * picture, scales and place, starts it if the effect runs, and stores it. Inner effects go back
 * through `make`, so the work recurses.
 */
#include "diag/log.h"
#include "formats/effects/effects.h"
#include "scene/effects/effect_fields.h"
#include "scene/effects/effect_player.h"
#include "scene/effects/effect_sequence.h"
#include "scene/effects/meta_particles.h"
#include "scene/effects/particle_emitter.h"

#include <algorithm>

namespace wrn::scene {

namespace {
constexpr std::uint32_t kHardStateBits = 0x80800;
constexpr std::uint32_t kSkipAfter = 0x8;
constexpr std::uint32_t kSkipEnds = 0x10;
constexpr std::uint32_t kPartNoMessages = 0x20;
constexpr std::uint8_t kDrawnScreenKind = 5;

// Null for an index below 0 or past the end, which the callers take as no part to make.
template <typename T> const T* blockAt(const std::vector<T>& blocks, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < blocks.size() ? &blocks[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

ScaleRange atLevel(const ScaleRange& pair, std::int32_t b, std::int32_t e, std::int32_t level) {
    if (b >= e - 1) return pair;
    const float span = static_cast<float>(e - b);
    const float step = pair[1] - pair[0];
    return {pair[0] + step * static_cast<float>(level - b) / span,
            pair[0] + step * static_cast<float>(level - b + 1) / span};
}
} // namespace

// The detail range is half open: detailFirst 2 and detailEnd 4 mean levels 2 and 3. State bits
// outside the mask don't matter.
bool EffectPlayer::wanted(const effects::Component& c, std::int32_t detailAt, std::uint32_t stateAt) const {
    return c.detailFirst <= detailAt && detailAt < c.detailEnd && (stateAt & c.stateMask) == c.stateValue;
}

void EffectPlayer::rebuild(PlayingEffect& effect, bool fresh, std::uint32_t changedStateBits) {
    const bool hard = (changedStateBits & kHardStateBits) != 0;
    if (rebuildingAll) {
        for (auto& part : effect.parts)
            part.stop(true);
        effect.parts.clear();
        // May be null at the new level; the effect then stays listed with no parts.
        effect.effect = file.find(effect.name, level);
    }
    if (!effect.effect) return;
    // Dropping comes first, as `makeParts` looks at the parts still present when it decides on
    // skipping.
    dropParts(effect, hard);
    makeParts(effect, fresh, hard);
}

void EffectPlayer::dropParts(PlayingEffect& effect, bool hard) {
    std::vector<EffectPart> kept;
    kept.reserve(effect.parts.size());
    for (auto& part : effect.parts) {
        if (!wanted(*part.component, detailLevel, state)) {
            // After a soft stop the part is kept while it still runs, though unwanted; a hard stop
            // removes it at once.
            part.stop(hard);
            if (hard || !part.running()) continue;
        }
        // Kept parts carry scales worked out for the old level.
        if (detail != previousDetail) setPartDetail(part);
        kept.push_back(std::move(part));
    }
    effect.parts = std::move(kept);
}

void EffectPlayer::makeParts(PlayingEffect& effect, bool fresh, bool hard) {
    bool skipping = false;
    std::uint16_t group = 0;
    std::uint32_t draw = 0, sum = 0;
    for (const auto& component : effect.effect->components) {
        if (component.block < 0) continue;
        const bool now = wanted(component, detailLevel, state);
        // A fresh or fully rebuilt effect considers all its components with a block; otherwise
        // only those that the latest change made wanted.
        if (!fresh && !rebuildingAll && !(now && !wanted(component, previousDetailLevel, previousState))) continue;
        if (component.choiceGroup != 0) {
            if (component.choiceGroup != group) {
                // One draw from 0 to 65535 serves a run of components with the same group number.
                // Weights 16384 and 49152 with a draw of 20000 pass over the first (16384 < 20000)
                // and choose the second (65536). The chosen member may be unwanted just now, and
                // then the group makes nothing.
                draw = randomBits() & 0xFFFF;
                sum = 0;
            }
            sum += component.choiceWeight;
            if (sum < draw) {
                group = component.choiceGroup;
                continue;
            }
            // Past the whole share, so a group whose weights sum to exactly 65536 still makes one member.
            draw = 0x10001;
        }
        group = component.choiceGroup;
        if (now && !skipping) makePart(effect, component, fresh, hard);
        // Tested even when this component made nothing: one part in the effect, kept or new, is
        // enough. A later component with both flags turns making back on.
        if ((component.flags & kSkipAfter) != 0 && !effect.parts.empty()) skipping = (component.flags & kSkipEnds) == 0;
    }
}

void EffectPlayer::makePart(PlayingEffect& effect, const effects::Component& component, bool fresh, bool hard) {
    EffectPart part;
    part.component = &component;
    switch (component.kind) {
    case effects::kVisualEffectKind:
        // An effect at depth 16 makes no inner one, which ends descriptions that contain
        // themselves.
        if (effect.depth > kDeepest - 1) {
            WRN_WARN_ONCE("effects: effects inside effects go too deep (" + effect.name + ")");
            return;
        }
        part.inner = make(component.name, effect.depth + 1);
        if (!part.inner) return;
        part.inner->ownedByPart = true;
        part.inner->setHidden(effect.hidden);
        break;
    case effects::kParticleKind:
        if (const auto* block = blockAt(file.particles, component.block))
            part.particles = std::make_unique<ParticleEmitter>(*block, randomBits());
        else
            return;
        break;
    case effects::kMetaParticleKind:
        if (const auto* block = blockAt(file.metaParticles, component.block)) {
            part.metaParticles = std::make_unique<MetaParticleEmitter>(*block, effect, randomBits(), effect.depth);
            part.metaParticles->setHidden(effect.hidden);
        } else {
            return;
        }
        break;
    case effects::kSequenceKind:
        if (const auto* block = blockAt(file.sequences, component.block)) {
            part.sequence = std::make_unique<EffectSequence>(*block, effect, randomBits(), effect.depth);
            part.sequence->setHidden(effect.hidden);
        } else {
            return;
        }
        break;
    case effects::kModelKind: {
        const auto* block = blockAt(file.modelBlocks, component.block);
        if (!block) return;
        if (block->size != 1) {
            WRN_WARN_ONCE("effects: a model of another size isn't played yet (" + block->name + ")");
            return;
        }
        part.model = block;
        part.colour = block->colour;
        if ((component.flags & kPartNoMessages) == 0) {
            // The message is multiplied in as the part is made: alpha 0.5 under a message alpha of
            // 0.5 gives 0.25.
            for (std::size_t i = 0; i < 3; ++i)
                part.colour[i] *= effect.messageColour[i];
            part.colour[3] *= effect.messageAlpha;
        }
        break;
    }
    case effects::kScreenKind:
        // A missing screen block, or one of the drawn kind, is passed over without the warning
        // below.
        if (const auto* block = blockAt(file.screens, component.block); !block || block->kind == kDrawnScreenKind)
            return;
        [[fallthrough]];
    default:
        WRN_WARN_ONCE("effects: a part of block type " + std::to_string(component.kind) + " isn't played yet (" +
                      effect.name + ")");
        return;
    }
    finishPart(effect, component, std::move(part), fresh, hard);
}

void EffectPlayer::finishPart(PlayingEffect& effect, const effects::Component& component, EffectPart part, bool fresh,
                              bool hard) {
    const bool plain = (component.flags & kPartNoMessages) != 0;
    if (!plain && part.particles) {
        if (!effect.picture.empty()) part.particles->picture = effect.picture;
        // Only the low byte is kept, so 260 becomes 4. A negative frame means none was set.
        if (effect.firstFrame >= 0) part.particles->firstFrame = static_cast<std::uint8_t>(effect.firstFrame & 0xFF);
    }
    if (!plain && part.metaParticles) {
        if (!effect.picture.empty()) part.metaParticles->picture = effect.picture;
        if (effect.firstFrame >= 0) part.metaParticles->firstFrame = effect.firstFrame;
    }
    if (!plain && part.inner) {
        if (!effect.picture.empty()) part.inner->setPicture(effect.picture);
        if (effect.firstFrame >= 0) part.inner->setFirstFrame(effect.firstFrame);
    }
    setPartDetail(part);
    part.setPlace(inside(effect.effectivePlace, componentPlace(component)), effect.effectiveTarget);
    // Comes after scales and place, so the part starts with them set. A newly made effect isn't
    // running yet, so its parts aren't started here. Parts added by a hard state change or a full
    // rebuild start warm, others cold.
    if (effect.running && !effect.stopping) part.start(!fresh && (hard || rebuildingAll));
    effect.parts.push_back(std::move(part));
}

void EffectPlayer::setPartDetail(EffectPart& part) const {
    const auto& c = *part.component;
    part.emitScaleRange = atLevel(emitScales(c), c.detailFirst, c.detailEnd, detailLevel);
    part.sizeScaleRange = atLevel(sizeScales(c), c.detailFirst, c.detailEnd, detailLevel);
    part.alphaScaleRange = atLevel(alphaScales(c), c.detailFirst, c.detailEnd, detailLevel);
    if (part.inner) part.inner->sizeScaleRange = part.sizeScaleRange;
    // These get the value at the current level only, without the fraction towards the next.
    if (part.metaParticles) part.metaParticles->setDetailScales(part.emitScaleRange[0], part.sizeScaleRange[0]);
}

} // namespace wrn::scene
