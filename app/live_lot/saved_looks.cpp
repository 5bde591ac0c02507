/*
 * Gathers what saving needs to know of characters whose looks changed or were made during play.
 * changedLooks turns the age data kept in agedLooks into plain outfit looks and adds a face, built
 * by savedFace, where one was picked. newCharacterFiles gives the writer a callback that produces
 * the look of a made neighbor on request. A face whose base material is missing or can't be parsed
 * is logged and left out, and the rest of that look is still saved.
 */
#include "app/live_lot/kept_character.h"
#include "app/live_lot/lot_life.h"

#include "diag/log.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/zora/character_assets.h"
#include "scene/zora/newborn_face_material.h"
#include "scene/zora/skin_composites.h"
#include "sim/saving/characters/face_materials.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {
namespace {

using wrn::scene::AgeData;

// The text's leading decimal digits; 0 when absent or not a number.
unsigned decimalOf(const AgeData& data, const std::string& name) {
    const auto found = data.properties.find(name);
    if (found == data.properties.end()) return 0;
    unsigned value = 0;
    const std::string& text = found->second;
    // The result isn't checked, because from_chars leaves value alone when it fails: "41x" gives
    // 41, while "x41" or a number too large for unsigned gives 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string propertyText(const AgeData& data, const std::string& name) {
    const auto found = data.properties.find(name);
    return found == data.properties.end() ? std::string() : found->second;
}

// A material's name as the face rebuild takes it: without its "_txmt", unless that is all of it but the underscore.
std::string skinMaterialName(std::string name) {
    constexpr std::string_view kSuffix = "_txmt";
    if (name.size() > 4 && name.ends_with(kSuffix)) name.resize(name.size() - kSuffix.size());
    return name;
}

void leaveFaceOut(std::string_view why) {
    wrn::diag::write(wrn::diag::Level::warning,
                     std::string("save: a Zora's new face is left out: ") + std::string(why));
}

wrn::sim::OutfitLook outfitLook(const AgeData& data) {
    wrn::sim::OutfitLook look;
    look.properties = data.properties;
    for (const auto& [key, parts] : data.outfits) {
        // Looked up before the loop over the parts, so an outfit with no parts still gets its
        // entry, with an empty list.
        std::vector<wrn::dbpf::ResourceKey>& keys = look.outfits[key];
        for (const wrn::scenegraph::Link& part : parts)
            keys.push_back({part.type, part.group, part.instance, part.instanceHigh});
    }
    return look;
}

} // namespace

// Walks the ids marked by buildAgeData. An id is skipped when it has no character file or no entry
// in agedLooks. The marks aren't cleared here, so a second call reports the same characters again.
std::vector<LotLife::ChangedLook> LotLife::changedLooks() {
    std::vector<ChangedLook> looks;
    for (const std::int16_t neighborId : changedLookIds) {
        const std::optional<std::filesystem::path> file = simulation->characterFile(neighborId);
        const auto aged = agedLooks.find(neighborId);
        if (!file || aged == agedLooks.end()) continue;
        ChangedLook changed{
            .neighborId = neighborId, .characterFile = file->string(), .look = outfitLook(aged->second)};
        // Only a Zora with a picked face gets one. savedFace may still answer none, and then the
        // look goes out without a face.
        if (const auto picked = pickedFaces.find(neighborId); picked != pickedFaces.end())
            changed.face = savedFace(aged->second, picked->second.overlays);
        // 0 stands for a neighbor whose GUID isn't found.
        changed.guid = simulation->world().neighborGuid(neighborId).value_or(0);
        looks.push_back(std::move(changed));
    }
    return looks;
}

std::optional<wrn::sim::FaceOverlays> LotLife::savedFace(const AgeData& data,
                                                         const std::vector<std::string>& overlays) {
    const unsigned age = decimalOf(data, "age");
    const unsigned gender = decimalOf(data, "gender");
    // The base skin is chosen by age, gender and skin color alone; species matters only for the
    // overlay layers further down.
    const std::optional<std::vector<std::uint8_t>> material =
        wrn::scene::baseFaceMaterial(assets, age, gender, propertyText(data, "skincolor"));
    if (!material) {
        leaveFaceOut("the catalog has no skin face for it");
        return std::nullopt;
    }
    wrn::sim::FaceOverlays face;
    try {
        face.skinMaterial = skinMaterialName(wrn::scenegraph::parseMaterial(*material).name);
    } catch (const std::exception& error) {
        leaveFaceOut(std::string("its skin face material can't be read: ") + error.what());
        return std::nullopt;
    }
    face.layers =
        wrn::scene::faceOverlayLayers(assets, readyOutfitCatalog(), age, gender, decimalOf(data, "species"), overlays);
    // One entry for each overlay, in the order of the overlays given.
    for (const std::string& overlay : overlays)
        face.overlayEntries.push_back(wrn::sim::dashedGuid(overlay));
    return face;
}

wrn::sim::NewCharacterFiles LotLife::newCharacterFiles(const std::filesystem::path& folder) {
    const KeptCharacter kept(assets);
    wrn::scene::SceneCharacterAssets characters(assets, &readyOutfitCatalog(), readyBabyCatalog());
    // The pointer the writer reads stays in the live lot after the call.
    const wrn::sim::MadeLooks made = [this](std::int16_t neighborId) -> const wrn::sim::MadeZoraLook* {
        // A null answer tells the writer that the neighbor is unknown or wasn't made in play.
        const wrn::sim::SavedNeighbor* neighbor = simulation->world().neighbor(neighborId);
        if (!neighbor || !neighbor->madeAs) return nullptr;
        // Built anew at each request: asking twice for the same neighbor overwrites the stored
        // look, so what an earlier pointer shows changes with it.
        return &characterFileLooks
                    .insert_or_assign(neighborId,
                                      wrn::scene::characterFileLook(madeLook(neighborId, *neighbor->madeAs)))
                    .first->second;
    };
    return wrn::sim::newCharacterFiles(*simulation, characters, folder, made);
}

} // namespace app
