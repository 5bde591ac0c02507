/*
 * Sets objects aside and brings them back while funds move with them. handSell prices an object
 * and passes it to handKeep, which records the ids in keptGroups and keptObjects. From there
 * handRestore can bring the group back, until handFinishSales removes what is still set aside and
 * forgets the records. Funds change only through addFunds, which does nothing unless moneyMoves
 * holds.
 */
#include "app/live_lot/lot_life.h"
#include "app/tools/hand_words.h"
#include "app/tools/slot_contents.h"

#include "sim/core/sim_globals.h"

#include <exception>

// Setting objects aside and bringing them back, what they sell for and cost, making catalog objects, and the
// money that moves with them when the lot has a household or a selected Zora.
namespace app {

using namespace hand;

namespace {

constexpr std::uint32_t kMayNotSell = 0x40;
constexpr std::uint16_t kWorthNothing = 0x02;
constexpr std::uint16_t kOwnValue = 0x01;
constexpr std::size_t kShortDefinition = 11; // a definition this short holds no multi-tile words

} // namespace

bool LotLife::moneyMoves() const { return simulation->world().lotHousehold().has_value() || selected() != 0; }

void LotLife::addFunds(std::int64_t amount) {
    if (!moneyMoves()) return;
    // The sum is made in 64 bits, so it can't wrap at 32 bits before setFunds gets it.
    wrn::sim::setFunds(globals(), std::int64_t{wrn::sim::funds(globals())} + amount);
}

bool LotLife::handKeep(std::uint32_t object, int money) {
    if (!lotObject(object)) return false;
    wrn::sim::World& world = simulation->world();
    std::vector<std::int16_t> list;
    for (const std::int16_t id : handGroup(object)) {
        const wrn::sim::SimObject* member = world.find(id);
        if (!member) continue;
        list.push_back(id);
        slotContents(world, *member, list, 0);
    }
    // The whole list is gathered before anything is set aside, so the group search and the slot
    // walk see the objects as they stood.
    for (const std::int16_t id : list) {
        wrn::sim::SimObject* kept = world.find(id);
        if (!kept) continue;
        world.keepSold(*kept);
        keptObjects.insert(id);
    }
    // The key is the id the caller passed, not the lead's, so handRestore must be given the same
    // part of a multi-tile object.
    keptGroups[static_cast<std::int16_t>(object)] = std::move(list);
    addFunds(money);
    return true;
}

bool LotLife::handRestore(std::uint32_t object, int money) {
    const std::optional<std::int16_t> id = idOf(object);
    wrn::sim::World& world = simulation->world();
    if (!id || !world.findIncludingRemoved(*id)) return false;
    const auto entry = keptGroups.find(*id);
    if (entry == keptGroups.end()) return false;
    for (const std::int16_t kept : entry->second) {
        wrn::sim::SimObject* found = world.findIncludingRemoved(kept);
        // Erasing doubles as the test that the object is still set aside, so an id listed twice is
        // restored once.
        if (!found || keptObjects.erase(kept) == 0) continue;
        world.restoreKept(*found);
    }
    keptGroups.erase(entry);
    // Added as given, like handKeep's amount: undoing a keep that added 150 takes -150 here.
    addFunds(money);
    return true;
}

void LotLife::handDrop(std::uint32_t object) {
    wrn::sim::World& world = simulation->world();
    for (const std::int16_t id : handGroup(object))
        if (wrn::sim::SimObject* member = world.find(id)) world.remove(*member);
}

void LotLife::handFinishSales() {
    wrn::sim::World& world = simulation->world();
    for (const std::int16_t id : keptObjects)
        if (wrn::sim::SimObject* kept = world.findIncludingRemoved(id)) world.remove(*kept);
    keptObjects.clear();
    keptGroups.clear();
}

// The definition a group sells and is priced under: its master's for a multi-tile object, else its own.
const wrn::objd::ObjectDefinition& LotLife::saleDefinition(const wrn::sim::SimObject& object) const {
    if (wordOr0(object.definition, kMasterWord) == 0) return object.definition;
    wrn::sim::CodeSource& code = simulation->code();
    const wrn::sim::ObjectType* type = code.objectType(wrn::sim::guidOf(object));
    const wrn::sim::ObjectType* master = type ? code.multiTileMaster(*type) : nullptr;
    return master ? master->definition : object.definition;
}

std::optional<LotLife::HandSale> LotLife::handSale(std::uint32_t object) const {
    const wrn::sim::SimObject* found = lotObject(object);
    if (!found) return std::nullopt;
    const auto flags = static_cast<std::uint16_t>(cell(*found, kValueFlagsCell));
    // The worth-nothing bit beats the own-value bit, so flags 0x03 give 0 and flags 0x01 give the
    // object's own value cell.
    int value = (flags & kWorthNothing) != 0 ? 0
                : (flags & kOwnValue) != 0   ? cell(*found, kOwnValueCell)
                                             : cell(*found, kValueCell);
    for (const std::int16_t id : handGroup(object))
        if (const wrn::sim::SimObject* member = lotObject(static_cast<std::uint32_t>(id));
            member && cell(*member, kHalfPriceCell) != 0) {
            // One marked member halves the whole group's value, and stopping there keeps a second
            // one from halving it again. The division drops the fraction: 301 becomes 150.
            value /= 2;
            break;
        }
    if ((wordOr0(found->definition, kSaleWord) & kNeverSold) != 0) value = 0;
    return HandSale{wrn::sim::guidOf(saleDefinition(*found)), value};
}

std::optional<int> LotLife::handSell(std::uint32_t object) {
    const wrn::sim::SimObject* found = lotObject(object);
    if (!found) return std::nullopt;
    const std::optional<HandSale> sale = handSale(object);
    // An object marked as worth nothing may go even when the 0x40 bit is set. The caller then gets
    // 0, which means sold for nothing, while an empty result means refused.
    const bool mayNotSell = (static_cast<std::uint16_t>(cell(*found, kHandFlagsCell)) & kMayNotSell) != 0 &&
                            (static_cast<std::uint16_t>(cell(*found, kValueFlagsCell)) & kWorthNothing) == 0;
    if (!sale || mayNotSell) return std::nullopt;
    handKeep(object, sale->value);
    return sale->value;
}

std::optional<std::uint32_t> LotLife::handCreate(std::uint32_t guid) {
    const wrn::sim::ObjectType* type = simulation->code().objectType(guid);
    if (!type) return std::nullopt;
    const wrn::objd::ObjectDefinition& definition = type->definition;
    try {
        wrn::sim::SimObject* made = nullptr;
        // A single-tile type and a multi-tile master each have their own way of being made. A type
        // that is only a part of a multi-tile object matches neither branch, so nothing is made
        // and the result is empty.
        if (definition.words.size() < kShortDefinition || wordOr0(definition, kMasterWord) == 0)
            made = simulation->vm().create(guid);
        else if (isMultiTileMaster(definition))
            made = simulation->vm().createMultiTile(guid);
        if (made) return static_cast<std::uint32_t>(made->id);
    } catch (const std::exception&) {
        // A type that can't be made is simply not bought.
    }
    return std::nullopt;
}

int LotLife::handPrice(std::uint32_t object) const {
    const wrn::sim::SimObject* found = lotObject(object);
    return found ? wordOr0(saleDefinition(*found), kPriceWord) : 0;
}

bool LotLife::handAffords(std::uint32_t guid) const {
    const wrn::sim::ObjectType* type = simulation->code().objectType(guid);
    // An unknown type counts as affordable, so this never refuses it; handCreate is what returns
    // nothing for such a guid.
    if (!type) return true;
    const int price = wordOr0(type->definition, kPriceWord);
    return price == 0 || canPay(price);
}

bool LotLife::canPay(std::int64_t amount) const {
    // With funds of 500, 500 can be paid and 501 can't. When no money moves, any amount can be.
    return amount <= 0 || !moneyMoves() || std::int64_t{wrn::sim::funds(globals())} >= amount;
}

// Widened before the sign changes, so even the lowest int can be negated. It doesn't ask canPay; a
// caller that mustn't overspend asks first.
void LotLife::handPay(int amount) { addFunds(-std::int64_t{amount}); }

} // namespace app
