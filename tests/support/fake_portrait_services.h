/*
 * Hands out a set of callbacks that answer from plain fields, so a test fills the fields, passes
 * the callbacks to the portrait code and then reads what was recorded. Picture requests, drawings,
 * removals and results are logged in call order; plain lookups such as the household, pending
 * looks or the waiting list leave no trace. Both drawing callbacks share one helper, which also
 * keeps a number from the random generator. A result reported for a neighbor takes it off the
 * waiting list, so the next question about that list sees the change.
 */
#pragma once

#include "app/pictures/portraits.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {

// A one-pixel picture whose red byte tells which Zora it shows.
inline tga::Pixels portraitOf(std::int16_t zora) { return {1, 1, {static_cast<std::uint8_t>(zora), 0, 0, 255}}; }

// A live lot, a portrait drawer and a lot UI that answer from tables and note every call, in order, into a log
// they share with whoever else writes there (the test's renderer).
struct FakePortraitServices {
    // Keeps a reference to the caller's log, so that vector must outlive this object.
    explicit FakePortraitServices(std::vector<std::string>& log) : log(log) {}

    // The callbacks capture `this` and read the fields when called, so a test may change an answer
    // after this returns. The object must stay at the same address and outlive them; callbacks
    // taken from it keep pointing here even if it is copied.
    app::PortraitServices services() {
        app::PortraitServices s;
        s.household = [this] { return householdIds; };
        s.personData = [this](std::int16_t zora) {
            const auto found = personData.find(zora);
            return found == personData.end() ? std::vector<std::int16_t>{} : found->second;
        };
        // A Zora without an entry gets neighbor id 0, not an error.
        s.neighborId = [this](std::int16_t zora) {
            const auto found = neighborIds.find(zora);
            return found == neighborIds.end() ? std::int16_t{0} : found->second;
        };
        // Logged before the lookup, so a request that finds nothing still shows in the log.
        s.storedPortrait = [this](std::int16_t zora) -> std::optional<tga::Pixels> {
            log.push_back("storedPortrait " + std::to_string(zora));
            const auto found = stored.find(zora);
            if (found == stored.end()) return std::nullopt;
            return found->second;
        };
        s.lookPending = [this](std::int16_t zora) { return pending.contains(zora); };
        s.personObjects = [this] { return persons; };
        s.addEverydayZora = [this](scene::Scene& scene, std::int16_t zora) -> std::optional<scene::Actor> {
            log.push_back("addEverydayZora " + std::to_string(zora));
            if (!addable.contains(zora)) return std::nullopt;
            scene::Actor actor;
            actor.id = zora;
            // Grows the scene's instance list until each number given to the actor is a valid
            // index. With 5 and 6 and an empty scene the list grows to 6 and then 7 entries; a
            // list already long enough keeps its size.
            for (const std::uint64_t instance : pictureInstances) {
                actor.skinned.push_back({instance, {}});
                if (scene.instances.size() <= instance) scene.instances.resize(instance + 1);
            }
            for (const std::uint64_t instance : pictureHeld) {
                actor.held.push_back({.instance = instance});
                if (scene.instances.size() <= instance) scene.instances.resize(instance + 1);
            }
            return actor;
        };
        // Just logs: the instances that adding the Zora made room for stay in the scene.
        s.removePictureZora = [this](scene::Scene&, const scene::Actor& actor) {
            log.push_back("removePictureZora " + std::to_string(actor.id));
        };
        // Logs the same first word as `drawFigure` but with "actor" instead of "id", so a test can
        // tell which way a portrait was drawn.
        s.drawActor = [this](scene::Scene&, const scene::Actor& actor, std::mt19937& generator) {
            log.push_back("drawPortrait actor " + std::to_string(actor.id));
            return draw(static_cast<std::int16_t>(actor.id), generator);
        };
        s.drawFigure = [this](scene::Scene&, std::int16_t zora, std::mt19937& generator) {
            log.push_back("drawPortrait id " + std::to_string(zora));
            return draw(zora, generator);
        };
        s.showHousehold = [this](std::vector<app::Skewer::Member> members) {
            log.push_back("showHousehold");
            shownHousehold = std::move(members);
        };
        s.setPortrait = [this](std::int16_t zora, const tga::Pixels& picture) {
            log.push_back("setPortrait " + std::to_string(zora));
            setPortraits.emplace_back(zora, picture);
        };
        // Clears the neighbor from `waiting` even when no picture came, and removes duplicates of
        // it too. A failed drawing therefore doesn't leave it waiting.
        s.setDrawnPortrait = [this](std::int16_t neighbor, std::optional<tga::Pixels> picture) {
            log.push_back("setDrawnPortrait " + std::to_string(neighbor) + (picture ? " picture" : " none"));
            std::erase(waiting, neighbor);
        };
        s.waitingPortraits = [this] { return waiting; };
        s.lotShown = [this] { return std::optional<std::vector<std::uint8_t>>(shownFlags); };
        return s;
    }

    // Takes one number from the generator before checking `drawable`, so a failed drawing also
    // advances it and adds to `draws`. Two drawings given equally seeded generators record the
    // same number.
    std::optional<tga::Pixels> draw(std::int16_t zora, std::mt19937& generator) {
        draws.push_back(generator());
        if (!drawable.contains(zora)) return std::nullopt;
        return portraitOf(zora);
    }

    std::vector<std::string>& log;
    std::vector<std::int16_t> householdIds;
    std::map<std::int16_t, std::vector<std::int16_t>> personData;
    std::map<std::int16_t, std::int16_t> neighborIds;
    std::map<std::int16_t, tga::Pixels> stored;
    std::set<std::int16_t> pending;                    // still waiting to wear a new look
    std::vector<std::int16_t> persons;                 // live person objects, in id order
    std::set<std::int16_t> addable;                    // can be put in as picture Zora
    std::vector<std::uint64_t> pictureInstances{5, 6}; // a picture Zora's skinned instances
    std::vector<std::uint64_t> pictureHeld;            // and those it holds
    std::set<std::int16_t> drawable;                   // whose portraits come out
    std::vector<std::uint32_t> draws;                  // each drawing's first number from the generator
    // Empty until `showHousehold` is called, which tells no call apart from a call with no
    // members.
    std::optional<std::vector<app::Skewer::Member>> shownHousehold;
    std::vector<std::pair<std::int16_t, tga::Pixels>> setPortraits;
    std::vector<std::int16_t> waiting;
    std::vector<std::uint8_t> shownFlags{1, 0, 1};
};

} // namespace wrn::test
