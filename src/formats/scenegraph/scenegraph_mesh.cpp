/*
 * Reads a mesh resource: per-vertex data arrays, the links that combine them into vertex sets, the
 * groups that draw those sets, then optional bind poses, morph names and hulls. `parseMesh` reads
 * strictly in stored order, and the version sets the width of short list entries and which fields
 * exist. `vertexFloats` works on the finished mesh, choosing an element through a link and
 * expanding it through that link's index list.
 */
#include "formats/scenegraph/scenegraph_mesh.h"

#include <fmt/format.h>

#include <exception>

namespace wrn::scenegraph {
namespace {

constexpr std::uint32_t kNewestVersion = 4;
constexpr std::uint32_t kLastWideIndexVersion = 2;
constexpr std::uint32_t kFirstJointListVersion = 2;
constexpr std::uint32_t kHullVersion = 4;

enum class IndexWidth { Narrow, Wide };

// Old versions store every short list entry as a u32; only its low 16 bits mean anything.
std::vector<std::uint16_t> shortList(BinaryReader& reader, IndexWidth width) {
    // The smallest entry size given to `count` has to match the width that is read below.
    std::vector<std::uint16_t> values(count(reader, width == IndexWidth::Wide ? 4 : 2));
    for (std::uint16_t& value : values)
        value = width == IndexWidth::Wide ? static_cast<std::uint16_t>(reader.u32()) : reader.u16();
    return values;
}

Element element(BinaryReader& reader, IndexWidth width) {
    Element result;
    result.number = reader.u32();
    result.kind = reader.u32();
    result.set = reader.u32();
    result.format = reader.u32();
    result.extra = reader.u32();
    std::uint32_t size = reader.u32();
    auto data = reader.bytes(reader.checkedCount(size, 1));
    result.data.assign(data.begin(), data.end());
    // Read only to move past it, so the next element starts at the right place; its contents are
    // dropped.
    shortList(reader, width);
    return result;
}

ElementLink elementLink(BinaryReader& reader, IndexWidth width) {
    ElementLink link;
    link.elements = shortList(reader, width);
    link.value = reader.u32();
    reader.u32();
    for (auto& indices : link.indexLists)
        indices = shortList(reader, width);
    return link;
}

Group group(BinaryReader& reader, IndexWidth width, std::uint32_t version) {
    Group result;
    result.primitive = reader.u32();
    result.link = reader.u32();
    result.name = reader.varString();
    result.indices = shortList(reader, width);
    result.value = reader.u32();
    // Version 1 stores no joint list at all, not even a zero count.
    if (version >= kFirstJointListVersion) result.joints = shortList(reader, width);
    return result;
}

Mesh::Hull hull(BinaryReader& reader) {
    Mesh::Hull result;
    std::uint32_t points = count(reader, 12);
    // An empty hull is just its zero point count. No corner count follows, so reading on would
    // take bytes from the next hull.
    if (points == 0) return result;
    // Both counts come before both arrays. With 8 points and 36 corners, the two counts are
    // followed by 24 floats and then 36 short values.
    result.corners.resize(count(reader, 2));
    result.points.resize(std::size_t(points) * 3);
    for (float& value : result.points)
        value = reader.f32();
    for (std::uint16_t& corner : result.corners)
        corner = reader.u16();
    return result;
}

template <class T, class Read> std::vector<T> list(BinaryReader& reader, std::size_t minimumBytes, Read&& read) {
    std::vector<T> items;
    std::uint32_t size = count(reader, minimumBytes);
    items.reserve(size);
    for (; size > 0; --size)
        items.push_back(read());
    return items;
}

// Hulls are a bonus: a tail that doesn't read costs only the bounding meshes.
void readHulls(BinaryReader& reader, Mesh& mesh) {
    try {
        mesh.bounds = hull(reader);
        mesh.hulls = list<Mesh::Hull>(reader, 4, [&] { return hull(reader); });
        // Set last, so it is true only when the bounds and the whole hull list were read.
        mesh.hasHulls = true;
    } catch (const std::exception&) {
        mesh.bounds = {};
        mesh.hulls.clear();
    }
}

// Null means the kind has no index list in any link. Otherwise the pointer refers into `link` and
// lives no longer than it does.
const std::vector<std::uint16_t>* indexListFor(const ElementLink& link, std::uint32_t kind) {
    switch (kind) {
    case kElementPositions:
        return &link.indexLists[0];
    case kElementNormals:
        return &link.indexLists[1];
    case kElementTextureCoordinates:
        return &link.indexLists[2];
    default:
        return nullptr;
    }
}

} // namespace

Mesh parseMesh(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Container container = readContainer(reader);
    Mesh mesh;
    mesh.links = std::move(container.links);
    mesh.blockTypes = std::move(container.blockTypes);
    mesh.version = blockHeader(reader, "cGeometryDataContainer").version;
    if (mesh.version == 0 || mesh.version > kNewestVersion)
        fail(fmt::format("mesh version {} not supported", mesh.version));
    // Versions 1 and 2 store wide entries, 3 and 4 narrow ones.
    IndexWidth width = mesh.version <= kLastWideIndexVersion ? IndexWidth::Wide : IndexWidth::Narrow;
    blockHeader(reader, "cSGResource");
    mesh.name = reader.varString();
    // 28 is an element with nothing in it: six words, the last being the data size, and the count
    // of an empty short list.
    mesh.elements = list<Element>(reader, 28, [&] { return element(reader, width); });
    // Two words and the counts of four empty short lists make 24.
    mesh.elementLinks = list<ElementLink>(reader, 24, [&] { return elementLink(reader, width); });
    // 17 is the smallest version 1 group: three words, an empty name of one byte and an empty
    // index list. Later versions add a joint list, so the bound still holds for them.
    mesh.groups = list<Group>(reader, 17, [&] { return group(reader, width, mesh.version); });
    // A mesh may end after its groups. With no room left for a count, the remaining lists stay
    // empty and that is no error.
    if (reader.left() >= 4) {
        mesh.inverseBinds = list<Mesh::InverseBind>(reader, 28, [&] {
            Mesh::InverseBind bind;
            for (float& value : bind.rotation)
                value = reader.f32();
            for (float& value : bind.translation)
                value = reader.f32();
            return bind;
        });
    }
    if (reader.left() > 3) {
        mesh.morphs = list<Mesh::Morph>(reader, 2, [&] {
            Mesh::Morph morph;
            morph.first = reader.varString();
            morph.second = reader.varString();
            return morph;
        });
    }
    if (mesh.version == kHullVersion && reader.left() >= 4) readHulls(reader, mesh);
    return mesh;
}

const Element* Mesh::find(const ElementLink& link, std::uint32_t kind) const {
    for (std::uint16_t number : link.elements)
        if (number < elements.size() && elements[number].kind == kind) return &elements[number];
    return nullptr;
}

std::vector<float> floats(const Element& element) {
    if (element.format > 2) fail("element is not made of floats");
    // Bytes left over after the last whole float are ignored: 14 bytes give three floats.
    std::vector<float> values(element.data.size() / 4);
    BinaryReader reader{element.data};
    for (float& value : values)
        value = reader.f32();
    return values;
}

std::vector<float> vertexFloats(const Mesh& mesh, const ElementLink& link, std::uint32_t kind, std::size_t n) {
    const Element* chosen = nullptr;
    for (std::uint16_t number : link.elements) {
        if (number >= mesh.elements.size() || mesh.elements[number].kind != kind) continue;
        // Counts down over matching elements only. With `n` at 1, the first match lowers it to 0
        // and the second is chosen.
        if (n-- == 0) {
            chosen = &mesh.elements[number];
            break;
        }
    }
    if (!chosen) return {};
    std::vector<float> values = floats(*chosen);
    const std::vector<std::uint16_t>* indices = indexListFor(link, kind);
    // Without an index list the values already stand in vertex order.
    if (!indices || indices->empty()) return values;
    // Format 0, 1 or 2 means one, two or three floats an entry; `floats` has already refused
    // anything higher.
    std::size_t width = chosen->format + 1;
    std::vector<float> expanded;
    expanded.reserve(indices->size() * width);
    for (std::uint16_t index : *indices) {
        std::size_t first = index * width;
        // With width 3, index 5 starts at float 15 and needs 18 floats. One index past the end
        // gives up the whole result, so a caller gets every vertex or none.
        if (first + width > values.size()) return {};
        expanded.insert(expanded.end(), values.begin() + first, values.begin() + first + width);
    }
    return expanded;
}

} // namespace wrn::scenegraph
