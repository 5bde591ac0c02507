#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/code/ttab.h"
#include "sim/autonomy/autonomy_tunings.h"
#include "sim/core/queued_interaction.h"
#include "sim/vm/sim_random.h"

namespace wrn::sim {

class CodeSource;
class World;
struct SimObject;

// One action a check tree offers while autonomy weighs its interaction.
struct AutonomyOffer {
    std::string name;
    InteractionIcon icon;
    std::array<std::int16_t, 4> arguments{};
    ttab::Interaction interaction; // the copy the action goes with
};

// What the Find Best Interaction primitive asks: the Zora, its operands and temporaries, and the interpreter's
// answers about check trees.
struct InteractionSearch {
    World& world;
    CodeSource& code;
    SimObject& zora;
    // At least 4 bytes: bytes 0 and 1 a motive mask (0: the search picks the worst motives itself); byte 3 bit 0
    // goes on with the worst motives after the given ones, bit 1 keeps to the room of temporary 0, bit 5 measures
    // distances from the object of temporary 1.
    std::span<const std::uint8_t> operands;
    std::span<const std::int16_t> temps;
    const AutonomyTunings* tunings = nullptr; // null: the defaults
    SimRandom& random;
    // Runs the interaction's check tree for the Zora on the object, working on `copy` (which the tree may
    // rewrite); may fill the icon and append offers.
    std::function<bool(SimObject& object, const ttab::Interaction& interaction, ttab::Interaction& copy,
                       InteractionIcon& icon, std::vector<AutonomyOffer>& offers)>
        runCheckTree;
    // Whether the interaction's check tree could change anything; no without a check tree.
    std::function<bool(const SimObject& object, const ttab::Interaction& interaction)> mayChangeAdvertisements;
    // Whether the Zora may start the interaction on the object at all.
    std::function<bool(const SimObject& object, const ttab::Interaction& interaction)> mayStart;
    bool freeWill = false; // simulator global 30
};

// Autonomy's choice, and the shape of each candidate it weighs.
struct AutonomyChoice {
    std::int16_t object = 0;
    std::uint16_t interaction = 0;
    float score = 0.0f;
    float happiness = 0.0f; // after the interaction
    bool checked = false;   // its check has already passed
    InteractionIcon icon;
    std::string name;                        // empty unless it came from an offer
    std::array<std::int16_t, 4> arguments{}; // zero unless it came from an offer
};

// The interaction the Zora does next, or nothing; records the choice in the Zora (object data 20, person data 53,
// its chosen icon, name and arguments, and its autonomy memory). Never throws.
std::optional<AutonomyChoice> findBestInteraction(const InteractionSearch& search);

// Higher scores first, within 1e-7 equal: 1 when b exceeds a by more than 1e-7, -1 when a exceeds b so, else 0.
int compareChoiceScores(float a, float b);

// A candidate's score and its place among the candidates: what the search sorts instead of whole candidates.
struct ScoredChoice {
    float score = 0.0f;
    std::uint32_t index = 0;
};

// Best scores first, with the game's own order among equal scores (which the random pick depends on); both
// overloads order the same scores the same way.
void sortChoices(std::vector<AutonomyChoice>& choices);
void sortChoices(std::vector<ScoredChoice>& choices);

// Up to n of the motives a person (0, 5 to 9, 13 to 15) or a pet (0, 1, 5 to 9, 14, 15) is worst off in, lowest
// first, leaving out those without advertisers and those in `used`; as a mask.
std::uint16_t worstMotives(const std::array<float, 16>& values, bool person, const std::array<std::size_t, 16>& counts,
                           std::uint16_t used, std::size_t n);

} // namespace wrn::sim
