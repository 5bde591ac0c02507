#pragma once

#include "formats/scenegraph/scenegraph_container.h"
#include "scene/zora/mesh_edit.h"
#include "scene/zora/zora_look.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A Zora born on the lot, before it has a character file: its skin parts, everyday body, eye overlay and brow chosen
// from the baby catalog by its inherited tones, and the look it is shown in. The character file written later takes
// the same outfit and brow, so the shown baby and the saved one agree.
namespace wrn::scene {

// The skin packages' part and texture overlay property sets of baby age, in the index's order. Shared read-only.
struct BabyCatalog {
    struct Entry {
        scenegraph::Link key{};
        std::map<std::string, std::string> properties{};
    };
    std::vector<Entry> parts{};
    std::vector<Entry> overlays{};
};

struct Newborn {
    std::uint32_t gender = 0; // gender bits
    std::string skinTone{};   // GUIDs as the genes hold them
    std::string hairTone{};
    std::string eyeColour{}; // an overlay family
    std::uint32_t browDraw = 0;
    std::shared_ptr<const MeshEdit> faceEdit{}; // may be empty
};

struct NewbornOutfit {
    std::map<std::uint32_t, scenegraph::Link> skin{}; // by part type: 1 hair, 2 face, 8 body
    std::optional<scenegraph::Link> body{};           // the everyday body
};

// Packages and resources that can't be read are warned of once and left out; the downloads are added last.
BabyCatalog readBabyCatalog(const std::vector<std::filesystem::path>& packages);
NewbornOutfit newbornOutfit(const BabyCatalog& catalog, const Newborn& newborn);
// The brow the newborn's draw picks among those that fit it; null for none.
const BabyCatalog::Entry* drawnBabyBrow(const BabyCatalog& catalog, const Newborn& newborn);
// The drawn brow's "family"; empty when no brow fits.
std::string newbornBrowFamily(const BabyCatalog& catalog, const Newborn& newborn);
ZoraLook newbornLook(Assets& assets, const BabyCatalog& catalog, const Newborn& newborn);

} // namespace wrn::scene
