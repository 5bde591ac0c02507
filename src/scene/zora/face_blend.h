#pragma once

#include "formats/scenegraph/scenegraph_mesh.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

// The face data every face edit shares: the game's FaceInfo record (pairs of face regions and the depth range of
// each pair by age and gender) and face regions as weighted texture-coordinate points.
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
// Throws the byte reader's errors; nothing partial is returned.
FaceInfo readFaceInfo(std::span<const std::uint8_t> bytes);
// Reads the whole record, ranges too, and keeps its pairs.
std::vector<FacePair> readFacePairs(std::span<const std::uint8_t> bytes);
// The points of every element link that has a whole mask; never throws for the mesh's data.
std::vector<MaskPoint> maskPoints(const scenegraph::Mesh& mesh);

} // namespace wrn::scene
