#pragma once

#include "formats/nhood/faceshape.h"
#include "formats/package/dbpf_package.h"
#include "formats/scenegraph/scenegraph_container.h"
#include "sim/saving/characters/face_materials.h"
#include "sim/saving/characters/face_model.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// What the character-file builders ask of the install's catalogs and of the Zora' faces, in the simulation's own
// values; the scene answers it over its assets, tests with a fake.
namespace wrn::sim {

// Which face regions come from the first parent (true) and which from the second.
using FaceRegions = std::vector<std::pair<std::string, bool>>;

// A face mesh's own vertices, three floats a vertex.
struct FaceVertices {
    std::vector<float> positions;
    std::vector<float> normals;
};

// The catalog base face material and the texture layers a face puts over it.
struct FaceMaterialParts {
    std::vector<std::uint8_t> material;
    FaceTexture firstTexture;
    FaceTexture secondTexture;
    std::vector<FaceTexture> furtherTextures; // one per further texture overlay, in order
};

// The catalog resources of one mesh overlay (glasses, a beard).
struct MeshOverlayCatalog {
    struct Subset {
        std::string name;
        std::vector<std::uint8_t> material;
    };

    std::vector<std::uint8_t> node;
    std::vector<std::uint8_t> mesh;
    std::vector<std::uint8_t> referenceMesh;    // the face the overlay was made on
    std::vector<std::uint8_t> referenceColours; // four bytes a reference vertex, alpha last
    std::vector<Subset> subsets;
};

// What a newborn's baby outfit and brows are chosen by.
struct Newborn {
    std::uint32_t gender = 0; // 1 female, 2 male
    std::string skinTone;
    std::string hairColor;
    std::string eyeColor;
    std::uint32_t seed = 0;
};

struct BabyOutfit {
    dbpf::ResourceKey key;
    std::map<std::uint32_t, dbpf::ResourceKey> parts; // by part kind
};

// A face overlay part of the outfit catalog: a texture overlay (0x2C1FD8A1) or a mesh overlay (0x0C1FE246).
struct FaceOverlayPart {
    std::uint32_t type = 0;
    std::uint32_t subtype = 0;
    std::uint32_t categories = 0;
};

class CharacterAssets {
public:
    virtual ~CharacterAssets() = default;

    virtual std::optional<std::vector<std::uint8_t>> byKey(const scenegraph::Link& link) = 0;
    // The resource of the type whose key is the scene-graph key of the name.
    virtual std::optional<std::vector<std::uint8_t>> byName(std::uint32_t type, const std::string& name) = 0;
    virtual std::optional<std::vector<std::uint8_t>> baseFaceNode(std::uint32_t ageFlag, std::uint32_t gender,
                                                                  bool lowDetail, const std::string& skinTone) = 0;
    virtual std::vector<float> meshPositions(std::span<const std::uint8_t> mesh) = 0;
    // The resource in the skin catalog packages.
    virtual std::optional<std::vector<std::uint8_t>> skinResource(const scenegraph::Link& link) = 0;
    // The face shape a character file stores; nothing when it has none or can't be read.
    virtual std::optional<faceshape::FaceShape> faceShapeOf(const std::filesystem::path& characterFile) = 0;

    virtual std::optional<BabyOutfit> newbornOutfit(const Newborn& newborn) = 0;
    virtual std::string newbornBrowFamily(const Newborn& newborn) = 0;
    // Whether the outfit catalog is loaded; made Zora are asked of it.
    virtual bool hasOutfitCatalog() = 0;
    // The first face overlay part whose key is the link.
    virtual std::optional<FaceOverlayPart> faceOverlayPart(const scenegraph::Link& link) = 0;

    // A newborn's face, blended from its parents' by the region choices.
    virtual std::optional<faceshape::FaceShape> newbornFaceShape(const faceshape::FaceShape& first,
                                                                 const faceshape::FaceShape& second,
                                                                 const FaceRegions& regions,
                                                                 const std::string& skinTone) = 0;
    virtual std::optional<FaceVertices> newbornFaceVertices(const faceshape::FaceShape& first,
                                                            const faceshape::FaceShape& second,
                                                            const FaceRegions& regions, const std::string& skinTone,
                                                            std::uint8_t age, std::uint8_t female, bool lowDetail) = 0;
    virtual std::vector<GripAdjust> newbornFaceGrips(const faceshape::FaceShape& first,
                                                     const faceshape::FaceShape& second, const FaceRegions& regions,
                                                     const std::string& skinTone, int age, std::uint32_t gender,
                                                     const std::string& skeletonModelName) = 0;

    // A made Zora's face from its face text, over the outfit catalog's face parts the implementation holds.
    virtual std::optional<faceshape::FaceShape> madeFaceShape(const std::string& face, const std::string& skinTone) = 0;
    virtual std::optional<FaceVertices> madeFaceVertices(const std::string& face, const std::string& skinTone,
                                                         std::uint8_t age, std::uint8_t female, bool lowDetail) = 0;
    virtual std::vector<GripAdjust> madeFaceGrips(const std::string& face, const std::string& skinTone, int age,
                                                  std::uint32_t gender, const std::string& skeletonModelName) = 0;

    virtual std::optional<FaceMaterialParts>
    newbornFaceMaterialParts(std::uint32_t ageFlag, std::uint32_t gender, const std::string& skinTone,
                             const std::string& eyeColour, const std::string& hairTone, const std::string& browFamily,
                             const std::vector<std::string>& overlayFamilies) = 0;

    // Nothing, with the reason in `error`, when the catalog lacks the overlay.
    virtual std::optional<MeshOverlayCatalog> meshOverlayCatalog(const scenegraph::Link& overlay,
                                                                 std::string& error) = 0;
    // The overlay's positions moved from the catalog face onto the new one; empty when it can't be fitted.
    virtual std::vector<float> fitMeshOverlay(std::span<const float> overlayPositions,
                                              std::span<const float> referencePositions,
                                              std::span<const std::uint8_t> referenceColours,
                                              std::span<const float> facePositions,
                                              std::span<const float> newFacePositions) = 0;
};

} // namespace wrn::sim
