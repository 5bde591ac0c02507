#include "formats/objects/object_map.h"
#include "formats/objects/object_type_table.h"

#include "fuzz_target.h"
#include "write_back.h"

#include <optional>

// The input as a lot's object map, object groups and object type table. A kept map writes back exactly, apart
// from the version, which is always written as 216; read again it is the same map.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    std::span<const std::uint8_t> bytes = fuzz::bytesOf(data, size);
    try {
        objm::parse(bytes);
    } catch (const std::runtime_error&) {
    }
    try {
        objm::parseGroups(bytes);
    } catch (const std::runtime_error&) {
    }
    if (std::optional<objm::MapRecord> record = objm::readMapRecord(bytes)) {
        std::vector<std::uint8_t> written = objm::writeMapRecord(*record);
        std::optional<objm::MapRecord> again = objm::readMapRecord(written);
        fuzz::require(again && again->version == objm::kWrittenVersion, "a written object map is not kept");
        again->version = record->version;
        again->oldForm = record->oldForm;
        fuzz::require(*again == *record, "an object map does not read back as written");
        if (record->version == objm::kWrittenVersion)
            fuzz::require(std::equal(written.begin(), written.end(), bytes.begin(), bytes.end()),
                          "an object map does not write back to its bytes");
    }
    fuzz::requireExactWriteBack(bytes, objm::readGroupsRecord, objm::writeGroupsRecord,
                                "object groups do not write back");
    fuzz::requireStableWriteBack(bytes, objt::parse, objt::write, "an object type table does not write back");
    return 0;
}
