/*
 * Connects the game's dialogs and the lot's picture drawing to the live lot by filling tables of
 * callbacks. The callbacks look the live lot up when they are called, so the tables can be wired
 * before a lot is there and outlast it; without one, most answer with an empty value or do
 * nothing. Mouse clicks reach the dialogs through the lot's mouse services, while keys, text and
 * list rows come in through the three event takers, which return true when they have used the
 * event. Scripted clicks and picture requests use the seams.
 */
#include "app/dialogs/change_appearance.h"
#include "app/dialogs/change_appearance_dialog.h"
#include "app/dialogs/game_dialogs.h"
#include "app/game/game.h"
#include "app/game/ui_point.h"
#include "app/live_lot/lot_life.h"
#include "app/lot/lot_pictures.h"
#include "app/lot_ui/lot_ui.h"
#include "app/pictures/pictures.h"

#include "formats/scenegraph/scenegraph_light.h"
#include "platform/events.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using wrn::platform::Event;
using wrn::platform::EventKind;

// Null both when there is no live lot and when it has no simulation, so callers need a single
// check.
wrn::sim::LotSimulation* simulationOf(LotLife* life) { return life ? life->simulation.get() : nullptr; }

// A picture Zora put last among the scene's actors: its index.
std::optional<std::size_t> addedLast(wrn::scene::Scene& scene, std::optional<wrn::scene::Actor> actor) {
    // No actor leaves the scene as it was. The index returned below holds only while the new actor
    // stays last, as removePictureZora takes the last one off again.
    if (!actor) return std::nullopt;
    scene.actors.push_back(std::move(*actor));
    return scene.actors.size() - 1;
}

// The live lot's picture as the lot scene's picture drawing takes it.
std::optional<ObjectPicture> pictureOf(std::optional<LotLife::ObjectPicture> picture) {
    if (!picture) return std::nullopt;
    // The camera is converted to the renderer's form, and the lighting is moved out of the
    // by-value argument.
    return ObjectPicture{.instance = picture->instance,
                         .camera = renderCamera(picture->view.camera),
                         .lighting = std::move(picture->view.lighting)};
}

bool leftDown(const Event& event) {
    return event.kind == EventKind::ButtonDown && event.button == wrn::platform::MouseButton::Left;
}

