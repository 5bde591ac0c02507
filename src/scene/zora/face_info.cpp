/*
 * Reads a FaceInfo record from bytes and turns a mesh's region mask into weighted
 * texture-coordinate points. The record is read in one forward pass, pairs before ranges, so the
 * order of the reads is the layout of the data. The mask side visits each element link and skips
 * those without a mask or with one too short.
 */
#include "formats/binary_reader.h"
#include "scene/zora/face_blend.h"

#include <exception>

namespace wrn::scene {

namespace {

// Each text is at least its 4-byte length, so a pair holds 16 bytes and a range 24 at the least.
constexpr std::size_t kLeastPairBytes = 16;
constexpr std::size_t kLeastRangeBytes = 24;
constexpr float kLeastMaskWeight = 0.0001f;

std::string lengthText(BinaryReader& reader) { return reader.text(reader.u32()); }

// The count is checked against the least size of one entry before the callers reserve memory for
// it.
std::size_t countOf(BinaryReader& reader, std::size_t leastBytes) {
    return reader.checkedCount(reader.u32(), leastBytes);
}

// One statement per field fixes the reading order; as arguments of a function call the reads could
// run in any order.
FacePair readPair(BinaryReader& reader) {
    FacePair pair;
    pair.first = lengthText(reader);
    pair.second = lengthText(reader);
    pair.raised = lengthText(reader);
    pair.lowered = lengthText(reader);
    return pair;
}

FaceRange readRange(BinaryReader& reader) {
    FaceRange range;
    range.age = reader.u32();
    range.gender = reader.u32();
    range.first = lengthText(reader);
    range.second = lengthText(reader);
    range.low = reader.f32();
    range.high = reader.f32();
    return range;
}

// A packed texture-coordinate element gives no floats rather than an error: mask points never fail.
std::vector<float> coordinatesOf(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link) {
    try {
        return scenegraph::vertexFloats(mesh, link, scenegraph::kElementTextureCoordinates, 0);
    } catch (const std::exception&) {
        return {};
    }
}

void addLinkPoints(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link, std::vector<MaskPoint>& points) {
    const scenegraph::Element* mask = mesh.find(link, kFaceRegionMaskElement);
    if (!mask) return;
    const std::vector<float> coordinates = coordinatesOf(mesh, link);
    const std::size_t vertices = coordinates.size() / 2;
    // The mask holds four bytes per vertex, so 100 vertices need 400 bytes. A shorter mask drops
    // the whole link rather than part of it.
    if (vertices == 0 || mask->data.size() < 4 * vertices) return;
    // The mask is read by vertex number, not through the link's index lists.
    for (std::size_t i = 0; i < vertices; ++i) {
        // The fourth byte is the weight: 51 gives 0.2 and 255 gives 1. Byte 1 gives about 0.0039,
        // so only byte 0 falls under the least weight.
        const float weight = static_cast<float>(mask->data[4 * i + 3]) / 255.0f;
        if (weight >= kLeastMaskWeight) points.push_back({coordinates[2 * i], coordinates[2 * i + 1], weight});
    }
}

} // namespace

FaceInfo readFaceInfo(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    // The first word isn't kept, but it must be consumed for the pair count to be read from the
    // right place.
    reader.u32();
    FaceInfo info;
    const std::size_t pairs = countOf(reader, kLeastPairBytes);
    info.pairs.reserve(pairs);
    for (std::size_t i = 0; i < pairs; ++i)
        info.pairs.push_back(readPair(reader));
    const std::size_t ranges = countOf(reader, kLeastRangeBytes);
    info.ranges.reserve(ranges);
    for (std::size_t i = 0; i < ranges; ++i)
        info.ranges.push_back(readRange(reader));
    return info;
}

std::vector<FacePair> readFacePairs(std::span<const std::uint8_t> bytes) { return readFaceInfo(bytes).pairs; }

std::vector<MaskPoint> maskPoints(const scenegraph::Mesh& mesh) {
    std::vector<MaskPoint> points;
    for (const scenegraph::ElementLink& link : mesh.elementLinks)
        addLinkPoints(mesh, link, points);
    return points;
}

} // namespace wrn::scene
