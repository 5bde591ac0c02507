#pragma once

#include "formats/code/propset.h"
#include "formats/nhood/faceshape.h"
#include "formats/scenegraph/rcol.h"
#include "formats/scenegraph/scenegraph_container.h"
#include "formats/scenegraph/scenegraph_mesh.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/zora/face_blend.h"
#include "scene/zora/newborn_face_shape.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Shared by the face shapes, grips and vertices of new faces, not by other callers: the base faces of the skin
// packages, their working form and the face regions and templates laid over them.
namespace wrn::scene {

struct Assets;
struct CatalogPart;

inline constexpr std::uint32_t kSkinPartType = 0xEBCF3E27;
inline constexpr std::uint32_t kReferenceListType = 0xAC506764;
inline constexpr std::uint32_t kShapeType = 0xFC6EB1F7;
inline constexpr std::uint32_t kGeometryNodeType = 0x7BA3838C;
inline constexpr std::uint32_t kGeometryMeshType = 0xAC4F8687;

// A skin part that is a base face.
struct FacePart {
    scenegraph::Link key{};
    propset::Map properties{};
};

// A base face as its edits read it: at least one vertex, two coordinates for each position triple, every value
// finite and every triangle-list entry below the vertex count.
class FaceMesh {
public:
    FaceMesh(std::vector<float> positions, std::vector<float> coordinates, std::vector<std::uint16_t> triangles);

    // One weight per vertex: the last point within 0.0001 in u and v of the vertex; 0 for none.
    std::vector<float> weights(const std::vector<MaskPoint>& points) const;
    // The base positions moved by a parent's points, one per triangle-list entry; the last entry of a vertex wins.
    std::vector<float> parentFace(const std::vector<faceshape::Point>& points) const;
    // One point per triangle-list entry: the entry's vertex's move from its base position, and its coordinate.
    std::vector<faceshape::Point> pointsOf(const std::vector<float>& moved) const;

    std::vector<float> positions;   // three a vertex
    std::vector<float> coordinates; // two a vertex
    std::vector<std::uint16_t> triangles;

private:
    std::vector<std::pair<float, std::uint32_t>> uIndex{}; // by u, then vertex
};

// A property's text as a number with "0x" and leading-"0" bases; an absent or unreadable property counts as 0.
std::uint32_t propertyNumber(const propset::Map& properties, const std::string& name);
// A property's text; empty when absent.
std::string textOf(const propset::Map& properties, const std::string& name);
// The resource the part's reference list links at the number the property holds; none past the list's end. The
// list's reader errors pass to the caller.
std::optional<std::vector<std::uint8_t>> partMaterial(Assets& assets, const scenegraph::Link& part,
                                                      const propset::Map& properties, const std::string& name);
// The index name with "LOD15" put before the first `marker`; none without one.
std::optional<std::string> lod15Name(const std::string& name, const std::string& marker);

// Skin parts of category bit 0x80, outfit bit 2 and a person's species, in the skins index's order.
std::vector<FacePart> faceParts(Assets& assets);
enum class ToneCase { Exact, Ignored };
// The first face part of the age and gender bits whose "skintone" is the skin tone, else the first of them.
const FacePart* facePartOf(const std::vector<FacePart>& parts, std::uint32_t ageBits, std::uint32_t genderBits,
                           const std::string& skinTone, ToneCase toneCase);
// The geometry node of the face part of the age and gender, preferring the skin tone exactly.
std::optional<std::vector<std::uint8_t>> baseNode(Assets& assets, const std::vector<FacePart>& parts,
                                                  std::uint32_t ageFlag, std::uint32_t genderBits, bool level15,
                                                  const std::string& skinTone);
// The geometry node a shape's item names or links; none for a link number past the shape's links.
std::optional<std::vector<std::uint8_t>> shapeItemNode(Assets& assets, const scenegraph::Shape& shape,
                                                       std::size_t item);
// The first mesh the node links that can be read; the readers' errors pass to the caller.
std::optional<scenegraph::Mesh> meshOfNode(Assets& assets, const std::optional<std::vector<std::uint8_t>>& node);
std::optional<FaceMesh> faceMesh(const scenegraph::Mesh& mesh);
// The normals of the face's triangle list's element link; empty when it has none.
std::vector<float> baseNormals(const scenegraph::Mesh& mesh);
// The normals of a changed face: every vertex of a keep weight not above 0 that some triangle uses takes the mean
// of its triangles' normals, worked in double precision; the others keep their old normals. A triangle reaching
// past the positions, normals or weights is passed over.
std::vector<float> faceNormals(const std::vector<float>& positions, const std::vector<std::uint16_t>& triangles,
                               const std::vector<float>& oldNormals, const std::vector<float>& keepWeights);
// The face regions of the age as points of their triangle-list entries, for one level of detail.
RegionMasks cornerMasks(Assets& assets, std::uint32_t ageFlag, bool level15);
// The face template the family names among the catalog parts; bad data throws.
std::optional<scenegraph::Mesh> templateMesh(Assets& assets, const std::vector<CatalogPart>& parts,
                                             const std::string& family, std::uint32_t ageFlag, std::uint32_t genderBits,
                                             bool level15);
// The face's positions moved onto the template's vertices of the same coordinate; "hairneck" stays.
std::vector<float> templateFace(const FaceMesh& face, const scenegraph::Mesh& faceTemplate, const RegionMasks& masks);

// What a newborn's blend of one face-shape key reads.
struct MeshInputs {
    std::array<std::uint8_t, 3> key{}; // age index, gender index, level
    const FaceInfo& info;
    const RegionMasks& masks;
    const FaceChoices& choices;
};

std::uint32_t genderBitsOf(std::uint8_t genderIndex);
// The first FaceInfo of the skins that can be read; those that can't are warned of once.
std::optional<FaceInfo> faceInfoOf(Assets& assets);
// The base face of the key (age index, gender index, level) for the skin tone.
std::optional<FaceMesh> baseFaceMesh(Assets& assets, const std::vector<FacePart>& parts,
                                     const std::array<std::uint8_t, 3>& key, const std::string& skinTone);
// Both parents' entries are there and hold one point per triangle-list entry.
bool facesFit(const FaceMesh& face, const faceshape::FaceShape::Mesh* first, const faceshape::FaceShape::Mesh* second);

// The blended positions of a newborn's face from its parents' entries of the key.
std::vector<float> blendFace(const FaceMesh& face, const faceshape::FaceShape::Mesh& first,
                             const faceshape::FaceShape::Mesh& second, const MeshInputs& inputs);

// The face model whose grips stand in for the skeleton's: "puFace_cres", "cuFace_cres", then "t", "a" or "e"
// with "f" for gender bits 1, else "m", and "Face_cres".
std::string gripFaceModel(std::uint32_t age, std::uint32_t genderBits);
// The first transform block of the name, in any letter case.
std::optional<std::size_t> findNode(const rcol::Resource& resource, const std::string& name);
// The grips of the face moved to `positions`: each grip's model transform plus the mean move of its region's fully
// weighted entries, turned back by the grip's ancestors; age index 5 keeps the model's places.
std::vector<FaceGrip> gripsOf(Assets& assets, const FaceMesh& face, const RegionMasks& masks,
                              const std::vector<float>& positions, std::uint32_t age, std::uint32_t genderBits,
                              const std::string& skeleton);

} // namespace wrn::scene
