#pragma once

#include "content/ui/target_pictures.h"
#include "formats/picture/pixels.h"

#include <cstdint>
#include <map>
#include <memory>

namespace app {

// Neighbors' portraits at one size, read from their character files off the main thread. What the lot UI hands
// out is shared: clearing the set drops only its own share, so a panel still holding a portrait keeps it whole.
struct PortraitSet {
    explicit PortraitSet(std::int32_t side) : pictures(wrn::content::readCharacterPortrait, side) {}

    wrn::content::TargetPictures pictures;
    std::map<std::int16_t, std::shared_ptr<const wrn::tga::Pixels>> shared; // one per id with a picture

    // The id's picture as shared; null while it loads or when it has none.
    std::shared_ptr<const wrn::tga::Pixels> share(std::int16_t id) {
        const wrn::tga::Pixels* found = pictures.find(id);
        if (!found) return nullptr;
        std::shared_ptr<const wrn::tga::Pixels>& kept = shared[id];
        if (!kept) kept = std::make_shared<const wrn::tga::Pixels>(*found);
        return kept;
    }
    void clear() {
        pictures.clear();
        shared.clear();
    }
};

} // namespace app
