/*
 * Checks, over simulated frames, how effects tied to an object and slot are started, moved,
 * stopped, queued, saved and turned into sprite batches. Lot wires a small effects file to a
 * player and an ObjectEffects, and its `places` map plays the world: a test edits the map, and the
 * next call given where() sees the change. Time passes through the player's update, records of
 * effects that died out go when follow() runs, and queues move on when advanceQueues() runs, so
 * the order of these calls is part of each test. Sprites builds one effect of five particle
 * systems for the batching test at the end.
 */
#include "diag/log.h"
#include "scene/effects/effect_fixture.h"
#include "scene/effects/object_effects.h"
#include "scene/effects/particle_emitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace wrn::scene {
namespace {

using test::addEffect;
using test::component;
using test::occurrences;
using Key = ObjectEffects::Key;
using Where = ObjectEffects::Where;

// Equal minimum and maximum lives make every particle last exactly one second, so a test can tell
// when a softly stopped effect must have died out. The second of `warmUp` gives a warm start
// something to run.
effects::ParticleBlock flowBlock(const std::string& texture) {
    effects::ParticleBlock b;
    b.lifeMin = b.lifeMax = 1;
    b.warmUp = 1;
    b.rateCurve.values = {10};
    b.cycleLength = 1;
    b.pauseMin = b.pauseMax = -1;
    b.sizeCurve.values = {1};
    b.aspectCurve.values = {1};
    b.alphaCurve.values = {1};
    b.texture = texture;
    return b;
}

// "glow" and "fizz" are endless particle flows whose particles live a second.
struct Lot {
    // The seven effects share particle block 0 and differ by name alone, so a difference between
    // them in a test comes from how ObjectEffects was called. The file is filled after the player
    // was built on it, so no effect may be started before this body has run.
    Lot() {
        file.particles = {flowBlock("spark")};
        for (const char* name : {"glow", "fizz", "a", "b", "c", "d", "e"})
            addEffect(file, name).components = {component(effects::kParticleKind, 0)};
        player.setDetail(2);
    }

    // The place function: answers from `places`, gone for what it lacks, and counts its asks.
    ObjectEffects::PlaceFunction where() {
        // Captures `this`, so the function reads `places` as they are at the time of the call, not
        // as they were when where() returned it. It must not outlive the Lot.
        return [this](std::int16_t id, const std::string& slot) {
            ++asked;
            const auto found = places.find({id, slot});
            return found == places.end() ? Where{.state = Where::kGone} : found->second;
        };
    }
    void frame(float seconds = 0.1f) { player.update(seconds, seconds); }
    void frames(float seconds) {
        // The tolerance absorbs the rounding of adding 0.1f again and again. For 0.5f it gives
        // five frames, where a sum landing just under 0.5 would otherwise add a sixth.
        for (float done = 0; done < seconds - 1e-4f; done += 0.1f)
            frame();
    }

