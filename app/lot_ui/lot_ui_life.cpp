/*
 * Carries the state of a running lot into the panels on screen, with showLife as the pass that
 * refreshes them together. That pass settles first which of the two panels, live or pet, is in
 * use, since portrait, names and tracked marker are all looked up through shownPanel(). Much of
 * the work is guarded by remembered values such as shownFunds, shownHeld, namesKey and shownQueue,
 * so unchanged state costs little. Code that swaps the household, a portrait or the panel resets
 * the matching remembered value, and the next pass then redraws. Mouse input goes to the catalog
 * grids and can cancel a queued action.
 */
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/funds_text.h"
#include "app/lot_ui/lot_ui.h"
#include "content/ui/ui_pictures.h"
#include "diag/timings.h"
#include "sim/core/selection.h"
#include "sim/core/sim_globals.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace app {

namespace {

constexpr std::int32_t kRewardsTab = 5;
// Index into the person data; any value but 0 there selects the pet panel and changes how the away
// bits are built.
constexpr std::size_t kPetKind = 186;
constexpr std::size_t kAway = 52;
constexpr std::size_t kAwayMore = 84;
constexpr std::size_t kTitle = 230;

// Null without a simulation or when the id isn't found, so callers test the result or pass it to
// personValue, which accepts null.
const wrn::sim::SimObject* zoraOf(LotLife& lotLife, std::int16_t zora) {
    return lotLife.simulation ? lotLife.simulation->world().find(zora) : nullptr;
}

// A person-data entry; 0 for an unknown Zora or one whose person data was never written.
std::int16_t personValue(const wrn::sim::SimObject* object, std::size_t index) {
    return object && object->personData ? (*object->personData)[index] : std::int16_t{0};
}

// The sale text with "\r\n" and a lone "\r" made "\n".
std::string plainLines(std::string_view text) {
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            lines += text[i];
            continue;
        }
        lines += '\n';
        // Skips the second half of a pair so that it gives one break: "a\r\nb\rc" becomes
        // "a\nb\nc".
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return lines;
}

// Returns a reference, so the case without a simulation needs an empty list that outlives the
// call.
const std::vector<std::int16_t>& householdOf(LotLife& lotLife) {
    static const std::vector<std::int16_t> none;
    return lotLife.simulation ? lotLife.simulation->household() : none;
}

} // namespace

void LotUi::showLife(LotLife& lotLife) {
    const wrn::diag::Timer timer("lot ui");
    const std::span<const std::int16_t> globals = std::as_const(lotLife).globals();
    show(wrn::sim::clockText(globals), lotLife.speed(), lotLife.paused(), wrn::sim::funds(globals));
    const std::int16_t selected = lotLife.selected();
    skewer.select(selected);
    buyModePanel.grid.tick();
    buildModePanel.grid.tick();
    showCatalogs(lotLife);
    showHeld(lotLife);
    showBuyTools();
    // Must come before the portrait step: a switch sets shownPortraitZora to -1, which makes the
    // test below redraw the portrait in the panel now in use.
    switchPetPanel(isPet(lotLife, selected));
    for (PortraitSet* set : {&wantPortraits, &relationshipPortraits, &memoryPortraits, &wantSmallPortraits,
                             &queuePortraits, &phoneBookPortraits, &balloonPortraits})
        set->pictures.collect();
    if (selected != shownPortraitZora && livePanel >= 0) {
        // Set before the call because showPanelPortrait takes the Zora to draw from this field.
        shownPortraitZora = selected;
        showPanelPortrait();
    }
    // Handed by reference, so that the popup's callback holds it without asking the heap every frame.
    const auto content = [&] { return aspirationPopupContent(lotLife, selected); };
    // The lambda is a local captured by reference, so what is handed over here is valid only until
    // showLife returns.
    liveZora.aspirationPopup.update(std::cref(content));
    if (petShown)
        showPetPanel(lotLife, selected);
    else
        showZoraPanel(lotLife, selected);
    const std::vector<std::int16_t>& household = householdOf(lotLife);
    showAwayAndMoods(lotLife, household);
    showNames(lotLife, selected, household);
    showQueue(lotLife, selected);
}

