#pragma once

#include "formats/package/dbpf_package.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// A view of the "WDLI" cache's records that copies nothing: a warm start takes only the records it needs.
namespace wrn::content {

struct DownloadRecordView {
    std::string_view path; // UTF-8 bytes as stored
    std::uint64_t size = 0;
    std::int64_t writeTime = 0;
    bool usable = false;
    std::span<const std::uint8_t> entries; // 32 bytes per entry

    std::vector<dbpf::IndexEntry> decodeEntries() const;
};

// Every record, or none for data that is cut short or malformed; the views point into `bytes`.
std::vector<DownloadRecordView> viewDownloadIndex(std::span<const std::uint8_t> bytes);

} // namespace wrn::content
