/*
 * Reads and writes three lot records that begin, after the zero name header, with an identifying
 * word, a version and a class name. Each reader runs inside `keep`, which turns a failed check or
 * a short read into an empty result and requires the record to end where the reader stops. A
 * record's reader and writer share one ClassHead and must go through the fields in the same order,
 * or an unchanged record would no longer come back byte for byte.
 */
#include "formats/lot/build_record_frame.h"
#include "formats/lot/lot_records.h"
#include "formats/lot/lot_records_reader.h"

#include <stdexcept>
#include <string_view>

// The lot records that also name the game class that wrote them.
namespace wrn::lotrecords {

namespace {

struct ClassHead {
    std::uint32_t word;
    std::uint32_t version;
    std::string_view className;
};

constexpr ClassHead kVertexLayer{0xCB4387A1, 1, "cVertexLayer"};
constexpr ClassHead kRoutingAggregate{kRoutingAggregateType, 6, "cTSRoutingObjectAggregate"};
constexpr ClassHead kSgSystem{0xBA353CE1, 4, "cTSSGSystem"};

// The version has to match exactly, since the writers put out just the one in the head: a vertex
// layer of version 2 gives an empty result.
void expectHead(Reader& in, const ClassHead& head) {
    in.expect(head.word);
    in.expect(head.version);
    in.expectText(head.className);
}

BinaryWriter startRecord(const ClassHead& head) {
    // Qualified because this function's own name hides the outer one; a plain startRecord() would
    // find only the overload that takes a head.
    BinaryWriter out = lotrecords::startRecord();
    out.u32(head.word);
    out.u32(head.version);
    out.className(head.className);
    return out;
}

} // namespace

std::optional<std::vector<Vertex>> readVertexLayer(std::span<const std::uint8_t> bytes) {
    return keep(bytes, [](Reader& in) {
        expectHead(in, kVertexLayer);
        // A vertex is four words, 16 bytes. The count is checked before the vector is sized: with
        // 32 bytes left, a count of 3 would need 48 and is refused.
        std::vector<Vertex> vertices(in.count(16));
        for (Vertex& vertex : vertices)
            for (std::uint32_t& word : vertex.words)
                word = in.u32();
        return vertices;
    });
}

Bytes writeVertexLayer(const std::vector<Vertex>& vertices) {
    BinaryWriter out = startRecord(kVertexLayer);
    buildframe::writeCount(out, vertices.size());
    for (const Vertex& vertex : vertices)
        for (std::uint32_t word : vertex.words)
            out.u32(word);
    return std::move(out.bytes);
}

std::optional<RoutingAggregate> readRoutingAggregate(std::span<const std::uint8_t> bytes) {
    return keep(bytes, [](Reader& in) {
        expectHead(in, kRoutingAggregate);
        RoutingAggregate aggregate;
        aggregate.valueA = in.u32();
        aggregate.valueB = in.u32();
        aggregate.hasBox = in.flag();
        if (aggregate.hasBox)
            for (std::int16_t& side : aggregate.box)
                side = in.i16();
        aggregate.entries.resize(in.count(2));
        for (std::int16_t& entry : aggregate.entries)
            entry = in.i16();
        aggregate.tailFlag = in.flag() ? 1 : 0;
        // The tail has no stored length and takes all that is left, so it must be read last.
        auto tail = in.bytes(in.left());
        aggregate.tail.assign(tail.begin(), tail.end());
        // Throws when flag and tail disagree: flag 1 with no tail compares true with true, flag 0
        // with a tail compares false with false.
        if ((aggregate.tailFlag == 1) == aggregate.tail.empty()) throw NotWritten{};
        return aggregate;
    });
}

Bytes writeRoutingAggregate(const RoutingAggregate& aggregate) {
    // The reader's rule, checked before anything is written. The field is a whole word here, so
    // values above 1 are refused too.
    if (aggregate.tailFlag > 1 || (aggregate.tailFlag == 1) == aggregate.tail.empty())
        throw std::runtime_error("routing aggregate: objects that cannot be written");
    BinaryWriter out = startRecord(kRoutingAggregate);
    out.u32(aggregate.valueA);
    out.u32(aggregate.valueB);
    out.u32(aggregate.hasBox ? 1 : 0);
    if (aggregate.hasBox)
        for (std::int16_t side : aggregate.box)
            out.i16(side);
    buildframe::writeCount(out, aggregate.entries.size());
    for (std::int16_t entry : aggregate.entries)
        out.i16(entry);
    out.u32(aggregate.tailFlag);
    out.bytes.insert(out.bytes.end(), aggregate.tail.begin(), aggregate.tail.end());
    return std::move(out.bytes);
}

std::optional<SgSystem> readSgSystem(std::span<const std::uint8_t> bytes) {
    return keep(bytes, [](Reader& in) {
        expectHead(in, kSgSystem);
        SgSystem system;
        system.valueA = in.u32();
        system.valueB = in.u32();
        system.valueC = in.u32();
        // No count is stored; the pairs fill the rest of the record. 24 bytes left make three
        // pairs, 20 would leave half a pair and are refused.
        if (in.left() % 8 != 0) throw NotWritten{};
        system.pairs.resize(in.left() / 8);
        for (auto& [first, second] : system.pairs) {
            first = in.u32();
            second = in.u32();
        }
        return system;
    });
}

Bytes writeSgSystem(const SgSystem& system) {
    BinaryWriter out = startRecord(kSgSystem);
    out.u32(system.valueA);
    out.u32(system.valueB);
    out.u32(system.valueC);
    // Nothing may be written after the pairs, as the reader takes their number from the bytes
    // left.
    for (const auto& [first, second] : system.pairs) {
        out.u32(first);
        out.u32(second);
    }
    return std::move(out.bytes);
}

} // namespace wrn::lotrecords
