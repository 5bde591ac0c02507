/*
 * Parses the input as data tables and requires the count of unread bytes to stay within the
 * input's size; std::runtime_error means a refusal.
 */
#include "formats/nhood/data_tables.h"

#include "fuzz_target.h"

#include <stdexcept>

// The input as a data tables resource.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    try {
        wrn::datatables::DataTables tables = wrn::datatables::parse(bytes);
        wrn::fuzz::require(tables.unreadBytes <= size, "more bytes unread than there are");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
