/*
 * Tests, makes and ties together the pieces of a staircase. stairPieceBlocked asks about a spot
 * with one tester object per guid, reused between calls until dropStairTesters drops them all.
 * addStairPiece makes a real piece and sets it down, and finishStaircase, which needs the pieces
 * already made, links the steps and numbers the whole.
 */
#include "app/live_lot/lot_life.h"
#include "app/tools/hand_words.h"

#include <algorithm>

// A modular staircase is built of ordinary lot objects, one per piece; the stairs tool lays it out, asks whether
// each piece could stand where the layout puts it, then has every piece made and the pieces tied into one
// numbered staircase.
namespace app {

using namespace hand;

namespace {

constexpr std::size_t kNextStepCell = 80;
constexpr std::size_t kPreviousStepCell = 81;
constexpr std::int16_t kNoStep = -1;

std::int16_t stepId(std::span<const std::uint32_t> chain, std::size_t index) {
    return index < chain.size() ? static_cast<std::int16_t>(chain[index]) : kNoStep;
}

// The links go into two object cells and again into the first two attributes, which are added if
// the object has fewer.
void linkStep(wrn::sim::SimObject& member, std::int16_t previous, std::int16_t next) {
    member.objectData[kPreviousStepCell] = previous;
    member.objectData[kNextStepCell] = next;
    if (member.attributes.size() < 2) member.attributes.resize(2, 0);
    member.attributes[0] = previous;
    member.attributes[1] = next;
}

} // namespace

std::optional<std::uint32_t> LotLife::addStairPiece(const StairPiece& piece) {
    const std::optional<std::uint32_t> made = handCreate(piece.guid);
    wrn::sim::SimObject* object = made ? lotObject(*made) : nullptr;
    if (!object) return std::nullopt;
    // Adds to the flags the object was made with instead of replacing them; a piece without flags
    // of its own leaves the cell alone.
    if (piece.wallFlags)
        object->objectData[kWallsCell] =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(cell(*object, kWallsCell)) | *piece.wallFlags);
    object->objectData[kValueCell] = piece.value;
    const HandSpot spot{.x = piece.x, .y = piece.y, .level = piece.level, .facing = piece.facing};
    // A refused piece is dropped at once, so a caller that gets nothing back has nothing to
    // remove.
    if (handPlaceRefusal(*made, spot, true)) {
        handDrop(*made);
        return std::nullopt;
    }
    handMove(*made, spot);
    wrn::sim::World& world = simulation->world();
    for (const std::int16_t id : handGroup(*made))
        if (wrn::sim::SimObject* member = world.find(id)) member->elevation = piece.height;
    return made;
}

// Answers false, not blocked, when no tester can be made or no test is set.
bool LotLife::stairPieceBlocked(std::uint32_t guid, float x, float y, int level, std::int16_t facing) {
    const auto kept = stairTesters.find(guid);
    wrn::sim::SimObject* tester =
        kept != stairTesters.end() ? lotObject(static_cast<std::uint32_t>(kept->second)) : nullptr;
    if (!tester) {
        const std::optional<std::uint32_t> made = handCreate(guid);
        tester = made ? lotObject(*made) : nullptr;
        if (!tester) return false;
        stairTesters[guid] = tester->id;
    }
    const auto& test = simulation->stairPieceTest;
    return test && test(*tester, x, y, level, facing);
}

void LotLife::dropStairTesters() {
    for (const auto& tester : stairTesters)
        if (lotObject(static_cast<std::uint32_t>(tester.second))) handDrop(static_cast<std::uint32_t>(tester.second));
    stairTesters.clear();
}

void LotLife::finishStaircase(std::span<const std::uint32_t> pieces, std::span<const std::uint32_t> chain) {
    wrn::sim::World& world = simulation->world();
    // For a chain of 12, 15 and 18, object 15 gets previous 12 and next 18, while 12 has no
    // previous and 18 no next, both stored as -1. The whole group of a step gets the same links.
    for (std::size_t at = 0; at < chain.size(); ++at) {
        const std::int16_t previous = at > 0 ? stepId(chain, at - 1) : kNoStep;
        const std::int16_t next = stepId(chain, at + 1);
        for (const std::int16_t id : handGroup(chain[at]))
            if (wrn::sim::SimObject* member = world.find(id)) linkStep(*member, previous, next);
    }
    // Takes the lowest free number: with 0, 1 and 3 in use, it is 2.
    std::int32_t number = 0;
    while (world.staircases.contains(number))
        ++number;
    // Lists the steps in chain order first, then the pieces that aren't steps.
    std::vector<std::int16_t> ids;
    for (const std::uint32_t step : chain)
        ids.push_back(static_cast<std::int16_t>(step));
    for (const std::uint32_t piece : pieces)
        if (std::find(chain.begin(), chain.end(), piece) == chain.end())
            ids.push_back(static_cast<std::int16_t>(piece));
    world.staircases[number] = std::move(ids);
    // Group members get the number too, not just the leads listed above, so staircaseUnder knows
    // the staircase by whichever part is picked.
    for (const std::uint32_t piece : pieces)
        for (const std::int16_t id : handGroup(piece))
            if (wrn::sim::SimObject* member = world.find(id)) member->elevationIndex = number;
}

} // namespace app