void LotUi::show(const std::string& clock, wrn::sim::Speed speed, bool paused, std::int32_t funds) {
    if (livePanel < 0) return;
    for (const int control : {liveClock, petClock})
        screen.setText(control, clock);
    // The text is formatted again only when the amount differs from the one last shown, unlike the
    // clock, which is set on each call.
    if (funds != shownFunds) {
        shownFunds = funds;
        screen.setText(fundsLabel, fundsText(funds));
    }
    // Has to run before the loop below, which reads pauseBlinkOn for the pause buttons.
    blinkPause(paused);
    // Both panels get the same button states, whichever is visible, so a switch between them shows
    // no stale speed.
    const std::array<std::array<int, 4>, 2> panels{{{livePause, liveSpeedNormal, liveSpeedHigh, liveSpeedUltra},
                                                    {petPause, petSpeedNormal, petSpeedHigh, petSpeedUltra}}};
    for (const auto& [pause, normal, high, ultra] : panels) {
        screen.setChecked(pause, paused && pauseBlinkOn);
        screen.setChecked(normal, speed == wrn::sim::Speed::normal);
        screen.setChecked(high, speed == wrn::sim::Speed::high);
        screen.setChecked(ultra, speed == wrn::sim::Speed::ultra);
    }
    const std::int32_t tab = seams.liveTab();
    pauseFrame.show(paused);
    pauseFrame.setEnabled(mode == live && (petShown || tab != kRewardsTab));
    if (tab != kRewardsTab) return;
    // A pause seen while this tab is open sets the flag, and the first unpaused call on the tab
    // then moves to tab 0. Opening the tab with time running and the flag clear leaves it open.
    if (paused) {
        rewardsPaused = true;
    } else if (rewardsPaused) {
        rewardsPaused = false;
        seams.setLiveTab(0);
    }
}

void LotUi::blinkPause(bool paused) {
    const bool before = wasPaused;
    // Stored before the early return, so that the end of a pause is noticed and the next one
    // starts with the button lit.
    wasPaused = paused;
    if (!paused) return;
    const std::chrono::steady_clock::time_point now = steadyClock();
    if (!before) {
        pauseBlinkOn = true;
        lastBlink = now;
    } else if (now - lastBlink >= std::chrono::milliseconds(500)) {
        pauseBlinkOn = !pauseBlinkOn;
        lastBlink = now;
    }
}

// Swaps the buy or build panel for the held object's panel while something is in hand, and swaps
// back afterwards. The visibility is set on each call, but the texts and picture are filled in
// only when the object or the mode changes.
void LotUi::showHeld(LotLife& lotLife) {
    if (heldPanel < 0 || loadStage != 2) return;
    if (heldObject == 0 || (mode != buy && mode != build) || hiddenForFreeCamera) {
        // The catalog panels are restored only on the call that closes the held panel; later calls
        // with an empty hand leave them alone. During the free camera they aren't brought back.
        if (screen.visible(heldPanel)) {
            if (!hiddenForFreeCamera) {
                screen.setVisible(buyPanel, mode == buy);
                screen.setVisible(buildPanel, mode == build);
            }
            // Forgets the object, so picking up the same one again fills the page anew.
            shownHeld = 0;
        }
        screen.setVisible(heldPanel, false);
        return;
    }
    screen.setVisible(buyPanel, false);
    screen.setVisible(buildPanel, false);
    screen.setVisible(heldPanel, true);
    const bool inBuild = mode == build;
    if (shownHeld == heldObject && shownHeldInBuild == inBuild) return;
    const std::optional<LotUiSeams::Sale> sale = seams.handSale(lotLife, heldObject);
    // Without sale data shownHeld stays as it was, so the next call asks again.
    if (!sale) return;
    shownHeld = heldObject;
    shownHeldInBuild = inBuild;
    const int buyPage = child(heldPanel, 10);
    const int buildPage = child(heldPanel, 11);
    screen.setVisible(buyPage, !inBuild);
    screen.setVisible(buildPage, inBuild);
    const int page = inBuild ? buildPage : buyPage;

    const std::string text =
        plainLines(replaceFirstPlaceholder(screen.data().text(kTextGroup, kHeldText, 1), fundsText(sale->price)));
    // An eyedropper GUID, if there is one, decides the name and picture, while the price still
    // comes from the sale.
    const std::uint32_t shownGuid = seams.eyedropGuid(lotLife, heldObject).value_or(sale->guid);
    screen.setText(screen.find(page, 1), seams.objectName(lotLife, shownGuid) + "\n\n" + text);
    const int picture = child(page, 3);
    const SharedPicture shown = heldPicture(lotLife, shownGuid, sale->guid, picture);
    // An empty image replaces the former object's picture when this one has none.
    screen.setImage(picture, shown ? *shown : wrn::tga::Pixels{});
}

