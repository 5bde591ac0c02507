#pragma once

#include "formats/scenegraph/scenegraph_container.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The behaviour code's questions about what a Zora wears (an outfit of a category, its kind of hair, the face
// overlays its face allows, a pet's body option), answered from its character file or group and stored per Zora,
// category and question; and the face material and overlay families the appearance panels ask for.
namespace wrn::scene {

struct Assets;

// One overlay description of the skin catalog.
struct OverlayRecord {
    std::uint32_t subtype = 0;
    std::uint32_t bin = 0;
    std::uint32_t category = 0;
};

// Used from the simulation's thread only: a call makes its Zora current in the assets and puts the one before back.
struct OutfitProperties {
    explicit OutfitProperties(Assets& assets) : assets(assets) {}

    std::int16_t get(const std::filesystem::path& characterFile, std::uint16_t category, std::uint16_t question);
    std::int16_t get(std::uint32_t group, std::uint16_t category, std::uint16_t question);
    // For the Zora whose age data is current in the assets.
    std::int16_t answerFor(const std::string& name, std::uint16_t category, std::uint16_t question);

    bool hasOutfit(const std::filesystem::path& characterFile, std::uint32_t category);
    bool hasOutfit(std::uint32_t group, std::uint32_t category);
    bool hasOutfitInUse(std::uint32_t category);

    // Null for a family no description names; the descriptions are read on the first call.
    const std::vector<OverlayRecord>* overlays(const std::string& family);

    Assets& assets;
    std::map<std::string, std::vector<OverlayRecord>> overlaysByFamily{};
    bool overlaysRead = false;
    // By the Zora's name (its file's path, or "group " and the number), then category × 0x10000 + question.
    std::map<std::string, std::map<std::uint32_t, std::int16_t>> answers{};
};

// The material of the face the part's model draws; empty when there is none or it can't be read.
std::string facePartMaterial(Assets& assets, const scenegraph::Link& part);
// The overlay families the face part's material lists, lower-cased, in list order.
std::vector<std::string> faceOverlayFamilies(Assets& assets, const scenegraph::Link& part);

} // namespace wrn::scene
