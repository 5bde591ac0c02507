#pragma once

#include "app/live_lot/lot_life.h"
#include "formats/picture/pixels.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// What the lot UI asks of the live lot, the hand and the panels that come with later parts. The lot UI reaches each
// only through here; until its part comes, the default says once that it isn't part of this version yet and answers
// nothing. The part's own change puts its real member in and drops the seam.
struct LotUiSeams {
    // The live lot's own records.
    using QueuedAction = LotLife::QueuedAction;
    using ZoraName = LotLife::ZoraName;
    using PortraitFile = LotLife::PortraitFile;
    // The held object's catalog GUID and what selling it brings.
    struct Sale {
        std::uint32_t guid = 0;
        std::int32_t price = 0;
    };

    // The live lot's answers; the queue, cancelling and neighbor ids are its own from the start.
    std::function<std::vector<QueuedAction>(LotLife&, std::int16_t zora)> queue;
    std::function<bool(LotLife&, std::int16_t zora, std::uint32_t interaction)> cancelInteraction;
    std::function<std::int32_t(LotLife&, std::int16_t zora)> mood;
    std::function<ZoraName(LotLife&, std::int16_t zora)> zoraName;
    std::function<std::int16_t(LotLife&, std::int16_t zora)> neighborId;
    std::function<std::optional<PortraitFile>(LotLife&, std::int16_t neighbor)> neighborPortrait;
    std::function<std::optional<wrn::tga::Pixels>(LotLife&, std::int16_t neighbor)> npcPortrait;
    std::function<std::string(LotLife&, std::uint32_t guid)> objectName;
    // The hand's.
    std::function<std::optional<Sale>(LotLife&, std::uint32_t object)> handSale;
    std::function<std::optional<std::uint32_t>(LotLife&, std::uint32_t object)> eyedropGuid;
    // The live panel's tab (5 is the rewards tab); setting the tab lays the panel out again.
    std::function<std::int32_t()> liveTab;
    std::function<void(std::int32_t tab)> setLiveTab;
};

LotUiSeams laterLotUiSeams();

} // namespace app
