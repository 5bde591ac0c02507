#include "app/options/option_values.h"
#include "content/settings/user_props.h"

#include "fuzz_target.h"

#include <string_view>

// Two option files' texts, the user's and the global one, split at the first zero byte; the audio values read
// from them keep to their ranges.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view userText = input.substr(0, split);
    const std::string_view globalText = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    const wrn::content::UserProps user = wrn::content::parseUserProps(userText);
    const wrn::content::UserProps global = wrn::content::parseUserProps(globalText);
    const app::AudioValues values = app::readAudioValues(user, global);
    for (std::size_t row = 0; row < 4; ++row)
        wrn::fuzz::require(values.levels[row] >= 0 && values.levels[row] <= 1, "a sound level out of 0..1");
    const float quality = values.levels[4];
    wrn::fuzz::require(quality == 0 || quality == 0.5f || quality == 1, "a sound quality off its three steps");
    wrn::fuzz::require(values.speakerMode >= 0 && values.speakerMode <= 2, "a speaker mode out of its three");
    for (const auto& [key, text] : user.values)
        if (app::wholeNumber(text)) wrn::fuzz::require(!text.empty(), "an empty text read as a number");
    return 0;
}
