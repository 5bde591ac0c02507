/*
 * Records changes and steps them back and forth between two lists. undo and redo take the same
 * path: copy the newest change, let undoStep or redoStep carry it out, then act on the result. A
 * done step moves the change to the other list, an unaffordable one leaves both lists as they are,
 * and a failed one empties the list it came from. Objects that a step takes off the lot are set
 * aside and later restored under the same id, so other changes can go on naming them.
 */
#include "app/tools/buy_hand.h"

#include <algorithm>
#include <tuple>
#include <utility>

// The one undo and redo history of buy and build mode, and the money each change moves again when it is undone or
// redone. A step that would take more money than the household has left is refused whole, so that nothing is
// handed out for free when the money was spent since.
namespace app {

namespace {

using Kind = BuyHand::Change::Kind;

// Relies on the order of the enum: walls (4) to terrain (9) must stay together, with swapped (10)
// outside.
bool buildKind(Kind kind) { return kind >= Kind::walls && kind <= Kind::terrain; }

void moveOffTiles(LotLife& lot, std::uint32_t object) {
    LotLife::HandSpot off{.x = -1, .y = -1};
    if (const std::optional<LotLife::HandSpot> spot = lot.handSpotOf(object)) {
        off.level = spot->level;
        off.facing = spot->facing;
    }
    lot.handMove(object, off);
}

// Sets the object aside as when it leaves the lot: off its tiles, its delete functions run.
void takeAway(LotLife& lot, std::uint32_t object) {
    lot.handLeave(object, true);
    moveOffTiles(lot, object);
    lot.handUserDelete(object);
}

// Compares lengths as well, since std::equal gets both ends, and the same choices in another order
// count as different.
bool sameChoices(const BuyHand::Choices& a, const BuyHand::Choices& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return std::tie(x.model, x.subset, x.name, x.family) == std::tie(y.model, y.subset, y.name, y.family);
    });
}

} // namespace

bool BuyHand::Change::operator==(const Change& o) const {
    return kind == o.kind && id == o.id && from == o.from && to == o.to && money == o.money && other == o.other &&
           sameChoices(oldRecolours, o.oldRecolours) && sameChoices(newRecolours, o.newRecolours);
}

void BuyHand::record(Change change) {
    undoList.push_back(std::move(change));
    redoList.clear();
    changed = true;
}

void BuyHand::recordRecolour(std::uint32_t object, Choices oldChoices, Choices newChoices, int money) {
    record({.kind = Kind::recoloured,
            .id = object,
            .money = money,
            .oldRecolours = std::move(oldChoices),
            .newRecolours = std::move(newChoices)});
}

void BuyHand::recordWalls(std::uint32_t record, int money) { recordById(Kind::walls, record, money); }
void BuyHand::recordFloors(std::uint32_t record, int money) { recordById(Kind::floors, record, money); }
void BuyHand::recordPlatform(std::uint32_t record, int money) { recordById(Kind::platform, record, money); }
void BuyHand::recordPaint(std::uint32_t record, int money) { recordById(Kind::paint, record, money); }
void BuyHand::recordStairs(std::uint32_t record, int money) { recordById(Kind::stairs, record, money); }
void BuyHand::recordTerrain(std::uint32_t record, int money) { recordById(Kind::terrain, record, money); }

// money is what the change cost: undo passes it to handPay with a minus sign, redo as it stands.
void BuyHand::recordById(Change::Kind kind, std::uint32_t id, int money) {
    record({.kind = kind, .id = id, .money = money});
}

const BuyHand::Toggle& BuyHand::toggleOf(Change::Kind kind) const {
    static const Toggle none{};
    switch (kind) {
    case Kind::walls:
        return wallsToggle;
    case Kind::floors:
        return floorsToggle;
    case Kind::platform:
        return platformToggle;
    case Kind::paint:
        return paintToggle;
    case Kind::stairs:
        return stairsToggle;
    case Kind::terrain:
        return terrainToggle;
    default:
        return none;
    }
}

