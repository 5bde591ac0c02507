#include "formats/objects/xobj.h"

#include "fuzz_target.h"

#include <algorithm>
#include <stdexcept>

// The first byte picks the record kind and the next two the record version (the object map would give it); the
// rest is the record. Whatever reads at version 216, or upgrades to it, must write back the same bytes once read again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    if (size < 3) return 0;
    auto kind = static_cast<xobj::RecordKind>(data[0] % 3);
    std::uint32_t version = (data[1] | data[2] << 8) % 256;
    std::span<const std::uint8_t> bytes = fuzz::bytesOf(data + 3, size - 3);

    try {
        xobj::SavedObject object = xobj::parse(bytes, version, kind);
        std::optional<xobj::SavedObject> upgraded = xobj::upgraded(object);
        if (version == xobj::kWrittenVersion) upgraded = object;
        if (upgraded) {
            std::vector<std::uint8_t> written = xobj::write(*upgraded, kind);
            // Bytes, not records, are compared: a stored NaN float is never equal to itself.
            xobj::SavedObject back = xobj::parse(written, xobj::kWrittenVersion, kind);
            fuzz::require(xobj::write(back, kind) == written, "a saved object does not write back as written");
            // An upgraded person reads back with the state it was given, or with none as it had none.
            if (upgraded->person && version != xobj::kWrittenVersion)
                fuzz::require(back.person->stateUnreadable == upgraded->person->stateUnreadable &&
                                  back.trailing == upgraded->trailing,
                              "an upgraded person does not read back with its own state");
        }
    } catch (const std::runtime_error&) {
    }

    std::size_t consumed = 0;
    try {
        xobj::SavedObject object = xobj::parseEmbedded(bytes, version, kind, consumed);
        fuzz::require(consumed <= bytes.size(), "an embedded record reads past its bytes");
    } catch (const std::runtime_error&) {
    }

    try {
        xobj::SavedObject object = xobj::parseArchived(bytes, kind, consumed);
        std::vector<std::uint8_t> written = xobj::writeArchived(object, kind);
        fuzz::require(std::equal(written.begin(), written.end(), bytes.begin(), bytes.begin() + consumed),
                      "an archived record does not write back to its bytes");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
