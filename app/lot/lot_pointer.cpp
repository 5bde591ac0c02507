/*
 * Turns the mouse over the lot into what is under it, frame by frame: the object the hand or a
 * tool would take, the cursor, the highlights, the tips and the build tools' rays. The hand's
 * steps read the waiting pick point and leave it; the cursor or hover step later in the same frame
 * consumes it, so that order matters. What must last between frames lives in LotPointer and the
 * Game, while PointerSteps only refers to them. Tool picking and the camera's following of the
 * mode run separately, in toolSteps.
 */
#include "app/lot/lot_pointer.h"

#include "app/camera/orbit.h"
#include "app/camera/screen_ray.h"
#include "app/catalog/build_panel.h"
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "app/tools/hand_words.h"
#include "content/catalog/covering_catalog.h"
#include "content/lot/storey_levels.h"
#include "scene/assets/assets.h"
#include "sim/core/sim_globals.h"

#include <algorithm>
#include <utility>

namespace app {
namespace {

constexpr int kPointerCursor = 1;
constexpr int kReplaceCursor = 21;
constexpr int kTakeCursor = 25;
constexpr int kHoldingCursor = 26;
constexpr int kWalkCursor = 43;
constexpr int kZoraCursor = 44;
constexpr int kObjectCursor = 45;
constexpr int kNothingCursor = 46;
// Compared with a strict greater-than, so a tip goes once a full 3,000,000,000 ns, three seconds,
// have passed.
constexpr std::uint64_t kTipNs = 2'999'999'999;
constexpr float kFarthestTipPixel = 1'000'000;
constexpr std::int32_t kArchKind = 2; // of the wall rules: a wall piece the build scripts list

bool buyOrBuild(std::int32_t mode) { return mode == LotUi::buy || mode == LotUi::build; }
// A range test: it holds only while the build tools' values lie together, with walls the lowest
// and sculpting the highest.
bool buildTool(std::int32_t tool) { return tool >= LotUi::walls && tool <= LotUi::sculpting; }

// The build panel's page that lists a kind of row: the platforms' and the terrain tools' pages.
int pageOf(BuildPanel::Kind kind) {
    // The first row of that kind decides. Without one the result is -1, which toolFallsBack then
    // compares with the open page like any other number.
    for (const BuildPanel::CatalogButton& row : BuildPanel::catalogButtons())
        if (row.kind == kind) return row.panel;
    return -1;
}

int tipCoordinate(int pixel, float scale) {
    // Screen pixels become UI units: pixel 300 at scale 1.5 gives 200. The clamp comes before the
    // cast because converting a float outside int's range is undefined.
    return static_cast<int>(std::clamp(static_cast<float>(pixel) / scale, -kFarthestTipPixel, kFarthestTipPixel));
}

// Staircase pieces are taken by every buy tool whatever else they are.
bool staircasePiece(const wrn::sim::SimObject& object) {
    const std::uint16_t type = hand::wordOr0(object.definition, hand::kTypeWord);
    return type == 11 || type == 12;
}

} // namespace

int handCursor(const HandCursorFacts& facts) {
    // The first fact that holds wins: a turn under way outranks a current tool, a tool outranks an
    // object set aside, and that outranks one in the hand. So overObject counts only for the
    // set-aside and the empty hand.
    if (facts.turnCursor) return *facts.turnCursor;
    if (facts.toolCurrent) return facts.toolCursor;
    if (facts.setAside) return facts.overObject ? kReplaceCursor : kPointerCursor;
    if (facts.holding) return kHoldingCursor;
    return facts.overObject ? kTakeCursor : kPointerCursor;
}

int liveCursor(const LiveSight& sight) {
    // A hovered object decides before the surface does. Otherwise a surface counts only if its
    // draw word is 0: terrain with 0 gives the walk cursor, and with any other value the nothing
    // cursor.
    if (sight.hovered) return sight.zora ? kZoraCursor : kObjectCursor;
    if (!sight.hit || sight.drawWord != 0) return kNothingCursor;
    if (sight.name == "pool water") return kObjectCursor;
    if (sight.name == "terrain" || sight.floor) return kWalkCursor;
    return kNothingCursor;
}

std::string eyedropName(const EyedropSight& sight, const EyedropNames& names) {
    // An object hides any fence or covering. A staircase piece is named by its own guid, other
    // objects by the guid eyedropGuid gives, and without one the name is empty.
    if (sight.taken != 0) {
        if (sight.staircase) return names.objectName(sight.guid);
        const std::optional<std::uint32_t> guid = names.eyedropGuid(sight.taken);
        return guid ? names.objectName(*guid) : std::string();
    }
    if (sight.fence) return names.fenceName(*sight.fence);
    return sight.covering;
}

bool toolFallsBack(std::int32_t tool, std::int32_t mode, const BuildPanelView& panel) {
    // Only build tools can fall back; the hand and the buy tools stay whatever the panel shows. In
    // build mode the floors tool stays on page 3, and opening page 4 makes this true.
    if (!buildTool(tool)) return false;
    if (mode != LotUi::build) return true;
    switch (tool) {
    case LotUi::walls:
        // Walls stay current on page 0, and on any other page as long as the fence list is open.
        return panel.panel != 0 && !panel.fencesOpen;
    case LotUi::floors:
        return panel.panel != 3;
    case LotUi::wallPaint:
        return panel.panel != 4;
    case LotUi::stairs:
        // The page number doesn't matter here, only whether the staircase list is open.
        return !panel.staircaseListOpen;
    case LotUi::platforms:
        return panel.panel != pageOf(BuildPanel::platformList);
    default:
        // Levelling and sculpting end up here, the only build tools without a case of their own.
        return panel.panel != pageOf(BuildPanel::elevationList);
    }
}

LotCameraFollow::Step LotCameraFollow::step(std::int32_t mode, std::int32_t current) {
    Step step;
    if (buyOrBuild(mode)) {
        buyOrBuildMark = true;
        liveMark = false;
        // Asked once for each camera wanted, so a camera the game lacks isn't looked for every frame.
        if (wanted != current && asked != wanted) step.camera = wanted;
        // Noted even when the wanted camera is already current, so a later change of camera by
        // other means isn't overruled until something else is wanted.
        asked = wanted;
        return step;
    }
    // Forgotten outside buy and build mode, so coming back asks for the wanted camera afresh.
    asked.reset();
    // True for one frame only, the first after buy or build mode, whichever mode follows.
    if (std::exchange(buyOrBuildMark, false)) step.timeOfDay = true;
    if (mode != LotUi::live) {
        liveMark = false;
    } else if (!std::exchange(liveMark, true)) {
        step.camera = Game::liveCamera;
    }
    return step;
}

// The pointer steps, one frame's worth, in their order; the first six are the hand's share.
struct PointerSteps {
    // References only: the struct is built anew for each call, so a plain value added here would
    // be lost after it.
    Game& g;
    LotPointer& p;