bool BuyHand::undo(LotLife& lot) {
    // A step could move or remove the very object in the hand, so one picked up from the lot
    // blocks undo; a new one isn't in the history yet.
    if ((held != 0 && buyingGuid == 0) || undoList.empty()) return false;
    // A copy, because pop_back destroys the list's own before the change goes to the redo list.
    Change change = undoList.back();
    const Step step = undoStep(lot, change);
    if (step == Step::unaffordable) return false;
    if (step == Step::failed) {
        undoList.clear();
        return false;
    }
    undoList.pop_back();
    redoList.push_back(std::move(change));
    // The step may have freed or filled the tiles under a new object in the hand, so its fit is
    // tested again at the same facing.
    if (held != 0) retest(lot, lot.handFacing(held), false);
    return true;
}

bool BuyHand::redo(LotLife& lot) {
    if ((held != 0 && buyingGuid == 0) || redoList.empty()) return false;
    // redoStep may write a new refund into this copy, which is what undo will see next.
    Change change = redoList.back();
    const Step step = redoStep(lot, change);
    if (step == Step::unaffordable) return false;
    if (step == Step::failed) {
        redoList.clear();
        return false;
    }
    redoList.pop_back();
    undoList.push_back(std::move(change));
    if (held != 0) retest(lot, lot.handFacing(held), false);
    return true;
}

void BuyHand::clearHistory(LotLife& lot) {
    undoList.clear();
    redoList.clear();
    lot.handFinishSales();
}

BuyHand::Step BuyHand::undoStep(LotLife& lot, const Change& change) {
    switch (change.kind) {
    case Kind::moved:
        lot.handMove(change.id, change.from);
        return Step::done;
    case Kind::sold:
        // Undoing a sale costs money: a refund of 80 must be affordable now, and handRestore gets
        // -80.
        if (!lot.canPay(change.money)) return Step::unaffordable;
        if (!lot.handRestore(change.id, -change.money)) return Step::failed;
        lot.handSettle(change.id);
        lot.handPut(change.id, change.from);
        return Step::done;
    case Kind::bought:
        // The object leaves its tiles before handKeep sets it aside and gives the price back.
        takeAway(lot, change.id);
        return lot.handKeep(change.id, change.money) ? Step::done : Step::failed;
    case Kind::recoloured:
        lot.handRecolour(change.id, change.oldRecolours);
        lot.handPay(-change.money);
        return Step::done;
    case Kind::swapped:
        // The version goes aside before the original returns. No move is needed, because
        // tryPickedVersion set the original aside at its old spot.
        if (!lot.handKeep(change.id, 0)) return Step::failed;
        return lot.handRestore(change.other, 0) ? Step::done : Step::failed;
    default:
        break;
    }
    if (buildKind(change.kind)) {
        // An empty toggle is skipped, since calling an empty std::function throws.
        if (const Toggle& toggle = toggleOf(change.kind)) toggle(change.id, false);
        lot.handPay(-change.money);
    }
    return Step::done;
}

BuyHand::Step BuyHand::redoStep(LotLife& lot, Change& change) {
    // Checked before anything changes. Moves and swaps are free and a sale brings money in, so
    // they need no check.
    if ((change.kind == Kind::bought || change.kind == Kind::recoloured || buildKind(change.kind)) &&
        !lot.canPay(change.money))
        return Step::unaffordable;
    switch (change.kind) {
    case Kind::moved:
        lot.handMove(change.id, change.to);
        return Step::done;
    case Kind::sold: {
        // Undo put the object back at its from spot, so it first returns to where it was sold.
        lot.handMove(change.id, change.to);
        takeAway(lot, change.id);
        const std::optional<int> refund = lot.handSell(change.id);
        if (!refund) return Step::failed;
        // The next undo takes back what this sale paid, not what the first one did.
        change.money = *refund;
        return Step::done;
    }
    case Kind::bought:
        if (!lot.handRestore(change.id, -change.money)) return Step::failed;
        lot.handSettle(change.id);
        lot.handPut(change.id, change.to);
        return Step::done;
    case Kind::recoloured:
        lot.handRecolour(change.id, change.newRecolours);
        lot.handPay(change.money);
        return Step::done;
    case Kind::swapped:
        if (!lot.handKeep(change.other, 0)) return Step::failed;
        return lot.handRestore(change.id, 0) ? Step::done : Step::failed;
    default:
        break;
    }
    // The other kinds have returned above, so build kinds alone get here.
    if (const Toggle& toggle = toggleOf(change.kind)) toggle(change.id, true);
    lot.handPay(change.money);
    return Step::done;
}

} // namespace app
