#include "app/crash/report_upload.h"
#include "diag/form_body.h"

#include "fuzz_target.h"

#include <algorithm>
#include <cctype>
#include <string_view>

// The input as the report service's answer: a decision and an id of at most 20 digits come out of any bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const app::crash::UploadAnswer read = app::crash::readAnswer(answer);
    wrn::fuzz::require(read.id.size() <= app::crash::kReportIdLimit, "an id longer than 20 digits");
    wrn::fuzz::require(std::all_of(read.id.begin(), read.id.end(),
                                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }),
                       "an id that isn't digits");
    const std::string status = wrn::diag::jsonString(answer, "status");
    wrn::fuzz::require(read.sent == (status.empty() || status == "success"), "a decision the status doesn't give");
    return 0;
}
