#pragma once

#include "scene/effects/effect_player.h"
#include "scene/effects/particle_batch.h"
#include "scene/effects/particle_vertex.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wrn::scene {

// The effects a played lot's objects and Zora show, by object and key: started, queued, followed to where their
// object now stands, stopped and saved. Every effect is made by the lot's player, which must outlive this.
class ObjectEffects {
public:
    using Kind = std::uint8_t;             // the caller's; compared only for equality
    static constexpr Kind kQueuedKind = 5; // effects started from a queue
    static constexpr std::int32_t kPlayingPriority = 100000;
    static constexpr std::size_t kMostQueued = 64; // per object

    // Two effects of one name may run on one object under other slots or numbers.
    struct Key {
        std::string name{};
        std::string slot{};
        std::int32_t number = 0;
        auto operator<=>(const Key&) const = default;
    };

    struct Record {
        std::shared_ptr<PlayingEffect> effect{}; // never empty
        Kind kind = 0;
        bool keep = false;      // `stopAll` passes it by
        bool savedKeep = false; // what `saved` writes
    };

    // Where an object's slot stands, as the live lot answers it.
    struct Where {
        enum State : std::uint8_t { kNoPlace = 0, kNoSlot = 1, kGone = 2, kPlaced = 3 };
        std::uint8_t state = kGone;
        bool hidden = false;
        EmitterPlace place{}; // in the world; meaningful only when placed
    };
    using PlaceFunction = std::function<Where(std::int16_t objectId, const std::string& slot)>;

    // One waiting effect; a heap by priority alone, the playing entry on top.
    struct Queued {
        Key key{};
        bool keep = false;
        bool warm = false;
        std::int32_t priority = 0;
        std::uint64_t until = 0; // the last tick at which it may still begin
        std::string picture{};
        std::int32_t firstFrame = 0;
        std::shared_ptr<PlayingEffect> effect{}; // set once it began
    };

    // One running effect as the saved lot keeps it.
    struct Saved {
        std::string name{};
        std::string slot{};
        std::int32_t number = 0;
        Kind kind = 0;
        bool keep = false;
        bool operator==(const Saved&) const = default;
    };

    explicit ObjectEffects(EffectPlayer& player) : player(player) {}

    Record* find(std::int16_t id, const Key& key);
    void start(std::int16_t id, const Key& key, Kind kind, bool keep, bool warm, const PlaceFunction& where);
    void setPicture(std::int16_t id, const Key& key, const std::string& picture, std::int32_t firstFrame);
    void startOnce(std::int16_t id, const std::string& name, const std::string& slot, const PlaceFunction& where);
    void startQueued(std::int16_t id, Queued queued, const PlaceFunction& where);
    bool startInTurn(std::int16_t id, Queued& queued, const PlaceFunction& where);
    void advanceQueues(std::uint64_t now, const PlaceFunction& where);
    void clearQueue(std::int16_t id);
    void stop(std::int16_t id, const Key& key, bool hard);
    void stopAll(std::int16_t id, Kind kind, bool hard);
    void follow(const PlaceFunction& where);
    std::vector<Saved> saved(std::int16_t id) const;
    void restore(std::int16_t id, const Saved& saved, const PlaceFunction& where);
    std::size_t recordCount() const;

    EffectPlayer& player;
    std::map<std::int16_t, std::map<Key, Record>> records{};
    std::map<std::int16_t, std::vector<Queued>> queues{};
};

// The frame's particle quads of every shown particle system, one batch each, the batches sorted by draw layer
// (stably). `textureIndex` maps a picture name to a texture, negative for none. Both lists are appended to.
void appendEffectSprites(const EffectPlayer& player, const ParticleView& view,
                         const std::function<std::int32_t(const std::string&)>& textureIndex,
                         std::vector<ParticleVertex>& vertices, std::vector<ParticleBatch>& batches);

} // namespace wrn::scene
