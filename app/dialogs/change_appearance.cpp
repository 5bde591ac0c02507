/*
 * Ties the lot's shown Change Appearance request to the dialog window. The update step compares
 * that request with the Zora the dialog was opened for, and opens, redraws or closes the dialog to
 * match. On opening, one snapshot of the Zora's facts is taken and shared by the functions the
 * dialog calls for hairs, pictures and overlays. An accepted answer hands the dialog's picks to
 * the live lot before the dialog closes; a refusal changes no look. appearanceShown and
 * appearanceZora record whose request the window belongs to.
 */
#include "app/dialogs/change_appearance.h"

#include "app/dialogs/game_dialogs.h"
#include "diag/log.h"
#include "scene/zora/hair_choice.h"
#include "sim/core/world.h"

#include <memory>
#include <utility>

namespace app {

bool appearanceAnswerWears(bool accepted, bool dialogOpen, bool requestShown, std::int16_t shownZora,
                           std::int16_t requestZora) {
    // With the dialog open for Zora 7 while the shown request is Zora 9's, an OK changes nobody:
    // the picks were made from 7's hairs.
    return accepted && dialogOpen && requestShown && shownZora == requestZora;
}

ChangeAppearanceDialog::HairSource appearanceHairSource(const AppearanceServices& services,
                                                        std::shared_ptr<const LotLife::AppearanceHairs> facts) {
    using Link = wrn::scenegraph::Link;
    ChangeAppearanceDialog::HairSource source;
    // A service that is not set leaves its member empty, which the dialog tests before calling; a
    // lambda around an empty std::function would look set and throw when called.
    if (services.hairsOfTone)
        source.hairsOfColour = [facts, hairs = services.hairsOfTone](const std::string& colour, bool exact) {
            return hairs(*facts, colour, exact);
        };
    if (services.drawHairPicture)
        source.hairPicture = [facts, draw = services.drawHairPicture](const Link& hair) {
            return draw(facts->age, facts->gender, hair);
        };
    source.hairTone = services.hairTone;
    if (services.outfitHair)
        source.outfitHair = [facts, match = services.outfitHair](const Link& hair, unsigned slot,
                                                                 const std::string& tone, bool keepCustomTone) {
            // Checked before the shift, so the category is one bit of a known slot: slot 1 asks
            // for category 2.
            if (slot >= wrn::scene::kHairSlotCount) return std::optional<Link>{};
            return match(*facts, hair, 1u << slot, tone, keepCustomTone);
        };
    if (services.drawZoraView)
        source.zoraView = [facts, draw = services.drawZoraView](
                              const ChangeAppearanceDialog::HairSlots& slots, const std::vector<std::string>& worn,
                              const std::string& tone, unsigned width, unsigned height,
                              float turn) { return draw(*facts, slots, worn, tone, width, height, turn); };
    return source;
}

ChangeAppearanceDialog::OverlayLister appearanceLister(const AppearanceServices& services,
                                                       std::shared_ptr<const LotLife::AppearanceHairs> facts,
                                                       const ChangeAppearanceDialog& dialog) {
    if (!services.appearanceOverlays) return {};
    return [facts, &dialog, offered = services.appearanceOverlays](const std::vector<unsigned>& kinds,
                                                                   const std::vector<unsigned>& subKinds) {
        std::vector<ChangeAppearanceDialog::OverlayChoice> choices;
        // The tone is read from the dialog at each call, not when the lister is made, so a row
        // filled after a change of colour is asked in the new working tone. The dialog is held by
        // reference and must outlive the lister.
        for (const LotLife::AppearanceOverlay& overlay : offered(*facts, dialog.workingTone, kinds, subKinds)) {
            ChangeAppearanceDialog::OverlayChoice& choice = choices.emplace_back();
            choice.name = overlay.family;
            choice.number = overlay.product;
            if (overlay.key)
                choice.picture = wrn::dbpf::ResourceKey{overlay.key->type, overlay.key->group, overlay.key->instance,
                                                        overlay.key->instanceHigh};
        }
        return choices;
    };
}

// A shown request opens the dialog for its Zora, filled from the live lot; a request for another Zora closes it and
// opens it again for that one. Without the dialog or its UI script the request is answered at once, the look left
// as it is, so the behaviour that asked never waits.
void GameDialogs::updateChangeAppearance() {
    wrn::sim::World* lot = world();
    auto* requests = lot ? &lot->changeAppearanceRequests : nullptr;
    const wrn::sim::ChangeAppearanceRequest* shown = requests ? requests->shown() : nullptr;
    if (!shown) return closeChangeAppearance();
    const AppearanceServices& appearance = services.appearance;
    ChangeAppearanceDialog* dialog = appearance.dialog ? appearance.dialog() : nullptr;
    if (dialog && dialog->isOpen()) {
        // Closing leaves the request itself unanswered, so the second isOpen test falls through to
        // the opening below. A dialog open for Zora 7 with 9 now asking is closed and opened for 9
        // in one call.
        if (!appearanceShown || shown->asker != appearanceZora) closeChangeAppearance();
        if (dialog->isOpen()) return dialog->update(screen);
    }
    const wrn::ui::Size size = services.uiSize();
    if (!dialog || !dialog->open(screen, size.width, size.height)) {
        WRN_WARN_ONCE("Change Appearance: its UI script is missing, the look is left as it is");
        answerShown(requests, false);
        return;
    }
    windows.changeAppearance = dialog->window;
    appearanceZora = shown->asker;
    appearanceShown = true;
    // Taken once per opening; it lives until the last function sharing it is dropped. Without the
    // service the facts are default ones.
    const auto facts = std::make_shared<const LotLife::AppearanceHairs>(
        appearance.appearanceHairs ? appearance.appearanceHairs(appearanceZora) : LotLife::AppearanceHairs{});
    // Overlays go in before the hairs because setHairs ends by drawing the Zora view, which
    // includes the worn overlays.
    dialog->setOverlays(appearanceLister(appearance, facts, *dialog), appearance.appearanceWornOverlays
                                                                          ? appearance.appearanceWornOverlays(*facts)
                                                                          : std::vector<std::string>{});
    dialog->setHairs(screen, facts->hairColour, facts->wornHairs, appearanceHairSource(appearance, facts));
    // The fallback array sets just its first entry, the hair tab; the seven others are false.
    dialog->setTabs(screen, appearance.appearanceTabs ? appearance.appearanceTabs(*facts) : std::array<bool, 8>{true});
    pauseFor(changeAppearance);
}

void GameDialogs::answerChangeAppearance(bool accepted) {
    if (wrn::sim::World* lot = world()) {
        if (const wrn::sim::ChangeAppearanceRequest* shown = lot->changeAppearanceRequests.shown()) {
            const AppearanceServices& appearance = services.appearance;
            ChangeAppearanceDialog* dialog = appearance.dialog ? appearance.dialog() : nullptr;
            if (dialog &&
                appearanceAnswerWears(accepted, dialog->isOpen(), appearanceShown, appearanceZora, shown->asker)) {
                // The picks are read before closeChangeAppearance below, since closing the dialog
                // clears them. The portrait comes last, after both hair and face.
                if (appearance.wearAppearanceHairs)
                    appearance.wearAppearanceHairs(appearanceZora, dialog->hairSlots, dialog->workingTone);
                if (dialog->overlaysChanged && appearance.wearAppearanceFace)
                    appearance.wearAppearanceFace(appearanceZora, dialog->wornOverlays);
                if (appearance.redrawPortrait) appearance.redrawPortrait(appearanceZora);
            }
            answerShown(&lot->changeAppearanceRequests, accepted);
        }
    }
    closeChangeAppearance();
}

void GameDialogs::closeChangeAppearance() {
    // Closing can cut short a drag that hid the cursor, so it is brought back here. This also runs
    // on updates with no request shown, when the cursor flag and the dialog's own window test make
    // those two steps do nothing.
    showAppearanceCursor();
    unpauseFor(changeAppearance);
    appearanceShown = false;
    if (ChangeAppearanceDialog* dialog = services.appearance.dialog ? services.appearance.dialog() : nullptr)
        dialog->close(screen);
    windows.changeAppearance = -1;
}

void GameDialogs::showAppearanceCursor() {
    if (!cursorHiddenForTurning) return;
    // Cleared along with the call, so one hiding is matched by one showCursor however often this
    // runs.
    cursorHiddenForTurning = false;
    services.showCursor();
}

} // namespace app
