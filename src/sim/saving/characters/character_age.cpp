/*
 * Builds the resources of one age's face and appends them to a package image. addAge first settles
 * the material name, because the shape refers to it, then adds the face meshes in full and low
 * detail. The full-detail pass hands on morph names for the skeleton model and vertex positions
 * for fitting the mesh overlays, so it has to come before both. One material number runs through
 * the face and its overlays to keep their names apart. A missing catalog part throws, and whatever
 * was added by then stays in the image.
 */
#include "sim/saving/characters/character_age.h"

#include "formats/hash.h"
#include "formats/scenegraph/scenegraph_container.h"
#include "sim/saving/characters/face_materials.h"
#include "sim/saving/characters/face_meshes.h"
#include "sim/saving/characters/face_model.h"
#include "sim/saving/characters/face_resources.h"
#include "sim/saving/characters/look_records.h"

#include <stdexcept>

namespace wrn::sim::character_detail {
namespace {

constexpr std::uint32_t kNodeResource = 0x7BA3838C;
constexpr std::uint32_t kMeshResource = 0xAC4F8687;
constexpr std::uint32_t kShapeResource = 0xFC6EB1F7;
constexpr std::uint32_t kModelResource = 0xE519C933;
constexpr std::uint32_t kMaterialResource = 0x49596978;
constexpr int kElderAge = 4;
constexpr int kYoungAdultAge = 7;
constexpr int kAdultAge = 3;

[[noreturn]] void noCatalogPart(const std::string& what, int age) {
    throw std::runtime_error("newborn character file: no " + what + " for age " + std::to_string(age));
}

// Hashes the name with the same "_txmt" ending that the material is stored under; with another
// ending the lookup would miss real clashes. Without a set, no name counts as taken.
bool takenElsewhere(const AgeFace& face, const std::string& materialName) {
    return face.takenMaterials && face.takenMaterials->contains(hash::scenegraphKey(materialName + "_txmt"));
}

// What the full-detail face leaves for the skeleton model and the mesh overlays' fit.
struct FullDetailFace {
    std::vector<std::string> morphNames;
    std::vector<float> catalogPositions;
    std::vector<float> newPositions;
};

FullDetailFace addFaceMeshes(dbpf::PackageImage& image, CharacterAssets& assets, const AgeFace& face, int age) {
    const std::uint32_t ageFlag = baseFaceAgeFlag(age);
    // A young adult borrows the adult's vertices, so age 7 asks for 3, while the node, the mesh
    // and their names keep age 7.
    const auto vertexAge = static_cast<std::uint8_t>(age == kYoungAdultAge ? kAdultAge : age);
    const std::uint8_t female = face.gender == 1 ? 1 : 0;
    FullDetailFace full;
    for (const bool lowDetail : {false, true}) {
        const auto node = assets.baseFaceNode(ageFlag, face.gender, lowDetail, face.skinColor);
        if (!node) noCatalogPart("base face node", age);
        add(image, kNodeResource, ageName(age, lowDetail, "_gmnd"), newFaceNode(*node, age, lowDetail, face.group));
        const auto mesh = catalogMesh(assets, *node);
        if (!mesh) noCatalogPart("base face mesh", age);
        // Taken from full detail alone, since the one skeleton model added for the face lists
        // these morphs.
        if (!lowDetail) full.morphNames = meshMorphs(*mesh);
        const auto vertices = face.faceVertices(vertexAge, female, lowDetail);
        if (!vertices) noCatalogPart("new face", age);
        const std::vector<std::uint8_t> built =
            newFaceMesh(*mesh, age, lowDetail, face.group, vertices->positions, vertices->normals);
        // Only overlay fitting needs the positions, so without overlays both lists stay empty.
        // They hold the same face before and after its vertices were replaced.
        if (!lowDetail && !face.meshOverlays.empty()) {
            full.catalogPositions = assets.meshPositions(*mesh);
            full.newPositions = assets.meshPositions(built);
        }
        add(image, kMeshResource, ageName(age, lowDetail, "_gmdc"), built);
    }
    return full;
}

void addFaceMaterial(dbpf::PackageImage& image, CharacterAssets& assets, const AgeFace& face, int age,
                     const std::string& name) {
    FaceMaterialLook look;
    look.name = name;
    // An elder gets the elder tone whatever the face's hair colour. This must be set before the
    // parts are looked up below, which use it as well.
    look.hairTone = age == kElderAge ? kElderHairTone : face.hairColor;
    look.skinTone = face.skinColor;
    look.firstOverlay = face.eyeColor;
    look.secondOverlay = face.browFamily;
    look.overlays = face.textureOverlays;
    look.age = age;
    look.gender = face.gender == 1 ? 1 : 0;
    look.made = face.made;
    auto parts = assets.newbornFaceMaterialParts(baseFaceAgeFlag(age), face.gender, face.skinColor, face.eyeColor,
                                                 look.hairTone, face.browFamily, face.textureOverlays);
    if (!parts) noCatalogPart("base face material", age);
    look.firstTexture = std::move(parts->firstTexture);
    look.secondTexture = std::move(parts->secondTexture);
    for (FaceTexture& texture : parts->furtherTextures) {
        // A further texture with no content is treated as a missing catalog part rather than
        // written into the material.
        if (texture.texture.empty()) noCatalogPart("facial hair overlay", age);
        look.textures.push_back(std::move(texture));
    }
    for (const MadeLookParts::MeshOverlay& overlay : face.meshOverlays)
        look.meshOverlays.push_back(overlay.family);
    add(image, kMaterialResource, name + "_txmt", newFaceMaterial(parts->material, face.group, look));
}

// Numbers start at 1 because addAge passes 0 for the face's own model.
struct OverlayPlace {
    int age = 0;
    int number = 0; // from 1
    bool female = false;
};

// Fits a catalog mesh to the new face and stores it with its own node, shape and model, plus a
// material per subset. The fit comes before anything is added, so an overlay that fails it leaves
// none of its resources behind.
void addMeshOverlay(dbpf::PackageImage& image, CharacterAssets& assets, const AgeFace& face,
                    const MadeLookParts::MeshOverlay& overlay, const OverlayPlace& place,
                    std::span<const std::uint8_t> skeleton, const FullDetailFace& full, std::uint32_t& materialNumber) {
    std::string error;
    const auto catalog = assets.meshOverlayCatalog(overlay.key, error);
    if (!catalog) throw std::runtime_error("character file: " + error);
    const std::vector<float> fitted =
        assets.fitMeshOverlay(assets.meshPositions(catalog->mesh), assets.meshPositions(catalog->referenceMesh),
                              catalog->referenceColours, full.catalogPositions, full.newPositions);
    if (fitted.empty()) throw std::runtime_error("character file: a mesh overlay that can't be fitted to the face");

    const int age = place.age;
    const std::string base = baseName(age, place.number);
    add(image, kNodeResource, base + "_gmnd", newOverlayNode(catalog->node, age, place.number, face.group));
    add(image, kMeshResource, base + "_gmdc", newOverlayMesh(catalog->mesh, age, place.number, face.group, fitted));
    std::vector<OverlaySubset> subsets;
    for (const MeshOverlayCatalog::Subset& subset : catalog->subsets) {
        // The number still holds the last one used, so it moves on before the search. If the face
        // took 41 and 42 is taken, the first subset gets 43 and the next search starts at 44.
        ++materialNumber;
        const std::string name = freeFaceMaterialName(face, materialNumber, age, place.female);
        add(image, kMaterialResource, name + "_txmt", newOverlayMaterial(subset.material, face.group, name, 0));
        subsets.push_back({subset.name, hash::lowered(name)});
    }
    add(image, kShapeResource, base + "0_shpe", newOverlayShape(age, place.number, face.group, subsets));
    // The grips are left empty, as they belong to the face's own model, and the morphs come from
    // the overlay's mesh instead of the face's.
    add(image, kModelResource, base + "_cres",
        newFaceModel(skeleton, age, face.group, {}, meshMorphs(catalog->mesh), place.number));
}

} // namespace

// The key's low half goes before its high half: 0x1122334455667788 is stored as 0x55667788, then
// 0x11223344.
void add(dbpf::PackageImage& image, std::uint32_t type, const std::string& name, std::span<const std::uint8_t> bytes) {
    const std::uint64_t key = hash::scenegraphKey(name);
    add(image, {type, kOwnGroup, static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)}, bytes);
}

