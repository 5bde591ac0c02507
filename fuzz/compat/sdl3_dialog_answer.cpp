#include "dialog_layer_test.h"
#include "fuzz_target.h"

#include <string_view>

// zenity's answer to the folder dialog: the first byte picks its exit status, the rest is what it printed. A folder
// read is one line of it, without NUL bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int status = data[0] % 3 == 2 ? -1 : data[0] % 3;
    const std::string_view output(reinterpret_cast<const char*>(data + 1), size - 1);
    const wrn::sdl3::ZenityAnswer answer = wrn::sdl3::readZenityAnswer(output, status);
    if (answer.kind == wrn::sdl3::ZenityAnswer::Kind::folder) {
        wrn::fuzz::require(status == 0, "a folder from a failed or cancelled dialog");
        wrn::fuzz::require(!answer.text.empty() && answer.text.find('\n') == std::string::npos &&
                               answer.text.find('\0') == std::string::npos,
                           "not one line of a path");
        wrn::fuzz::require(output.starts_with(answer.text), "not what zenity printed");
    }
    return 0;
}
