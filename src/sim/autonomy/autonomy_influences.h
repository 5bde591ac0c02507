#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "formats/code/ttab.h"
#include "sim/autonomy/autonomy_tunings.h"

namespace wrn::sim {

class World;
struct SimObject;

// A Zora on the lot that draws the chooser toward the objects near it (attraction) or away from them (fury).
struct Influence {
    double x = 0.0; // tiles
    double y = 0.0;
    std::int32_t level = 1;
    std::int16_t room = 0;
    double strength = 0.0;
    double falloffStart = 1.0; // full weight up to here, none from the end on
    double falloffEnd = 4.0;
    bool fromFury = false;
};

// Whom the chooser is furious with and who pulls it where, read from its neighbor inventory's tokens.
struct Influences {
    std::set<std::int16_t> furious; // neighbor ids
    std::vector<Influence> list;
};

// Nothing with the bias off or for a Zora without a neighbor id.
Influences influencesOf(World& world, const SimObject& zora, const AutonomyTunings& tunings);

// How much the influences near the object raise or lower an interaction on it: 1 with the bias off or for an
// object off the lot; an interaction that prefers a target the chooser is furious with (flag bit 23) starts from
// the preferred furious factor there, and only attraction counts for it.
double biasFactor(const Influences& influences, const SimObject& object, const ttab::Interaction& interaction,
                  const AutonomyTunings& tunings);

} // namespace wrn::sim
