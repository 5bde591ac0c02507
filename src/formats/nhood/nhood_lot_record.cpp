/*
 * Reads and writes two records that share one info block: the version-18 lot description and the
 * lot info. Each reader accepts just the versions and fixed bytes that its writer emits, and
 * throws NotWritten for others inside lotrecords::keep, so a caller gets nothing instead of a
 * record that would change when saved. The shared block takes a Lengths value because the two
 * records prefix their texts differently. Reader and writer must list the fields in the same
 * order, so a change to one needs the same change in the other.
 */
#include "formats/binary_reader.h"
#include "formats/lot/lot_records_reader.h"
#include "formats/nhood/nhood_lot.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

// The version-18 lot description and the lot info, kept whole so the neighborhood save rewrites them exactly.
namespace wrn::nhood {

namespace {

using lotrecords::NameHeader;
using lotrecords::NotWritten;
using lotrecords::Reader;

// The neighborhood's description counts its texts in a u32; the lot's own info uses the 7-bit prefix.
enum class Lengths { Counted32, SevenBit };

// Neither version number is stored in the records: the readers demand these values and the writers
// put them back.
constexpr std::uint16_t kDescriptionVersion = 18;
constexpr std::uint16_t kInfoSubversion = 11;

// The one place where reading picks the length prefix; putText makes the same choice for writing,
// and the two must agree.
std::string readText(Reader& in, Lengths lengths) { return lengths == Lengths::Counted32 ? in.fullText() : in.text(); }

void putText(BinaryWriter& out, std::string_view text, Lengths lengths) {
    if (lengths == Lengths::SevenBit)
        out.text(text);
    else
        lotrecords::putFullText(out, text, "lot description: a text is too long to write");
}

// Refuses a count above the signed 32-bit maximum, which also means that the cast below can't cut
// off bits.
void putCount(BinaryWriter& out, std::size_t count) {
    if (count > 0x7FFFFFFF) throw std::runtime_error("lot description: a list is too long to write");
    out.u32(static_cast<std::uint32_t>(count));
}

// The array's size sets how many bytes are consumed, so resizing a field in the header changes the
// layout.
template <std::size_t N> void readBytes(Reader& in, std::array<std::uint8_t, N>& into) {
    auto bytes = in.bytes(N);
    std::copy(bytes.begin(), bytes.end(), into.begin());
}

void readInfoBlock(Reader& in, LotInfoRecord& info, Lengths lengths) {
    if (in.u16() != kInfoSubversion) throw NotWritten{};
    info.width = in.u32();
    info.depth = in.u32();
    info.lotType = in.u8();
    info.roads = in.u8();
    info.baseRotation = in.u8();
    info.infoWord = in.u32();
    info.name = readText(in, lengths);
    info.description = readText(in, lengths);
    // Sized before the loop, which then fills each entry in place; 4 is the size of one entry in
    // bytes.
    info.infoList.resize(in.count(4));
    for (std::uint32_t& value : info.infoList)
        value = in.u32();
    // These 22 bytes are what parseLotDescription takes apart at subversion 11: 4 + 4 skipped, 1 +
    // 4 + 4 for infoByte, infoFirst and infoSecond, then 4 + 1 skipped.
    readBytes(in, info.infoTail);
}

void putInfoBlock(BinaryWriter& out, const LotInfoRecord& info, Lengths lengths) {
    out.u16(kInfoSubversion);
    out.u32(info.width);
    out.u32(info.depth);
    // Three single bytes, in the order in which readInfoBlock takes them.
    out.bytes.insert(out.bytes.end(), {info.lotType, info.roads, info.baseRotation});
    out.u32(info.infoWord);
    putText(out, info.name, lengths);
    putText(out, info.description, lengths);
    putCount(out, info.infoList.size());
    for (std::uint32_t value : info.infoList)
        out.u32(value);
    out.bytes.insert(out.bytes.end(), info.infoTail.begin(), info.infoTail.end());
}

} // namespace

std::optional<LotDescriptionRecord> readLotDescriptionRecord(std::span<const std::uint8_t> bytes) {
    return lotrecords::keep(
        bytes,
        [](Reader& in) {
            if (in.u16() != kDescriptionVersion) throw NotWritten{};
            LotDescriptionRecord record;
            readInfoBlock(in, record.info, Lengths::Counted32);
            record.x = in.u32();
            record.y = in.u32();
            // Read as an integer so that the bit pattern passes through without any float
            // conversion.
            record.elevationBits = in.u32();
            record.lotNumber = in.u32();
            record.rotation = in.u8();
            record.extraText = in.fullText();
            // The record has no field for this byte, and the writer puts 0 here, so another value
            // could not be written back.
            if (in.u8() != 0) throw NotWritten{};
            record.owner = in.u32();
            record.apartmentBase = in.u32();
            // This byte and the two words after it are the 9 bytes that readApartment skips
            // between the base and the tenant count.
            record.extraByte = in.u8();
            record.extraWordA = in.u32();
            record.extraWordB = in.u32();
            record.tenants.resize(in.count(16));
            for (LotDescription::Tenant& tenant : record.tenants) {
                tenant.lot = in.u32();
                tenant.family = in.u32();
                tenant.controlRoom = in.u32();
                tenant.roommate = in.u32();
            }
            // Pairs go into a vector, not a map, so stored order and repeated rooms survive. The
            // count is read from its place after the tenants, without the backward search that
            // parseLotDescription uses.
            record.roomLights.resize(in.count(4));
            for (auto& [room, percent] : record.roomLights) {
                room = in.u16();
                percent = in.u16();
            }
            return record;
        },
        NameHeader::None);
}

// Mirrors readLotDescriptionRecord field by field. A list or text too long for its count throws
// std::runtime_error, so no partial record is returned.
std::vector<std::uint8_t> writeLotDescriptionRecord(const LotDescriptionRecord& record) {
    BinaryWriter out;
    out.u16(kDescriptionVersion);
    putInfoBlock(out, record.info, Lengths::Counted32);
    for (std::uint32_t value : {record.x, record.y, record.elevationBits, record.lotNumber})
        out.u32(value);
    out.bytes.push_back(record.rotation);
    putText(out, record.extraText, Lengths::Counted32);
    // The fixed zero that the reader insists on between the extra text and the owner.
    out.bytes.push_back(0);
    out.u32(record.owner);
    out.u32(record.apartmentBase);
    out.bytes.push_back(record.extraByte);
    out.u32(record.extraWordA);
    out.u32(record.extraWordB);
    putCount(out, record.tenants.size());
    for (const LotDescription::Tenant& tenant : record.tenants)
        for (std::uint32_t value : {tenant.lot, tenant.family, tenant.controlRoom, tenant.roommate})
            out.u32(value);
    putCount(out, record.roomLights.size());
    for (const auto& [room, percent] : record.roomLights) {
        out.u16(room);
        out.u16(percent);
    }
    // The bytes are a member of a local object, so without the move they would be copied on
    // return.
    return std::move(out.bytes);
}

std::optional<LotInfoRecord> readLotInfo(std::span<const std::uint8_t> bytes) {
    return lotrecords::keep(
        bytes,
        [](Reader& in) {
            LotInfoRecord info;
            // The 64 header bytes come before the subversion and aren't interpreted; the block
            // after them has the description's layout except for the text prefixes.
            readBytes(in, info.header);
            readInfoBlock(in, info, Lengths::SevenBit);
            return info;
        },
        NameHeader::None);
}

std::vector<std::uint8_t> writeLotInfo(const LotInfoRecord& info) {
    BinaryWriter out;
    // Must come before putInfoBlock, because assign replaces the contents while the block is
    // appended.
    out.bytes.assign(info.header.begin(), info.header.end());
    putInfoBlock(out, info, Lengths::SevenBit);
    return std::move(out.bytes);
}

} // namespace wrn::nhood
