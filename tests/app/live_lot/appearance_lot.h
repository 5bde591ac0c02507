#pragma once

#include "formats/scene/anim.h"
#include "live_lot_case.h"
#include "scene/assets/assets.h"
#include "scene/zora/catalog_bins.h"
#include "support/character_file.h"
#include "support/outfit_catalog_builder.h"
#include "support/sample_scene.h"
#include "support/sample_zora.h"
#include "support/scene_install.h"
#include "support/scene_resources.h"
#include "support/temp_folder.h"
#include "support/zora_rig.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// What the Change Appearance tests add to the sample install: a face model whose subset is "face" and whose
// material lists two overlay families, the catalog's hair part sets (one drawn with the sample face's model, one
// whose model is missing), and the skin's base face part with its material. The live lot's catalogs are set per
// test.
namespace wrn::test::appearance_lot {

inline constexpr const char* kFaceModel = "appearance-face";
inline constexpr const char* kFaceMaterial = "appearance-face-colour";
// As the face material lists them; the worn overlays are their catalog GUIDs.
inline constexpr std::array<const char*, 2> kWornFamilies{"{0000000A-0000-0000-0000-00000000BEEF}",
                                                          "0000000B-0000-0000-0000-000000000000"};
inline constexpr std::uint32_t kViewHair = 0x51;    // drawn with the sample face's model
inline constexpr std::uint32_t kMissingHair = 0x52; // its model isn't there
inline constexpr std::uint32_t kSkinFace = 0x70;    // the skin's base face part
inline constexpr const char* kSkinMaterial = "skin-face_txmt";
// The skin faces of other tones: each tone's material is named so, the last one's can't be read.
inline constexpr std::array<std::pair<const char*, const char*>, 4> kToneFaces{
    {{"00000001-aa", "face_txmt"}, {"00000002-aa", "_txmt"}, {"00000003-aa", "txmt"}, {"00000004-aa", "broken_txmt"}}};
inline constexpr std::uint32_t kStockGroup = 0x0FFEFEFE;
inline constexpr std::uint32_t kHairKind = 128;
inline constexpr std::uint32_t kCosmeticKind = 16;
// The face's own texture, and an overlay whose material paints the face a colour of its own.
inline constexpr const char* kFaceSkin = "appearance-face-skin";
inline constexpr std::array<float, 4> kFaceSkinColour{0.8f, 0.4f, 0.4f, 1};
inline constexpr std::uint32_t kPaintedOverlay = 0x60;
inline constexpr const char* kPaintedFamily = "0000000C-0000-0000-0000-000000000000";
inline constexpr const char* kOverlayPaint = "appearance-overlay-paint";
inline constexpr std::array<float, 4> kOverlayColour{0, 0, 1, 1};
inline const std::string kToneOne = "00000001-0000-0000-0000-000000000000";
inline const std::string kToneTwo = "00000002-0000-0000-0000-000000000000";

inline SampleZoraPart facePart() {
    return {kFaceModel, 2, "head", {-0.13f, -0.13f, 1.45f}, {0.13f, 0.13f, 1.8f}, {200, 100, 100}};
}

// The sample Zora's body and hair with the face above.
inline std::array<SampleZoraPart, 3> facedParts() {
    std::array<SampleZoraPart, 3> parts = sampleZoraParts();
    parts[1] = facePart();
    return parts;
}

inline scenegraph::Link modelLink(const std::string& model) {
    const dbpf::ResourceKey key = sceneKey(scenetype::kCres, model + "_cres");
    return {key.type, key.group, key.instance, key.instanceHigh};
}

// The poses the previews stand in: the sample idle's clip under the adult's view and picture pose names.
inline constexpr std::array<const char*, 2> kPreviewPoses{"a-pose-neutral-stand", "a-pose-neutral-stand-CAS"};

inline SceneResources sceneResources() {
    SceneResources all = zoraPartModel(facePart(), "face");
    // A body without age data of its own is drawn on the adult's skeleton.
    all.push_back({sceneKey(scenetype::kCres, "auskel_cres"), zoraSkeleton().cres()});
    for (const SceneResource& resource : sampleZoraModels())
        if (resource.key.type == anim::kResourceType)
            for (const char* pose : kPreviewPoses)
                all.push_back({sceneKey(anim::kResourceType, std::string(pose) + "_anim"), resource.bytes});
    all.push_back(materialResource({.name = std::string(kFaceMaterial) + "_txmt",
                                    .properties = {{"stdMatDiffCoef", "0.8,0.4,0.4,1"},
                                                   {"stdMatBaseTextureName", kFaceSkin},
                                                   {"stdMatBaseTextureEnabled", "true"},
                                                   {"cafNumOverlays", "2"},
                                                   {"cafOverlay0", std::string(kWornFamilies[0]) + ",eyebrows"},
                                                   {"cafOverlay1", kWornFamilies[1]}},
                                    .textures = {kFaceSkin}}));
    for (const auto& [texture, colour] : {std::pair{kFaceSkin, kFaceSkinColour}, {kOverlayPaint, kOverlayColour}})
        for (SceneResource& resource : textureResources({.name = std::string(texture) + "_txtr", .flat = colour}))
            all.push_back(std::move(resource));
    all.push_back(materialResource(
        {.name = std::string(kOverlayPaint) + "_txmt",
         .properties = {{"stdMatBaseTextureName", kOverlayPaint}, {"stdMatBaseTextureEnabled", "true"}},
         .textures = {kOverlayPaint}}));
    all.push_back(materialResource({.name = kSkinMaterial}));
    for (const auto& [tone, material] : kToneFaces)
        if (std::string(material) != "broken_txmt") all.push_back(materialResource({.name = material}));
    all.push_back({sceneKey(scenetype::kTxmt, "broken_txmt"), {1, 2, 3}});
    return all;
}

inline SceneResources skinResources() {
    SceneResources all;
    const auto hair = [&all](std::uint32_t instance, const std::string& model) {
        all.push_back(partResource(instance, {{"name", model}, {"resourcekeyidx", "0"}}));
        all.push_back({{scene::catalogtype::kReferences, 0, instance, 0}, referenceList({modelLink(model)})});
    };
    hair(kViewHair, "sample-zora-face");
    hair(kMissingHair, "appearance-no-such-hair");
    const auto skinFace = [&all](std::uint32_t instance, const std::string& material, const char* tone) {
        TextValues values{
            {"category", "0x80"}, {"outfit", "2"}, {"age", "63"}, {"gender", "3"}, {"override0resourcekeyidx", "0"}};
        if (tone) values.emplace_back("skintone", tone);
        all.push_back(partResource(instance, values));
        const dbpf::ResourceKey key = sceneKey(scenetype::kTxmt, material);
        all.push_back({{scene::catalogtype::kReferences, 0, instance, 0},
                       referenceList({{key.type, key.group, key.instance, key.instanceHigh}})});
    };
    // The painted overlay's part set names its material by its references.
    all.push_back(
        propertyResource({scene::catalogtype::kTextureOverlay, 0, kPaintedOverlay, 0}, {{"materialkeyidx", "0"}}));
    const dbpf::ResourceKey paint = sceneKey(scenetype::kTxmt, std::string(kOverlayPaint) + "_txmt");
    all.push_back({{scene::catalogtype::kReferences, 0, kPaintedOverlay, 0},
                   referenceList({{paint.type, paint.group, paint.instance, paint.instanceHigh}})});
    skinFace(kSkinFace, kSkinMaterial, nullptr);
    for (std::uint32_t n = 0; n < kToneFaces.size(); ++n)
        skinFace(kSkinFace + 1 + n, kToneFaces[n].second, kToneFaces[n].first);
    return all;
}

// The sample with these resources added to its install, the live lot made over assets that read them.
inline std::unique_ptr<LiveLotFixture> appearanceLot() {
    auto fixture = std::make_unique<LiveLotFixture>();
    fixture->life.reset(); // made over the assets replaced below
    const std::filesystem::path res = fixture->sample().install() / "Base/TZData/Res";
    writeFile(res / "3D/appearance.package", packageBytes(sceneResources()));
    writeFile(res / "Catalog/Skins/Skins.package", packageBytes(skinResources()));
    fixture->assets = std::make_unique<scene::Assets>(fixture->sample().install());
    fixture->life = std::make_unique<app::LotLife>(fixture->load(), *fixture->assets, nullptr);
    return fixture;
}

inline scenegraph::Link hairKey(std::uint32_t instance) { return catalogKey(instance); }
inline scenegraph::Link overlayKey(std::uint32_t instance) {
    return catalogKey(instance, scene::catalogtype::kTextureOverlay);
}

// A catalog part that suits an adult female of species 1.
inline scene::CatalogPart adultPart(const scenegraph::Link& key) {
    scene::CatalogPart part;
    part.key = key;
    part.age = 8;
    part.gender = 1;
    part.species = 1;
    part.parts = key.type == scene::catalogtype::kPart ? 1 : 0;
    return part;
}

// Bin entries in the stock collection of the kind, in the order given.
inline void binAll(scene::CatalogBins& bins, std::uint32_t kind, const std::vector<scenegraph::Link>& keys,
                   const std::vector<std::optional<scenegraph::Link>>& icons = {}) {
    const scenegraph::Link collection{scene::catalogtype::kCollection, kStockGroup, 0x0FFE0000 + kind, 0};
    if (bins.entries.empty()) bins.entries.emplace_back();
    for (std::size_t n = 0; n < keys.size(); ++n) {
        const std::optional<scenegraph::Link> icon = n < icons.size() ? icons[n] : std::nullopt;
        bins.entries.front().push_back(
            {keys[n], collection, static_cast<std::int32_t>(n), icon.value_or(scenegraph::Link{}), icon.has_value()});
    }
}

// A fresh live lot per test over that install, the assets' current character set to something to keep.
class AppearanceLotCase : public LiveLotCase {
protected:
    static void SetUpTestSuite() { shared() = appearanceLot(); }
    void SetUp() override {
        LiveLotCase::SetUp();
        shared()->assets->characterGroup = 0x12345678;
        shared()->assets->sceneCharacterGroup = 0x9ABCDEF0;
    }
    void expectCharacterKept(const std::string& what) {
        EXPECT_EQ(shared()->assets->characterGroup, std::optional<std::uint32_t>(0x12345678)) << what;
        EXPECT_EQ(shared()->assets->sceneCharacterGroup, std::optional<std::uint32_t>(0x9ABCDEF0)) << what;
    }
    // The Zora's neighbor now has a file of its own wearing the given parts with the given properties.
    std::filesystem::path ownFile(std::size_t n, std::span<const SampleZoraPart> parts, const TextValues& properties) {
        const std::filesystem::path file = folder / ("appearance-" + std::to_string(n) + ".package");
        writeFile(file, packageBytes(characterLook(parts, properties)));
        life->simulation->addCharacterFile(neighborOf(n), file);
        return file;
    }
    // The neighbor's file now holds age data that can't be read.
    void damagedFile(std::size_t n) {
        const std::filesystem::path file = folder / "damaged.package";
        writeFile(file,
                  packageBytes({{{charactertype::kAgeData, kCharacterOwnGroup, 1, 0}, {0xE0, 0x50, 0xE7, 0xCB, 1}},
                                {{charactertype::kReferences, kCharacterOwnGroup, 1, 0}, referenceList({})}}));
        life->simulation->addCharacterFile(neighborOf(n), file);
    }
    void useCatalog(const CatalogBuilder& parts, const scene::CatalogBins& bins) {
        life->outfitCatalogRead = parts.build();
        life->catalogBinsRead = bins;
    }

    TempFolder folder;
};

} // namespace wrn::test::appearance_lot
