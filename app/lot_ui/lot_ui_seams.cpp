/*
 * Builds the table of callbacks through which the lot UI reaches the live lot, the hand and the
 * live panel. The lot's entries forward straight to LotLife, while those of the hand and the panel
 * are placeholders with fixed answers.
 */
#include "app/lot_ui/lot_ui_seams.h"

#include "app/live_lot/lot_life.h"

#include "diag/log.h"

#include <utility>

namespace app {

LotUiSeams laterLotUiSeams() {
    LotUiSeams seams;
    // The lambdas capture nothing and get the lot with each call, so the table may outlive any one
    // lot.
    seams.queue = [](LotLife& life, std::int16_t zora) { return life.queue(zora); };
    seams.cancelInteraction = [](LotLife& life, std::int16_t zora, std::uint32_t interaction) {
        return life.cancelInteraction(zora, interaction);
    };
    seams.mood = [](LotLife& life, std::int16_t zora) { return life.mood(zora); };
    seams.zoraName = [](LotLife& life, std::int16_t zora) { return life.zoraName(zora); };
    seams.neighborId = [](LotLife& life, std::int16_t zora) { return life.neighborId(zora); };
    seams.neighborPortrait = [](LotLife& life, std::int16_t neighbor) { return life.neighborPortrait(neighbor); };
    seams.npcPortrait = [](LotLife& life, std::int16_t neighbor) { return life.npcPortrait(neighbor); };
    seams.objectName = [](LotLife& life, std::uint32_t guid) { return life.objectName(guid); };
    seams.handSale = [](LotLife&, std::uint32_t) -> std::optional<LotUiSeams::Sale> {
        WRN_WARN_ONCE("lot UI: selling the held object isn't part of this version yet");
        // An empty answer means no sale, so callers must check it before reading a price.
        return std::nullopt;
    };
    seams.eyedropGuid = [](LotLife&, std::uint32_t) -> std::optional<std::uint32_t> { return std::nullopt; };
    // Without the live panel's pages no tab is open.
    seams.liveTab = [] { return std::int32_t{0}; };
    // Does nothing but must be set: calling an empty std::function throws.
    seams.setLiveTab = [](std::int32_t) {};
    return seams;
}

} // namespace app
