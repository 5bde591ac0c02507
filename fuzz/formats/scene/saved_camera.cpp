/*
 * Reads a saved camera record and requires two round trips to keep its bytes: the record itself,
 * and the record rebuilt from its own view.
 */
#include "formats/scene/saved_camera.h"

#include "fuzz_target.h"

#include <algorithm>

// A record read writes back to the same bytes, and so does its view put back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    std::optional<wrn::savedcamera::Record> record = wrn::savedcamera::readRecord(bytes);
    if (!record) return 0;
    std::vector<std::uint8_t> again = wrn::savedcamera::writeRecord(*record);
    // With both ends given, lengths must match too, so an unread trailing byte fails.
    wrn::fuzz::require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()),
                       "a saved camera read writes back differently");
    // A default config, since the input holds only the record.
    wrn::camera::Config config;
    if (auto view = wrn::savedcamera::savedView(*record, config)) {
        wrn::savedcamera::Record same = wrn::savedcamera::viewRecord(*record, config, *view);
        wrn::fuzz::require(wrn::savedcamera::writeRecord(same) == again, "an unchanged view changed the record");
    }
    return 0;
}
