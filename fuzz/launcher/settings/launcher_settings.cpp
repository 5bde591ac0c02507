#include "launcher/settings/launcher_settings.h"

#include "fuzz_target.h"

#include <string_view>

// The launcher's settings file: any text is settings or none, and what was read writes back to text that reads
// as the same settings.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (std::optional<wrn::settings::LauncherSettings> read = wrn::settings::parseLauncherSettings(text)) {
        const std::string written = wrn::settings::formatLauncherSettings(*read);
        wrn::fuzz::require(wrn::settings::parseLauncherSettings(written) == read, "the settings don't read back");
    }
    return 0;
}
