#include "content/settings/lighting.h"
#include "content/settings/lighting_reader.h"

#include "fuzz_target.h"

#include <string_view>

// Any text reads within its limits, and every state's name is found again and classed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // A text whose macros run to the full limits takes seconds under the fuzzer's comparison tracing (a fraction
    // of one without it), so reads here stop at a sixteenth of them: the same stops, reached sooner.
    namespace detail = wrn::content::lighting_detail;
    detail::Reader reader({}, false, {wrn::content::kMaxLightingLines / 16, wrn::content::kMaxLightingBytes / 16});
    reader.readText(text, {}, 0);
    wrn::content::Lighting lighting = reader.take();
    for (const auto& [name, state] : lighting.states) {
        wrn::fuzz::require(wrn::content::findState(lighting, name) == &state, "a stored state isn't found by its name");
        wrn::content::lotSkybox(wrn::content::stateTime(name));
    }
    for (std::int32_t period = 0; period < 4; ++period)
        wrn::content::lotLightingState(lighting, period, {});
    for (const auto& [name, value] : lighting.values)
        lighting.number(name, 1.0f);
    return 0;
}
