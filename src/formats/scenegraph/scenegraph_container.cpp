/*
 * Reads the head of a scene-graph resource and supplies the steps the block parsers share.
 * `readContainer` takes the links and block types and leaves the reader behind them; the head
 * gives no block offsets, so `findBlock` searches for a block by its type id and the class name in
 * front of it. List sizes other than the link count pass through `count`, which limits them before
 * memory is reserved.
 */
#include "formats/scenegraph/scenegraph_container.h"

#include <fmt/format.h>

#include <stdexcept>

namespace wrn::scenegraph {
namespace {

constexpr std::uint32_t kVersionedFrom = 0xFFFF0000; // the lossless codec knows only 0xFFFF0001
constexpr std::size_t kShortestClassName = 4;
constexpr std::size_t kClassNameLengths = 60;
constexpr std::size_t kBlockRefBytes = 6;

} // namespace

void fail(const std::string& reason) { throw std::runtime_error("scenegraph: " + reason); }

Container readContainer(BinaryReader& reader) {
    Container container;
    std::uint32_t first = reader.u32();
    // The first word is either a version marker or the link count itself. A first word of 3 means
    // three links of 12 bytes; 0xFFFF0001 means the count is in the next word and each link takes
    // 16 bytes.
    bool versioned = first >= kVersionedFrom;
    std::uint32_t linkCount = versioned ? reader.u32() : first;
    // Tested before the resize, so a corrupt count can't ask for a huge allocation.
    if (linkCount > kMaxLinks) fail("too many links");
    container.links.resize(linkCount);
    for (Link& link : container.links) {
        link.group = reader.u32();
        link.instance = reader.u32();
        if (versioned) link.instanceHigh = reader.u32();
        link.type = reader.u32();
    }
    container.blockTypes.resize(count(reader, 4));
    for (std::uint32_t& typeId : container.blockTypes)
        typeId = reader.u32();
    return container;
}

Container parseContainer(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    return readContainer(reader);
}

// A block starts with its class name: a length byte of 4 to 63, then "c...", then the type id.
std::optional<std::size_t> findBlock(std::span<const std::uint8_t> bytes, std::size_t from, std::uint32_t typeId) {
    if (from + 6 > bytes.size()) return std::nullopt;
    for (std::size_t i = from + 2; i + 4 <= bytes.size(); ++i) {
        std::uint32_t word = std::uint32_t(bytes[i]) | std::uint32_t(bytes[i + 1]) << 8 |
                             std::uint32_t(bytes[i + 2]) << 16 | std::uint32_t(bytes[i + 3]) << 24;
        // The shortest name needs five bytes before the type id: one for the length and four
        // letters.
        if (word != typeId || i < 5) continue;
        // Tries each length backwards from the type id. With the id at 5 and length 4, the start
        // is 5 - 1 - 4 = 0, where the byte must be 4 and the next one 'c'. If several lengths fit,
        // the shortest wins.
        for (std::size_t length = kShortestClassName; length < kShortestClassName + kClassNameLengths; ++length) {
            // Keeps the unsigned subtraction below from wrapping past zero.
            if (length + 1 > i) break;
            std::size_t start = i - 1 - length;
            // Longer names would start even earlier, so none of them can fit either.
            if (start < from) break;
            if (bytes[start] == length && bytes[start + 1] == 'c') return start;
        }
    }
    return std::nullopt;
}

ClassRecord blockHeader(BinaryReader& reader, std::string_view expectedName) {
    ClassRecord record;
    record.name = reader.varString();
    record.typeId = reader.u32();
    record.version = reader.u32();
    if (record.name != expectedName) fail(fmt::format("expected {}, found {}", expectedName, record.name));
    return record;
}

std::uint32_t count(BinaryReader& reader, std::size_t minimumBytes) {
    std::uint32_t value = reader.u32();
    reader.checkedCount(value, minimumBytes);
    // Applies however long the input is; exactly `kMaxCount` still passes.
    if (value > kMaxCount) fail(fmt::format("bad count {}", value));
    return value;
}

std::vector<std::uint32_t> blockRefs(BinaryReader& reader) {
    std::vector<std::uint32_t> numbers(count(reader, kBlockRefBytes));
    for (std::uint32_t& number : numbers) {
        reader.skip(2);
        number = reader.u32();
    }
    return numbers;
}

void skipBlockRefs(BinaryReader& reader) {
    std::uint32_t refs = count(reader, kBlockRefBytes);
    reader.skip(std::size_t(refs) * kBlockRefBytes);
}

void skipTexts(BinaryReader& reader) {
    // Texts vary in length, so each one has to be read to find the next.
    for (std::uint32_t texts = count(reader, 1); texts > 0; --texts)
        reader.varString();
}

} // namespace wrn::scenegraph