// Change Appearance over the live lot: its facts, choices and picks, the pictures drawn for it, and the portrait
// drawn again after a change.
AppearanceServices appearanceServices(const PartOwner<LotLife>& lotLife,
                                      const PartOwner<ChangeAppearanceDialog>& changeAppearance,
                                      wrn::render::IRenderer& renderer, wrn::scene::Scene& lotScene,
                                      const std::vector<std::uint8_t>& shownInstances,
                                      std::optional<std::int16_t>& pendingRedraw) {
    using Facts = LotLife::AppearanceHairs;
    using Link = wrn::scenegraph::Link;
    // The callbacks keep references to all that was passed in, so these must outlive the services.
    // The two parts are held through their owners, so a part that is replaced or emptied is seen
    // at the next call.
    AppearanceServices a;
    a.dialog = [&] { return changeAppearance.get(); };
    a.appearanceHairs = [&](std::int16_t zora) { return lotLife ? lotLife->appearanceHairs(zora) : Facts{}; };
    a.hairsOfTone = [&](const Facts& facts, const std::string& tone, bool same) {
        return lotLife ? lotLife->appearanceHairs(facts, tone, same) : std::vector<Link>{};
    };
    a.hairTone = [&](const Link& hair) { return lotLife ? lotLife->hairTone(hair) : std::string(); };
    a.outfitHair = [&](const Facts& facts, const Link& hair, unsigned category, const std::string& tone, bool keep) {
        return lotLife ? lotLife->outfitHair(facts, hair, category, tone, keep) : std::nullopt;
    };
    a.appearanceTabs = [&](const Facts& facts) {
        // Without a live lot the first tab alone is on: the braces set element 0 to true and leave
        // the other seven false.
        return lotLife ? lotLife->appearanceTabs(facts) : std::array<bool, 8>{true};
    };
    a.appearanceOverlays = [&](const Facts& facts, const std::string& tone, const std::vector<unsigned>& subtypes,
                               const std::vector<unsigned>& bins) {
        return lotLife ? lotLife->appearanceOverlays(facts, tone, subtypes, bins)
                       : std::vector<LotLife::AppearanceOverlay>{};
    };
    a.appearanceWornOverlays = [&](const Facts& facts) {
        return lotLife ? lotLife->appearanceWornOverlays(facts) : std::vector<std::string>{};
    };
    a.wearAppearanceHairs = [&](std::int16_t zora, const AppearanceServices::HairSlots& hairs,
                                const std::string& tone) {
        if (lotLife) lotLife->wearAppearanceHairs(zora, hairs, tone);
    };
    a.wearAppearanceFace = [&](std::int16_t zora, const std::vector<std::string>& overlays) {
        if (lotLife) lotLife->wearAppearanceFace(zora, overlays);
    };
    // Only notes the request. There is room for one Zora, so a second request made before the
    // first is carried out replaces it.
    a.redrawPortrait = [&](std::int16_t zora) { pendingRedraw = zora; };

    // Shared, because both drawing callbacks below copy the pointer and go on using the table
    // after this function has returned.
    auto pictures = std::make_shared<PictureServices>();
    pictures->live = [&] { return lotLife != nullptr; };
    // From here to drawZoraView the callbacks use the live lot without a check of their own, so
    // they may be called only while `live` answers true.
    pictures->hairPictureView = [&](int age) { return lotLife->hairPictureView(static_cast<unsigned>(age)); };
    pictures->addHairPictureZora = [&](wrn::scene::Scene& scene, int age, unsigned gender, const Link& hair) {
        return addedLast(scene, lotLife->addHairPictureZora(scene, static_cast<unsigned>(age), gender, hair));
    };
    // The picture's actor was put last.
    pictures->removePictureZora = [&](wrn::scene::Scene& scene, const wrn::scene::Actor& actor) {
        // The actor passed in can be the very element that is popped, so the live lot has to
        // finish with it first.
        lotLife->removePictureZora(scene, actor);
        scene.actors.pop_back();
    };
    pictures->drawPartPicture = [&](wrn::scene::Scene& scene, const wrn::scene::Actor& actor, const std::string& pose,
                                    const wrn::scene::PictureView& view) {
        return app::drawPartPicture(scene, renderer, lotLife->animations, actor, pose, view);
    };
    pictures->drawZoraView = [&](wrn::scene::Scene& scene, const wrn::scene::Actor& actor, const std::string& pose,
                                 unsigned width, unsigned height, float turn) {
        return app::drawZoraView(scene, renderer, lotLife->animations, actor, pose, width, height, turn);
    };
    // Returns the instances as they are shown at the time of the call, not as they were when the
    // table was filled.
    pictures->lotShown = [&] { return shownInstances; };
    a.drawHairPicture = [&, pictures](unsigned age, unsigned gender, const Link& hair) {
        return drawHairPicture(lotScene, renderer, *pictures, static_cast<int>(age), gender, hair);
    };
    a.drawZoraView = [&, pictures](const Facts& facts, const AppearanceServices::HairSlots& hairs,
                                   const std::vector<std::string>& overlays, const std::string& tone, unsigned width,
                                   unsigned height, float turn) -> std::optional<wrn::tga::Pixels> {
        // Checked here because the actor is added through the live lot before the picture services
        // come into play.
        if (!lotLife) return std::nullopt;
        const std::optional<std::size_t> added =
            addedLast(lotScene, lotLife->addZoraViewZora(lotScene, facts, hairs, overlays, tone));
        return drawZoraViewPicture(lotScene, renderer, *pictures, added, width, height, turn);
    };
    return a;
}

