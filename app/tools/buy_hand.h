#pragma once

#include "app/live_lot/lot_life.h"
#include "content/catalog/recolour_catalog.h"
#include "content/lot/lot.h"
#include "scene/model/scene.h"
#include "scene/view/picking.h"
#include "sim/routing/lot_routes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace app {

// What a click of the buy hand did, for the game to answer with sounds, money text and tips.
struct HandPaid {
    enum Kind : int { nothing = 0, bought = 1, cannotAfford = 2, refused = 3, pickedUp = 4, putDown = 5 };
    int kind = nothing;
    int amount = 0; // the price, bought and cannotAfford
    int code = 0;   // the refusal's code
    std::uint32_t object = 0;
    std::optional<wrn::sim::PlacementRefusal> refusal{}; // where a held object was refused
    std::uint32_t sound = 0;                             // the put-down sound, bought and putDown
    bool operator==(const HandPaid&) const = default;
};

// The hand of buy and build mode: at most one lot object (a group by its lead), new from the catalog or picked up
// from the lot, shown where the cursor is and tested there, with one undo and redo history of every buy and build
// change and the money each moved. It keeps no pointer to the live lot: every step that touches the lot takes it.
class BuyHand {
public:
    using HandSpot = LotLife::HandSpot;
    using Refusal = wrn::sim::PlacementRefusal;
    using Choices = std::vector<wrn::content::RecolourChoice>;
    using Toggle = std::function<void(unsigned id, bool on)>;

    // A point under the cursor: scene coordinates and the storey from 1.
    struct FloorPoint {
        std::array<float, 3> position{};
        int level = 1;
        bool operator==(const FloorPoint&) const = default;
    };

    // One undoable change. Build kinds (4 to 9) keep their build record's number in `id`; their spots are empty.
    struct Change {
        enum class Kind : std::int32_t {
            moved = 0,
            sold = 1,
            bought = 2,
            recoloured = 3,
            walls = 4,
            floors = 5,
            platform = 6,
            paint = 7,
            stairs = 8,
            terrain = 9,
            swapped = 10,
        };
        Kind kind = Kind::moved;
        std::uint32_t id = 0;
        HandSpot from{};
        HandSpot to{};
        int money = 0; // what it cost; for a sale, the refund received
        Choices oldRecolours{};
        Choices newRecolours{};
        std::uint32_t other = 0; // the object a swapped-in version replaced
        bool operator==(const Change& o) const;
    };

    using Paid = HandPaid;

    BuyHand() = default;

    Paid click(LotLife& lot, std::uint32_t target);
    void buy(LotLife& lot, std::uint32_t guid, Choices choices);
    void recolour(LotLife& lot, Choices choices);
    void cancel(LotLife& lot);
    std::optional<int> sell(LotLife& lot);
    std::optional<int> smash(LotLife& lot, std::uint32_t target);
    void stash(LotLife& lot, bool aside);
    void unswap(LotLife& lot);
    void release(LotLife& lot);
    void moved(LotLife& lot, const FloorPoint& point);
    void face(LotLife& lot, std::int16_t facing);
    void turn(LotLife& lot, int quarterTurns);
    void retest(LotLife& lot, std::int16_t facing, bool turnToWalls);
    void place(LotLife& lot, const HandSpot& spot, const HandSpot& shownSpot);
    void takeNew(LotLife& lot, std::optional<HandSpot> at);
    void setBad(LotLife& lot, std::optional<Refusal> bad);
    void deleteOffTiles(LotLife& lot, std::uint32_t object);

    // The history. Recording empties the redo list.
    void record(Change change);
    void recordRecolour(std::uint32_t object, Choices oldChoices, Choices newChoices, int money);
    void recordWalls(std::uint32_t record, int money);
    void recordFloors(std::uint32_t record, int money);
    void recordPlatform(std::uint32_t record, int money);
    void recordPaint(std::uint32_t record, int money);
    void recordStairs(std::uint32_t record, int money);
    void recordTerrain(std::uint32_t record, int money);
    void recordById(Change::Kind kind, std::uint32_t id, int money);
    // The toggle of a build kind; an empty function for the other kinds.
    const Toggle& toggleOf(Change::Kind kind) const;
    bool undo(LotLife& lot);
    bool redo(LotLife& lot);
    // Empties both lists; whatever the history kept aside is gone for good.
    void clearHistory(LotLife& lot);

    // The floor or ground point a ray from the eye meets: the nearest marked floor, grid or (with a lot) the
    // terrain, whichever the ray meets first.
    static std::optional<FloorPoint> floorPoint(const wrn::scene::Scene& scene, std::span<const std::uint8_t> marks,
                                                wrn::scene::Picker& picker, const std::array<float, 3>& origin,
                                                const std::array<float, 3>& direction, int groundStorey,
                                                const wrn::content::Lot* lot, bool ignoreOpenGround);
    // The facing (0, 2, 4 or 6) a drag turns the object to, with the drag's screen quadrant 0 to 3; none for a
    // drag of 16 pixels or less. `screenDirection` gives a facing's direction on screen.
    static std::optional<std::pair<std::int16_t, int>>
    dragTurn(int dx, int dy, const std::function<std::array<float, 2>(std::int16_t facing)>& screenDirection);

    std::uint32_t held = 0;       // the object in the hand (its group's lead), 0 none
    std::uint32_t buyingGuid = 0; // the catalog GUID of a new object; 0 for one picked up from the lot
    Choices recolours{};          // given to every new object of `buyingGuid`
    std::optional<HandSpot> pickedFrom{};
    std::uint32_t swappedOut = 0;                   // the object the held version replaced, set aside meanwhile
    std::optional<std::array<int, 3>> cursorTile{}; // tile x, tile y and level of the last cursor spot
    std::optional<FloorPoint> cursorPoint{};
    bool refused = false;  // the held object doesn't fit where it is shown
    bool standing = false; // it stands at its spot in the world, its placement functions run there
    bool stashed = false;  // a new door or window is put aside
    std::optional<HandSpot> stashSpot{};
    bool changed = false; // a change was recorded or an object sold since the lot was saved
    std::optional<Refusal> refusal{};
    std::vector<Change> undoList{}; // newest last
    std::vector<Change> redoList{};
    Toggle wallsToggle{};
    Toggle floorsToggle{};
    Toggle platformToggle{};
    Toggle paintToggle{};
    Toggle stairsToggle{};
    Toggle terrainToggle{};
    // Whether a Shift key is down now; the platform's, replaced in tests.
    std::function<bool()> shiftHeld = defaultShiftHeld;

private:
    static bool defaultShiftHeld();

    Paid clickHolding(LotLife& lot);
    void pickUp(LotLife& lot, std::uint32_t target);
    void showHeld(LotLife& lot);
    void undoSwap(LotLife& lot);
    std::optional<std::int16_t> fittingFacing(LotLife& lot, std::uint32_t object, HandSpot spot);
    std::optional<std::int16_t> tryReplaced(LotLife& lot, const HandSpot& spot);
    std::optional<std::int16_t> tryNewVersion(LotLife& lot, const HandSpot& spot);
    std::optional<std::int16_t> tryPickedVersion(LotLife& lot, const HandSpot& spot);
    // How one undo or redo step went: a step that would take more money than is left changes nothing.
    enum class Step { done, unaffordable, failed };
    Step undoStep(LotLife& lot, const Change& change);
    Step redoStep(LotLife& lot, Change& change);
};

} // namespace app
