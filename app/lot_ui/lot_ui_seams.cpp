#include "app/lot_ui/lot_ui_seams.h"

#include "diag/log.h"

namespace app {

LotUiSeams laterLotUiSeams() {
    LotUiSeams seams;
    seams.queue = [](LotLife&, std::int16_t) {
        WRN_WARN_ONCE("lot UI: the Zora's action queues aren't part of this version yet");
        return std::vector<LotUiSeams::QueuedAction>{};
    };
    seams.cancelInteraction = [](LotLife&, std::int16_t, std::uint32_t) {
        WRN_WARN_ONCE("lot UI: cancelling a queued interaction isn't part of this version yet");
        return false;
    };
    seams.mood = [](LotLife&, std::int16_t) {
        WRN_WARN_ONCE("lot UI: the Zora's moods aren't part of this version yet");
        return std::int32_t{0};
    };
    seams.zoraName = [](LotLife&, std::int16_t) {
        WRN_WARN_ONCE("lot UI: the Zora's names aren't part of this version yet");
        return LotUiSeams::ZoraName{};
    };
    seams.neighborId = [](LotLife&, std::int16_t) {
        WRN_WARN_ONCE("lot UI: the Zora's neighbor ids aren't part of this version yet");
        return std::int16_t{0};
    };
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
