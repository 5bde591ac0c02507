#include "app/crash/run_markers.h"

#include "fuzz_target.h"
#include "input_file.h"

// The input as a run marker's file; what the fields hold comes from its lines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static wrn::fuzz::InputFile file("run-marker");
    const std::map<std::string, std::string> fields = app::crash::readFields(file.hold(data, size));
    wrn::fuzz::require(size <= 4096 || fields.empty(), "a marker over its size limit was read");
    for (const auto& [key, value] : fields) {
        wrn::fuzz::require(key.find('=') == std::string::npos, "a key holds the separator");
        wrn::fuzz::require(key.size() + value.size() < size, "a field longer than its file");
    }
    return 0;
}
