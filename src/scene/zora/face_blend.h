#pragma once

#include "formats/nhood/faceshape.h"
#include "formats/scenegraph/scenegraph_mesh.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The face data every face edit shares: the game's FaceInfo record (pairs of face regions and the depth range of
// each pair by age and gender) and face regions as weighted texture-coordinate points; and the two edits made on a
// face mesh while a head model is built: a newborn's face mixed region by region from its parents' face shapes, and
// a base face moved onto a face template.
namespace wrn::scene {

inline constexpr std::uint32_t kFaceInfoType = 0x46414345;
inline constexpr std::uint32_t kFaceRegionMaskElement = 0xDB830795;

// One weighted point of a face region: a texture coordinate of the region's mesh.
struct MaskPoint {
    float u = 0.0f;
    float v = 0.0f;
    float weight = 0.0f; // 0.0001 to 1
    bool operator==(const MaskPoint&) const = default;
};

struct FacePair {
    std::string first{};
    std::string second{};
    std::string raised{};  // moved when the pair's depth difference is above its range; may be empty
    std::string lowered{}; // moved when it is below; may be empty
    bool operator==(const FacePair&) const = default;
};

// The range a pair's depth difference keeps to, for one age and gender of the face-shape keys.
struct FaceRange {
    std::uint32_t age = 0;    // age index 0 to 5
    std::uint32_t gender = 0; // gender index 0 or 1
    std::string first{};
    std::string second{};
    float low = 0.0f;
    float high = 0.0f;
    bool operator==(const FaceRange&) const = default;
};

struct FaceInfo {
    std::vector<FacePair> pairs{};
    std::vector<FaceRange> ranges{};
    bool operator==(const FaceInfo&) const = default;
};

// Region name -> the region's points.
using RegionMasks = std::map<std::string, std::vector<MaskPoint>>;
// Region name -> true for the first parent's face; a region not listed is the first parent's too.
using FaceChoices = std::vector<std::pair<std::string, bool>>;

// Throws the byte reader's errors; nothing partial is returned.
FaceInfo readFaceInfo(std::span<const std::uint8_t> bytes);
// Reads the whole record, ranges too, and keeps its pairs.
std::vector<FacePair> readFacePairs(std::span<const std::uint8_t> bytes);
// The points of every element link that has a whole mask; never throws for the mesh's data.
std::vector<MaskPoint> maskPoints(const scenegraph::Mesh& mesh);

// Both parents have a (5, 0, 0) face and there is a choice to make.
bool blendsBabyFace(const std::optional<faceshape::FaceShape>& first, const std::optional<faceshape::FaceShape>& second,
                    const FaceChoices& choices);
// Moves the face's blended regions to the chosen parent's offsets and recomputes its normals; a mesh that doesn't
// fit is left as it was.
void blendBabyFace(scenegraph::Mesh& mesh, const std::optional<faceshape::FaceShape>& first,
                   const std::optional<faceshape::FaceShape>& second, const FaceChoices& choices,
                   const RegionMasks& masks, const std::vector<FacePair>& pairs);
// Moves every base vertex to the template vertex of its texture coordinate.
void applyFaceTemplate(scenegraph::Mesh& mesh, const scenegraph::Mesh& faceTemplate, const RegionMasks& masks);

} // namespace wrn::scene
