/*
 * Swaps vertex data inside catalog meshes and gives them names in the character's own group,
 * leaving the rest of the decoded mesh as it was. Element sizes never change: floats that don't
 * fill the existing data exactly are refused. newFaceMesh finds its elements through the first
 * face group's link, while newOverlayMesh walks the mesh's whole element list. Since edits are
 * made on a local decoded copy, an exception halfway leaves the caller's bytes alone.
 */
#include "sim/saving/characters/face_meshes.h"

#include "formats/binary_reader.h"
#include "formats/scenegraph/rcol.h"
#include "formats/scenegraph/scenegraph_mesh.h"
#include "sim/saving/characters/face_resources.h"

#include <stdexcept>
#include <variant>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kFacePrimitive = 2;

const char* const kNoFace = "a catalog face mesh without a face to draw";
const char* const kNoVertices = "a catalog face mesh without positions or normals";
const char* const kFaceMisfit = "a face mesh's vertices don't fit the catalog face mesh";
const char* const kNotOverlay = "a catalog mesh overlay that isn't one mesh";
const char* const kOverlayMisfit = "a mesh overlay's fitted vertices don't fit its catalog mesh";

// Null unless the resource is exactly one mesh, so that each caller can throw its own message. The
// pointer is valid only while the resource lives.
rcol::Mesh* onlyMesh(rcol::Resource& resource) {
    return resource.blocks.size() == 1 ? std::get_if<rcol::Mesh>(&resource.blocks.front()) : nullptr;
}

std::vector<std::uint8_t> floatBytes(std::span<const float> values) {
    BinaryWriter writer;
    writer.bytes.reserve(values.size() * 4);
    for (float value : values)
        writer.f32(value);
    // The explicit move matters: a member of a local isn't moved on return by itself, and the
    // bytes would be copied.
    return std::move(writer.bytes);
}

// The link's first element of the kind in the base set; element numbers past the list are skipped.
rcol::Mesh::Element& linkElement(rcol::Mesh& mesh, const rcol::Mesh::Link& link, std::uint32_t kind) {
    for (std::uint16_t number : link.elements) {
        if (number >= mesh.elements.size()) continue;
        rcol::Mesh::Element& element = mesh.elements[number];
        if (element.kind == kind && element.set == 0) return element;
    }
    throw std::runtime_error(kNoVertices);
}

void putVertices(rcol::Mesh& mesh, const rcol::Mesh::Link& link, std::uint32_t kind, std::span<const float> values) {
    rcol::Mesh::Element& element = linkElement(mesh, link, kind);
    // Sizes are compared in bytes: 100 vertices are 300 floats and need an element of 1200 bytes.
    // A different length would no longer agree with the vertex count the rest of the mesh was
    // built for.
    if (element.data.size() != values.size() * 4) throw std::runtime_error(kFaceMisfit);
    element.data = floatBytes(values);
}

} // namespace

std::vector<std::uint8_t> newFaceMesh(std::span<const std::uint8_t> catalogMesh, int age, bool lowDetail,
                                      std::uint32_t group, std::span<const float> positions,
                                      std::span<const float> normals) {
    rcol::Resource resource = rcol::read(catalogMesh);
    rcol::Mesh* mesh = onlyMesh(resource);
    if (!mesh) throw std::runtime_error(kNoFace);
    // Only the first face group counts, even when a later one would fit.
    const rcol::Mesh::Group* face = nullptr;
    for (const rcol::Mesh::Group& candidate : mesh->groups)
        if (candidate.primitive == kFacePrimitive) {
            face = &candidate;
            break;
        }
    // Covers both a mesh without a face group and a group whose link number is past the list.
    if (!face || face->link >= mesh->links.size()) throw std::runtime_error(kNoFace);
    const rcol::Mesh::Link& link = mesh->links[face->link];
    putVertices(*mesh, link, scenegraph::kElementPositions, positions);
    putVertices(*mesh, link, scenegraph::kElementNormals, normals);
    mesh->resource.name = ownGroupName(group, ageName(age, lowDetail, "_gmdc"));
    return rcol::write(resource);
}

std::vector<std::uint8_t> newOverlayMesh(std::span<const std::uint8_t> catalogMesh, int age, int overlay,
                                         std::uint32_t group, std::span<const float> positions) {
    rcol::Resource resource = rcol::read(catalogMesh);
    rcol::Mesh* mesh = onlyMesh(resource);
    if (!mesh) throw std::runtime_error(kNotOverlay);
    // Floats handed out so far. Elements of 30 and 12 floats take positions 0 to 29 and 30 to 41;
    // 40 floats would fail at the second element and 45 after the loop.
    std::size_t used = 0;
    for (rcol::Mesh::Element& element : mesh->elements) {
        if (element.kind != scenegraph::kElementPositions || element.set != 0 || element.data.empty()) continue;
        const std::size_t count = element.data.size() / 4;
        // The subtraction can't wrap below zero, because this same test has kept `used` within the
        // size for each earlier element.
        if (element.data.size() % 4 != 0 || positions.size() - used < count) throw std::runtime_error(kOverlayMisfit);
        element.data = floatBytes(positions.subspan(used, count));
        used += count;
    }
    // Leftover floats mean the positions were fitted for another mesh.
    if (used != positions.size()) throw std::runtime_error(kOverlayMisfit);
    mesh->resource.name = ownGroupName(group, "age" + std::to_string(age) + "_" + std::to_string(overlay) + "_gmdc");
    return rcol::write(resource);
}

std::vector<std::string> meshMorphs(std::span<const std::uint8_t> mesh) {
    std::vector<std::string> names;
    // One named half is enough: an empty first and a second of "smile" give "::smile". Morphs with
    // neither are left out, so a place in this list needn't be the morph's index in the mesh.
    for (const scenegraph::Mesh::Morph& morph : scenegraph::parseMesh(mesh).morphs)
        if (!morph.first.empty() || !morph.second.empty()) names.push_back(morph.first + "::" + morph.second);
    return names;
}

} // namespace wrn::sim