// Buttons are found by their position in sharedButtons(), looked up inside the panel of the
// current mode. The list must hold at least nine ids, as positions up to 8 are read without a
// check.
void LotUi::showBuyTools() {
    const int panel = mode == buy ? buyPanel : mode == build ? buildPanel : -1;
    if (panel < 0) return;
    const std::span<const std::uint32_t> ids = sharedButtons();
    const auto slot = [&](std::size_t at) { return screen.find(panel, ids[at]); };
    screen.setChecked(slot(0), !handBusy && tool == hand);
    screen.setChecked(slot(1), tool == design);
    screen.setChecked(slot(2), tool == eyedropper);
    screen.setChecked(slot(3), tool == sledgehammer);
    screen.setChecked(slot(5), cameraKindOne);
    screen.setChecked(slot(6), cameraKindTwo);
    screen.setEnabled(slot(7), canUndo);
    screen.setEnabled(slot(8), canRedo);
    if (mode == build) buildModePanel.setWallTool(tool == walls);
}

bool LotUi::isPet(LotLife& lotLife, std::int16_t zora) const {
    return personValue(zoraOf(lotLife, zora), kPetKind) != 0;
}

int LotUi::shownPanel() const { return petShown ? petPanel : livePanel; }

void LotUi::switchPetPanel(bool pet) {
    // Without a pet panel petShown never changes here, so shownPanel() keeps its answer.
    if (pet == petShown || petPanel < 0) return;
    // Read before anything is changed. If neither panel is visible, only the choice is recorded
    // and nothing pops up.
    const bool showing = screen.visible(livePanel) || screen.visible(petPanel);
    petShown = pet;
    if (showing) {
        screen.setVisible(livePanel, !petShown);
        screen.setVisible(petPanel, petShown);
    }
    shownPortraitZora = -1;
}

// Draws the portrait of shownPortraitZora, its shadow and the tracked marker into the panel in
// use. The frame is hidden for a Zora with no entry in householdPortraits.
void LotUi::showPanelPortrait() {
    const int frame = screen.find(shownPanel(), kPortraitFrame);
    const auto found = householdPortraits.find(static_cast<std::int16_t>(shownPortraitZora));
    screen.setVisible(frame, found != householdPortraits.end());
    if (found == householdPortraits.end()) return;
    const wrn::tga::Pixels& portrait = found->second;
    const wrn::tga::Pixels& mask = portraitWindows.portraitMask;
    // A mask of width 0 counts as no mask, and the portrait then goes in unscaled.
    screen.setImage(screen.find(frame, 1),
                    mask.width == 0
                        ? portrait
                        : wrn::content::masked(wrn::content::scaled(portrait, mask.width, mask.height), mask));

    const wrn::tga::Pixels silhouette = wrn::content::portraitSilhouette(portrait);
    const wrn::tga::Pixels& shadowMask = portraitWindows.shadowMask;
    const int shadow = screen.find(frame, 2);
    const bool withShadow = shadowMask.width != 0 && silhouette.width != 0;
    screen.setVisible(shadow, withShadow);
    if (withShadow) {
        // The shift comes before the scaling, so the offsets count in silhouette pixels: with a
        // silhouette 100 wide and a mask 50 wide, an offset of 4 ends up as 2.
        const wrn::tga::Pixels moved =
            wrn::content::placed(silhouette, silhouette.width, silhouette.height, portraitWindows.shadowOffsetX,
                                 portraitWindows.shadowOffsetY);
        screen.setImage(
            shadow, wrn::content::masked(wrn::content::scaled(moved, shadowMask.width, shadowMask.height), shadowMask));
    }
    // The frame may belong to the other panel now, so the remembered marker state is dropped;
    // otherwise showTracked could return early and leave this marker unset.
    trackedMarker.reset();
    showTracked(trackedZora);
}