    // Members are built in the order written. The player takes the file and the effects take the
    // player, so each must stay below what it is built from.
    effects::File file{};
    EffectPlayer player{file, 9};
    ObjectEffects effects{player};
    std::map<std::pair<std::int16_t, std::string>, Where> places{};
    int asked = 0;
};

Where placedAt(float x) { return {.state = Where::kPlaced, .place = {.position = {x, 0, 0}}}; }

// The second start passes another kind and two true flags, but the record keeps kind 2 and both
// keep flags false. What the second call does change is the effect: it runs again, with its warm
// time pending.
TEST(ObjectEffectStarting, AKeyWithARecordIsOnlyStartedAgain) {
    Lot lot;
    lot.places[{7, "hand"}] = placedAt(3);
    const Key key{"glow", "hand", 1};
    lot.effects.start(7, key, 2, false, false, lot.where());
    ASSERT_NE(lot.effects.find(7, key), nullptr);
    const auto effect = lot.effects.find(7, key)->effect;
    EXPECT_EQ(effect->place.position[0], 3);
    EXPECT_FALSE(effect->hidden);
    // A hard stop made on the effect itself goes round ObjectEffects, so the record is still there
    // for the next start to find.
    effect->stop(true);
    lot.effects.start(7, key, 4, true, true, lot.where());
    const ObjectEffects::Record& record = *lot.effects.find(7, key);
    EXPECT_EQ(record.effect, effect);
    EXPECT_TRUE(effect->running);
    EXPECT_TRUE(effect->parts.at(0).particles->warmPending);
    EXPECT_EQ(record.kind, 2);
    EXPECT_FALSE(record.keep);
    EXPECT_FALSE(record.savedKeep);
    // The place was asked for by the first start alone; starting a recorded key again does not
    // ask.
    EXPECT_EQ(lot.asked, 1);
}

// Of the four starts only the one answered kNoPlace makes a record. A missing slot, a gone object
// and an unknown effect name each leave neither a record nor a playing effect.
TEST(ObjectEffectStarting, WithoutAPlaceItRunsHiddenUntilFollowingFindsOne) {
    Lot lot;
    lot.places[{7, ""}] = {.state = Where::kNoPlace};
    lot.places[{8, "hand"}] = {.state = Where::kNoSlot};
    lot.effects.start(7, {"glow", "", 0}, 2, false, false, lot.where());
    lot.effects.start(8, {"glow", "hand", 0}, 2, false, false, lot.where());
    lot.effects.start(9, {"glow", "", 0}, 2, false, false, lot.where()); // gone
    lot.effects.start(7, {"unknown", "", 0}, 2, false, false, lot.where());
    EXPECT_EQ(lot.effects.recordCount(), 1u);
    EXPECT_EQ(lot.player.playing.size(), 1u);
    const auto effect = lot.effects.find(7, {"glow", "", 0})->effect;
    EXPECT_TRUE(effect->hidden);
    lot.places[{7, ""}] = placedAt(5);
    lot.effects.follow(lot.where());
    EXPECT_FALSE(effect->hidden);
    EXPECT_EQ(effect->place.position[0], 5);
    // Hiding and moving in the same step shows which one wins: follow() hides the effect and does
    // not take over the 6.
    lot.places[{7, ""}].hidden = true;
    lot.places[{7, ""}].place.position[0] = 6;
    lot.effects.follow(lot.where());
    EXPECT_TRUE(effect->hidden);
    EXPECT_EQ(effect->place.position[0], 5); // a hidden effect keeps its last place
}

// For startOnce an object without a place means no effect, whereas start would run it hidden. A
// hidden one could not be shown later, since no record is left for follow() to work from.
TEST(ObjectEffectStarting, OnceRecordsNothingAndPicturesReachTheRecordedEffect) {
    Lot lot;
    lot.places[{7, ""}] = placedAt(1);
    lot.places[{8, ""}] = {.state = Where::kNoPlace};
    lot.effects.startOnce(7, "glow", "", lot.where());
    lot.effects.startOnce(8, "glow", "", lot.where());
    EXPECT_EQ(lot.effects.recordCount(), 0u);
    ASSERT_EQ(lot.player.playing.size(), 1u);
    EXPECT_TRUE(lot.player.playing[0]->running);
    const Key key{"fizz", "", 0};
    lot.effects.start(7, key, 2, false, false, lot.where());
    lot.effects.setPicture(7, key, "smoke", 3);
    // The number is part of the key, so 1 does not match the record made with 0, and "smoke"
    // stays.
    lot.effects.setPicture(7, {"fizz", "", 1}, "other", 4); // no record: nothing
    const auto& effect = *lot.effects.find(7, key)->effect;
    EXPECT_EQ(effect.picture, "smoke");
    EXPECT_EQ(effect.firstFrame, 3);
    // The picture has to reach the particle emitter too, as that is where the texture name is
    // chosen.
    EXPECT_EQ(effect.parts.at(0).particles->picture, "smoke");
}

// Covers the filters of stopAll: the kind must match, kind 0 matches every kind, and kept effects
// are passed over whether the stop is soft or hard. Only a stop by key ends a kept one.
TEST(ObjectEffectStopping, StopAllPassesKeptEffectsAndSoftStopsWaitToDieOut) {
    Lot lot;
    lot.places[{7, ""}] = placedAt(1);
    lot.effects.start(7, {"glow", "", 0}, 2, false, false, lot.where());
    lot.effects.start(7, {"fizz", "", 0}, 2, true, false, lot.where()); // kept
    lot.effects.start(7, {"a", "", 0}, 3, false, false, lot.where());
    lot.frames(0.5f);
    lot.effects.stopAll(7, 2, false);
    EXPECT_TRUE(lot.effects.find(7, {"glow", "", 0})->effect->stopping);
    EXPECT_FALSE(lot.effects.find(7, {"fizz", "", 0})->effect->stopping);
    EXPECT_FALSE(lot.effects.find(7, {"a", "", 0})->effect->stopping); // another kind
    lot.effects.stopAll(7, 0, false);
    EXPECT_TRUE(lot.effects.find(7, {"a", "", 0})->effect->stopping);
    lot.effects.follow(lot.where());
    // A soft stop ends the births but not the living particles, so follow() must hold on to the
    // records until those are gone.
    EXPECT_EQ(lot.effects.recordCount(), 3u); // still dying out
    // Particles live one second, so after 1.5 seconds both stopped effects are empty and the next
    // follow() drops their records. "fizz" was kept and still flows.
    lot.frames(1.5f);
    lot.effects.follow(lot.where());
    EXPECT_EQ(lot.effects.recordCount(), 1u);
    EXPECT_NE(lot.effects.find(7, {"fizz", "", 0}), nullptr);

    // Number 5 has no record, so this stop changes nothing, although an effect of that name played
    // for the object before.
    lot.effects.stop(7, {"glow", "", 5}, true);
    EXPECT_EQ(lot.effects.recordCount(), 1u);
    lot.effects.stopAll(7, 0, true);
    EXPECT_EQ(lot.effects.recordCount(), 1u); // kept
    // A hard stop takes the record away at once; no follow() is needed in between.
    lot.effects.stop(7, {"fizz", "", 0}, true);
    EXPECT_EQ(lot.effects.recordCount(), 0u);
}

// The default `until` of 100 lies well after tick 10, the tick these tests advance to, so an entry
// is late only where a test says so.
ObjectEffects::Queued queued(const std::string& name, std::int32_t priority, std::uint64_t until = 100) {
    return {.key = {name, "", 0}, .priority = priority, .until = until};
}

// The name of the object's playing queue entry, or "" for none.
std::string playingEntry(const ObjectEffects& effects, std::int16_t id) {
    const auto queue = effects.queues.find(id);
    if (queue == effects.queues.end() || queue->second.empty()) return "";
    return queue->second.front().key.name;
}

// Needs an object with a playing entry: `at` throws without a queue, and `front` of an empty one
// is undefined. The stop is hard, so the next advanceQueues() finds the effect ended and need not
// wait for particles to die.
void stopPlaying(Lot& lot, std::int16_t id) { lot.effects.stop(id, lot.effects.queues.at(id).front().key, true); }

// "a" has the lowest priority of the three, yet it plays first because the queue was empty when it
// came, and "b" with 7 does not push it out. After that priority decides: 7 before 5.
TEST(ObjectEffectQueues, PlayTheFirstAtOnceThenByPriorityEachAfterTheLast) {
    Lot lot;
    lot.places[{7, ""}] = placedAt(1);
    lot.effects.startQueued(7, queued("a", 3), lot.where());
    lot.effects.startQueued(7, queued("b", 7), lot.where());
    lot.effects.startQueued(7, queued("c", 5), lot.where());
    EXPECT_EQ(playingEntry(lot.effects, 7), "a");
    EXPECT_EQ(lot.effects.find(7, {"a", "", 0})->kind, ObjectEffects::kQueuedKind);
    lot.effects.advanceQueues(10, lot.where());
    EXPECT_EQ(playingEntry(lot.effects, 7), "a"); // still running
    // The last round expects "": once "c" is stopped nothing waits, and the advance removes the
    // object's queue instead of leaving an empty one.
    for (const char* next : {"b", "c", ""}) {
        stopPlaying(lot, 7);
        lot.effects.advanceQueues(10, lot.where());
        EXPECT_EQ(playingEntry(lot.effects, 7), next);
    }
    EXPECT_TRUE(lot.effects.queues.empty());
}

TEST(ObjectEffectQueues, LateEntriesAreDroppedAndAFailedFirstStartLeavesNoQueue) {
    Lot lot;
    lot.places[{7, ""}] = placedAt(1);
    // The time limit applies to waiting entries only. This one has `until` 0 but starts directly,
    // without waiting.
    lot.effects.startQueued(7, queued("a", 1, 0), lot.where()); // late, but the queue was empty
    EXPECT_EQ(playingEntry(lot.effects, 7), "a");
    lot.effects.startQueued(7, queued("b", 9, 5), lot.where());
    lot.effects.startQueued(7, queued("c", 8, 20), lot.where());
    stopPlaying(lot, 7);
    // A single advance both drops and starts. At tick 10 "b" comes up first by priority 9 but was
    // good until 5, so the same call goes on to "c", good until 20.
    lot.effects.advanceQueues(10, lot.where());
    EXPECT_EQ(playingEntry(lot.effects, 7), "c"); // b's turn came after tick 5
    EXPECT_EQ(lot.effects.find(7, {"b", "", 0}), nullptr);

    // The start fails, so no entry may stay behind; one would count as playing and hold up later
    // effects for the object.
    lot.effects.startQueued(8, queued("a", 1), lot.where()); // object 8 is gone
    EXPECT_FALSE(lot.effects.queues.contains(8));
}

// A heap does not keep equal priorities in arrival order, and the order it gives depends on the
// exact pushes and pops. The test therefore repeats those steps with the standard heap functions
// and compares names, rather than writing down one library's result.
TEST(ObjectEffectQueues, EqualPrioritiesComeOutInTheHeapsOrderAndAFullQueueRefuses) {
    Lot lot;
    lot.places[{7, ""}] = placedAt(1);
    const std::vector<std::string> names{"glow", "a", "b", "c", "d", "e"};
    // The same pushes and pops on plain pairs: (priority, name).
    using Entry = std::pair<std::int32_t, std::string>;
    const auto byPriority = [](const Entry& x, const Entry& y) { return x.first < y.first; };
    std::vector<Entry> heap{{ObjectEffects::kPlayingPriority, "glow"}};
    lot.effects.startQueued(7, queued("glow", 4), lot.where());
    for (std::size_t i = 1; i < names.size(); ++i) {
        lot.effects.startQueued(7, queued(names[i], 4), lot.where());
        heap.emplace_back(4, names[i]);
        std::push_heap(heap.begin(), heap.end(), byPriority);
    }
    std::vector<std::string> expected, played;
    while (!heap.empty()) {
        // One turn of the queue: the finished entry leaves the front, the best waiting one is
        // taken out, and it goes back in with kPlayingPriority. Taking it out and pushing it again
        // reorders the rest, so a plain run of pops could give another sequence.
        std::pop_heap(heap.begin(), heap.end(), byPriority);
        heap.pop_back();
        // The last of the five names has just finished and nothing waits, so there is no next name
        // to note.
        if (heap.empty()) break;
        std::pop_heap(heap.begin(), heap.end(), byPriority);
        Entry next = heap.back();
        heap.pop_back();
        expected.push_back(next.second);
        heap.emplace_back(ObjectEffects::kPlayingPriority, next.second);
        std::push_heap(heap.begin(), heap.end(), byPriority);
    }
    for (std::size_t i = 1; i < names.size(); ++i) {
        stopPlaying(lot, 7);
        lot.effects.advanceQueues(10, lot.where());
        played.push_back(playingEntry(lot.effects, 7));
    }
    EXPECT_EQ(played, expected);
    EXPECT_NE(played, (std::vector<std::string>{"a", "b", "c", "d", "e"})); // not the arrival order

    // Warnings come once for each place in the code, so an earlier test could have used this one
    // up. Forgetting them first makes the count below independent of test order.
    diag::forgetWarnedSites();
    testing::internal::CaptureStderr();
    for (std::size_t i = 0; i < ObjectEffects::kMostQueued + 2; ++i)
        lot.effects.startQueued(9 - 1, queued("glow", 1), lot.where()); // object 8 has no place: nothing starts
    lot.places[{9, ""}] = placedAt(2);
    // The playing entry counts toward the limit: the first call starts, the next kMostQueued - 1
    // wait, and the last one is refused with the single warning.
    for (std::size_t i = 0; i < ObjectEffects::kMostQueued + 1; ++i)
        lot.effects.startQueued(9, queued("glow", static_cast<std::int32_t>(i)), lot.where());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lot.effects.queues.at(9).size(), ObjectEffects::kMostQueued);
    EXPECT_FALSE(lot.effects.queues.contains(8));
    EXPECT_EQ(occurrences(log, "effects: an object's effect queue is full, so an effect is left out (glow)"), 1u)
        << log;
}