// The number moves only past taken names: starting at 7 with 7 and 8 taken, it returns the name
// for 9 and leaves 9. Nothing is reserved, so a second call without advancing the number gives the
// same name again.
std::string freeFaceMaterialName(const AgeFace& face, std::uint32_t& number, int age, bool female) {
    for (std::uint32_t tried = 0; tried < kMaterialNumbers; ++tried, ++number) {
        std::string name = faceMaterialName(number, age, female ? 1 : 0);
        if (!takenElsewhere(face, name)) return name;
    }
    // The next number's key belongs to another file, whose Zora would be drawn with this face.
    throw std::runtime_error("no free face material name");
}

std::optional<std::vector<std::uint8_t>> catalogMesh(CharacterAssets& assets, std::span<const std::uint8_t> node) {
    for (const scenegraph::Link& link : scenegraph::parseContainer(node).links) {
        if (link.type != kMeshResource) continue;
        // A mesh link the assets can't supply is passed over, and the next one is tried.
        if (auto bytes = assets.byKey(link)) return bytes;
    }
    return std::nullopt;
}

void addAge(dbpf::PackageImage& image, CharacterAssets& assets, const AgeFace& face, int age,
            std::uint32_t& materialNumber) {
    const bool female = face.gender == 1;
    const std::string material = freeFaceMaterialName(face, materialNumber, age, female);
    const FullDetailFace full = addFaceMeshes(image, assets, face, age);
    add(image, kShapeResource, ageName(age, false, "0_shpe"), newFaceShape(age, face.group, hash::lowered(material)));

    const std::string skeletonName = skeletonModelName(age);
    // Kept for the whole call, because each overlay's model is built from the same skeleton as the
    // face's.
    const auto skeleton = assets.byName(kModelResource, skeletonName);
    if (!skeleton) noCatalogPart("skeleton model", age);
    const std::vector<GripAdjust> grips = face.faceGrips(age, skeletonName);
    add(image, kModelResource, ageName(age, false, "_cres"),
        newFaceModel(*skeleton, age, face.group, grips, full.morphNames, 0));

    addFaceMaterial(image, assets, face, age, material);
    for (std::size_t i = 0; i < face.meshOverlays.size(); ++i)
        addMeshOverlay(image, assets, face, face.meshOverlays[i], {age, static_cast<int>(i + 1), female}, *skeleton,
                       full, materialNumber);
}

} // namespace wrn::sim::character_detail
