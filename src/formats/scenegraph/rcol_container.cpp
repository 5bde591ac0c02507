/*
 * Turns the bytes of a scene-graph resource into a `Resource` and back: links first, then the list
 * of block type ids, then the blocks in that same order. Reading picks a block's record by its
 * type id, writing by the variant alternative, and both hand the fields on to the block codecs.
 * One `In` or `Out` lasts for the whole resource, so its counters add up over the blocks instead
 * of starting afresh. Checks that fail here throw through `fail`, so no half-read resource is
 * returned.
 */
#include "formats/scenegraph/rcol.h"
#include "formats/scenegraph/rcol_io.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace wrn::rcol {
namespace detail {

void fail(const std::string& reason) { throw std::runtime_error("scenegraph record: " + reason); }

namespace {

// Seven bits of the length go in each byte, and length 0 still takes one: 127 gives 1, 128 gives
// 2, 16384 gives 3.
std::size_t shortestLengthForm(std::size_t length) {
    std::size_t bytes = 1;
    for (; length >= 0x80; length >>= 7)
        ++bytes;
    return bytes;
}

} // namespace

// The game writes every length in its shortest form; a longer one would not come back from `write`.
void In::str(std::string& value) {
    std::size_t start = reader_.pos;
    value = reader_.varString();
    // A five-byte text must move the reader six bytes; if its length had been padded to two bytes
    // the reader would have moved seven, and the text is refused.
    if (reader_.pos - start != value.size() + shortestLengthForm(value.size()))
        fail("a text length stored in a longer form than the game writes");
}

void In::header(Header& header, ClassRule rule) {
    str(header.name);
    header.typeId = reader_.u32();
    header.version = reader_.u32();
    if (header.name != rule.name) fail(fmt::format("expected {}, found {}", rule.name, header.name));
    // A rule that leaves `highest` at 0 becomes a range of one: {"cSGResource", 2} accepts version
    // 2 alone.
    std::uint32_t highest = std::max(rule.lowest, rule.highest);
    if (header.version < rule.lowest || header.version > highest)
        fail(fmt::format("{} version {} not read", header.name, header.version));
}

void In::sized(std::vector<std::uint8_t>& bytes) {
    std::uint32_t size = reader_.u32();
    auto view = reader_.bytes(reader_.checkedCount(size, 1));
    bytes.assign(view.begin(), view.end());
}

void In::fixed(std::vector<std::uint8_t>& bytes, std::size_t size) {
    auto view = reader_.bytes(size);
    bytes.assign(view.begin(), view.end());
}

void In::floatWords(std::vector<Word>& words, std::size_t count) {
    words.resize(count);
    for (Word& word : words)
        word = reader_.u32();
}

// Depth starts at 0, so values pass at depths 0 to 15. The value count is never lowered: number
// 65536 passes and the next one throws.
void In::enterValue() {
    if (depth_ >= kMaxDataDepth) fail("data list too deep");
    if (++values_ > kMaxDataValues) fail("too many data values");
}

// `fill` calls this before it resizes, so an oversized list fails before its memory is taken.
// Stream size alone is a weak bound, as an empty string stored in one byte still costs a whole
// `std::string`.
void In::addListMemory(std::uint64_t bytes) {
    listMemory_ += bytes;
    if (listMemory_ > kMaxListMemory) fail("lists that would take more memory than a record can hold");
}

// The unnamed rule keeps the signature equal to `In::header`, so one `io` template can call
// either.
void Out::header(const Header& header, ClassRule) {
    str(header.name);
    u32(header.typeId);
    u32(header.version);
}

void Out::count(std::size_t count) {
    // Without this check the cast below would drop the high bits of a larger size.
    if (count > kMaxStoredCount) fail("too many items to write");
    u32(static_cast<std::uint32_t>(count));
}

void Out::sized(const std::vector<std::uint8_t>& bytes) {
    count(bytes.size());
    writer_.bytes.insert(writer_.bytes.end(), bytes.begin(), bytes.end());
}

void Out::fixed(const std::vector<std::uint8_t>& bytes, std::size_t size) {
    // No size is stored for these bytes, so a wrong one would shift every field after them when
    // read back.
    if (bytes.size() != size) fail(fmt::format("a fixed-size part has {} bytes, not {}", bytes.size(), size));
    writer_.bytes.insert(writer_.bytes.end(), bytes.begin(), bytes.end());
}

void Out::floatWords(const std::vector<Word>& words, std::size_t count) {
    if (words.size() != count) fail("a data value has the wrong number of floats");
    for (Word word : words)
        u32(word);
}

// Holds the same limits as `In::enterValue`, so nesting or a value count that the reader would
// refuse is not written.
void Out::enterValue() {
    if (depth_ >= kMaxDataDepth) fail("data list too deep");
    if (++values_ > kMaxDataValues) fail("too many data values");
}

} // namespace detail