// The lot's mouse turns the dialog's Zora view and gives it its clicks; a scripted click reaches it the same way.
void wireAppearanceMouse(wrn::ui::Screen& screen, GameDialogs& dialogs, ChangeAppearanceDialog& dialog,
                         LotMouseServices& m, GameSeams& seams) {
    // The callbacks hold the screen and both dialogs by reference, so they must not be called once
    // either dialog is gone.
    m.appearanceTurning = [&dialog] { return dialog.turning; };
    m.overZoraView = [&screen, &dialog](wrn::ui::Point at) { return dialog.overZoraView(screen, at.x, at.y); };
    m.startTurn = [&dialog, &dialogs](int x) {
        dialog.startTurn(x);
        dialogs.cursorHiddenForTurning = true;
    };
    m.turnTo = [&dialog](int x) { dialog.turnTo(x); };
    // The mouse step shows the cursor again as the turn ends.
    m.endTurn = [&screen, &dialog, &dialogs] {
        dialogs.cursorHiddenForTurning = false;
        return dialog.endTurn(screen);
    };
    m.appearanceClicked = [&screen, &dialog](int window) {
        const ChangeAppearanceDialog::Clicked clicked = dialog.clicked(screen, window);
        // Packs two answers into one number: 0 while the dialog goes on, 0x100 when it ended
        // without applying and 0x101 when it ended with the changes applied. The bit 0x100 keeps a
        // refusal distinct from 0.
        return clicked.finished ? 0x100 | (clicked.apply ? 1 : 0) : 0;
    };
    seams.changeAppearanceClicked = [&screen, &dialog, &dialogs](std::int32_t window) {
        const ChangeAppearanceDialog::Clicked clicked = dialog.clicked(screen, window);
        // A scripted click gives the dialog's answer at once, whereas the mouse's click above only
        // reports it and leaves the answer to answerChangeAppearance.
        if (clicked.finished) dialogs.answerChangeAppearance(clicked.apply);
        return clicked.finished;
    };
}

} // namespace

// Fills the dialogs' services, makes the dialogs, then points the lot's mouse at them. The order
// matters: the appearance dialog must exist before wireAppearanceMouse takes a reference to it,
// and the GameDialogs before the mouse callbacks do. The simulation is looked up on each call, as
// its world, code and errors last no longer than the lot.
void Game::wireGameDialogs() {
    DialogServices s;
    s.world = [this]() -> wrn::sim::World* {
        wrn::sim::LotSimulation* simulation = simulationOf(lotLife.get());
        return simulation ? &simulation->world() : nullptr;
    };
    s.code = [this]() -> wrn::sim::CodeSource* {
        wrn::sim::LotSimulation* simulation = simulationOf(lotLife.get());
        return simulation ? &simulation->code() : nullptr;
    };
    s.heldErrors = [this]() -> std::deque<wrn::sim::ObjectError>* {
        wrn::sim::LotSimulation* simulation = simulationOf(lotLife.get());
        return simulation ? &simulation->errors().held : nullptr;
    };
    s.answerObjectError = [this](wrn::sim::ErrorAnswer answer) {
        if (wrn::sim::LotSimulation* simulation = simulationOf(lotLife.get()))
            simulation->errors().answerObjectError(answer);
    };
    s.paused = [this] { return lotLife && lotLife->paused(); };
    s.setPaused = [this](bool paused) {
        if (lotLife) lotLife->setPaused(paused);
    };
    s.endCameraDrag = [this] { endCameraDrag(); };
    // A window number of 0 or more means that the quit box is open; a negative one means that it
    // isn't.
    s.otherDialogOpen = [this] { return quitBoxWindow >= 0; };
    s.neighborName = [this](std::int16_t neighbor) { return lotLife ? lotLife->neighborName(neighbor) : std::nullopt; };
    s.relationships = [this](std::int16_t zora) {
        return lotLife ? lotLife->relationships(zora) : std::vector<LotLife::Relationship>{};
    };
    s.portrait = [this](std::int16_t neighbor) -> std::shared_ptr<const wrn::tga::Pixels> {
        // The picture comes from the lot's interface but is made from the live lot, so both must
        // be there.
        if (!lotLife || !lotUi) return nullptr;
        return lotUi->targetPicture(lotUi->phoneBookPortraits, *lotLife, neighbor);
    };
    s.messagePicture = [this](std::int16_t neighbor, std::uint32_t guid) -> std::optional<wrn::tga::Pixels> {
        if (!lotLife || !lotUi) return std::nullopt;
        return lotUi->messagePicture(*lotLife, neighbor, guid);
    };
    s.framedPicture = [this](const std::optional<wrn::tga::Pixels>& picture) { return framedPicture(ui, picture); };
    s.neighborhoodFolder = [this] { return hoodFolder; };
    s.ticksNs = [this] { return platform.ticksNs(); };
    s.uiSize = [this] { return uiSize(); };
    s.showCursor = [this] { platform.showCursor(); };
    // Made before the services that ask for it; they keep a reference to its owner and fetch the
    // dialog anew each time.
    changeAppearance = makePart<ChangeAppearanceDialog>();
    s.appearance = appearanceServices(lotLife, changeAppearance, renderer, lotScene, shownInstances, pendingRedraw);
    gameDialogs =
        makePart<GameDialogs>(screen, std::move(s),
                              DialogWindows{objectErrorWindow, babyNameWindow, phoneBookWindow, typePickerWindow,
                                            changeAppearanceWindow, behaviourMessageWindow});

    // The lot's mouse reaches the dialogs it finds open.
    GameDialogs& dialogs = *gameDialogs;
    // The callbacks below hold the GameDialogs object itself, not its owner. If gameDialogs is
    // ever made again, they must be wired again before the mouse uses them.
    LotMouseServices& m = lotMouseServices;
    m.babyNamesMouseDown = [this, &dialogs](wrn::ui::Point at) {
        dialogs.babyNameDialog.mouseDown(screen, at.x, at.y);
    };
    m.babyNamesMouseMoved = [this, &dialogs](wrn::ui::Point at) {
        dialogs.babyNameDialog.mouseMoved(screen, at.x, at.y);
    };
    m.babyNamesReleased = [&dialogs] { dialogs.babyNameDialog.dragging = false; };
    m.babyNamesClickedOk = [this, &dialogs](int window) { return dialogs.babyNameDialog.clickedOk(screen, window); };
    m.answerBabyNames = [&dialogs] { dialogs.answerBabyNames(); };
    // Returns true when the click ended the phone book. The neighbour is written only when one was
    // chosen, so the caller must pass it in empty to tell a choice from a plain close.
    m.phoneBookClicked = [this, &dialogs](int window, std::optional<std::uint16_t>& neighbour) {
        std::optional<short> answer;
        if (!dialogs.phoneBookDialog.clicked(screen, window, answer)) return false;
        if (answer) neighbour = static_cast<std::uint16_t>(*answer);
        return true;
    };
    // The click has answered the request already; closing gives the lot its pause back.
    m.closePhoneBook = [&dialogs] { dialogs.closePhoneBook(); };
    m.messageButtons = [&dialogs] { return dialogs.messageButtonIds(); };
    m.answerMessage = [&dialogs](std::uint8_t answer) { dialogs.answerMessage(answer); };
    // Unlike the phone book, this writes the answer even when it is empty, so a close without a
    // choice clears what the caller passed in. A click that doesn't end the dialog leaves it
    // alone.
    m.typePickerClicked = [this, &dialogs](int window, std::optional<std::uint32_t>& type) {
        std::optional<unsigned int> answer;
        if (!dialogs.typePickerDialog.clicked(screen, window, answer)) return false;
        type = answer;
        return true;
    };
    m.answerTypePicker = [&dialogs](std::optional<std::uint32_t> type) { dialogs.answerTypePicker(type); };
    m.answerChangeAppearance = [&dialogs](bool accepted) { dialogs.answerChangeAppearance(accepted); };
    wireAppearanceMouse(screen, dialogs, *changeAppearance, m, seams);
}

