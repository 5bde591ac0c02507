/*
 * Routes each mouse event on a lot through a fixed chain of takers: dialogs first, then an open
 * pie menu, the hand and the tools. The first taker that answers true ends the event's way; what
 * none of them takes goes to the lot panel, the orbit camera and the UI screen. Whatever must last
 * from a press to its release is kept in the Game's LotMouse, since the steps object lives for one
 * event only. Work on the lot itself goes through the LotMouseServices callbacks. Lot picks use
 * window pixels, while UI tests use the scaled point that run() computes first.
 */
#include "app/lot/lot_mouse.h"

#include "app/camera/orbit.h"
#include "app/camera/screen_ray.h"
#include "app/game/game.h"
#include "app/game/ui_point.h"
#include "app/lot_ui/lot_ui.h"
#include "app/panels/pie_menu.h"

#include <algorithm>

namespace app {

using wrn::platform::Event;
using wrn::platform::EventKind;
using wrn::platform::MouseButton;

namespace {

constexpr std::uint32_t kTipGroup = 0x7FA7DC7C;
constexpr std::uint32_t kTipTable = 0x8D;
constexpr std::uint32_t kTipCantPay = 15;
constexpr std::uint32_t kTipNotDesignable = 16;
constexpr int kDesignPrice = 15;
constexpr int kHandCursor = 26;
constexpr int kZoraViewCursor = 27;
// The build tools in the order they are asked.
constexpr std::array<int, 7> kBuildTools{LotUi::walls,     LotUi::wallPaint, LotUi::stairs, LotUi::platforms,
                                         LotUi::sculpting, LotUi::levelling, LotUi::floors};

bool isLeft(const Event& e, EventKind kind) { return e.kind == kind && e.button == MouseButton::Left; }

} // namespace

// What a ray from the orbit camera through a window pixel meets on the lot.
struct LotPick {
    std::optional<wrn::scene::Picker::Hit> hit{};
    std::array<float, 3> point{}; // the eye plus the hit distance along the ray
};

// One event's way through the lot's takers; each step that takes it answers true and the event ends there.
struct LotMouseSteps {
    Game& g;
    const Event& e;
    float x;
    float y;
    LotMouse& m;
    LotMouseServices& s;
    // Filled at the start of run(). The UI tests and dialog steps read it, so none of them may run
    // before that.
    wrn::ui::Point at{};

    bool leftDown() const { return isLeft(e, EventKind::ButtonDown); }
    bool leftUp() const { return isLeft(e, EventKind::ButtonUp); }
    bool motion() const { return e.kind == EventKind::MouseMotion; }
    // Without a lot panel the mode reads as live and the tool as hand, so the buy, build and
    // design steps decline by themselves and need no null check.
    int mode() const { return g.lotUi ? g.lotUi->mode : LotUi::live; }
    int tool() const { return g.lotUi ? g.lotUi->tool : LotUi::hand; }
    bool buyOrBuild() const { return mode() == LotUi::buy || mode() == LotUi::build; }
    bool overUi() const { return g.screen.over(at.x, at.y); }
    bool pieOpen() const { return g.pieMenuUi && g.pieMenuUi->isOpen(); }

    // The number is kept as well as shown, so LotMouse knows the cursor even where showCursor does
    // nothing.
    void cursor(int number) {
        m.cursor = number;
        s.showCursor(number);
    }
    // Every step that calls this also ends the event, so the screen gets an event at most once.
    // The clock goes in as seconds: 2,500,000,000 ns become 2.5.
    std::optional<int> screenMouse() {
        const double seconds = static_cast<double>(g.platform.ticksNs()) / 1e9;
        return g.screen.mouse(at.x, at.y, g.leftButtonDown, seconds);
    }
    void lotAction(LotUi::Action action) {
        if (action != LotUi::Action::none) g.seams.lotAction(static_cast<int>(action));
    }

