/*
 * Turns the attraction and fury tokens of a Zora's neighbor inventory into points on the lot that
 * raise or lower the appeal of objects near them. influencesOf gathers these points once, with the
 * positions people have at that time; biasFactor then sums their weighted strengths at one object
 * and turns the sum into a multiplier. Both need the same tunings, and attraction adds to the sum
 * where fury takes away when the token values are positive.
 */
#include "sim/autonomy/autonomy_influences.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "sim/core/person_data.h"
#include "sim/core/world.h"
#include "sim/neighborhood/inventory.h"
#include "sim/placement/snap.h"

namespace wrn::sim {
namespace {

constexpr std::uint32_t kFuryToken = 0xCF505AB0;       // values: the neighbor, ?, how furious
constexpr std::uint32_t kAttractionToken = 0x2F4D6811; // values: how attracted, the neighbor
constexpr std::size_t kNeighborIdData = 31;            // person data
constexpr std::uint32_t kPrefersFuriousFlag = 1u << 23;
constexpr double kTokenScale = 0.01;
constexpr double kFixedPointUnit = 65536.0;

// The first person in id order standing for the neighbor, when it stands on the lot.
void addInfluence(World& world, Influences& into, std::int16_t neighbor, double strength, float start, float end,
                  bool fromFury) {
    auto standsFor = [&](const SimObject& object) {
        return !object.removed && isPerson(object) && personDataValue(object, kNeighborIdData) == neighbor;
    };
    SimObject* person = world.nextAfter(0, standsFor);
    // Only the first match is tried: if it has no place, the neighbor gives no influence even if a
    // later object would match.
    if (!person || !hasPlace(*person)) return;
    // Positions are 16.16 fixed point, so 98304 becomes 1.5 tiles. The falloff start is raised to
    // at least 1 tile.
    into.list.push_back({person->x / kFixedPointUnit, person->y / kFixedPointUnit, person->level,
                         person->objectData[object_data::kRoom], strength * kTokenScale, std::max(start, 1.0f),
                         std::max(start, end), fromFury});
}

// Linear from full weight at the falloff start to none at its end.
double weightAt(const Influence& influence, double distance) {
    if (distance <= influence.falloffStart) return 1.0;
    if (distance >= influence.falloffEnd) return 0.0;
    // Reached only with the distance strictly between start and end, so the divisor is above 0.
    // With start 1 and end 4, distance 2.5 weighs 0.5.
    return (influence.falloffEnd - distance) / (influence.falloffEnd - influence.falloffStart);
}

} // namespace

Influences influencesOf(World& world, const SimObject& zora, const AutonomyTunings& tunings) {
    Influences found;
    std::int16_t own = personDataValue(zora, kNeighborIdData);
    if (tunings.biasOff || own < 1) return found;
    const Inventory* inventory = world.inventory(inventory_kind::kNeighbor, own);
    if (!inventory) return found;
    const Inventory::Tokens& tokens = inventory->singularTokens;
    // Fury is gathered in a pass of its own so that a neighbor's attraction is dropped below
    // whichever of the two tokens comes first. Two values are enough to count as furious, while
    // the influence itself needs the third.
    for (const std::shared_ptr<InventoryToken>& token : tokens) {
        if (token && token->guid == kFuryToken && token->properties.size() >= 2 && token->properties[0] != own)
            found.furious.insert(token->properties[0]);
    }
    for (const std::shared_ptr<InventoryToken>& token : tokens) {
        if (!token) continue;
        const std::vector<std::int16_t>& v = token->properties;
        if (token->guid == kAttractionToken && v.size() >= 2 && v[1] != own && !found.furious.contains(v[1])) {
            // With a tuned strength of 2 and a token value of 50, the influence gets 2 * 50 * 0.01
            // = 1.
            addInfluence(world, found, v[1], double{tunings.attractionStrength} * v[0], tunings.attractionFalloffStart,
                         tunings.attractionFalloffEnd, false);
        } else if (token->guid == kFuryToken && v.size() >= 3) {
            // The minus sign makes a positive fury value push away.
            addInfluence(world, found, v[0], double{tunings.furiousStrength} * -v[2], tunings.furiousFalloffStart,
                         tunings.furiousFalloffEnd, true);
        }
    }
    return found;
}

double biasFactor(const Influences& influences, const SimObject& object, const ttab::Interaction& interaction,
                  const AutonomyTunings& tunings) {
    if (tunings.biasOff || object.removed || !hasPlace(object)) return 1.0;
    bool furiousTarget = (interaction.flags & kPrefersFuriousFlag) && isPerson(object) &&
                         influences.furious.contains(personDataValue(object, kNeighborIdData));
    double factor = furiousTarget ? tunings.preferredFuriousFactor : 1.0;
    double x = object.x / kFixedPointUnit;
    double y = object.y / kFixedPointUnit;
    double sum = 0.0;
    for (const Influence& influence : influences.list) {
        if (furiousTarget && influence.fromFury) continue;
        // An influence stops at its own room and level, however near the object is.
        if (influence.level != object.level || influence.room != object.objectData[object_data::kRoom]) continue;
        sum += weightAt(influence, std::hypot(influence.x - x, influence.y - y)) * influence.strength;
    }
    if (sum == 0.0) return factor; // 1 to any power
    // Strength 2 at full weight and -1 at half weight sum to 1.5, so the factor is multiplied by
    // 2.5 to the positive exponent.
    if (sum >= 0.0) return factor * std::pow(sum + 1.0, double{tunings.biasPositiveExponent});
    // A sum of -3 gives a quarter to the negative exponent. The floor keeps the result above 0
    // however strong the fury.
    return std::max(factor * std::pow(1.0 / (1.0 - sum), double{tunings.biasNegativeExponent}), 0.0001);
}

} // namespace wrn::sim
