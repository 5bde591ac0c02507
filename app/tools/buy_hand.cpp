/*
 * Carries one object through the hand, from a click or a catalog choice until it is put down,
 * given back or sold. Cursor moves and turns lead to place, which either stands the object on the
 * lot or shows it refused, and clickHolding then accepts or turns down that result. The fields
 * held, buyingGuid, pickedFrom, swappedOut and standing are one shared state, in which buyingGuid
 * tells a new object from a picked-up one. release clears that state but does nothing to the
 * object, so a caller must first have put it where it belongs or dropped it.
 */
#include "app/tools/buy_hand.h"

#include "platform/keys.h"

#include <cmath>
#include <utility>

// Holding an object: picking it up or buying it, following the cursor, turning, swapping to its other version,
// putting it down, selling, smashing and stashing. Every step on the lot goes through the live lot's hand steps,
// so that the object's own functions see each event.
namespace app {

namespace {

// Counted in facing steps, eight to a full circle, so a quarter turn is two.
constexpr std::array<std::int16_t, 4> kQuarterTurns{0, 2, 4, 6};

// Floors instead of truncating, so that x = -0.4 gives tile -1; a plain cast would give 0, the
// tile of x = 0.4.
std::array<int, 3> tileOf(const LotLife::HandSpot& spot) {
    return {static_cast<int>(std::floor(spot.x)), static_cast<int>(std::floor(spot.y)), spot.level};
}

// Off the tiles, at the object's level and facing, so that its functions run as when it leaves the lot.
void moveOffTiles(LotLife& lot, std::uint32_t object, const std::optional<LotLife::HandSpot>& spot) {
    LotLife::HandSpot off{.x = -1, .y = -1};
    if (spot) {
        off.level = spot->level;
        off.facing = spot->facing;
    }
    lot.handMove(object, off);
}

} // namespace

bool BuyHand::defaultShiftHeld() { return wrn::platform::keyHeld(wrn::platform::Key::Shift); }

BuyHand::Paid BuyHand::click(LotLife& lot, std::uint32_t target) {
    if (held != 0) return clickHolding(lot);
    if (target == 0) return {};
    const std::optional<LotLife::HandRefusal> refused = lot.handRefusal(target);
    if (!refused) {
        pickUp(lot, target);
        return {.kind = Paid::pickedUp};
    }
    if (refused->code == 0) return {};
    return {.kind = Paid::refused, .code = static_cast<int>(refused->code), .object = refused->object};
}

// A new object is charged for here and not earlier, so cancel has no money to return.
BuyHand::Paid BuyHand::clickHolding(LotLife& lot) {
    const std::optional<HandSpot> spot = lot.handSpotOf(held);
    if (refused) {
        if (!refusal) return {};
        return {.kind = Paid::refused, .code = refusal->code, .object = held, .refusal = refusal};
    }
    if (!spot) return {};
    const std::uint32_t sound = lot.handPutDownSound(held);
    if (buyingGuid != 0) {
        const int price = lot.handPrice(held);
        // A price of 0 or less skips the check, whatever the funds are.
        if (price > 0 && !lot.canPay(price)) return {.kind = Paid::cannotAfford, .amount = price};
        record({.kind = Change::Kind::bought, .id = held, .from = *spot, .to = *spot, .money = price});
        lot.handPay(price);
        // Either way the bought object stays on the lot, since takeNew and release just let go of
        // its id.
        if (lot.handRepeats(held, buyingGuid, shiftHeld()))
            takeNew(lot, *spot);
        else
            release(lot);
        return {.kind = Paid::bought, .amount = price, .sound = sound};
    }
    if (pickedFrom) {
        Change change{.kind = Change::Kind::moved, .id = held, .from = *pickedFrom, .to = *spot};
        if (swappedOut != 0) {
            change.kind = Change::Kind::swapped;
            change.other = swappedOut;
        }
        record(std::move(change));
    }
    release(lot);
    return {.kind = Paid::putDown, .sound = sound};
}

// The object still stands at its old spot, so standing is true and the first place lifts it.
// cursorTile is emptied so that a first cursor move counts as a new tile even over that spot.
void BuyHand::pickUp(LotLife& lot, std::uint32_t target) {
    held = lot.handLead(target);
    lot.handUserPickup(held);
    standing = true;
    pickedFrom = lot.handSpotOf(held);
    cursorTile.reset();
    refusal.reset();
    refused = false;
    lot.setHandRefused(0);
    lot.handObject = held;
    lot.handFits = true;
}

// cancel must run while buyingGuid still describes the old object; with the new GUID set, a
// picked-up object would be deleted instead of going back.
void BuyHand::buy(LotLife& lot, std::uint32_t guid, Choices choices) {
    cancel(lot);
    buyingGuid = guid;
    recolours = std::move(choices);
    takeNew(lot, std::nullopt);
}

// Replaces a new object by another of the same GUID at the same spot. recolours is set first
// because takeNew reads it.
void BuyHand::recolour(LotLife& lot, Choices choices) {
    if (held == 0 || buyingGuid == 0) return;
    recolours = std::move(choices);
    const std::optional<HandSpot> spot = lot.handSpotOf(held);
    lot.handUserDelete(held);
    lot.handDrop(held);
    takeNew(lot, spot);
}

// unswap comes first because pickedFrom is the original's spot, not the version's.
void BuyHand::cancel(LotLife& lot) {
    if (held == 0) return;
    unswap(lot);
    if (buyingGuid != 0) {
        lot.handLeave(held, true);
        lot.handUserDelete(held);
        lot.handDrop(held);
    } else if (pickedFrom) {
        if (standing) lot.handLeave(held, false);
        lot.handPut(held, *pickedFrom);
    }
    release(lot);
}

// A new object was never paid for, so selling it is a cancel with no refund.
std::optional<int> BuyHand::sell(LotLife& lot) {
    if (held == 0) return std::nullopt;
    if (buyingGuid != 0) {
        cancel(lot);
        return std::nullopt;
    }
    unswap(lot);
    const std::optional<HandSpot> spot = lot.handSpotOf(held);
    lot.handUserDelete(held);
    const std::optional<int> refund = lot.handSell(held);
    if (!refund) return std::nullopt;
    changed = true;
    if (pickedFrom && spot)
        record({.kind = Change::Kind::sold, .id = held, .from = *pickedFrom, .to = *spot, .money = *refund});
    release(lot);
    return refund;
}

// Sells an object straight from the lot. Its spot is saved before it leaves its tiles, both for
// the history and for putting it back if handSell fails.
std::optional<int> BuyHand::smash(LotLife& lot, std::uint32_t target) {
    if (held != 0) return std::nullopt;
    const std::uint32_t lead = lot.handLead(target);
    const std::optional<HandSpot> spot = lot.handSpotOf(lead);
    if (!spot) return std::nullopt;
    lot.handUserPickup(lead);
    lot.handLeave(lead, true);
    moveOffTiles(lot, lead, spot);
    lot.handUserDelete(lead);
    const std::optional<int> refund = lot.handSell(lead);
    if (refund) {
        record({.kind = Change::Kind::sold, .id = lead, .from = *spot, .to = *spot, .money = *refund});
        return refund;
    }
    lot.handMove(lead, *spot);
    lot.handUserPlacement(lead);
    return std::nullopt;
}

void BuyHand::deleteOffTiles(LotLife& lot, std::uint32_t object) {
    const std::optional<HandSpot> spot = lot.handSpotOf(object);
    lot.handLeave(object, true);
    moveOffTiles(lot, object, spot);
    lot.handUserDelete(object);
}

// A door or window comes back as a newly made object, so what outlives the stash is buyingGuid,
// recolours and stashSpot, with held at 0 meanwhile.
void BuyHand::stash(LotLife& lot, bool aside) {
    if (!aside) {
        if (!stashed) return;
        stashed = false;
        takeNew(lot, stashSpot);
        return;
    }
    if (stashed || held == 0 || buyingGuid == 0 || !lot.isDoorOrWindow(buyingGuid)) return;
    const std::optional<HandSpot> spot = lot.handSpotOf(held);
    lot.handUserDelete(held);
    lot.handDrop(held);
    // release sets buyingGuid to 0 and stashed to false, so both are set after it.
    const std::uint32_t guid = buyingGuid;
    release(lot);
    buyingGuid = guid;
    stashed = true;
    stashSpot = spot;
}

// Restores the original before dropping the version, so that a failed restore leaves the version
// in the hand.
void BuyHand::unswap(LotLife& lot) {
    if (swappedOut == 0 || !lot.handRestore(swappedOut, 0)) return;
    lot.handDrop(held);
    held = swappedOut;
    swappedOut = 0;
}

// recolours must survive, because takeNew calls this before it colours the next object.
void BuyHand::release(LotLife& lot) {
    refusal.reset();
    refused = false;
    lot.setHandRefused(0);
    lot.handObject = 0;
    lot.handFits = true;
    held = 0;
    buyingGuid = 0;
    pickedFrom.reset();
    swappedOut = 0;
    stashed = false;
    cursorTile.reset();
    cursorPoint.reset();
    standing = false;
    lot.slotTarget = {-1, -1};
}

void BuyHand::showHeld(LotLife& lot) {
    lot.handObject = held;
    lot.handFits = !refused;
    lot.setHandRefused(refused ? held : 0);
}

void BuyHand::setBad(LotLife& lot, std::optional<Refusal> bad) {
    refusal = bad;
    refused = refusal.has_value();
    showHeld(lot);
}

// The full test runs when the cursor enters another tile or level. An empty cursorTile equals no
// tile, so the first move after a pick-up is tested too.
void BuyHand::moved(LotLife& lot, const FloorPoint& point) {
    if (held == 0) return;
    cursorPoint = point;
    const std::int16_t facing = lot.handFacing(held);
    const HandSpot snapped = lot.handSpotAt(point.position, point.level, facing, true);
    const std::array<int, 3> tile = tileOf(snapped);
    // The cursor moves within a tile most of the time: the unsnapped spot is worked out only when it is needed.
    auto loose = [&] { return lot.handSpotAt(point.position, point.level, facing, false); };
    if (cursorTile == tile) {
        // A refused object follows the cursor smoothly; a fitting one stays on its tile's centre.
        if (refused) lot.handMove(held, loose());
        return;
    }
    cursorTile = tile;
    if (lot.handTurnsToWalls(held))
        retest(lot, facing, true);
    else
        place(lot, snapped, loose());
}

void BuyHand::face(LotLife& lot, std::int16_t facing) {
    if (held != 0 && facing != lot.handFacing(held)) retest(lot, facing, true);
}

void BuyHand::turn(LotLife& lot, int quarterTurns) {
    if (held == 0) return;
    // The mask wraps both ways: facing 6 and one quarter turn give 8 & 7 = 0, facing 0 and minus
    // one give -2 & 7 = 6.
    retest(lot, static_cast<std::int16_t>((lot.handFacing(held) + 2 * quarterTurns) & 7), true);
}

// Tests at the last cursor point or, without one, where the object is. The try functions can
// change held, so place may get another object than the one this began with.
void BuyHand::retest(LotLife& lot, std::int16_t facing, bool turnToWalls) {
    if (held == 0) return;
    std::optional<HandSpot> spot =
        cursorPoint ? lot.handSpotAt(cursorPoint->position, cursorPoint->level, facing, true) : lot.handSpotOf(held);
    if (!spot) return;
    spot->facing = facing;
    if (turnToWalls && lot.handTurnsToWalls(held)) {
        std::optional<std::int16_t> fits = fittingFacing(lot, held, *spot);
        if (!fits && swappedOut != 0)
            fits = tryReplaced(lot, *spot);
        else if (!fits && buyingGuid != 0)
            fits = tryNewVersion(lot, *spot);
        else if (!fits && pickedFrom)
            fits = tryPickedVersion(lot, *spot);
        if (fits) spot->facing = *fits;
    }
    // The test uses the snapped spot; this loose one is where place shows a refused object.
    const HandSpot shown =
        cursorPoint ? lot.handSpotAt(cursorPoint->position, cursorPoint->level, spot->facing, false) : *spot;
    place(lot, *spot, shown);
}

// The first of the four quarter turns from the spot's facing at which the object isn't refused.
std::optional<std::int16_t> BuyHand::fittingFacing(LotLife& lot, std::uint32_t object, HandSpot spot) {
    // From facing 6 the order is 6, 0, 2, 4.
    const std::int16_t first = spot.facing;
    for (const std::int16_t turn : kQuarterTurns) {
        spot.facing = static_cast<std::int16_t>((first + turn) & 7);
        if (!lot.handPlaceRefusal(object, spot, false)) return spot.facing;
    }
    return std::nullopt;
}

// A swapped-in version that fits nowhere: the object it replaced, if that fits.
std::optional<std::int16_t> BuyHand::tryReplaced(LotLife& lot, const HandSpot& spot) {
    const std::uint32_t version = held;
    const std::uint32_t replaced = swappedOut;
    // The version is set aside while the original is tested, and each failure below restores it.
    if (!lot.handKeep(version, 0)) return std::nullopt;
    if (!lot.handRestore(replaced, 0)) {
        lot.handRestore(version, 0);
        return std::nullopt;
    }
    const std::optional<std::int16_t> fits = fittingFacing(lot, replaced, spot);
    if (!fits) {
        lot.handKeep(replaced, 0);
        lot.handRestore(version, 0);
        return std::nullopt;
    }
    lot.handRestore(version, 0);
    lot.handDrop(version);
    held = replaced;
    swappedOut = 0;
    // The original wasn't put down here, so place must not call handLeave for it.
    standing = false;
    return fits;
}

// A new object that fits nowhere: a new object of its other version, if that fits.
std::optional<std::int16_t> BuyHand::tryNewVersion(LotLife& lot, const HandSpot& spot) {
    const std::optional<std::uint32_t> guid = lot.otherVersion(buyingGuid);
    const std::optional<std::uint32_t> version = guid ? lot.handCreate(*guid) : std::nullopt;
    if (!version) return std::nullopt;
    lot.handRecolour(*version, recolours);
    // The held object is aside during the test and restored whatever the result, then the loser of
    // the two is dropped.
    lot.handKeep(held, 0);
    const std::optional<std::int16_t> fits = fittingFacing(lot, *version, spot);
    lot.handRestore(held, 0);
    if (!fits) {
        lot.handDrop(*version);
        return std::nullopt;
    }
    lot.handDrop(held);
    held = *version;
    // Later copies, recolour and stash go by buyingGuid, so it follows the version.
    buyingGuid = *guid;
    standing = false;
    return fits;
}

// A picked-up object that fits nowhere: its other version in the colours it wears, the object itself set aside
// where it was picked up from until the hand puts the version down or gives it up.
std::optional<std::int16_t> BuyHand::tryPickedVersion(LotLife& lot, const HandSpot& spot) {
    const std::optional<LotLife::HandSale> sale = lot.handSale(held);
    const std::optional<std::uint32_t> guid = sale ? lot.otherVersion(sale->guid) : std::nullopt;
    const std::optional<std::uint32_t> version = guid ? lot.handCreate(*guid) : std::nullopt;
    if (!version) return std::nullopt;
    lot.handRecolour(*version, lot.eyedropColours(held));
    // Needs pickedFrom, which retest has checked. The move comes before handKeep because undoing a
    // swap restores the original without moving it.
    lot.handMove(held, *pickedFrom);
    lot.handKeep(held, 0);
    const std::optional<std::int16_t> fits = fittingFacing(lot, *version, spot);
    if (!fits) {
        lot.handRestore(held, 0);
        lot.handDrop(*version);
        return std::nullopt;
    }
    // Kept and not dropped, since cancel, sell and undo can bring it back.
    swappedOut = held;
    held = *version;
    standing = false;
    return fits;
}

// Ends in one of two states: standing at the spot or in a slot, or refused, lifted and shown at
// shownSpot.
void BuyHand::place(LotLife& lot, const HandSpot& spot, const HandSpot& shownSpot) {
    if (standing) {
        lot.handLeave(held, false);
        standing = false;
    }
    if (const std::optional<HandSpot> slotSpot = lot.handSlotAt(held, spot)) {
        lot.handPut(held, *slotSpot);
        refusal.reset();
        refused = false;
        standing = true;
        showHeld(lot);
        return;
    }
    // For some objects the placement functions run before the test and again once they stand. They
    // can change the answer, so the spot is tested a second time, and a refusal then lifts the
    // object again.
    const bool whileCarried = lot.handUserPlacementWhileCarried(held);
    if (whileCarried) lot.handUserPlacement(held);
    std::optional<Refusal> refusedAt = lot.handPlaceRefusal(held, spot, false);
    if (!refusedAt) {
        lot.handPut(held, spot);
        standing = true;
        if (whileCarried) {
            lot.handUserPlacement(held);
            refusedAt = lot.handPlaceRefusal(held, spot, false);
        }
    }
    if (refusedAt) {
        lot.handLeave(held, true);
        standing = false;
        lot.handMove(held, shownSpot);
    }
    refusal = refusedAt;
    refused = refusedAt.has_value();
    showHeld(lot);
}

// The GUID is copied because release sets it to 0. If handCreate fails, the hand ends up empty.
// Without a spot the object waits unplaced until a cursor move, which finds cursorTile empty and
// places it.
void BuyHand::takeNew(LotLife& lot, std::optional<HandSpot> at) {
    const std::uint32_t guid = buyingGuid;
    const std::optional<std::uint32_t> made = lot.handCreate(guid);
    release(lot);
    if (!made) return;
    held = *made;
    buyingGuid = guid;
    lot.handUserPickup(held);
    lot.handRecolour(held, recolours);
    lot.handSettle(held);
    if (at) {
        cursorTile = tileOf(*at);
        place(lot, *at, *at);
        return;
    }
    refusal.reset();
    refused = false;
    lot.handObject = held;
    lot.handFits = true;
}

} // namespace app
