/*
 * Lays out shape and mesh blocks in the stream, mostly with one `io` template per record that
 * serves both directions. The stream argument decides whether a call fills the field or appends
 * it, and the order of the calls is the stored order, so moving one changes reading and writing
 * together. The hull mesh has a separate function for each direction, because its corner count is
 * present only when there are points.
 */
#include "formats/scenegraph/rcol_io.h"

namespace wrn::rcol::detail {
namespace {

constexpr ClassRule kShape{"cShape", 8};
constexpr ClassRule kReferentNode{"cReferentNode", 1};
constexpr ClassRule kGeometryDataContainer{"cGeometryDataContainer", 4};

// The least number of stream bytes one element of each list takes.
constexpr std::size_t kMinimumItemBytes = 6;
// Two empty texts at 1 byte each, one byte, an empty list's 4-byte count and a word: 1 + 1 + 1 + 4
// + 4 = 11.
constexpr std::size_t kMinimumPartBytes = 11;
// Five words, a data size and a list count, all of 4 bytes: 7 * 4 = 28.
constexpr std::size_t kMinimumElementBytes = 28;
constexpr std::size_t kMinimumLinkBytes = 24;
constexpr std::size_t kMinimumGroupBytes = 17;
constexpr std::size_t kMinimumJointBytes = 28;
constexpr std::size_t kMinimumMorphBytes = 2;
// A hull without points is just its zero point count.
constexpr std::size_t kMinimumHullBytes = 4;
constexpr std::size_t kPointBytes = 12;
constexpr std::size_t kCornerBytes = 2;

// An unnamed item is a block reference: two bytes and the block's number.
template <class S, Is<Shape::Item> T> void io(S& s, T& item) {
    s.u32(item.level);
    s.u8(item.named);
    // `named` has already been read by now, so the branch works in both directions. The named form
    // with an empty text is the shorter, 4 + 1 + 1 = 6 bytes against 11, and sets the item
    // minimum.
    if (item.named) {
        s.str(item.name);
    } else {
        s.u8(item.byteValue);
        s.u8(item.secondByte);
        s.u32(item.index);
    }
}

template <class S, Is<Shape::Part> T> void io(S& s, T& part) {
    s.str(part.subset);
    s.str(part.material);
    s.u8(part.byteValue);
    strings(s, part.texts);
    s.u32(part.wordValue);
}

template <class S, Is<Shape> T> void io(S& s, T& shape) {
    s.header(shape.header, kShape);
    io(s, shape.resource);
    s.header(shape.referent, kReferentNode);
    io(s, shape.graph);
    words(s, shape.wordList);
    s.list(shape.items, kMinimumItemBytes, [&](auto& item) { io(s, item); });
    s.list(shape.parts, kMinimumPartBytes, [&](auto& part) { io(s, part); });
}

template <class S, Is<Mesh::Element> T> void io(S& s, T& element) {
    s.u32(element.number);
    s.u32(element.kind);
    s.u32(element.set);
    s.u32(element.format);
    s.u32(element.extra);
    s.sized(element.data);
    shorts(s, element.extraList);
}

template <class S, Is<Mesh::Link> T> void io(S& s, T& link) {
    shorts(s, link.elements);
    s.u32(link.firstValue);
    s.u32(link.secondValue);
    // The number of lists is fixed at three and not stored; each list still has its own count,
    // even when empty.
    for (auto& indices : link.indexLists)
        shorts(s, indices);
}

template <class S, Is<Mesh::Group> T> void io(S& s, T& group) {
    s.u32(group.primitive);
    s.u32(group.link);
    s.str(group.name);
    shorts(s, group.indices);
    s.u32(group.value);
    shorts(s, group.joints);
}

template <class S, Is<Mesh::Morph> T> void io(S& s, T& morph) {
    s.str(morph.first);
    s.str(morph.second);
}

// Points and corners are bounded by the bytes they take, so they stay out of the list memory total.
void io(In& in, HullMesh& hull) {
    BinaryReader& reader = in.reader();
    std::uint32_t pointCount = reader.u32();
    // The hull ends here, with no corner count to read; reading one would eat into the next field.
    if (pointCount == 0) return;
    std::uint32_t cornerCount = reader.u32();
    // Checked as whole points of 12 bytes, then turned into words: 2 points take 24 bytes and give
    // 6 words.
    hull.points.resize(reader.checkedCount(pointCount, kPointBytes) * 3);
    hull.corners.resize(reader.checkedCount(cornerCount, kCornerBytes));
    for (Word& word : hull.points)
        word = reader.u32();
    for (std::uint16_t& corner : hull.corners)
        corner = reader.u16();
}

void io(Out& out, const HullMesh& hull) {
    // The division rounds down, so 7 words would pass for 2 points; the remainder test below
    // catches that.
    std::size_t pointCount = hull.points.size() / 3;
    if (hull.points.size() % 3 != 0 || pointCount > kMaxStoredCount || hull.corners.size() > kMaxStoredCount)
        fail("a bounding mesh that can't be stored");
    // The reader stops at a zero point count, so such corners could not be stored.
    if (pointCount == 0 && !hull.corners.empty()) fail("a bounding mesh with corners but no points can't be stored");
    out.count(pointCount);
    if (pointCount == 0) return;
    out.count(hull.corners.size());
    for (Word word : hull.points)
        out.u32(word);
    for (std::uint16_t corner : hull.corners)
        out.u16(corner);
}

template <class S, Is<Mesh> T> void io(S& s, T& mesh) {
    s.header(mesh.header, kGeometryDataContainer);
    io(s, mesh.resource);
    s.list(mesh.elements, kMinimumElementBytes, [&](auto& element) { io(s, element); });
    s.list(mesh.links, kMinimumLinkBytes, [&](auto& link) { io(s, link); });
    s.list(mesh.groups, kMinimumGroupBytes, [&](auto& group) { io(s, group); });
    s.list(mesh.joints, kMinimumJointBytes, [&](auto& joint) { s.words(joint.words); });
    s.list(mesh.morphs, kMinimumMorphBytes, [&](auto& morph) { io(s, morph); });
    // The bounds are a single hull with no list count before it, so they take at least 4 bytes in
    // every mesh.
    io(s, mesh.bounds);
    s.list(mesh.hulls, kMinimumHullBytes, [&](auto& hull) { io(s, hull); });
}

} // namespace

// The templates above are local to this source, so other code reaches them through these
// overloads.
void ioBlock(In& in, Shape& block) { io(in, block); }
void ioBlock(Out& out, const Shape& block) { io(out, block); }
void ioBlock(In& in, Mesh& block) { io(in, block); }
void ioBlock(Out& out, const Mesh& block) { io(out, block); }

} // namespace wrn::rcol::detail