    void run();
    bool babyNames();
    bool quitOrErrorBox();
    bool phoneBook();
    bool messageBox();
    bool designDialog();
    bool typePicker();
    bool changeAppearance();
    bool pieMenu();
    bool handRelease();
    bool buildTool();
    bool handPress();
    bool designTool();
    bool eyedropOrSmash();
    bool armedSledgehammer();
    bool leftDownOnLot();
    void everythingElse();
    // Static, because Game::openGroundMenu picks too and has no event to build steps from.
    static LotPick pickAt(Game& g, float x, float y);
};

void Game::lotMouse(const Event& event, float x, float y) {
    LotMouseSteps steps{*this, event, x, y, lotMouseState, lotMouseServices};
    steps.run();
}

// Dropping the pick point stops the lot frame from looking for an object under the mouse while the
// menu is open; pieMenu() sets it again once the menu has closed.
void Game::showPieCursor() {
    lotMouseState.pickPoint.reset();
    lotMouseState.cursor = 1;
    lotMouseServices.showCursor(1);
}

void LotMouseSteps::run() {
    at = uiPoint(x, y, g.uiScale);
    m.uiPoint = at;
    if (motion() || e.kind == EventKind::ButtonDown) m.shift = e.shift;
    // The order is the priority. leftDownOnLot() takes every left press off the UI in buy or build
    // mode, so the design tool, the eyedropper and both sledgehammer steps must come before it or
    // they would never see their press. handPress() precedes the tools, so an object already in
    // the hand gets the press first.
    if (babyNames() || quitOrErrorBox() || phoneBook() || messageBox() || designDialog() || typePicker() ||
        changeAppearance() || pieMenu() || handRelease() || buildTool() || handPress() || designTool() ||
        eyedropOrSmash() || armedSledgehammer() || leftDownOnLot())
        return;
    everythingElse();
}

bool LotMouseSteps::babyNames() {
    // An open quit box goes first: this step declines and quitOrErrorBox() gets the event.
    if (g.babyNameWindow < 0 || g.quitBoxWindow >= 0) return false;
    cursor(1);
    if (leftDown())
        s.babyNamesMouseDown(at);
    else if (leftUp())
        s.babyNamesReleased();
    else if (motion())
        s.babyNamesMouseMoved(at);
    if (const std::optional<int> clicked = screenMouse(); clicked && s.babyNamesClickedOk(*clicked))
        s.answerBabyNames();
    // True even when nothing used the event, so the lot below stays untouched while the names are
    // asked. The other dialog steps do the same.
    return true;
}

bool LotMouseSteps::quitOrErrorBox() {
    if (g.quitBoxWindow < 0 && g.objectErrorWindow < 0) return false;
    cursor(1);
    if (const std::optional<int> clicked = screenMouse()) g.windowClicked(*clicked);
    return true;
}

bool LotMouseSteps::phoneBook() {
    if (g.phoneBookWindow < 0) return false;
    cursor(1);
    const std::optional<int> clicked = screenMouse();
    std::optional<std::uint16_t> neighbour;
    // The book stays open until a click counts as an answer. An answer without a neighbour leaves
    // `neighbour` empty, which answerPhoneBook() stores as 0.
    if (!clicked || !s.phoneBookClicked(*clicked, neighbour)) return true;
    if (s.played()) {
        if (PhoneBookQueue* requests = s.phoneBookRequests()) answerPhoneBook(*requests, neighbour);
        if (m.phoneBookPaused) s.setPaused(*m.phoneBookPaused);
    }
    // Cleared even if no lot is played, so that a later closing can't put back an outdated pause.
    m.phoneBookPaused.reset();
    s.closePhoneBook();
    // A negative window number means closed; from the next event on this step declines.
    g.phoneBookWindow = -1;
    return true;
}

bool LotMouseSteps::messageBox() {
    if (g.behaviourMessageWindow < 0) return false;
    cursor(1);
    const std::optional<int> clicked = screenMouse();
    // Only direct children of the message window count, so a click on another window is swallowed
    // without an answer.
    if (!clicked || g.screen.parent(*clicked) != g.behaviourMessageWindow) return true;
    const std::uint32_t id = g.screen.id(*clicked);
    const std::vector<std::uint32_t> buttons = s.messageButtons();
    // The answer is the button's id less 2: id 2 answers 0, id 3 answers 1. Ids that aren't in the
    // button list answer nothing.
    if (std::find(buttons.begin(), buttons.end(), id) != buttons.end())
        s.answerMessage(static_cast<std::uint8_t>(id - 2));
    return true;
}

bool LotMouseSteps::designDialog() {
    if (!g.lotUi || !g.lotUi->designDialog.isOpen()) return false;
    DesignDialog& dialog = g.lotUi->designDialog;
    cursor(1);
    bool keep = false;
    const std::optional<int> clicked = screenMouse();
    // An answer wins over a pending change, so no preview is asked for on the click that ends the
    // dialog. Otherwise the change flag is looked at on every event, with or without a click.
    if (clicked && dialog.clicked(g.screen, *clicked, keep)) {
        s.answerDesign(keep);
    } else if (dialog.changed) {
        // Cleared before the preview, so one change asks for one preview.
        dialog.changed = false;
        s.previewDesign();
    }
    return true;
}

bool LotMouseSteps::typePicker() {
    if (g.typePickerWindow < 0) return false;
    cursor(1);
    std::optional<std::uint32_t> type;
    if (const std::optional<int> clicked = screenMouse(); clicked && s.typePickerClicked(*clicked, type))
        s.answerTypePicker(type);
    return true;
}

bool LotMouseSteps::changeAppearance() {
    if (g.changeAppearanceWindow < 0) return false;
    // During a turn all events stay here and the screen isn't asked. Only the left release ends
    // it, wherever the mouse is by then.
    if (s.appearanceTurning()) {
        if (motion()) {
            s.turnTo(at.x);
        } else if (leftUp()) {
            const wrn::ui::Point start = s.endTurn();
            g.platform.showCursor();
            // The cursor goes back to the point endTurn() gives. That point is in UI units and the
            // window wants pixels: (300, 200) at a scale of 2 warps to (600, 400). Without a
            // focused window it stays where it is.
            if (wrn::platform::Window* window = g.platform.mouseFocus())
                g.platform.warpMouse(*window, static_cast<float>(start.x) * g.uiScale,
                                     static_cast<float>(start.y) * g.uiScale);
        }
        return true;
    }
    const bool overView = s.overZoraView(at);
    cursor(overView ? kZoraViewCursor : 1);
    if (leftDown() && overView) {
        s.startTurn(at.x);
        g.platform.hideCursor();
        return true;
    }
    if (const std::optional<int> clicked = screenMouse()) {
        const int answer = s.appearanceClicked(*clicked);
        // Bit 0x100 says that the click was an answer and the lowest bit whether it accepts: 0x101
        // accepts, 0x100 declines, and a value without 0x100 leaves the dialog waiting.
        if ((answer & 0x100) != 0) s.answerChangeAppearance((answer & 1) != 0);
    }
    return true;
}

// The menu's own kinds: a motion only moves; another button's event cancels it.
bool LotMouseSteps::pieMenu() {
    if (!pieOpen()) return false;
    PieMenuUi::Mouse kind = PieMenuUi::Mouse::cancel;
    if (leftDown())
        kind = PieMenuUi::Mouse::press;
    else if (leftUp())
        kind = PieMenuUi::Mouse::release;
    else if (motion())
        kind = PieMenuUi::Mouse::move;
    const std::optional<wrn::sim::PieChoice> choice = g.pieMenuUi->mouse(at.x, at.y, kind);
    if (choice && s.played()) s.choose(m.pieObject, *choice);
    // The menu may have closed through a choice or a cancel. Either way the lot frame gets a pick
    // point again, here in window pixels.
    if (!g.pieMenuUi->isOpen()) m.pickPoint = std::array<float, 2>{x, y};
    return true;
}

// Follows a press begun by handPress() or leftDownOnLot(). There is no UI test, so a release over
// the panel ends the press too.
bool LotMouseSteps::handRelease() {
    if (!m.handPressed || !s.played()) return false;
    if (leftUp()) {
        // Read before the flags are reset. The release of the press that picked the object up
        // doesn't click, so the object stays in the hand; the next press leaves the flag false,
        // and its release calls handClick(0).
        const bool grabbed = m.handGrabbed;
        m.handPressed = false;
        m.handGrabbed = false;
        if (!grabbed) s.handClick(0);
        // Asked after the click, which may have changed what the hand holds.
        cursor(s.handHolding() ? kHandCursor : 1);
        return true;
    }
    if (motion()) {
        s.dragTurnHand(x, y);
        return true;
    }
    return false;
}

bool LotMouseSteps::buildTool() {
    if (mode() != LotUi::build || !s.played()) return false;
    const int active = tool();
    if (std::find(kBuildTools.begin(), kBuildTools.end(), active) == kBuildTools.end()) return false;
    ToolPoint& place = m.toolPoints.at(static_cast<std::size_t>(active));
    const bool onUi = overUi();
    // A drag keeps following the mouse over the UI. Without a drag the point is dropped there, so
    // the tool has no place to work.
    if (!onUi || place.dragging)
        place.point = std::array<float, 2>{x, y};
    else
        place.point.reset();
    if (active == LotUi::stairs && motion()) m.stairsMoved = true;
    // A press off the UI starts the tool's drag, which takes the release wherever it comes.
    if (leftDown() && !onUi) {
        place.dragging = true;
        s.toolButton(active, true);
        return true;
    }
    // A release without a drag, such as one whose press began on the panel, isn't the tool's and
    // goes on to the later steps.
    if (leftUp() && place.dragging) {
        place.dragging = false;
        s.toolButton(active, false);
        return true;
    }
    // Motion is only noted, not taken, so the panel and the camera still receive it.
    return false;
}

bool LotMouseSteps::handPress() {
    if (!leftDown() || !s.played() || !buyOrBuild() || overUi() || !s.handHolding()) return false;
    m.handPressed = true;
    m.handPressPoint = {x, y}; // where a turning drag starts
    return true;
}

bool LotMouseSteps::designTool() {
    if (tool() != LotUi::design || !buyOrBuild() || !s.played() || !(leftDown() || leftUp()) || overUi()) return false;
    const LotPick pick = LotMouseSteps::pickAt(g, x, y);
    const std::uint32_t object = pick.hit ? pick.hit->id : 0;
    const bool designable = object != 0 && s.designable(object);
    if (leftDown()) {
        // Zero stands for a press that can't lead to a design: nothing hit, an object that isn't
        // designable, or one that can't be paid for. The release then opens nothing.
        m.designPress = designable && s.canPay(kDesignPrice) ? object : 0;
        if (pick.hit && m.designPress == 0) {
            // The text's key holds the table in the upper half and the entry in the lower: 0x8D
            // and 15 give 0x8D000F.
            const std::uint32_t text = designable ? kTipCantPay : kTipNotDesignable;
            s.showWorldTip(pick.point, g.ui.text(kTipGroup, kTipTable << 16 | text, 1));
        }
        return true;
    }
    // The release must hit the pressed object: down on 12 and up on 12 opens the dialog, up on 13
    // doesn't. The stored press is cleared in both cases.
    const bool same = designable && m.designPress != 0 && object == m.designPress;
    m.designPress = 0;
    if (same && s.openDesign(object, at, kDesignPrice)) {
        m.designObject = object;
        s.designKeep(object);
        s.clearHighlight();
        cursor(1);
    }
    return true;
}

bool LotMouseSteps::eyedropOrSmash() {
    const int active = tool();
    if ((active != LotUi::eyedropper && active != LotUi::sledgehammer) || !buyOrBuild() || !s.played() ||
        !(leftDown() || leftUp()) || overUi())
        return false;
    // These tools work on the release. The press is still taken, or leftDownOnLot() would hand it
    // to the buy hand.
    if (leftDown()) return true;
    const LotPick pick = LotMouseSteps::pickAt(g, x, y);
    std::optional<std::uint32_t> covering;
    if (active == LotUi::eyedropper && pick.hit) covering = s.eyedropCovering(*pick.hit, pick.point);
    // A hit with id 0 belongs to no object, so it counts as built, and so do pieces of a
    // staircase.
    const bool built = pick.hit && (pick.hit->id == 0 || s.staircasePart(pick.hit->id));
    // Only build mode smashes what is built. In buy mode the same hit falls through to
    // useBuyTool().
    if (built && active == LotUi::sledgehammer && mode() == LotUi::build) {
        s.smashBuilt(*pick.hit, pick.point);
        return true;
    }
    if (pick.hit && active == LotUi::eyedropper) {
        // The fence is asked before the covering is used, so where a hit yields both, the fence is
        // taken.
        if (const std::optional<std::uint32_t> fence = s.fenceAt(*pick.hit, pick.point)) {
            s.showEyedropTip(pick.point);
            s.clearHighlight();
            s.eyedropFence(*fence);
            return true;
        }
    }
    if (covering) {
        s.showEyedropTip(pick.point);
        s.clearHighlight();
        s.pickCovering(*covering);
        return true;
    }
    s.useBuyTool(pick.hit ? pick.hit->id : 0);
    return true;
}

bool LotMouseSteps::armedSledgehammer() {
    if (!s.played() || !s.smashArmed() || !leftDown() || overUi() || !buyOrBuild()) return false;
    // Works on the marked target rather than a fresh pick. Without a target the press is taken all
    // the same, so it can't pick anything up.
    if (m.smashTarget != 0) s.smashObject(m.smashTarget);
    return true;
}

bool LotMouseSteps::leftDownOnLot() {
    if (!leftDown() || !s.played()) return false;
    const bool onUi = overUi();
    if (buyOrBuild() && !onUi) {
        const LotPick pick = LotMouseSteps::pickAt(g, x, y);
        const std::uint32_t object = pick.hit ? pick.hit->id : 0;
        // The click comes before the question whether the hand holds something, because the click
        // is what may fill it. Nothing hit clicks with 0.
        s.handClick(object);
        if (!s.handHolding()) {
            cursor(1);
            return true;
        }
        if (pick.hit) {
            if (const std::optional<std::array<float, 3>> handPoint = s.handScenePoint(object)) {
                // With the ray's hit at (5, 2, 3) and the hand point at (4, 2, 3) the offset is
                // (1, 0, 0).
                for (std::size_t i = 0; i < 3; ++i)
                    m.handGrabOffset[i] = pick.point[i] - (*handPoint)[i];
                m.handGrabOffsetValid = true;
                const std::array<float, 2> drawn =
                    screenPoint(g.orbit.camera(), g.windowWidth, g.windowHeight, *handPoint);
                // Added to the mouse this gives back the drawn hand point: drawn at (410, 300)
                // with the mouse at (400, 310) stores (10, -10).
                m.handScreenOffset = {drawn[0] - x, drawn[1] - y};
                m.handPoint = *handPoint;
            }
        }
        m.handPressed = true;
        m.handPressPoint = {x, y};
        m.handGrabbed = true;
        cursor(kHandCursor);
        return true;
    }
    // Uses the object the lot frame last found, not a new pick. Buy and build presses off the UI
    // have already returned above.
    if (m.hoverObject != 0 && !onUi) {
        const std::uint32_t part = s.partAt(m.hoverObject, m.hoverPoint);
        std::vector<wrn::sim::PieChoice> choices = s.pieMenu(part, m.shift);
        if (!choices.empty() && g.pieMenuUi) {
            g.pieMenuUi->open(std::move(choices), at.x, at.y, g.uiWidth, g.uiHeight);
            m.pieObject = part;
            g.showPieCursor();
            return true;
        }
        // An object without choices leaves the press untaken, and everythingElse() gets it.
        return false;
    }
    if (mode() == LotUi::live && m.hoverObject == 0 && !onUi && g.openGroundMenu(x, y)) {
        m.pickPoint.reset();
        cursor(1);
        return true;
    }
    return false;
}

void LotMouseSteps::everythingElse() {
    if (g.lotUi) {
        g.lotUi->mouseMoved(at.x, at.y);
        const bool leftButton =
            (e.kind == EventKind::ButtonDown || e.kind == EventKind::ButtonUp) && e.button == MouseButton::Left;
        if (leftButton && s.played() && g.lotLife) g.lotUi->mouseButton(at.x, at.y, leftDown(), *g.lotLife);
        if (e.kind == EventKind::ButtonDown && e.button == MouseButton::Right && s.played()) {
            if (const std::optional<int> button = g.screen.buttonAt(at.x, at.y))
                lotAction(g.lotUi->rightClicked(*button, g.lotLife.get(), e.ctrl));
        }
    }
    if (overUi()) {
        cursor(1);
    } else {
        orbitEvent(g.orbit, e);
        // Normally a held left button freezes the pick point; the sledgehammer in build mode keeps
        // it moving.
        const bool smashing = tool() == LotUi::sledgehammer && mode() == LotUi::build;
        if (motion() && (!g.leftButtonDown || smashing) && !pieOpen()) m.pickPoint = std::array<float, 2>{x, y};
    }
    const std::optional<int> clicked = screenMouse();
    if (!clicked) return;
    // A visible menu window gets the click alone; the lot panel is asked only when it is hidden.
    if (g.screen.visible(g.menuWindow))
        g.seams.menuClicked(*clicked, g.screen.id(*clicked));
    else if (g.lotUi)
        lotAction(g.lotUi->clicked(*clicked));
}

LotPick LotMouseSteps::pickAt(Game& g, float x, float y) {
    LotPick pick;
    // A window without area has no pixel to send a ray through, so the pick stays empty.
    if (g.windowWidth < 1 || g.windowHeight < 1) return pick;
    const wrn::render::Camera camera = g.orbit.camera();
    const std::array<float, 3> direction = screenRay(camera, g.windowWidth, g.windowHeight, x, y);
    pick.hit = g.lotMouseServices.pick(camera.eye, direction);
    // With no hit the distance is 0 and the point is the eye itself, so callers must check `hit`
    // before they use `point`. With the eye at (0, 10, 0), direction (0, -1, 0) and distance 10
    // the point is (0, 0, 0).
    const float distance = pick.hit ? pick.hit->distance : 0;
    for (std::size_t i = 0; i < 3; ++i)
        pick.point[i] = camera.eye[i] + distance * direction[i];
    return pick;
}

// Answers false when there is no menu to open, so the caller can pass the press on. Only a played
// lot is asked.
bool Game::openGroundMenu(float x, float y) {
    if (!lotMouseServices.played()) return false;
    const LotPick pick = LotMouseSteps::pickAt(*this, x, y);
    if (!pick.hit || pick.hit->instance >= lotScene.instances.size()) return false;
    const wrn::scene::Instance& instance = lotScene.instances[pick.hit->instance];
    const bool terrain = instance.name == "terrain";
    // Pool water is excluded by its name, although its part is a floor too.
    const bool floor = instance.part == wrn::scene::Part::kFloor && instance.name != "pool water";
    if ((!terrain && !floor) || instance.drawWord != 0) return false;
    // Levels count from 1 at the ground: a floor on level 3 with the ground level at 1 gives 3,
    // while terrain is 1 by definition.
    const int level = terrain ? 1 : instance.level - lotScene.groundLevel + 1;
    GroundMenu menu = lotMouseServices.groundPieMenu(pick.point, level);
    if (menu.menu.empty() || !pieMenuUi) return false;
    // pieMenu() later passes this number to choose(), so it must be set for each menu that opens.
    lotMouseState.pieObject = static_cast<std::uint32_t>(menu.destination);
    const wrn::ui::Point at = uiPoint(x, y, uiScale);
    pieMenuUi->open(std::move(menu.menu), at.x, at.y, uiWidth, uiHeight);
    return true;
}

} // namespace app
