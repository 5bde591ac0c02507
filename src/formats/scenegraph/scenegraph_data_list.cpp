/*
 * Reads the data lists of a resource into trees of named, typed values. `parseDataLists` finds the
 * blocks in stored order and passes each to `dataValue`, which calls itself for nested lists. The
 * value budget is shared by the whole resource, while the depth starts again at 0 for each block.
 */
#include "formats/scenegraph/scenegraph_nodes.h"

#include <fmt/format.h>

namespace wrn::scenegraph {
namespace {

constexpr std::size_t kMaxDepth = 16; // a value inside 16 nested lists still reads
constexpr std::uint32_t kDataListId = 0x6A836D56;
constexpr std::size_t kMinimumValueBytes = 3;

void readFloats(BinaryReader& reader, DataValue& value, std::size_t count) {
    value.floats.resize(count);
    for (float& number : value.floats)
        number = reader.f32();
}

} // namespace

const DataValue* DataValue::find(std::string_view childName) const {
    // Looks at direct children only and returns the first of a repeated name. The pointer refers
    // into `children`, so changing that vector can invalidate it.
    for (const DataValue& child : children)
        if (child.name == childName) return &child;
    return nullptr;
}

DataValue dataValue(BinaryReader& reader, std::size_t depth, std::size_t& budget) {
    if (depth > kMaxDepth) fail("data list too deep");
    if (budget == 0) fail("too many data values");
    // The budget is a reference, so siblings and nested values draw on the same total: a list with
    // two children uses three.
    --budget;
    DataValue value;
    value.type = reader.u8();
    value.name = reader.varString();
    switch (value.type) {
    case 1:
        // Any nonzero byte becomes 1, so the stored byte itself is not kept.
        value.number = reader.u8() != 0 ? 1 : 0;
        break;
    case 2:
        value.number = reader.u32();
        break;
    case 3:
        readFloats(reader, value, 1);
        break;
    case 4:
        readFloats(reader, value, 2);
        break;
    case 5:
        readFloats(reader, value, 3);
        break;
    case 8:
        readFloats(reader, value, 4);
        break;
    case 6:
        value.text = reader.varString();
        break;
    case 7: {
        std::uint32_t children = count(reader, kMinimumValueBytes);
        value.children.reserve(children);
        for (; children > 0; --children)
            value.children.push_back(dataValue(reader, depth + 1, budget));
        break;
    }
    case 9: {
        std::uint32_t size = reader.u32();
        auto view = reader.bytes(reader.checkedCount(size, 1));
        value.bytes.assign(view.begin(), view.end());
        break;
    }
    default:
        fail(fmt::format("unknown data value type {}", value.type));
    }
    return value;
}

std::vector<DataValue> parseDataLists(std::span<const std::uint8_t> bytes) {
    BinaryReader head{bytes};
    Container container = readContainer(head);
    std::size_t searchFrom = head.pos;
    std::size_t budget = kDataValueBudget;
    std::vector<DataValue> values;
    for (std::uint32_t typeId : container.blockTypes) {
        // Other blocks are passed over without moving `searchFrom`; the search for the next data
        // list simply runs across their bytes.
        if (typeId != kDataListId) continue;
        std::optional<std::size_t> start = findBlock(bytes, searchFrom, kDataListId);
        // A listed block that can't be found ends the walk and keeps the lists read so far,
        // whereas a malformed one throws out of this function.
        if (!start) break;
        BinaryReader reader{bytes.subspan(*start)};
        blockHeader(reader, "cDataListExtension");
        blockHeader(reader, "cExtension");
        values.push_back(dataValue(reader, 0, budget));
        // The reader counts from the block's start: a block at 200 that took 60 bytes moves the
        // search to 260.
        searchFrom = *start + reader.pos;
    }
    return values;
}

} // namespace wrn::scenegraph