// The phone book's list rows take the mouse while it is open, else the type picker's.
bool Game::dialogRowsTake(const Event& event) {
    // One list gets the mouse at a time, so with both dialogs open the type picker's rows wait
    // until the phone book is closed.
    ListBoxRows* rows = gameDialogs->phoneBookDialog.isOpen()    ? &gameDialogs->phoneBookDialog.rows
                        : gameDialogs->typePickerDialog.isOpen() ? &gameDialogs->typePickerDialog.rows
                                                                 : nullptr;
    if (!rows) return false;
    float x = event.x;
    float y = event.y;
    // A real event is placed where the platform says the pointer is now, which may be further on
    // than the event's own coordinates. A scripted event keeps its own, as the real pointer has
    // nothing to do with it.
    if (!scriptedEvent) platform.mousePosition(x, y);
    const wrn::ui::Point at = uiPoint(x, y, uiScale);
    // Read before the switch, because mouseUp below ends the drag and the answer has to tell how
    // things stood when the event came.
    const bool dragging = rows->bar.pressed != GameScrollBar::kNone;
    switch (event.kind) {
    case EventKind::MouseMotion:
        // The rows hear of every motion, but use it up only during a drag of the bar; otherwise
        // the motion goes on to whoever comes next.
        rows->mouseMove(at.x, at.y);
        return dragging;
    case EventKind::ButtonUp:
        // A release that ends no drag is passed on, since its press may have been taken by
        // something else.
        if (!dragging) return false;
        rows->mouseUp(at.x, at.y);
        return true;
    case EventKind::ButtonDown:
        // Only the left button counts. The time is turned from nanoseconds to milliseconds, so
        // 2,500,000,000 becomes 2500.
        return leftDown(event) && rows->mouseDown(at.x, at.y, platform.ticksNs() / 1000000);
    case EventKind::Wheel:
        // The wheel's amount is cut down to one step in its direction: -3 gives -1 and 2 gives 1.
        // A wheel event of 0 is not taken.
        return event.wheel != 0 && rows->wheel(at.x, at.y, event.wheel < 0 ? -1 : 1);
    default:
        return false;
    }
}

