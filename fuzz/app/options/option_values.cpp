/*
 * The input is cut into three texts, two are parsed as property files, and the results go through
 * the audio reader once and the lot view reader once for each imposter choice. Whatever the texts
 * hold, the values that come out must lie in fixed ranges, and real houses must agree with the
 * other view options and with the user's file.
 */
#include "app/options/option_values.h"
#include "content/settings/user_props.h"

#include "fuzz_target.h"

#include <string_view>

// Two option files' texts, the user's and the global one, then a Graphics Rules text, split at zero bytes; the
// audio values and the lot view read from them keep to their ranges.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view userText = input.substr(0, split);
    // Without a zero byte the position is npos, and adding one would wrap to 0 and read the whole
    // input again, hence the test. An input of a, zero, b, zero, c gives the texts a, b and c, and
    // further zeros stay in the third.
    const std::string_view rest = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    const std::size_t rulesAt = rest.find('\0');
    const std::string_view globalText = rest.substr(0, rulesAt);
    const std::string_view rules = rulesAt == std::string_view::npos ? std::string_view{} : rest.substr(rulesAt + 1);
    const wrn::content::UserProps user = wrn::content::parseUserProps(userText);
    const wrn::content::UserProps global = wrn::content::parseUserProps(globalText);
    const app::AudioValues values = app::readAudioValues(user, global);
    for (std::size_t row = 0; row < 4; ++row)
        wrn::fuzz::require(values.levels[row] >= 0 && values.levels[row] <= 1, "a sound level out of 0..1");
    // The fifth level is a quality step and not a volume, so it is held to three exact values.
    const float quality = values.levels[4];
    wrn::fuzz::require(quality == 0 || quality == 0.5f || quality == 1, "a sound quality off its three steps");
    wrn::fuzz::require(values.speakerMode >= 0 && values.speakerMode <= 2, "a speaker mode out of its three");
    for (const auto& [key, text] : user.values)
        if (app::wholeNumber(text)) wrn::fuzz::require(!text.empty(), "an empty text read as a number");
    for (const app::LotImposters choice :
         {app::LotImposters::original, app::LotImposters::high, app::LotImposters::realHouses}) {
        const app::LotViewOptions view = app::readLotView({user, global, rules}, choice);
        if (view.skirtSize)
            wrn::fuzz::require(*view.skirtSize >= 1 && *view.skirtSize <= 256, "a skirt size out of 1..256");
        // The distance is kept squared, so its limit of 65535 is squared too; a NaN would fail
        // both comparisons.
        wrn::fuzz::require(view.propFadeSquared >= 0 && view.propFadeSquared <= 65535.0f * 65535.0f,
                           "a fade distance out of its range");
        wrn::fuzz::require(!view.realHouses || (view.propFadeSquared == 0 && !view.highImposters),
                           "real houses that fade or stand beside high imposters");
        wrn::fuzz::require(!view.realHouses || app::realHousesAllowed(user), "real houses not allowed");
    }
    return 0;
}