void LotUi::showAwayAndMoods(LotLife& lotLife, const std::vector<std::int16_t>& household) {
    for (const std::int16_t zora : household) {
        skewer.setMood(zora, seams.mood(lotLife, zora));
        const wrn::sim::SimObject* object = zoraOf(lotLife, zora);
        // The cast to unsigned 16 bits stops sign extension: an entry of -32768 gives 0x8000, not
        // 0xFFFF8000.
        std::uint32_t bits = static_cast<std::uint16_t>(personValue(object, kAway));
        const auto more = static_cast<std::uint16_t>(personValue(object, kAwayMore));
        // Moves bit 7 down to bit 2, for pets only: 0x80 >> 5 is 4. Being an OR, it can set that
        // bit but not clear it.
        if (personValue(object, kPetKind) != 0) bits |= (more >> 5) & 4u;
        skewer.setAwayIcons(zora, bits, ((more >> 11) & 1u) != 0);
        // A Zora whose object isn't found stays pressable.
        skewer.setPressable(zora, !(object && wrn::sim::passedOver(*object)));
    }
}

// Takes the members by value because oversized portraits are removed from them before the skewer
// gets the list.
void LotUi::showHousehold(std::vector<Skewer::Member> members) {
    // An empty key can't equal a fresh one, which has at least three entries, so the next
    // showNames writes the names again.
    namesKey.clear();
    wantsDirty = true;
    householdPortraits.clear();
    clearPortraitSets();
    shownPortraitZora = -1;
    bool pets = false;
    for (Skewer::Member& member : members) {
        pets = pets || member.secondGroup;
        if (!member.portrait) continue;
        // A side of exactly kMaxPortraitSide is still accepted. A larger one costs the member the
        // portrait, not the place in the household.
        if (member.portrait->width > wrn::content::kMaxPortraitSide ||
            member.portrait->height > wrn::content::kMaxPortraitSide) {
            member.portrait.reset();
            continue;
        }
        householdPortraits[member.zora] = *member.portrait;
    }
    hasFamily = !members.empty();
    skewer.setHousehold(members);
    showPetsBackground(pets);
    if (!hiddenForFreeCamera) setMode(mode);
}

// Replaces an existing portrait only; a Zora without one, including one whose portrait was dropped
// for its size, is ignored. Picture sets that may hold the old portrait are emptied.
void LotUi::setPortrait(std::int16_t zora, const wrn::tga::Pixels& pixels) {
    const auto found = householdPortraits.find(zora);
    if (found == householdPortraits.end()) return;
    found->second = pixels;
    skewer.setPortrait(zora, pixels);
    for (PortraitSet* set : {&queuePortraits, &notificationPortraits, &notificationSmallPortraits})
        set->clear();
    // Makes the next showLife redraw the panel portrait if this Zora is the one shown.
    if (zora == shownPortraitZora) shownPortraitZora = -1;
}

void LotUi::showTracked(std::int16_t zora) {
    trackedZora = zora;
    skewer.setTracked(zora);
    // Id 0 means nobody is tracked. The marker shows only when the tracked Zora is also the one in
    // the panel portrait, which is why showPanelPortrait calls this again.
    const bool on = zora != 0 && zora == shownPortraitZora;
    // An empty trackedMarker means the state on screen is unknown, and the marker is then set
    // whatever the value.
    if (livePanel < 0 || (trackedMarker && *trackedMarker == on)) return;
    trackedMarker = on;
    screen.setVisible(screen.find(screen.find(shownPanel(), kPortraitFrame), kTrackedMarker), on);
}

// For callers that don't have the household list at hand; showLife passes its own.
void LotUi::showNames(LotLife& lotLife, std::int16_t selectedZora) {
    showNames(lotLife, selectedZora, householdOf(lotLife));
}