namespace {

using detail::In;
using detail::Out;

constexpr std::uint32_t kVersionedMarker = 0xFFFF0001;
constexpr std::uint32_t kMaxUnversionedLinks = 0xFFFF0000; // a larger count could be taken for the marker

template <class Alternative> void readAs(In& in, Block& block) { detail::ioBlock(in, block.emplace<Alternative>()); }

void readBlock(In& in, std::uint32_t typeId, Block& block) {
    switch (typeId) {
    case 0xE519C933:
        return readAs<ResourceNode>(in, block);
    case 0x65246462:
        return readAs<TransformBlock>(in, block);
    case 0x6A836D56:
        return readAs<DataList>(in, block);
    case 0xE9075BC5:
        return readAs<BoneData>(in, block);
    case 0x65245517:
        return readAs<ShapeRef>(in, block);
    case 0x253D2018:
        return readAs<LightRef>(in, block);
    case 0xDCA76DBB:
        // Both viewer ids fill the same alternative, so the kind has to be passed along
        // explicitly.
        return detail::readViewerRef(in, block.emplace<ViewerRef>(), detail::ViewerKind::Plain);
    case 0x0C152B8E:
        return detail::readViewerRef(in, block.emplace<ViewerRef>(), detail::ViewerKind::Recursive);
    case 0x7BA3838C:
        return readAs<GeometryNode>(in, block);
    case 0xFC6EB1F7:
        return readAs<Shape>(in, block);
    case 0xAC4F8687:
        return readAs<Mesh>(in, block);
    case 0x49596978:
        return readAs<Material>(in, block);
    default:
        // Blocks carry no stored length, so an unknown one can't be skipped to reach the next.
        detail::fail(fmt::format("block type {} not read", typeId));
    }
}

void readLinks(In& in, Resource& resource, std::uint32_t count) {
    BinaryReader& reader = in.reader();
    // A link takes three words, or four with the instance-high; the stored order differs from the
    // order of the struct's members.
    resource.links.resize(reader.checkedCount(count, resource.versioned ? 16 : 12));
    for (Link& link : resource.links) {
        link.group = reader.u32();
        link.instance = reader.u32();
        if (resource.versioned) link.instanceHigh = reader.u32();
        link.type = reader.u32();
    }
}

void writeLinks(Out& out, const Resource& resource) {
    if (resource.versioned) {
        out.u32(kVersionedMarker);
    } else if (resource.links.size() > kMaxUnversionedLinks) {
        detail::fail("too many links to write");
    }
    out.count(resource.links.size());
    for (const Link& link : resource.links) {
        out.u32(link.group);
        out.u32(link.instance);
        if (resource.versioned) out.u32(link.instanceHigh);
        out.u32(link.type);
    }
}

} // namespace

Resource read(std::span<const std::uint8_t> bytes) {
    In in(bytes);
    BinaryReader& reader = in.reader();
    Resource resource;
    std::uint32_t first = reader.u32();
    resource.versioned = first == kVersionedMarker;
    // The first word is either the marker or the link count itself: 0xFFFF0001 then 2 means two
    // versioned links, a plain 2 means two links without instance-high.
    readLinks(in, resource, resource.versioned ? reader.u32() : first);
    detail::words(in, resource.blockTypes);
    // Blocks grow as they are read: a type list is cheap to store, a block is not.
    for (std::uint32_t typeId : resource.blockTypes)
        readBlock(in, typeId, resource.blocks.emplace_back());
    // `Resource` has no place for trailing bytes, so they would be lost on writing.
    if (reader.left() != 0) detail::fail(fmt::format("{} bytes after the last block", reader.left()));
    return resource;
}

std::vector<std::uint8_t> write(const Resource& resource) {
    // The reader takes one block for each id, so unequal lists could not be read back.
    if (resource.blocks.size() != resource.blockTypes.size()) detail::fail("blocks and block types don't match");
    Out out;
    writeLinks(out, resource);
    detail::words(out, resource.blockTypes);
    for (const Block& block : resource.blocks)
        std::visit([&](const auto& alternative) { detail::ioBlock(out, alternative); }, block);
    return out.take();
}

} // namespace wrn::rcol