TEST(ObjectEffectSaving, GoneObjectsAreForgottenAndDyingEffectsAreNotSaved) {
    Lot lot;
    lot.places[{7, ""}] = placedAt(1);
    lot.places[{7, "hand"}] = placedAt(2);
    lot.effects.start(7, {"glow", "", 0}, 2, true, false, lot.where());
    lot.effects.start(7, {"fizz", "hand", 3}, 4, false, false, lot.where());
    lot.effects.start(7, {"a", "", 0}, 2, false, false, lot.where());
    lot.frame();
    lot.effects.stop(7, {"a", "", 0}, false);
    // "a" still has a record but is dying out, so it is left out. The other two do not come in the
    // order they were started: "fizz" stands before "glow".
    EXPECT_EQ(lot.effects.saved(7),
              (std::vector<ObjectEffects::Saved>{{"fizz", "hand", 3, 4, false}, {"glow", "", 0, 2, true}}));

    Lot next;
    next.places[{7, "hand"}] = placedAt(2);
    // The saved keep flag goes to both `keep` and `savedKeep`. The effect starts warm, so after
    // loading it looks as if it had been running for a while.
    next.effects.restore(7, {"fizz", "hand", 3, 4, true}, next.where());
    const ObjectEffects::Record& record = *next.effects.find(7, {"fizz", "hand", 3});
    EXPECT_EQ(record.kind, 4);
    EXPECT_TRUE(record.keep);
    EXPECT_TRUE(record.savedKeep);
    EXPECT_TRUE(record.effect->parts.at(0).particles->warmPending);

    // Held apart from the record, because the record is gone by the time the effect is checked.
    const auto effect = lot.effects.find(7, {"glow", "", 0})->effect;
    lot.places.clear(); // the object is gone
    // An object that is gone ends even a kept effect, at once and without dying out.
    lot.effects.follow(lot.where());
    EXPECT_FALSE(effect->running);
    EXPECT_EQ(lot.effects.recordCount(), 0u);
    EXPECT_TRUE(lot.effects.saved(7).empty());
}