    LotUi& ui() const { return *g.lotUi; }
    std::int32_t mode() const { return g.lotUi->mode; }
    std::int32_t tool() const { return g.lotUi->tool; }
    bool holding() const { return g.buyHand && g.buyHand->held != 0; }
    bool setAside() const { return g.buyHand && g.buyHand->stashed; }
    // Every ray through a screen point depends on this, since a window without width or height has
    // no such point.
    bool windowed() const { return g.windowWidth >= 1 && g.windowHeight >= 1; }

    void handSteps();
    void settle(bool changed);
    void underTheHand();
    void underSetAside(const std::array<float, 3>& ray);
    void moveHeld(const std::array<float, 2>& mouse);
    void underBuyTool(const std::array<float, 3>& ray);
    void showEyedropName(const wrn::scene::Picker::Hit* hit, std::uint32_t taken, const std::array<float, 3>& point);
    void updateBuildTools();
    void cursorOutsideLive();
    void hover(std::uint64_t now);
    void tips(std::uint64_t now);
    std::optional<wrn::scene::Picker::Hit> pick(const std::array<float, 3>& ray);
    void clearZoraTip();
    void placeZoraTip();
    void pickBuildTool();
    void followMode();
};

std::optional<wrn::scene::Picker::Hit> PointerSteps::pick(const std::array<float, 3>& ray) {
    // The picker is prepared with the scene as it is now before each pick, and only the shown
    // instances are offered to it.
    g.lotMouseState.picker.prepare(g.lotScene);
    return g.lotMouseState.picker.pick(g.lotScene, g.shownInstances, g.orbit.camera().eye, ray, &g.lotPose);
}

void PointerSteps::handSteps() {
    const std::int32_t now = mode();
    const bool changed = now != g.handModeBefore;
    // False on the very frame that enters buy or build mode: that frame still settles the old
    // hand, and picking starts on the next.
    p.staying = buyOrBuild(now) && !changed;
    g.handModeBefore = now;
    if (!g.lotMouseState.handPressed) p.turnCursor.reset();
    // A drag ends when nothing is held, and a held object that is being bought never counts as
    // dragged.
    if (!holding() || g.buyHand->buyingGuid != 0) p.dragging = false;
    // An object picked up from the lot is carried by where it was grabbed.
    if (holding() && g.buyHand->buyingGuid == 0 && g.lotMouseState.handGrabbed && !p.dragging) {
        p.dragging = true;
        // Starts at zero, so the first frame aims straight at the mouse; moveHeld then works out
        // the offset for the next one.
        p.dragOffset = {};
    }
    // Setting aside waits until the button is up.
    if (p.staying && g.lotLife && g.buyHand && !g.lotMouseState.handPressed)
        g.buyHand->stash(*g.lotLife, g.platform.modifiers()[0]);
    const bool marking = tool() == LotUi::eyedropper || (tool() == LotUi::sledgehammer && now == LotUi::build);
    // The marks survive only while the eyedropper or the sledgehammer is at work with an empty
    // hand. underBuyTool sets them anew, and they stay as they were on frames without a new mouse
    // point.
    if (!(p.staying && marking && !holding() && !setAside() && !g.freeCamera)) {
        p.rail.reset();
        p.tileHighlight.reset();
    }
    if (!p.staying) settle(changed);
    underTheHand();
}

// Settled once, on the frame the mode changed: nothing changes the hand outside buy and build mode.
void PointerSteps::settle(bool changed) {
    // The resets below run on each frame that isn't staying; `changed` holds only the settling of
    // the hand to a single frame.
    const std::int32_t now = mode();
    p.underHand = 0;
    // Entering buy or build mode passes through here too, so a tool left over from the mode before
    // doesn't carry over.
    ui().tool = LotUi::hand;
    g.lotMouseState.handPressed = false;
    g.lotMouseState.handGrabbed = false;
    p.turnCursor.reset();
    const BuyHand* hand = g.buyHand.get();
    // A hand that holds nothing and has nothing to undo or redo has nothing to settle.
    const bool used = hand && (hand->held != 0 || !hand->undoList.empty() || !hand->redoList.empty());
    if (changed && used) g.seams.settleHand(now != LotUi::live, now == LotUi::options);
}

void PointerSteps::underTheHand() {
    // The point is read but not taken, as cursorOutsideLive still needs it. Returning early keeps
    // the last underHand, so a mouse at rest keeps its object.
    if (!p.staying || !g.lotMouseState.pickPoint || !g.lotLife || g.freeCamera || !windowed()) return;
    const std::array<float, 2> mouse = *g.lotMouseState.pickPoint;
    const std::array<float, 3> ray = screenRay(g.orbit.camera(), g.windowWidth, g.windowHeight, mouse[0], mouse[1]);
    p.underHand = 0;
    // An object set aside comes before a held one, and both before the tool, so a tool doesn't
    // pick while the hand is busy.
    if (setAside()) return underSetAside(ray);
    if (holding()) return moveHeld(mouse);
    const std::int32_t current = tool();
    if (current == LotUi::design || current == LotUi::eyedropper || current == LotUi::sledgehammer)
        return underBuyTool(ray);
    if (current == LotUi::hand) {
        const std::optional<wrn::scene::Picker::Hit> hit = pick(ray);
        // Ids start above 0, which stands for no object; one that handRefusal objects to isn't
        // offered to the hand.
        if (hit && hit->id != 0 && !g.lotLife->handRefusal(hit->id)) p.underHand = hit->id;
        return;
    }
    // Reached with the remaining tools, among them the build tools, which take no object under the
    // mouse.
    g.lotLife->hovered = 0;
}

// A new door or window set aside replaces the one under the mouse.
void PointerSteps::underSetAside(const std::array<float, 3>& ray) {
    const std::optional<wrn::scene::Picker::Hit> hit = pick(ray);
    if (!hit || hit->id == 0) return;
    const std::optional<LotLife::HandSale> sale = g.lotLife->handSale(hit->id);
    // Anything without a sale, or that isn't a door or window, leaves underHand at 0, and so the
    // plain pointer.
    if (sale && g.lotLife->isDoorOrWindow(sale->guid)) p.underHand = hit->id;
}

void PointerSteps::moveHeld(const std::array<float, 2>& mouse) {
    const wrn::render::Camera camera = g.orbit.camera();
    const std::array<float, 2> at =
        p.dragging ? std::array<float, 2>{mouse[0] + p.dragOffset[0], mouse[1] + p.dragOffset[1]} : mouse;
    const std::array<float, 3> ray = screenRay(camera, g.windowWidth, g.windowHeight, at[0], at[1]);
    g.lotMouseState.picker.prepare(g.lotScene);
    // Without a lot record the ground counts as storey 0.
    const int groundStorey = g.lotRecord ? wrn::content::groundGridLevel(*g.lotRecord) : 0;
    const std::optional<BuyHand::FloorPoint> floor = BuyHand::floorPoint(
        g.lotScene, g.shownInstances, g.lotMouseState.picker, camera.eye, ray, groundStorey, g.lotRecord.get(), false);
    // A ray that meets no floor leaves the object and the drag offset as they were.
    if (!floor) return;
    // While the button is down the object stays put, but the offset below is still brought up to
    // date.
    if (!g.lotMouseState.handPressed) {
        g.buyHand->moved(*g.lotLife, *floor);
        p.floorPoint = floor->position;
    }
    if (!p.dragging) return;
    // The grabbed spot stays under the mouse: the ray aims below it by the spot's height on screen.
    const float lift = g.lotMouseState.handGrabOffsetValid ? g.lotMouseState.handGrabOffset[2] : 0.0f;
    const std::array<float, 3> lifted{floor->position[0], floor->position[1], floor->position[2] + lift};
    const std::array<float, 2> below = screenPoint(camera, g.windowWidth, g.windowHeight, floor->position);
    const std::array<float, 2> above = screenPoint(camera, g.windowWidth, g.windowHeight, lifted);
    // If the floor point lands at (300, 400) on screen and the lifted one at (300, 360), the
    // offset is (0, 40). Next frame a mouse at (310, 360) then aims at (310, 400).
    p.dragOffset = {below[0] - above[0], below[1] - above[1]};
}

void PointerSteps::underBuyTool(const std::array<float, 3>& ray) {
    LotLife& life = *g.lotLife;
    const std::int32_t current = tool();
    const std::optional<wrn::scene::Picker::Hit> hit = pick(ray);
    std::uint32_t taken = 0;
    if (hit && hit->id != 0) {
        // Staircase pieces are let through before the tool is asked. Otherwise the design tool
        // goes by designable, and the other two by toolTakes, which is told whether it is the
        // sledgehammer.
        const wrn::sim::SimObject* object = life.lotObject(hit->id);
        if (object && staircasePiece(*object))
            taken = hit->id;
        else if (current == LotUi::design ? life.designable(hit->id)
                                          : life.toolTakes(hit->id, current == LotUi::sledgehammer))
            taken = hit->id;
    }
    life.hovered = static_cast<std::int16_t>(taken);
    // Cleared before the test for a hit, so a mark doesn't linger when the mouse moves off
    // everything.
    p.rail.reset();
    p.tileHighlight.reset();
    if (!hit) return;
    const wrn::render::Camera camera = g.orbit.camera();
    std::array<float, 3> point{};
    // The hit lies along the ray from the eye: height 10, ray part -0.5 and distance 8 give 10 - 4
    // = 6.
    for (std::size_t i = 0; i < 3; ++i)
        point[i] = camera.eye[i] + ray[i] * hit->distance;
    // In buy mode the sledgehammer still takes objects, but marks neither tiles nor rails.
    const bool smashing = current == LotUi::sledgehammer && mode() == LotUi::build;
    if (taken == 0 && smashing) p.tileHighlight = g.smashHighlight(*hit, point);
    // An object under the mouse goes first, so a fence is looked for only when none was taken.
    // Pieces of the arch kind get no rail light.
    if (taken == 0 && (smashing || current == LotUi::eyedropper)) {
        const auto fence = g.fenceAt(*hit, point);
        if (fence && Game::wallRules(life.assets, life.assets.buildScripts, fence->second).kind != kArchKind)
            p.rail = hit->instance;
    }
    if (current == LotUi::eyedropper) showEyedropName(&*hit, taken, point);
}

void PointerSteps::showEyedropName(const wrn::scene::Picker::Hit* hit, std::uint32_t taken,
                                   const std::array<float, 3>& point) {
    // `hit` must not be null when nothing was taken, because the fence and covering lookups
    // dereference it.
    LotLife& life = *g.lotLife;
    EyedropSight sight{.taken = taken};
    if (taken != 0) {
        const wrn::sim::SimObject* object = life.lotObject(taken);
        sight.staircase = object && staircasePiece(*object);
        // An object that can't be found gets guid 0 and isn't a staircase; its name then comes
        // from eyedropGuid, which goes by the object's id.
        sight.guid = object ? wrn::sim::guidOf(*object) : 0;
    } else if (const auto fence = g.fenceAt(*hit, point)) {
        sight.fence = fence->second;
    } else if (const wrn::content::Covering* covering = g.eyedropCovering(*hit, point)) {
        sight.covering = covering->name;
        p.tileHighlight = g.smashHighlight(*hit, point);
    }
    const EyedropNames names{
        .objectName = [&life](std::uint32_t guid) { return life.objectName(guid); },
        .eyedropGuid = [&life](std::uint32_t object) { return life.eyedropGuid(object); },
        .fenceName = [this](std::uint32_t fence) { return ui().fenceName(fence); },
    };
    // An empty name is passed on as well, so moving off a named thing replaces its tip.
    g.showEyedropTip(eyedropName(sight, names), point);
}

// Each build tool every frame, in this order: walls, floors, paint, stairs, platforms, levelling, sculpting. Only
// the current one gets the ray through its own point; the walls, floors, platforms and terrain tools get the mask.
void PointerSteps::updateBuildTools() {
    const auto rayOf = [this](LotUi::Tool kind) -> std::optional<std::array<float, 3>> {
        // Looked up before the tool is compared, so toolPoints needs an entry for each of the
        // seven kinds, not just the current one.
        const ToolPoint& place = g.lotMouseState.toolPoints.at(kind);
        if (tool() != kind || !place.point || !windowed()) return std::nullopt;
        return screenRay(g.orbit.camera(), g.windowWidth, g.windowHeight, (*place.point)[0], (*place.point)[1]);
    };
    g.updateWallTool(g.shownInstances, rayOf(LotUi::walls));
    g.updateFloorTool(g.shownInstances, rayOf(LotUi::floors));
    g.updatePaintTool(rayOf(LotUi::wallPaint));
    g.updateStairsTool(rayOf(LotUi::stairs));
    g.updatePlatformTool(g.shownInstances, rayOf(LotUi::platforms));
    g.updateLevelTool(g.shownInstances, rayOf(LotUi::levelling));
    g.updateSculptTool(g.shownInstances, rayOf(LotUi::sculpting));
}

void PointerSteps::cursorOutsideLive() {
    // Clears what hover() left behind in live mode, so its object isn't still highlighted here.
    g.lotMouseState.hoverObject = 0;
    p.hoveredZora = false;
    const bool toolCurrent = tool() != LotUi::hand;
    const int cursor = handCursor({.turnCursor = p.turnCursor,
                                   .toolCurrent = toolCurrent,
                                   .toolCursor = toolCurrent ? g.buyToolCursor() : kPointerCursor,
                                   .setAside = setAside(),
                                   .holding = holding(),
                                   .overObject = p.underHand != 0});
    g.lotMouseState.cursor = cursor;
    // Takes the mouse point for this frame; the cursor is shown only if there was one, though its
    // value is stored either way.
    if (std::exchange(g.lotMouseState.pickPoint, std::nullopt)) g.showLotCursor(cursor);
    if (p.zoraTipShown) clearZoraTip();
}

void PointerSteps::hover(std::uint64_t now) {
    // These tests come before the point is taken, so with the free camera on it stays waiting.
    if (!g.lotMouseState.pickPoint || !g.lotLife || g.freeCamera || !windowed()) return;
    const std::array<float, 2> mouse = *std::exchange(g.lotMouseState.pickPoint, std::nullopt);
    const wrn::render::Camera camera = g.orbit.camera();
    const std::array<float, 3> ray = screenRay(camera, g.windowWidth, g.windowHeight, mouse[0], mouse[1]);
    const std::optional<wrn::scene::Picker::Hit> hit = pick(ray);
    LotLife& life = *g.lotLife;
    // Shift is passed on to hoverable, so whether it is held can change what counts; 0 means
    // nothing to hover.
    const std::uint32_t object = hit && hit->id != 0 && life.hoverable(hit->id, g.lotMouseState.shift) ? hit->id : 0;
    LiveSight sight;
    sight.hit = hit.has_value();
    sight.hovered = object != 0;
    sight.zora = object != 0 && life.isZora(object);
    if (hit) {
        for (std::size_t i = 0; i < 3; ++i)
            g.lotMouseState.hoverPoint[i] = camera.eye[i] + ray[i] * hit->distance;
        // The defaults stay if the index is past the scene's instances, leaving an unnamed hit
        // that gives the nothing cursor.
        if (hit->instance < g.lotScene.instances.size()) {
            const wrn::scene::Instance& instance = g.lotScene.instances[hit->instance];
            sight.drawWord = instance.drawWord;
            sight.name = instance.name;
            sight.floor = instance.part == wrn::scene::Part::kFloor;
        }
    }
    g.lotMouseState.hoverObject = object;
    p.hoveredZora = sight.zora;
    g.showLotCursor(liveCursor(sight));
    // The tip changes only with the object. Moving about on the same Zora neither restarts its
    // time nor brings back a tip that has run out.
    if (object == p.lastHovered) return;
    p.lastHovered = object;
    // The tip stays at the spot where the mouse first met the object, not where it is now.
    p.tipPoint = g.lotMouseState.hoverPoint;
    if (!sight.zora) return clearZoraTip();
    g.screen.setSpotTip(ui().fullName(life, static_cast<std::int16_t>(object)));
    p.zoraTipShown = true;
    p.zoraTipAt = now;
}

void PointerSteps::tips(std::uint64_t now) {
    // `now > zoraTipAt` comes first because the times are unsigned: an earlier `now` would wrap to
    // a huge difference and end the tip at once.
    if (p.zoraTipShown && (g.freeCamera || (now > p.zoraTipAt && now - p.zoraTipAt > kTipNs))) clearZoraTip();
    g.keepWorldTip(now);
    // Tested again because the tip may just have been cleared, and placed each frame because the
    // camera can move under a fixed point.
    if (p.zoraTipShown) placeZoraTip();
}

void PointerSteps::clearZoraTip() {
    g.screen.setSpotTip("");
    p.zoraTipShown = false;
}

void PointerSteps::placeZoraTip() {
    const std::optional<std::array<int, 2>> pixel =
        screenPixel(g.orbit.camera(), g.windowWidth, g.windowHeight, p.tipPoint);
    const bool inView =
        pixel && (*pixel)[0] >= 0 && (*pixel)[1] >= 0 && (*pixel)[0] < g.windowWidth && (*pixel)[1] < g.windowHeight;
    // Out of view the tip is dropped, not hidden: lastHovered still names the Zora, so it doesn't
    // return until the hovered object changes.
    if (!inView) return clearZoraTip();
    g.screen.spotTipAt = {tipCoordinate((*pixel)[0], g.uiScale), tipCoordinate((*pixel)[1], g.uiScale)};
}

// Each press of a build panel's button since the last frame picks its tool; without one, the current build tool
// goes back to the hand once the panel no longer shows it.
void PointerSteps::pickBuildTool() {
    LotUi& screens = ui();
    BuildPanel& build = screens.buildModePanel;
    // Both wall flags are taken in statements of their own. Inside the `||` below, a set first
    // flag would skip the second exchange and leave that press for the next frame.
    const bool wallsAsked = std::exchange(build.wallToolAsked, false);
    const bool wallPicked = std::exchange(screens.wallToolPicked, false);
    const bool terrain = std::exchange(screens.elevationPicked, false);
    const auto terrainTool = [&screens] {
        const std::optional<LotUi::ElevationChoice> elevation = screens.elevationChoice();
        // Without a choice, or with one that has no brush, the levelling tool is picked.
        return elevation && elevation->brush ? LotUi::sculpting : LotUi::levelling;
    };
    const std::array<std::pair<bool, LotUi::Tool>, 6> presses{{
        {wallsAsked || wallPicked, LotUi::walls},
        {std::exchange(screens.floorPicked, false), LotUi::floors},
        {std::exchange(screens.wallCoveringPicked, false), LotUi::wallPaint},
        {std::exchange(screens.staircasePicked, false), LotUi::stairs},
        {std::exchange(screens.platformPicked, false), LotUi::platforms},
        {terrain, terrain ? terrainTool() : LotUi::levelling},
    }};
    bool pressed = false;
    // Several presses in one frame are all passed on in list order, so the last of them has the
    // final word.
    for (const auto& [press, kind] : presses) {
        if (!press) continue;
        g.pickBuyTool(kind);
        pressed = true;
    }
    // Tested only without a press, so a tool picked this frame isn't dropped in the same step.
    if (!pressed && toolFallsBack(tool(), mode(), {build.panel, build.fencesOpen(), build.staircaseListOpen()}))
        screens.tool = LotUi::hand;
}

void PointerSteps::followMode() {
    const LotCameraFollow::Step step = p.camera.step(mode(), g.lotCamera);
    if (step.timeOfDay && g.lotLife) wrn::sim::updateTimeOfDay(g.lotLife->globals());
    if (step.camera) g.setLotCamera(static_cast<Game::LotCamera>(*step.camera));
}

void Game::handPointerSteps() {
    // Made on first use, here and in toolSteps, so either may run first.
    if (!lotPointer) lotPointer = makePart<LotPointer>();
    PointerSteps{*this, *lotPointer}.handSteps();
}

void Game::pointerSteps(std::uint64_t now) {
    // Must come first: it finds underHand, the rail and the tile that the steps below show, and
    // reads the mouse point before they take it.
    handPointerSteps();
    PointerSteps steps{*this, *lotPointer};
    LotPointer& p = *lotPointer;
    // Empties the tip on each frame the eyedropper isn't in use in buy or build mode, including
    // the frame on which settle put it away.
    if (!(lotUi->tool == LotUi::eyedropper && buyOrBuild(lotUi->mode))) showEyedropTip("", {});
    renderer.setTileHighlight(p.tileHighlight);
    lightRail(p.rail);
    steps.updateBuildTools();
    if (lotUi->mode != LotUi::live)
        steps.cursorOutsideLive();
    else
        steps.hover(now);
    steps.tips(now);
    // Nanoseconds become seconds: 2,500,000,000 gives 2.5.
    const float pulse = wrn::scene::hoverAmbient(static_cast<double>(now) / 1e9);
    // A hovered Zora gets no highlight, as id 0 is passed for it; its name tip marks it instead.
    renderer.setHighlight(p.hoveredZora ? 0 : lotMouseState.hoverObject, pulse);
}

void Game::toolSteps() {
    if (!lotPointer) lotPointer = makePart<LotPointer>();
    handToolSteps();
    PointerSteps steps{*this, *lotPointer};
    // Comes after handToolSteps and before the hovered reset below, which goes by the tool as it
    // stands after the presses.
    steps.pickBuildTool();
    steps.followMode();
    // Read after followMode, which may just have set another camera.
    lotUi->cameraKindOne = lotCamera == buildCamera;
    lotUi->cameraKindTwo = lotCamera == ceilingCamera;
    if (lotUi->tool == LotUi::hand && lotLife) lotLife->hovered = 0;
    lotUi->canUndo = buyHand && !buyHand->undoList.empty();
    lotUi->canRedo = buyHand && !buyHand->redoList.empty();
}

} // namespace app
