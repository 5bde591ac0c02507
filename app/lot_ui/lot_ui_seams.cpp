#include "app/lot_ui/lot_ui_seams.h"

#include "app/live_lot/lot_life.h"

#include "diag/log.h"

#include <utility>

namespace app {

LotUiSeams laterLotUiSeams() {
    LotUiSeams seams;
    seams.queue = [](LotLife& life, std::int16_t zora) {
        std::vector<LotUiSeams::QueuedAction> rows;
        for (LotLife::QueuedAction& row : life.queue(zora))
            rows.push_back({row.id, row.active, row.cancelled, row.queueMark, row.guid, row.icon, row.neighbor,
                            std::move(row.name)});
        return rows;
    };
    seams.cancelInteraction = [](LotLife& life, std::int16_t zora, std::uint32_t interaction) {
        return life.cancelInteraction(zora, interaction);
    };
    seams.mood = [](LotLife&, std::int16_t) {
        WRN_WARN_ONCE("lot UI: the Zora's moods aren't part of this version yet");
        return std::int32_t{0};
    };
    seams.zoraName = [](LotLife&, std::int16_t) {
        WRN_WARN_ONCE("lot UI: the Zora's names aren't part of this version yet");
        return LotUiSeams::ZoraName{};
    };
    seams.neighborId = [](LotLife& life, std::int16_t zora) { return life.neighborId(zora); };
    seams.neighborPortrait = [](LotLife&, std::int16_t) -> std::optional<LotUiSeams::PortraitFile> {
        WRN_WARN_ONCE("lot UI: the neighbors' portrait files aren't part of this version yet");
        return std::nullopt;
    };
    seams.npcPortrait = [](LotLife&, std::int16_t) -> std::optional<wrn::tga::Pixels> {
        WRN_WARN_ONCE("lot UI: the service characters' portraits aren't part of this version yet");
        return std::nullopt;
    };
    seams.objectName = [](LotLife&, std::uint32_t) {
        WRN_WARN_ONCE("lot UI: the objects' names aren't part of this version yet");
        return std::string{};
    };
    seams.handSale = [](LotLife&, std::uint32_t) -> std::optional<LotUiSeams::Sale> {
        WRN_WARN_ONCE("lot UI: selling the held object isn't part of this version yet");
        return std::nullopt;
    };
    seams.eyedropGuid = [](LotLife&, std::uint32_t) -> std::optional<std::uint32_t> { return std::nullopt; };
    // Without the live panel's pages no tab is open.
    seams.liveTab = [] { return std::int32_t{0}; };
    seams.setLiveTab = [](std::int32_t) {};
    return seams;
}

} // namespace app
