/*
 * Tries the input against 13 pairs of reader and writer, one after another. The calls share
 * nothing but the read-only byte span, so a result from one kind does not affect the next and
 * their order is free.
 */
#include "formats/lot/lot_records.h"
#include "formats/lot/lot_counters.h"

#include "fuzz_target.h"
#include "write_back.h"

// The input as each of the lot's keyed records: whatever a reader keeps writes back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    using namespace wrn::lotrecords;
    std::span<const std::uint8_t> bytes = fuzz::bytesOf(data, size);
    // readPairTable needs a flag besides the bytes; these wrappers fix it, so that the helper can
    // call either form with the bytes alone.
    auto numberPairs = [](std::span<const std::uint8_t> b) { return readPairTable(b, false); };
    auto textPairs = [](std::span<const std::uint8_t> b) { return readPairTable(b, true); };
    fuzz::requireExactWriteBack(bytes, readHouse, writeHouse, "a house record does not write back");
    // Both pair forms go through the same writer, which gets no flag and has to tell them apart by
    // the record itself.
    fuzz::requireExactWriteBack(bytes, numberPairs, writePairTable, "a pair table does not write back");
    fuzz::requireExactWriteBack(bytes, textPairs, writePairTable, "a text pair table does not write back");
    // A reader must stand beside the writer that takes its result, since the helper passes what
    // the one returns to the other.
    fuzz::requireExactWriteBack(bytes, readWordTable, writeWordTable, "a word table does not write back");
    fuzz::requireExactWriteBack(bytes, readKeyedLists, writeKeyedLists, "keyed lists do not write back");
    fuzz::requireExactWriteBack(bytes, readFlagRecord, writeFlagRecord, "a flag record does not write back");
    fuzz::requireExactWriteBack(bytes, readVertexLayer, writeVertexLayer, "a vertex layer does not write back");
    fuzz::requireExactWriteBack(bytes, readRoutingAggregate, writeRoutingAggregate,
                                "a routing aggregate does not write back");
    fuzz::requireExactWriteBack(bytes, readSgSystem, writeSgSystem, "an SG system does not write back");
    fuzz::requireExactWriteBack(bytes, readDnaIndex, writeDnaIndex, "a DNA index does not write back");
    fuzz::requireExactWriteBack(bytes, readShortRecord, writeShortRecord, "a neighbor counter does not write back");
    fuzz::requireExactWriteBack(bytes, readArchiveCounter, writeArchiveCounter,
                                "an archive counter does not write back");
    fuzz::requireExactWriteBack(bytes, readNeighborhoodInfo, writeNeighborhoodInfo,
                                "a neighborhood info does not write back");
    return 0;
}
