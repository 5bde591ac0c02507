/*
 * Answers the simulation's questions about characters by converting the arguments where needed,
 * calling the matching scene function or asset lookup, and converting the result back. The
 * unnamed-namespace helpers do the converting, and they move large buffers out of scene results
 * instead of copying them. Questions that need the outfit catalog test its pointer first and give
 * an empty answer when it is null; the newborn questions use the baby catalog or the assets and
 * run without that test. At the end, characterFileLook converts a made look on its own, without an
 * adapter.
 */
#include "scene/zora/character_assets.h"

#include "scene/assets/assets.h"
#include "scene/zora/mesh_overlay_catalog.h"
#include "scene/zora/mesh_overlay_fit.h"
#include "scene/zora/newborn_face.h"
#include "scene/zora/newborn_face_material.h"
#include "scene/zora/newborn_face_shape.h"

#include <utility>

namespace wrn::scene {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The braces fill the key by position: type, group, instance, then instanceHigh. Two swapped
// fields of the same type would still compile, but the key would name another resource.
dbpf::ResourceKey resourceKey(const scenegraph::Link& link) {
    return {link.type, link.group, link.instance, link.instanceHigh};
}

// The outfit and the brow family both start from this conversion, so the two answers for one
// newborn rest on the same values. The seed is handed on as browDraw unchanged, so asking twice
// about one newborn passes the same draw twice.
Newborn sceneNewborn(const sim::Newborn& newborn) {
    Newborn scene;
    scene.gender = newborn.gender;
    scene.skinTone = newborn.skinTone;
    scene.hairTone = newborn.hairColor;
    scene.eyeColour = newborn.eyeColor;
    scene.browDraw = newborn.seed;
    return scene;
}

// Gives one adjust for each grip, in the same order; no grips give an empty list.
std::vector<sim::GripAdjust> gripAdjusts(const std::vector<FaceGrip>& grips) {
    std::vector<sim::GripAdjust> adjusts;
    adjusts.reserve(grips.size());
    for (const FaceGrip& grip : grips)
        adjusts.push_back({grip.name, grip.position, grip.rotation});
    return adjusts;
}

// Takes its argument by value so both vertex lists can be moved out of it. Nothing in gives
// nothing out, which keeps "no face" distinct from a face whose lists are empty.
std::optional<sim::FaceVertices> faceVertices(std::optional<NewbornFaceVertices> vertices) {
    if (!vertices) return std::nullopt;
    return sim::FaceVertices{std::move(vertices->positions), std::move(vertices->normals)};
}

// Takes over the overlay's strings or buffers by moving them, so callers hand in an overlay they
// won't read again.
sim::FaceTexture faceTexture(FaceOverlayTexture overlay) {
    return {std::move(overlay.baseTexture), static_cast<std::uint32_t>(overlay.layer), std::move(overlay.material)};
}

} // namespace

// Only binds what it is given; nothing is loaded or looked up here. The catalog pointer is copied,
// so setting the caller's own pointer later doesn't reach this object.
SceneCharacterAssets::SceneCharacterAssets(Assets& assets, const OutfitCatalog* outfits, const BabyCatalog& babies)
    : assets_(assets), outfits_(outfits), babies_(babies) {}

std::optional<Bytes> SceneCharacterAssets::byKey(const scenegraph::Link& link) { return assets_.byKey(link); }

std::optional<Bytes> SceneCharacterAssets::byName(std::uint32_t type, const std::string& name) {
    return assets_.byName(type, name);
}

std::optional<Bytes> SceneCharacterAssets::baseFaceNode(std::uint32_t ageFlag, std::uint32_t gender, bool lowDetail,
                                                        const std::string& skinTone) {
    // The scene:: prefix is needed here and in the other calls that share a method's name. Inside
    // the class the plain name finds the method first, which hides the namespace function.
    return scene::baseFaceNode(assets_, ageFlag, gender, lowDetail, skinTone);
}