// While the baby names are asked, keys and typed text edit their boxes.
bool Game::babyNamesTake(const Event& event) {
    BabyNameDialog& dialog = gameDialogs->babyNameDialog;
    if (!dialog.isOpen()) return false;
    switch (event.kind) {
    case EventKind::KeyDown:
        // Every key down is used up, even one that the boxes make nothing of, so that typing a
        // name doesn't set off the lot's keys.
        dialog.key(screen, event.key);
        return true;
    case EventKind::KeyUp:
        // A key may have gone down for the free camera before the dialog opened. Passing its
        // release on keeps the camera from treating it as still held.
        if (!freeCamera) return false;
        freeCamera->key(event.physicalKey, false);
        return true;
    case EventKind::TextInput:
        dialog.text(screen, event.text);
        return true;
    default:
        return false;
    }
}

// Return picks the message's first button and Escape its last.
bool Game::messageBoxKey(const Event& event) {
    // Key repeats are refused, so a Return held down answers one message and not the next one as
    // well.
    if (behaviourMessageWindow < 0 || !lotPlayed || event.repeat) return false;
    if (event.key != wrn::platform::Key::Return && event.key != wrn::platform::Key::Escape) return false;
    std::uint8_t answer = 0;
    if (event.key == wrn::platform::Key::Escape) {
        const wrn::sim::LotSimulation* simulation = simulationOf(lotLife.get());
        const wrn::sim::MessageRequest* shown = simulation ? simulation->world().messageRequests.shown() : nullptr;
        // Buttons count from 0, so with three of them Escape answers 2. With no message shown or
        // no buttons the answer stays 0, the same as Return's.
        if (shown && !shown->buttons.empty()) answer = static_cast<std::uint8_t>(shown->buttons.size() - 1);
    }
    gameDialogs->answerMessage(answer);
    return true;
}

// Fills one table of picture services for the lot scene and hands it to two seams, object pictures
// and colour pictures. Both share it by pointer, so it lives as long as either seam does.
void Game::wireLotPictures() {
    auto services = std::make_shared<PictureServices>();
    services->live = [this] { return lotLife != nullptr; };
    services->addObjectPicture = [this](wrn::scene::Scene& scene, std::uint32_t guid) {
        return lotLife ? pictureOf(lotLife->addObjectPicture(scene, guid)) : std::nullopt;
    };
    services->addModelPicture = [this](wrn::scene::Scene& scene, const std::string& model,
                                       const std::vector<std::pair<std::string, std::string>>& pairs) {
        // The type is spelled out because the lambda declares no return type, so all its returns
        // must have the same one; a bare nullopt would not agree with pictureOf's result.
        if (!lotLife) return std::optional<ObjectPicture>{};
        std::vector<wrn::scenegraph::MaterialOverride> overrides;
        for (const auto& [part, material] : pairs)
            overrides.push_back({.material = material, .subset = part});
        return pictureOf(lotLife->addModelPicture(scene, model, overrides));
    };
    services->freeInstance = [this](wrn::scene::Scene& scene, std::uint64_t instance) {
        if (lotLife) lotLife->freeZoraInstance(scene, instance);
    };
    services->lotShown = [this] { return shownInstances; };
    seams.drawObjectPicture = [this, services](std::uint32_t guid) {
        return drawObjectPicture(lotScene, renderer, *services, guid);
    };
    // The seam pairs a material with its part; the drawing takes (part, material).
    seams.drawColourPicture = [this, services](const std::string& model,
                                               const std::vector<std::pair<std::string, std::string>>& pairs) {
        // Both halves are strings, so the compiler can't notice a mix-up: a pair ("red", "seat")
        // from the seam must become ("seat", "red") here.
        std::vector<std::pair<std::string, std::string>> parts;
        for (const auto& [material, part] : pairs)
            parts.emplace_back(part, material);
        return drawColourPicture(lotScene, renderer, *services, model, std::move(parts));
    };
}

} // namespace app
