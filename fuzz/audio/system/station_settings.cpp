#include "audio/system/song_settings.h"

#include "fuzz_target.h"

// The input as a station's settings file; what it reads writes back to a file that reads the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<wrn::audio::SongSettings> settings =
        wrn::audio::parseSongSettings(wrn::fuzz::bytesOf(data, size));
    if (!settings) return 0;
    const std::vector<std::uint8_t> written = wrn::audio::writeSongSettings(*settings);
    wrn::fuzz::require(wrn::audio::parseSongSettings(written) == settings, "settings don't read back the same");
    wrn::fuzz::require(written.size() <= size, "written settings are longer than the file read");
    return 0;
}