std::vector<float> SceneCharacterAssets::meshPositions(std::span<const std::uint8_t> mesh) {
    return scene::meshPositions(mesh);
}

std::optional<Bytes> SceneCharacterAssets::skinResource(const scenegraph::Link& link) {
    return assets_.skinResource(link);
}

std::optional<faceshape::FaceShape> SceneCharacterAssets::faceShapeOf(const std::filesystem::path& characterFile) {
    return scene::faceShapeOf(characterFile);
}

// The body decides whether there is an outfit at all: without one the answer is nothing, even if
// skin parts were found.
std::optional<sim::BabyOutfit> SceneCharacterAssets::newbornOutfit(const sim::Newborn& newborn) {
    const NewbornOutfit outfit = scene::newbornOutfit(babies_, sceneNewborn(newborn));
    if (!outfit.body) return std::nullopt;
    sim::BabyOutfit baby{resourceKey(*outfit.body), {}};
    // Just these three kinds are carried over, and a kind missing from the skin map gets no entry
    // instead of an empty key. A skin map with hair and face alone leaves two entries in parts.
    for (const std::uint32_t kind : {parttype::kHair, parttype::kBody, parttype::kFace}) {
        const auto part = outfit.skin.find(kind);
        if (part != outfit.skin.end()) baby.parts[kind] = resourceKey(part->second);
    }
    return baby;
}

std::string SceneCharacterAssets::newbornBrowFamily(const sim::Newborn& newborn) {
    return scene::newbornBrowFamily(babies_, sceneNewborn(newborn));
}

bool SceneCharacterAssets::hasOutfitCatalog() { return outfits_ != nullptr; }

std::optional<sim::FaceOverlayPart> SceneCharacterAssets::faceOverlayPart(const scenegraph::Link& link) {
    if (!outfits_) return std::nullopt;
    // Searches in catalog order and stops at the first overlay with the link's key, so an earlier
    // entry wins over a later duplicate.
    for (const CatalogPart& part : outfits_->overlays)
        if (sameKey(part.key, link)) return sim::FaceOverlayPart{part.key.type, part.subtype, part.categories};
    return std::nullopt;
}

std::optional<faceshape::FaceShape> SceneCharacterAssets::newbornFaceShape(const faceshape::FaceShape& first,
                                                                           const faceshape::FaceShape& second,
                                                                           const sim::FaceRegions& regions,
                                                                           const std::string& skinTone) {
    return scene::newbornFaceShape(assets_, first, second, regions, skinTone);
}

std::optional<sim::FaceVertices>
SceneCharacterAssets::newbornFaceVertices(const faceshape::FaceShape& first, const faceshape::FaceShape& second,
                                          const sim::FaceRegions& regions, const std::string& skinTone,
                                          std::uint8_t age, std::uint8_t female, bool lowDetail) {
    return faceVertices(scene::newbornFaceVertices(assets_, first, second, regions, skinTone, age, female, lowDetail));
}

std::vector<sim::GripAdjust>
SceneCharacterAssets::newbornFaceGrips(const faceshape::FaceShape& first, const faceshape::FaceShape& second,
                                       const sim::FaceRegions& regions, const std::string& skinTone, int age,
                                       std::uint32_t gender, const std::string& skeletonModelName) {
    return gripAdjusts(scene::newbornFaceGrips(assets_, first, second, regions, skinTone,
                                               static_cast<std::uint32_t>(age), gender, skeletonModelName));
}

std::optional<faceshape::FaceShape> SceneCharacterAssets::madeFaceShape(const std::string& face,
                                                                        const std::string& skinTone) {
    // The face templates are part of the outfit catalog, so each of the three made-face methods
    // has to test the pointer before reading them through it.
    if (!outfits_) return std::nullopt;
    return scene::madeFaceShape(assets_, outfits_->faceTemplates, face, skinTone);
}

