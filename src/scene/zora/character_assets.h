/*
 * Declares the adapter that lets simulation code ask for scene assets through its own
 * CharacterAssets interface, together with a separate conversion for made looks. Callers can work
 * with the base class alone and need no knowledge of the catalogs behind the answers. The adapter
 * owns nothing: the assets and catalogs are set up first, the adapter is built over them, and they
 * are released after it. Assets is only declared here, which is enough for a reference and keeps
 * its header out of every includer.
 */
#pragma once

#include "scene/zora/made_look.h"
#include "scene/zora/newborn_look.h"
#include "scene/zora/outfit_catalog.h"
#include "sim/saving/characters/character_assets.h"
#include "sim/saving/characters/new_character_files.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The scene's answers to the character-file writer: each question goes to the scene function of its subject over
// the install's assets and catalogs, and its answer comes back in the simulation's values.
namespace wrn::scene {

struct Assets;

// Its reference members mean an adapter can't be assigned to; to change what it reads from, build
// a new one.
class SceneCharacterAssets final : public sim::CharacterAssets {
public:
    // `outfits` may be null while the outfit catalog isn't loaded: made Zora are then refused, and the questions
    // that need it have no answer. All three must outlive the adapter.
    SceneCharacterAssets(Assets& assets, const OutfitCatalog* outfits, const BabyCatalog& babies);

    std::optional<std::vector<std::uint8_t>> byKey(const scenegraph::Link& link) override;
    std::optional<std::vector<std::uint8_t>> byName(std::uint32_t type, const std::string& name) override;
    std::optional<std::vector<std::uint8_t>> baseFaceNode(std::uint32_t ageFlag, std::uint32_t gender, bool lowDetail,
                                                          const std::string& skinTone) override;
    std::vector<float> meshPositions(std::span<const std::uint8_t> mesh) override;
    std::optional<std::vector<std::uint8_t>> skinResource(const scenegraph::Link& link) override;
    std::optional<faceshape::FaceShape> faceShapeOf(const std::filesystem::path& characterFile) override;

    std::optional<sim::BabyOutfit> newbornOutfit(const sim::Newborn& newborn) override;
    std::string newbornBrowFamily(const sim::Newborn& newborn) override;
    bool hasOutfitCatalog() override;
    // Gives nothing both when there is no catalog and when no overlay in it has the link's key.
    // hasOutfitCatalog tells the two apart.
    std::optional<sim::FaceOverlayPart> faceOverlayPart(const scenegraph::Link& link) override;

    // The newborn face questions work from two face shapes and the assets, so they don't depend on
    // the outfit catalog being loaded.
    std::optional<faceshape::FaceShape> newbornFaceShape(const faceshape::FaceShape& first,
                                                         const faceshape::FaceShape& second,
                                                         const sim::FaceRegions& regions,
                                                         const std::string& skinTone) override;
    std::optional<sim::FaceVertices> newbornFaceVertices(const faceshape::FaceShape& first,
                                                         const faceshape::FaceShape& second,
                                                         const sim::FaceRegions& regions, const std::string& skinTone,
                                                         std::uint8_t age, std::uint8_t female,
                                                         bool lowDetail) override;
    std::vector<sim::GripAdjust> newbornFaceGrips(const faceshape::FaceShape& first, const faceshape::FaceShape& second,
                                                  const sim::FaceRegions& regions, const std::string& skinTone, int age,
                                                  std::uint32_t gender, const std::string& skeletonModelName) override;

    // The three made-face questions read the outfit catalog's face templates. While it is null,
    // the shape and the vertices are nothing and the grips are an empty list.
    std::optional<faceshape::FaceShape> madeFaceShape(const std::string& face, const std::string& skinTone) override;
    std::optional<sim::FaceVertices> madeFaceVertices(const std::string& face, const std::string& skinTone,
                                                      std::uint8_t age, std::uint8_t female, bool lowDetail) override;
    std::vector<sim::GripAdjust> madeFaceGrips(const std::string& face, const std::string& skinTone, int age,
                                               std::uint32_t gender, const std::string& skeletonModelName) override;

    std::optional<sim::FaceMaterialParts>
    newbornFaceMaterialParts(std::uint32_t ageFlag, std::uint32_t gender, const std::string& skinTone,
                             const std::string& eyeColour, const std::string& hairTone, const std::string& browFamily,
                             const std::vector<std::string>& overlayFamilies) override;

    // The error string is passed on by reference to the scene function; the adapter itself writes
    // nothing into it, also when it returns nothing.
    std::optional<sim::MeshOverlayCatalog> meshOverlayCatalog(const scenegraph::Link& overlay,
                                                              std::string& error) override;
    // The spans are views, so the caller keeps all five buffers alive and unchanged during the
    // call; the result is a list of its own.
    std::vector<float> fitMeshOverlay(std::span<const float> overlayPositions,
                                      std::span<const float> referencePositions,
                                      std::span<const std::uint8_t> referenceColours,
                                      std::span<const float> facePositions,
                                      std::span<const float> newFacePositions) override;

private:
    Assets& assets_;
    // Null while there is no catalog, so test it before each use. It is set once at construction:
    // an adapter built before the catalog was loaded goes on without it and has to be replaced by
    // a new one.
    const OutfitCatalog* outfits_;
    const BabyCatalog& babies_;
};

// The look the live lot made for a Zora, as its character file is written from.
sim::MadeZoraLook characterFileLook(const MadeLook& made);

} // namespace wrn::scene