void LotUi::showNames(LotLife& lotLife, std::int16_t selectedZora, const std::vector<std::int16_t>& household) {
    // Builds a key from everything the names are redrawn for: the names version, the selected Zora
    // and title, then an id and title per member. Version 5, selected 7 with title 2, and members
    // 3 (title 0) and 7 give 5, 7, 2, 3, 0, 7, 2.
    namesScratch.clear();
    namesScratch.push_back(lotLife.simulation ? static_cast<std::int32_t>(lotLife.simulation->world().namesVersion)
                                              : 0);
    namesScratch.push_back(selectedZora);
    namesScratch.push_back(personValue(zoraOf(lotLife, selectedZora), kTitle));
    for (const std::int16_t zora : household) {
        namesScratch.push_back(zora);
        namesScratch.push_back(personValue(zoraOf(lotLife, zora), kTitle));
    }
    if (namesScratch == namesKey) return;
    // Swapping instead of copying keeps the storage of both vectors for later calls; the old key
    // is cleared at the next start.
    namesKey.swap(namesScratch);
    for (const std::int16_t zora : household)
        skewer.setName(zora, fullName(lotLife, zora));
    if (livePanel < 0) return;
    const bool any = zoraOf(lotLife, selectedZora) != nullptr;
    screen.setTip(screen.find(shownPanel(), kPortraitFrame), any ? fullName(lotLife, selectedZora) : std::string{});
}

// Shows the Zora's queued actions, with pictures kept index for index with the rows, null where
// there is none.
void LotUi::showQueue(LotLife& lotLife, std::int16_t zora) {
    std::vector<LotUiSeams::QueuedAction> rows = seams.queue(lotLife, zora);
    std::vector<std::shared_ptr<const wrn::tga::Pixels>>& pictures = queueRowPictures;
    pictures.clear();
    // An entry with only an object's GUID gets its picture with the catalogs' pictures; until then none.
    for (const LotUiSeams::QueuedAction& row : rows)
        pictures.push_back(row.neighbor != 0 ? targetPicture(queuePortraits, lotLife, row.neighbor) : nullptr);
    // While an icon in use is away from its target the panel is shown again on each call, even
    // with an unchanged queue.
    const bool sliding =
        std::any_of(queuePanel.icons.begin(), queuePanel.icons.end(), [](const QueuePanel::Icon& icon) {
            return icon.inUse &&
                   (icon.x != static_cast<float>(icon.target[0]) || icon.y != static_cast<float>(icon.target[1]));
        });
    // Pictures compare by pointer, so a picture that was made anew counts as a change even if the
    // rows are equal.
    if (!sliding && rows == shownQueue && pictures == queuePictures) return;
    std::vector<QueuePanel::Item> items;
    items.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LotUiSeams::QueuedAction& row = rows[i];
        // The items carry bare picture pointers. The owning pointers move into queuePictures
        // below, and the former pictures are released only after the panel has been given the new
        // ones.
        items.push_back(
            {static_cast<int>(row.id), pictures[i].get(), row.active, row.cancelled, row.queueMark, row.name});
    }
    queuePanel.show(items);
    shownQueue = std::move(rows);
    std::swap(queuePictures, pictures);
    pictures.clear(); // the pictures shown before go; the room stays
}

// Passes presses and releases to both grids, then cancels a queued action if press and release
// fall on the same item.
void LotUi::mouseButton(int x, int y, bool down, LotLife& lotLife) {
    buyModePanel.grid.mouseButton(x, y, down);
    buildModePanel.grid.mouseButton(x, y, down);
    const std::optional<int> item = queuePanel.itemAt(x, y);
    if (down) {
        queueItemPressed = item.has_value();
        // Keeps the item's id, so if the queue moves up while the button is held, a different
        // action now under the pointer isn't cancelled.
        pressedQueueItem = item.value_or(-1);
        return;
    }
    if (queueItemPressed && item && *item == pressedQueueItem) {
        const std::int16_t selected = lotLife.selected();
        // Redraws the queue at once after a successful cancel instead of waiting for the next
        // showLife.
        if (seams.cancelInteraction(lotLife, selected, static_cast<std::uint32_t>(*item))) showQueue(lotLife, selected);
    }
    queueItemPressed = false;
}

} // namespace app
