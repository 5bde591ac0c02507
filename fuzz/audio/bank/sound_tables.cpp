/*
 * Feeds the same bytes to each reader of the sound tables and checks limits on what they give. The
 * hit list, ini and modifier readers run outside the try, so an exception from them ends the run
 * as a failure; only the property set part may refuse its input with a std::runtime_error. A set
 * that parses goes to the track settings and to all the tuning readers, whatever keys it holds.
 */
#include "audio/bank/package_order.h"
#include "audio/bank/sound_names.h"
#include "audio/bank/sound_tuning.h"

#include "fuzz_target.h"

#include <stdexcept>
#include <string_view>

// The input as a hit list, an ini text and a modifier list, and as a property set of track settings and tuning.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    // The view carries its own length: the bytes needn't end in a zero and may hold zeros inside.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    wrn::fuzz::require(wrn::audio::hitListSamples(bytes).size() <= wrn::audio::kMaxHitListSamples,
                       "a hit list gives more samples than its limit");
    wrn::fuzz::require(wrn::audio::packedSegments(text).size() <= wrn::audio::kMaxPackedSegments,
                       "an ini text lists more packages than its limit");
    wrn::audio::modifierMask(text);
    try {
        wrn::propset::Map values = wrn::propset::parse(bytes);
        wrn::audio::TrackSettings settings = wrn::audio::trackSettings(values);
        wrn::fuzz::require(settings.volume >= 0 && settings.volume <= 16 && settings.rolloffScale > 0,
                           "track settings out of their range");
        // One Tuning passes through all four readers, so the check below sees their combined
        // result.
        wrn::audio::Tuning tuning;
        wrn::audio::readManagerTuning(values, tuning);
        wrn::audio::readListenerTuning(values, tuning);
        wrn::audio::readDippingTuning(values, tuning);
        wrn::audio::readMusicTuning(values, tuning);
        wrn::fuzz::require(tuning.dippingStartTime >= 0 && tuning.dippingStartTime <= 60000 &&
                               tuning.trackFadeOutTime <= 60000,
                           "tuning times out of their range");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