// Particle systems of the given textures, layers (as given) and draw modes, two particles each.
struct Sprites {
    // The five systems cover the cases of batching: two on the same layer, one on a lower layer,
    // one whose texture resolves to -1 and one with the extra flag 0x400000. The last two must
    // give no batch.
    Sprites() {
        const std::vector<std::tuple<std::string, float, std::uint8_t, std::uint64_t>> systems{
            {"a", 2, 1, 0}, {"none", 2, 4, 0}, {"b", -3, 2, 0}, {"flat", 2, 5, 0x400000}, {"c", 2, 3, 0}};
        auto& effect = addEffect(file, "sprites");
        for (const auto& [texture, layer, mode, flags] : systems) {
            effects::ParticleBlock b = flowBlock(texture);
            b.flags = 0x2 | 0x80000000 | flags; // hold two, the layer as given
            b.rateCurve.values = {2};
            b.drawLayer = layer;
            b.byteD = mode;
            // The component names its block by index, so the size must be read before the block is
            // pushed; the other way round each component would point one too far.
            effect.components.push_back(
                component(effects::kParticleKind, static_cast<std::int32_t>(file.particles.size())));
            file.particles.push_back(b);
        }
        player.setDetail(2);
        playing = player.create("sprites");
        playing->start(false);
        player.update(0.1f, 0.1f);
    }

