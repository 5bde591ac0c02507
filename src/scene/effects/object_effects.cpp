/*
 * Ties running effects to the objects that show them. Starting one asks the caller's place
 * function where the slot stands, makes the effect through the player and files a shared pointer
 * under object id and key. Following then moves, hides or drops each record, and it also clears
 * out effects that ended by themselves. Queues play through the same records but hold a pointer of
 * their own, so they can still tell that their playing entry is over once its record is gone. The
 * sprite function at the end uses none of this state: it turns the player's live particle systems
 * into vertices and batches.
 */
#include "scene/effects/object_effects.h"

#include "diag/log.h"
#include "scene/effects/particle_emitter.h"
#include "scene/effects/particle_quads.h"

#include <algorithm>

namespace wrn::scene {
namespace {

// Stable, in place and without a buffer (std::stable_sort asks the heap for one): the batches are few and mostly
// in order already.
void sortByLayer(std::vector<ParticleBatch>::iterator first, std::vector<ParticleBatch>::iterator last) {
    // Insertion sort: everything before `next` is already in order. Searching for the first
    // greater layer puts a batch behind its equals, which keeps the sort stable. With layers 1, 3,
    // 2 the last batch finds its place at the 3, and the rotation gives 1, 2, 3.
    for (auto next = first; next != last; ++next) {
        const auto at = std::upper_bound(first, next, next->layer, [](std::int32_t layer, const ParticleBatch& batch) {
            return layer < batch.layer;
        });
        std::rotate(at, next, next + 1);
    }
}

constexpr std::uint64_t kNotQuads = 0x400000;

// The standard heap functions keep the greatest entry at the front under this order, so the
// highest priority comes out first. Entries of equal priority come out in no promised order.
bool lowerPriority(const ObjectEffects::Queued& a, const ObjectEffects::Queued& b) { return a.priority < b.priority; }

// The player finishes only the effects it alone holds, so what is held here is finished here.
bool ended(PlayingEffect& effect) { return !effect.running || effect.finished(); }

} // namespace

// Looks up without adding empty entries. The pointer stays good until that record is erased, since
// map nodes don't move when others come or go.
ObjectEffects::Record* ObjectEffects::find(std::int16_t id, const Key& key) {
    const auto object = records.find(id);
    if (object == records.end()) return nullptr;
    const auto record = object->second.find(key);
    return record == object->second.end() ? nullptr : &record->second;
}

// A known key restarts its effect and keeps its old kind, keep flags and place. Nothing is
// returned, so a caller that must know whether a new effect was made looks the key up afterwards.
void ObjectEffects::start(std::int16_t id, const Key& key, Kind kind, bool keep, bool warm,
                          const PlaceFunction& where) {
    if (Record* known = find(id, key)) {
        known->effect->start(warm);
        return;
    }
    const Where at = where(id, key.slot);
    // A slot that exists but has no place yet passes this test: its effect is recorded hidden and
    // waits.
    if (at.state == Where::kNoSlot || at.state == Where::kGone) return;
    auto effect = player.create(key.name);
    if (!effect) return;
    if (at.state == Where::kPlaced) effect->placeIn(at.place, {});
    effect->setHidden(at.hidden || at.state != Where::kPlaced); // shown once following finds it a place
    records[id][key] = {.effect = effect, .kind = kind, .keep = keep, .savedKeep = keep};
    effect->start(warm);
}

void ObjectEffects::setPicture(std::int16_t id, const Key& key, const std::string& picture, std::int32_t firstFrame) {
    Record* record = find(id, key);
    if (!record) return;
    record->effect->setPicture(picture);
    record->effect->setFirstFrame(firstFrame);
}

// Files no record, so following, stopping and saving don't reach this effect: it plays out where
// it was put. That is why a slot without a place is refused here, while `start` accepts it.
void ObjectEffects::startOnce(std::int16_t id, const std::string& name, const std::string& slot,
                              const PlaceFunction& where) {
    const Where at = where(id, slot);
    if (at.state != Where::kPlaced) return;
    const auto effect = player.create(name);
    if (!effect) return;
    effect->placeIn(at.place, {});
    effect->setHidden(at.hidden);
    effect->start(false);
}

// A queue is bounded: behaviour code may queue an effect every tick behind one that never ends.
void ObjectEffects::startQueued(std::int16_t id, Queued queued, const PlaceFunction& where) {
    // An empty pointer marks an entry as still waiting.
    queued.effect.reset();
    auto queue = queues.find(id);
    if (queue == queues.end() || queue->second.empty()) {
        // With nothing playing the effect begins at once, and its `until` isn't looked at.
        if (!startInTurn(id, queued, where)) {
            queues.erase(id);
            return;
        }
        queues[id] = {std::move(queued)};
        return;
    }
    // The playing entry counts too, so at most 63 can wait behind it.
    if (queue->second.size() >= kMostQueued) {
        WRN_WARN_ONCE("effects: an object's effect queue is full, so an effect is left out (" + queued.key.name + ")");
        return;
    }
    queue->second.push_back(std::move(queued));
    // The playing entry stays on top as long as waiting priorities are below kPlayingPriority.
    std::push_heap(queue->second.begin(), queue->second.end(), lowerPriority);
}

bool ObjectEffects::startInTurn(std::int16_t id, Queued& queued, const PlaceFunction& where) {
    start(id, queued.key, kQueuedKind, queued.keep, queued.warm, where);
    // The record shows whether the start worked. The picture can be set only after that, because
    // it is applied through the record.
    const Record* record = find(id, queued.key);
    if (!record) return false;
    if (!queued.picture.empty()) setPicture(id, queued.key, queued.picture, queued.firstFrame);
    queued.effect = record->effect;
    queued.priority = kPlayingPriority;
    return true;
}

// For each object whose front entry is over, tries the waiting ones by falling priority until one
// begins. Those too late or impossible to start are dropped on the way.
void ObjectEffects::advanceQueues(std::uint64_t now, const PlaceFunction& where) {
    for (auto object = queues.begin(); object != queues.end();) {
        auto& heap = object->second;
        if (!heap.empty() && (!heap.front().effect || ended(*heap.front().effect))) {
            // Moves the front entry to the back of the vector, where it can be popped; the rest is
            // a heap again.
            std::pop_heap(heap.begin(), heap.end(), lowerPriority);
            heap.pop_back();
            while (!heap.empty()) {
                std::pop_heap(heap.begin(), heap.end(), lowerPriority);
                Queued next = std::move(heap.back());
                heap.pop_back();
                // An entry with `until` 100 may still begin at tick 100 and is dropped at 101. The
                // time is tested first, so a late entry is not started at all.
                if (next.until >= now && startInTurn(object->first, next, where)) {
                    heap.push_back(std::move(next));
                    std::push_heap(heap.begin(), heap.end(), lowerPriority);
                    break;
                }
            }
        }
        object = heap.empty() ? queues.erase(object) : std::next(object);
    }
}

// Forgets the queue alone; the effect it was playing keeps its record and plays on.
void ObjectEffects::clearQueue(std::int16_t id) { queues.erase(id); }

void ObjectEffects::stop(std::int16_t id, const Key& key, bool hard) {
    Record* record = find(id, key);
    if (!record) return;
    record->effect->stop(hard);
    // An inner map left empty here is removed by the next `follow`.
    if (hard) records[id].erase(key); // a soft stop stays until following finds it ended
}

// Kind 0 stands for every kind. Records whose effect no longer runs are left for `follow` to
// clear.
void ObjectEffects::stopAll(std::int16_t id, Kind kind, bool hard) {
    const auto object = records.find(id);
    if (object == records.end()) return;
    auto& keyed = object->second;
    for (auto record = keyed.begin(); record != keyed.end();) {
        const Record& r = record->second;
        if (r.keep || !r.effect->running || (kind != 0 && r.kind != kind)) {
            ++record;
            continue;
        }
        r.effect->stop(hard);
        record = hard ? keyed.erase(record) : std::next(record);
    }
}

// `where` is called in the middle of the walk, so it must not remove records.
void ObjectEffects::follow(const PlaceFunction& where) {
    for (auto object = records.begin(); object != records.end();) {
        auto& keyed = object->second;
        for (auto record = keyed.begin(); record != keyed.end();) {
            PlayingEffect& effect = *record->second.effect;
            // Tested before the place, so an effect that ended is dropped without asking where its
            // object is.
            if (ended(effect)) {
                record = keyed.erase(record);
                continue;
            }
            const Where at = where(object->first, record->first.slot);
            if (at.state == Where::kNoSlot || at.state == Where::kGone) {
                effect.stop(true);
                record = keyed.erase(record);
                continue;
            }
            const bool hide = at.hidden || at.state != Where::kPlaced;
            effect.setHidden(hide);
            if (!hide) effect.placeIn(at.place, {}); // a hidden effect keeps its last place
            ++record;
        }
        object = keyed.empty() ? records.erase(object) : std::next(object);
    }
}

std::vector<ObjectEffects::Saved> ObjectEffects::saved(std::int16_t id) const {
    std::vector<Saved> out;
    const auto object = records.find(id);
    if (object == records.end()) return out;
    // An effect in a soft stop is left out, so it doesn't come back on restore. The kept flag is
    // taken from `savedKeep`, which `restore` can set apart from `keep`.
    for (const auto& [key, record] : object->second)
        if (record.effect->running && !record.effect->stopping)
            out.push_back({.name = key.name,
                           .slot = key.slot,
                           .number = key.number,
                           .kind = record.kind,
                           .keep = record.savedKeep});
    return out;
}

void ObjectEffects::restore(std::int16_t id, const Saved& saved, const PlaceFunction& where) {
    const Key key{saved.name, saved.slot, saved.number};
    start(id, key, saved.kind, saved.keep, true, where);
    // Needed when the key was already running: `start` then leaves the old flag in place.
    if (Record* record = find(id, key)) record->savedKeep = saved.keep;
}

std::size_t ObjectEffects::recordCount() const {
    std::size_t count = 0;
    for (const auto& [id, keyed] : records)
        count += keyed.size();
    return count;
}

void appendEffectSprites(const EffectPlayer& player, const ParticleView& view,
                         const std::function<std::int32_t(const std::string&)>& textureIndex,
                         std::vector<ParticleVertex>& vertices, std::vector<ParticleBatch>& batches) {
    // An index rather than an iterator, because adding batches may move the vector's storage.
    const std::size_t firstBatch = batches.size();
    // One reference held, so the visitor fits in the callback's own storage and a frame asks nothing of the heap.
    struct Frame {
        const ParticleView& view;
        const std::function<std::int32_t(const std::string&)>& textureIndex;
        std::vector<ParticleVertex>& vertices;
        std::vector<ParticleBatch>& batches;
    } frame{view, textureIndex, vertices, batches};
    player.forEachParticleSystem(
        [&frame](const effects::ParticleBlock& block, const ParticleEmitter& emitter, const EmitterPlace& target) {
            if (emitter.particles.empty() || (block.flags & kNotQuads) != 0) return;
            const std::int32_t texture = frame.textureIndex(emitter.texture());
            // Decided before any vertex is added, so a system without a texture leaves no stray
            // vertices in the list.
            if (texture < 0) return;
            const std::size_t before = frame.vertices.size();
            appendParticleQuads(block, emitter, target, frame.view, frame.vertices);
            // The range is what this system just added: with 1200 vertices before and 1260 after,
            // it starts at 1200 and holds 60.
            frame.batches.push_back({.texture = texture,
                                     .mode = block.byteD,
                                     .layer = particleDrawLayer(block),
                                     .firstVertex = static_cast<std::int32_t>(before),
                                     .vertexCount = static_cast<std::int32_t>(frame.vertices.size() - before)});
        });
    // Sorts just the batches added by this call; those the caller already had keep their places at
    // the front.
    sortByLayer(batches.begin() + static_cast<std::ptrdiff_t>(firstBatch), batches.end());
}

} // namespace wrn::scene
