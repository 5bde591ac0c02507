#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "advertisement_fixture.h"
#include "sim/autonomy/find_best_interaction.h"
#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

namespace wrn::test {

// Object and person data the search reads.
namespace autonomy_data {
inline constexpr std::size_t kLastChoice = 20; // object data
inline constexpr std::size_t kSeated = 0;      // person data from here on
inline constexpr std::size_t kNeighborId = 31;
inline constexpr std::size_t kVisitor = 32;
inline constexpr std::size_t kAutonomyLevel = 36;
inline constexpr std::size_t kChosenObject = 53;
inline constexpr std::size_t kFreeWillFlags = 158;
} // namespace autonomy_data

inline constexpr std::uint32_t kAutonomyGroup = 0x7F00C0C0;
inline constexpr std::uint32_t kAdultFlag = 1u << 6; // the kind bit of a grown-up person
inline constexpr std::int32_t kTile = 65536;

// An interaction autonomy may choose for a grown-up person, advertising `base` thousandths of motive 0 (or the
// given motive) in row 0. With the fixture's curves a base of 1000 raises happiness by 0.1.
inline ttab::Interaction adultInteraction(std::uint32_t number, std::int16_t base, std::size_t motive = 0) {
    ttab::Interaction interaction;
    interaction.number = number;
    interaction.actionTree = 4096;
    interaction.flags = kAdultFlag;
    interaction.attenuationCode = 1; // distance doesn't count
    setPersonEntry(interaction, 0, motive, effect(base));
    return interaction;
}

// A lot with one grown-up person who chooses, curves that make happiness a tenth of the sum of the scored motives,
// and callbacks that record what they were asked. Every check passes unless a test says otherwise.
struct AutonomyLot {
    sim::World world;
    MemoryCodeSource code;
    sim::SimRandom random;
    sim::AutonomyTunings tunings;
    std::vector<std::uint8_t> operands{1, 0, 0, 0}; // motive 0 only
    std::vector<std::int16_t> temps = std::vector<std::int16_t>(8, 0);
    bool freeWill = true;
    sim::SimObject* zora = nullptr;
    std::uint16_t nextTable = 100;

    std::vector<std::uint32_t> changeAsked; // interaction numbers, in the order asked
    std::vector<std::uint32_t> checkTreesRun;
    std::function<bool(sim::SimObject&, const ttab::Interaction&, ttab::Interaction&, sim::InteractionIcon&,
                       std::vector<sim::AutonomyOffer>&)>
        checkTree = [](sim::SimObject&, const ttab::Interaction& interaction, ttab::Interaction& copy,
                       sim::InteractionIcon&, std::vector<sim::AutonomyOffer>&) {
            copy = interaction;
            return true;
        };
    std::function<bool(const sim::SimObject&, const ttab::Interaction&)> mayChange =
        [](const sim::SimObject&, const ttab::Interaction&) { return false; };
    std::function<bool(const sim::SimObject&, const ttab::Interaction&)> mayStart =
        [](const sim::SimObject&, const ttab::Interaction&) { return true; };

    AutonomyLot() {
        for (std::uint16_t table = 650; table <= 664; ++table)
            code.texts[{sim::kGlobalGroup, table}] = std::vector<std::string>(16, "(-100;-100)(100;100)");
        zora = world.create(kAutonomyGroup, personDefinition(), 0);
        zora->motives.fill(0.0f); // a new person starts with some set
        sim::PersonData& data = zora->ensurePersonData();
        data[ad_data::kLifeStage] = 30;
        data[autonomy_data::kAutonomyLevel] = 100;
        place(*zora, 0, 0);
    }

    static void place(sim::SimObject& object, std::int32_t x, std::int32_t y, std::int32_t level = 1) {
        object.x = x * kTile;
        object.y = y * kTile;
        object.level = level;
    }

    // An object at tile (x, y) with its own table of these interactions; a person when asked.
    sim::SimObject& add(std::vector<ttab::Interaction> interactions, std::int32_t x = 0, std::int32_t y = 0,
                        bool person = false) {
        std::uint16_t table = nextTable++;
        setTable(table, std::move(interactions));
        objd::ObjectDefinition definition = person ? personDefinition() : definitionOf({}, 80);
        definition.words[7] = table;
        sim::SimObject& object = *world.create(kAutonomyGroup, std::move(definition), 0);
        place(object, x, y);
        return object;
    }

    void setTable(std::uint16_t table, std::vector<ttab::Interaction> interactions) {
        auto made = std::make_shared<ttab::InteractionTable>();
        made->interactions = std::move(interactions);
        code.interactionTables[sim::codeKey(kAutonomyGroup, table)] = std::move(made);
    }

    sim::InteractionSearch search() {
        return sim::InteractionSearch{
            .world = world,
            .code = code,
            .zora = *zora,
            .operands = operands,
            .temps = temps,
            .tunings = &tunings,
            .random = random,
            .runCheckTree =
                [this](sim::SimObject& object, const ttab::Interaction& interaction, ttab::Interaction& copy,
                       sim::InteractionIcon& icon, std::vector<sim::AutonomyOffer>& offers) {
                    checkTreesRun.push_back(interaction.number);
                    return checkTree(object, interaction, copy, icon, offers);
                },
            .mayChangeAdvertisements =
                [this](const sim::SimObject& object, const ttab::Interaction& interaction) {
                    changeAsked.push_back(interaction.number);
                    return mayChange(object, interaction);
                },
            .mayStart = [this](const sim::SimObject& object,
                               const ttab::Interaction& interaction) { return mayStart(object, interaction); },
            .freeWill = freeWill,
        };
    }

    // A search on a fresh tick.
    std::optional<sim::AutonomyChoice> find() {
        ++world.tickCount;
        return sim::findBestInteraction(search());
    }
};

} // namespace wrn::test
