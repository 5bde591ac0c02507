#pragma once

#include "app/dialogs/change_appearance_dialog.h"
#include "app/live_lot/lot_life.h"
#include "formats/picture/pixels.h"
#include "formats/scenegraph/scenegraph_container.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Whether an answer to Change Appearance changes the Zora's look: only an accepted one, given while the dialog is
// open for the shown request's own Zora.
bool appearanceAnswerWears(bool accepted, bool dialogOpen, bool requestShown, std::int16_t shownZora,
                           std::int16_t requestZora);

// What Change Appearance asks of the game and of the live lot. Without a dialog the request is answered as for a
// missing script; the live lot's members are those of `LotLife` of the same names.
struct AppearanceServices {
    using Facts = LotLife::AppearanceHairs;
    using Link = wrn::scenegraph::Link;
    using HairSlots = ChangeAppearanceDialog::HairSlots;

    std::function<ChangeAppearanceDialog*()> dialog;
    std::function<Facts(std::int16_t zora)> appearanceHairs;
    std::function<std::vector<Link>(const Facts& facts, const std::string& tone, bool sameToneOnly)> hairsOfTone;
    std::function<std::string(const Link& hair)> hairTone;
    std::function<std::optional<Link>(const Facts& facts, const Link& hair, unsigned category, const std::string& tone,
                                      bool keepCustomTone)>
        outfitHair;
    std::function<std::array<bool, 8>(const Facts& facts)> appearanceTabs;
    std::function<std::vector<LotLife::AppearanceOverlay>(const Facts& facts, const std::string& tone,
                                                          const std::vector<unsigned>& subtypes,
                                                          const std::vector<unsigned>& bins)>
        appearanceOverlays;
    std::function<std::vector<std::string>(const Facts& facts)> appearanceWornOverlays;
    std::function<void(std::int16_t zora, const HairSlots& hairs, const std::string& tone)> wearAppearanceHairs;
    std::function<void(std::int16_t zora, const std::vector<std::string>& overlays)> wearAppearanceFace;
    // The pictures the game draws for the dialog: a hair swatch, and the Zora view of the picks.
    std::function<std::optional<wrn::tga::Pixels>(unsigned age, unsigned gender, const Link& hair)> drawHairPicture;
    std::function<std::optional<wrn::tga::Pixels>(const Facts& facts, const HairSlots& hairs,
                                                  const std::vector<std::string>& overlays, const std::string& tone,
                                                  unsigned width, unsigned height, float turn)>
        drawZoraView;
    // The Zora whose look changed gets its portrait drawn again.
    std::function<void(std::int16_t zora)> redrawPortrait;
};

// The dialog's questions answered over the Zora's facts, which the functions share for as long as the dialog keeps
// them. A hair slot is the outfit category 1 << slot.
ChangeAppearanceDialog::HairSource appearanceHairSource(const AppearanceServices& services,
                                                        std::shared_ptr<const LotLife::AppearanceHairs> facts);
// The overlay choices of a row in the dialog's working tone, as the live lot offers them.
ChangeAppearanceDialog::OverlayLister appearanceLister(const AppearanceServices& services,
                                                       std::shared_ptr<const LotLife::AppearanceHairs> facts,
                                                       const ChangeAppearanceDialog& dialog);

} // namespace app