std::optional<sim::FaceVertices> SceneCharacterAssets::madeFaceVertices(const std::string& face,
                                                                        const std::string& skinTone, std::uint8_t age,
                                                                        std::uint8_t female, bool lowDetail) {
    if (!outfits_) return std::nullopt;
    return faceVertices(
        scene::madeFaceVertices(assets_, outfits_->faceTemplates, face, skinTone, age, female, lowDetail));
}

std::vector<sim::GripAdjust> SceneCharacterAssets::madeFaceGrips(const std::string& face, const std::string& skinTone,
                                                                 int age, std::uint32_t gender,
                                                                 const std::string& skeletonModelName) {
    // The return type has no separate "nothing", so a missing catalog shows up as an empty list,
    // the same as a face without grips to adjust.
    if (!outfits_) return {};
    return gripAdjusts(scene::madeFaceGrips(assets_, outfits_->faceTemplates, face, skinTone,
                                            static_cast<std::uint32_t>(age), gender, skeletonModelName));
}

std::optional<sim::FaceMaterialParts> SceneCharacterAssets::newbornFaceMaterialParts(
    std::uint32_t ageFlag, std::uint32_t gender, const std::string& skinTone, const std::string& eyeColour,
    const std::string& hairTone, const std::string& browFamily, const std::vector<std::string>& overlayFamilies) {
    std::optional<FaceMaterialParts> parts = scene::newbornFaceMaterialParts(
        assets_, ageFlag, gender, skinTone, eyeColour, hairTone, browFamily, overlayFamilies);
    if (!parts) return std::nullopt;
    sim::FaceMaterialParts answer;
    answer.material = std::move(parts->baseMaterial);
    // Eye and brow have fixed places, eye first and brow second. The remaining overlays follow in
    // the list in the order they were given.
    answer.firstTexture = faceTexture(std::move(parts->eyeOverlay));
    answer.secondTexture = faceTexture(std::move(parts->browOverlay));
    for (FaceOverlayTexture& overlay : parts->overlays)
        answer.furtherTextures.push_back(faceTexture(std::move(overlay)));
    return answer;
}

std::optional<sim::MeshOverlayCatalog> SceneCharacterAssets::meshOverlayCatalog(const scenegraph::Link& overlay,
                                                                                std::string& error) {
    std::optional<MeshOverlayCatalog> found = scene::meshOverlayCatalog(assets_, overlay, error);
    if (!found) return std::nullopt;
    sim::MeshOverlayCatalog answer;
    answer.node = std::move(found->node);
    answer.mesh = std::move(found->mesh);
    // The colours must be read before the next line moves the mask away. With the two lines
    // swapped, meshColours would be given a moved-from buffer.
    answer.referenceColours = scene::meshColours(found->mask);
    answer.referenceMesh = std::move(found->mask);
    for (MeshOverlayCatalog::Subset& subset : found->subsets)
        answer.subsets.push_back({std::move(subset.name), std::move(subset.material)});
    return answer;
}

std::vector<float> SceneCharacterAssets::fitMeshOverlay(std::span<const float> overlayPositions,
                                                        std::span<const float> referencePositions,
                                                        std::span<const std::uint8_t> referenceColours,
                                                        std::span<const float> facePositions,
                                                        std::span<const float> newFacePositions) {
    return scene::fitMeshOverlay(overlayPositions, referencePositions, referenceColours, facePositions,
                                 newFacePositions);
}

// The made look is const, so everything is copied and the caller can go on using it.
sim::MadeZoraLook characterFileLook(const MadeLook& made) {
    sim::MadeZoraLook look;
    look.properties = made.look.properties;
    for (const auto& [listKey, links] : made.look.outfits) {
        // Indexing creates the entry before any link is read, so a list key without links still
        // arrives with an empty list. A key with three links gets three resource keys in the same
        // order.
        std::vector<dbpf::ResourceKey>& keys = look.outfitParts[listKey];
        for (const scenegraph::Link& link : links)
            keys.push_back(resourceKey(link));
    }
    look.face = made.faceTemplate;
    look.faceOverlays = made.overlays;
    look.partsNotMade = made.problems;
    return look;
}

} // namespace wrn::scene
