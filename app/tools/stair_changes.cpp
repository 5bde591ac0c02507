/*
 * Keeps each staircase built or deleted as a BuiltStairs record, so that the change can be undone
 * and redone. stairsButton notes on press what lies under the pointer and acts on release, through
 * build or deleteStaircase. Both append a record to builtStairs and hand its index to the buy hand
 * along with the money. toggleStairs takes such an index and switches the pieces, the staircase
 * listing and the terrain between the two states, so a record's place in builtStairs must not
 * change.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "app/tools/stairs_tool.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

// The stairs tool's changes: a staircase built on release, a whole staircase taken away by a Control click or the
// sledgehammer, and undo and redo of both. The buy hand's history moves their money; the tool moves it only when
// a change is first made.
namespace app {
namespace {

using wrn::content::StairPoint;

constexpr std::size_t kValueCell = 41; // the price a piece was bought for
constexpr int kShortFundsCode = 22;

// Clamps a price that doesn't fit the 16-bit cell: 40000 is stored as 32767, where a plain cast
// would turn it into -25536.
std::int16_t storedPrice(std::int32_t price) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(price, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

// A laid-out piece as the live lot stands it: at its spot in the simulation's order (the layout's is y first), a
// storey up in its levels, turned to face down the run.
LotLife::StairPiece standingPiece(const wrn::content::StairPiece& piece) {
    // Adding 4 of the 8 directions gives the opposite one. The second + 8 and % 8 bring a negative
    // remainder back into 0 to 7: direction 6 becomes 2, and -5 goes through -1 to 7.
    LotLife::StairPiece standing{.guid = piece.guid,
                                 .x = piece.y,
                                 .y = piece.x,
                                 .level = piece.level + 1,
                                 .facing = static_cast<std::int16_t>(((piece.direction + 4) % 8 + 8) % 8),
                                 .height = piece.height,
                                 .value = storedPrice(piece.price)};
    if (piece.setFlags) standing.wallFlags = piece.addFlags;
    return standing;
}

} // namespace

// Needs lotLife and lotRecord to be set, which stairsButton checks. Pieces are made in the live
// lot while the layout runs, before it is known whether the whole staircase fits or can be paid
// for, so a failure has to take back both pieces and terrain.
void StairsToolSteps::build(Game& game, const StairPoint& press, const wrn::content::StairProduct& product) {
    LotLife& life = *game.lotLife;
    wrn::content::Lot& lot = *game.lotRecord;
    const std::unique_ptr<StairsTrial> trial = StairsToolSteps::trial(game);
    std::vector<std::uint32_t> pieces;
    std::vector<std::uint32_t> bought;
    int total = 0;
    const auto placePiece = [&](const wrn::content::StairPiece& piece) {
        const std::optional<std::uint32_t> made = life.addStairPiece(standingPiece(piece));
        if (!made) return false;
        pieces.push_back(*made);
        // Only steps are charged for and chained; the other pieces are still remembered, so that a
        // failure can drop them and undo can take them away.
        if (piece.step) {
            bought.push_back(*made);
            total += piece.price;
        }
        return true;
    };
    std::vector<wrn::content::StairError> errors;
    const bool ok = wrn::content::buildStairsDown(trial->world, product, stairTileOf(press),
                                                  stairEdgeAt(trial->world, press), true, placePiece, errors);
    life.dropStairTesters();
    const int charge = game.buildFree() ? 0 : total;
    // A staircase the household can't pay for is taken back whole, as if it had never been laid out.
    if (!ok || (charge > 0 && !life.canPay(charge))) {
        for (const std::uint32_t piece : pieces)
            life.handDrop(piece);
        trial->changes.toggle(lot);
        if (ok)
            return game.showRefusal(kShortFundsCode,
                                    life.scenePointAt(press.x, press.y, press.level + 1, game.lotScene));
        if (errors.empty()) {
            game.playUiSound("ui_error");
            return;
        }
        const wrn::content::StairError& first = errors.front();
        return game.showRefusal(first.reason, life.scenePointAt(first.x, first.y, first.level + 1, game.lotScene));
    }
    // This has to come before listedStairs: it gives the pieces their staircase number and writes
    // the listing that the record copies.
    life.finishStaircase(pieces, bought);
    life.handPay(charge);
    const bool moved = trial->movedTerrain();
    if (moved) game.buildRecordsChanged = true;
    const wrn::sim::SimObject* first = pieces.empty() ? nullptr : life.lotObject(pieces.front());
    Game::BuiltStairs record = game.listedStairs(first ? first->elevationIndex : -1);
    record.pieces = std::move(pieces);
    record.terrain = std::move(trial->changes);
    game.builtStairs.push_back(std::move(record));
    if (game.buyHand) game.buyHand->recordStairs(static_cast<std::uint32_t>(game.builtStairs.size() - 1), charge);
    if (moved) terrainMoved(game);
    game.playUiSound("ui_build_stair_plop");
    if (total != 0) game.playUiSound(total > 0 ? "ui_object_buy" : "ui_object_sell");
    if (charge != 0) game.showHandMoney(charge);
}

std::optional<std::pair<std::int32_t, std::uint32_t>> StairsToolSteps::staircaseUnder(Game& game) {
    if (!game.stairsRay || !game.lotLife) return std::nullopt;
    const std::optional<wrn::scene::Picker::Hit> hit =
        game.lotMouseServices.pick(game.orbit.camera().eye, *game.stairsRay);
    const wrn::sim::SimObject* object = hit && hit->id != 0 ? game.lotLife->lotObject(hit->id) : nullptr;
    if (!object || object->elevationIndex < 0) return std::nullopt;
    return std::pair{object->elevationIndex, hit->id};
}

void StairsToolSteps::terrainMoved(Game& game) {
    game.floorTool.blockCache.clear();
    game.groundChanged();
    game.wallsChanged();
    game.floorsChanged();
}

// Control is read afresh on press and on release, and a change in between does nothing: a plain
// press leaves no pick to delete, and a Control press leaves no point to build at.
void Game::stairsButton(bool down) {
    const bool deleting = platform.modifiers()[0];
    if (down) {
        hideStairsPreview();
        stairsPick = deleting ? StairsToolSteps::staircaseUnder(*this) : std::nullopt;
        stairsHeld = deleting || stairsHover.has_value();
        stairsPress = deleting ? std::nullopt : stairsHover;
        return;
    }
    const bool held = std::exchange(stairsHeld, false);
    // A press point is used once, so that a Control press never builds at an older one.
    const std::optional<StairPoint> press = std::exchange(stairsPress, std::nullopt);
    if (deleting) {
        const std::optional<std::pair<std::int32_t, std::uint32_t>> picked = std::exchange(stairsPick, std::nullopt);
        if (!picked) return;
        const std::optional<std::pair<std::int32_t, std::uint32_t>> now = StairsToolSteps::staircaseUnder(*this);
        // Staircase numbers are compared, not objects, so pressing on one step and letting go on
        // another of the same staircase still deletes it.
        if (now && now->first == picked->first) deleteStaircase(now->second, true);
        return;
    }
    if (!held || !press || !lotUi || lotUi->chosenStaircase == -1 || !lotLife || !lotRecord) return;
    if (const std::optional<wrn::content::StairProduct> product = stairProduct())
        StairsToolSteps::build(*this, *press, *product);
}

// Returns false, with nothing changed, for an object outside any staircase; smashBuilt depends on
// this to try its other cases.
bool Game::deleteStaircase(std::uint32_t object, bool sound) {
    const wrn::sim::SimObject* picked = lotLife ? lotLife->lotObject(object) : nullptr;
    if (!picked || picked->elevationIndex < 0) return false;
    const std::int32_t staircase = picked->elevationIndex;
    wrn::sim::World& world = lotLife->simulation->world();
    std::vector<std::uint32_t> pieces;
    int value = 0;
    for (std::int32_t id = 1; id <= world.highestId; ++id) {
        const wrn::sim::SimObject* piece = world.find(static_cast<std::int16_t>(id));
        const auto each = static_cast<std::uint32_t>(id);
        // Of an object made of several parts only the lead passes, so its id and value are taken
        // once.
        if (!piece || piece->removed || piece->elevationIndex != staircase || lotLife->handLead(each) != each) continue;
        pieces.push_back(each);
        value += piece->objectData[kValueCell];
    }
    // The pieces are kept rather than dropped, as toggleStairs restores them by these same ids.
    for (const std::uint32_t piece : pieces)
        lotLife->handKeep(piece, 0);
    const int refund = buildFree() ? 0 : value;
    lotLife->handPay(-refund);
    // Copies the listing before the erase below, or undo would have none to put back.
    BuiltStairs record = listedStairs(staircase);
    record.pieces = std::move(pieces);
    record.deleted = true;
    record.staircase = staircase;
    world.staircases.erase(staircase);
    builtStairs.push_back(std::move(record));
    if (buyHand) buyHand->recordStairs(static_cast<std::uint32_t>(builtStairs.size() - 1), -refund);
    if (sound) playUiSound("ui_build_stair_plop");
    if (refund != 0) {
        playUiSound("ui_object_sell");
        showHandMoney(-refund);
    }
    return true;
}

Game::BuiltStairs Game::listedStairs(std::int32_t staircase) const {
    BuiltStairs record;
    if (!lotLife) return record;
    const auto& listed = lotLife->simulation->world().staircases;
    if (const auto found = listed.find(staircase); found != listed.end()) {
        record.staircase = staircase;
        record.listing = found->second;
    }
    return record;
}

void Game::toggleStairs(unsigned index, bool redo) {
    if (!lotLife || !lotRecord || index >= builtStairs.size()) return;
    if (stairsShown) hideStairsPreview();
    BuiltStairs& record = builtStairs[index];
    // Whether the staircase should stand afterwards: true for redo of a build and undo of a
    // deletion, false for undo of a build and redo of a deletion.
    const bool exists = redo != record.deleted;
    for (const std::uint32_t piece : record.pieces)
        exists ? lotLife->handRestore(piece, 0) : lotLife->handKeep(piece, 0);
    if (record.staircase >= 0) {
        auto& listed = lotLife->simulation->world().staircases;
        if (exists)
            listed[record.staircase] = record.listing;
        else
            listed.erase(record.staircase);
    }
    // A deletion records no terrain change and ends here. For a build that moved terrain, the same
    // toggle serves both undo and redo.
    if (record.terrain.heights().empty() && record.terrain.water().empty()) return;
    record.terrain.toggle(*lotRecord);
    StairsToolSteps::terrainMoved(*this);
}

} // namespace app
