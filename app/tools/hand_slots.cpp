#include "app/live_lot/lot_life.h"
#include "app/tools/hand_words.h"

#include "formats/code/slot.h"

#include <algorithm>
#include <cmath>

// The slot a held object would go into at a tile: the first container there with a slot that takes it.
namespace app {

using namespace hand;

namespace {

constexpr std::int16_t kRedirectsSlots = 0x04;

int clampedTile(float value) {
    const float whole = std::floor(value);
    if (!(whole >= 0.0f)) return 0; // NaN too
    return whole > 255.0f ? 255 : static_cast<int>(whole);
}

// Whether slot `k` of the container could hold the object: its kind fits one of the object's heights, and it is
// empty or holds the object already.
bool admits(const wrn::sim::SimObject& container, const std::vector<wrn::slot::Entry>& slots, std::size_t k,
            std::uint32_t heights, std::int16_t object) {
    const bool fits = (heights & wrn::slot::containerKindHeights(static_cast<int>(slots[k].containerKind))) != 0;
    const std::int16_t held = container.slotContents[k];
    return fits && (held == 0 || held == object);
}

} // namespace

// The container's slot for the object after a redirection's offset, if any: the first admissible slot, or with an
// offset the search goes on past it by the offset, wrapping round the slots.
std::optional<std::uint16_t> LotLife::slotAdmitting(std::uint32_t object, const wrn::sim::SimObject& container,
                                                    std::int16_t offset) const {
    const wrn::sim::SimObject* held = lotObject(object);
    const wrn::sim::ObjectType* type = simulation->code().objectType(wrn::sim::guidOf(container));
    if (!held || !type) return std::nullopt;
    const std::size_t n = std::min(type->containerSlots.size(), container.slotContents.size());
    if (n == 0) return std::nullopt;
    const auto heights = static_cast<std::uint32_t>(static_cast<std::uint16_t>(cell(*held, kHeightsCell)));
    const auto id = static_cast<std::int16_t>(object);
    std::size_t k = 0;
    while (k < n && !admits(container, type->containerSlots, k, heights, id))
        ++k;
    // The offset comes from behaviour and may be negative: its remainder is taken non-negative, so that no slot
    // outside the container's is ever read.
    const auto count = static_cast<long>(n);
    const auto b = static_cast<std::size_t>(((offset % count) + count) % count);
    if (b == 0) return k < n ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(k)) : std::nullopt;
    for (std::size_t position = (k % n) + b; position <= b + n - 1; ++position)
        if (admits(container, type->containerSlots, position % n, heights, id))
            return static_cast<std::uint16_t>(position % n);
    return std::nullopt;
}

std::optional<LotLife::HandSpot> LotLife::handSlotAt(std::uint32_t object, const HandSpot& spot) {
    const std::pair<std::int16_t, std::int16_t> previous = slotTarget;
    slotTarget = {-1, -1};
    if (!lotObject(object)) return std::nullopt;
    const int tileX = clampedTile(spot.x);
    const int tileY = clampedTile(spot.y);
    const int level = std::clamp(spot.level, 0, 255);
    const std::vector<std::int16_t> group = handGroup(object);
    wrn::sim::World& world = simulation->world();

    std::vector<std::int16_t> candidates;
    for (const auto& [id, other] : world.objects) {
        if (other->removed || wrn::sim::isPerson(*other) || !other->onGrid) continue;
        if (other->tileX != tileX || other->tileY != tileY || other->tileLevel != level) continue;
        if (std::find(group.begin(), group.end(), other->id) == group.end()) candidates.push_back(other->id);
    }
    for (const std::int16_t candidate : candidates) {
        const wrn::sim::SimObject* container = world.find(candidate);
        if (!container) continue;
        std::int16_t offset = 0;
        if ((cell(*container, kRedirectsCell) & kRedirectsSlots) != 0) {
            if (const auto redirected = simulation->ticks().slotRedirection(
                    candidate, static_cast<std::int16_t>(object), previous.first, previous.second)) {
                if (const wrn::sim::SimObject* other = world.find((*redirected)[0])) container = other;
                offset = (*redirected)[1];
                // The redirection's run may have taken the container away.
                if (!world.find(container->id)) continue;
            }
        }
        if (const auto pair = static_cast<std::int16_t>(wordOr0(container->definition, kSlotPairWord)); pair >= 1) {
            for (const std::int16_t id : handGroup(static_cast<std::uint32_t>(container->id))) {
                const wrn::sim::SimObject* member = world.find(id);
                if (member && static_cast<std::int16_t>(wordOr0(member->definition, kSlotPairWord)) == -pair) {
                    container = member;
                    break;
                }
            }
        }
        const std::optional<std::uint16_t> slot = slotAdmitting(object, *container, offset);
        if (!slot) continue;
        const auto s = static_cast<std::int16_t>(*slot);
        if (!simulation->ticks().takesInSlot(static_cast<std::int16_t>(object), container->id, s)) return std::nullopt;
        slotTarget = {s, container->id};
        return HandSpot{.x = static_cast<float>(container->x) / 65536.0f,
                        .y = static_cast<float>(container->y) / 65536.0f,
                        .level = container->level,
                        .facing = cell(*container, kFacingCell),
                        .container = container->id,
                        .slot = s};
    }
    return std::nullopt;
}

} // namespace app