    void append() {
        // `at` throws for a name that is not listed, so "none" has to be here with its -1.
        const std::map<std::string, std::int32_t> textures{{"a", 0}, {"b", 1}, {"c", 2}, {"flat", 3}, {"none", -1}};
        appendEffectSprites(
            player, {}, [&](const std::string& name) { return textures.at(name); }, vertices, batches);
    }

    effects::File file{};
    EffectPlayer player{file, 4};
    std::shared_ptr<PlayingEffect> playing{};
    std::vector<ParticleVertex> vertices{};
    std::vector<ParticleBatch> batches{};
};

TEST(EffectSprites, OneBatchPerDrawnSystemSortedStablyByLayer) {
    Sprites sprites;
    sprites.append();
    ASSERT_EQ(sprites.batches.size(), 3u);
    EXPECT_EQ(sprites.vertices.size(), 36u);
    struct Expected {
        std::int32_t texture, layer, first;
        std::uint8_t mode;
    };
    // Each drawn system has two particles of six vertices, so 12 vertices. The vertices stay in
    // system order, "a" at 0, "b" at 12 and "c" at 24, while the batches are sorted by layer.
    // Layer 2 taken as given becomes 12, and "a" comes before "c" there because the sort is
    // stable.
    const std::vector<Expected> expected{{1, -3, 12, 2}, {0, 12, 0, 1}, {2, 12, 24, 3}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ParticleBatch& batch = sprites.batches[i];
        EXPECT_EQ(batch.texture, expected[i].texture) << i;
        EXPECT_EQ(batch.layer, expected[i].layer) << i;
        EXPECT_EQ(batch.mode, expected[i].mode) << i;
        EXPECT_EQ(batch.firstVertex, expected[i].first) << i;
        EXPECT_EQ(batch.vertexCount, 12) << i;
    }
    // append() adds to what the vectors hold, so they are emptied first; otherwise the old batches
    // would hide the result.
    sprites.vertices.clear();
    sprites.batches.clear();
    sprites.playing->setHidden(true);
    sprites.append();
    EXPECT_TRUE(sprites.vertices.empty());
    EXPECT_TRUE(sprites.batches.empty());
}

} // namespace
} // namespace wrn::scene
