/*
 * Builds four sound packages in memory for the target that loads its input as an install's one
 * sound package. Tracks, property sets and songs each get a package, and the last one holds an
 * entry whose data can't be reached. Hit lists name their samples by key, so the shared key
 * constants are what ties the entries of a package together.
 */
#include "audio/bank/bank.h"
#include "audio/bank/sound_names.h"
#include "audio/bank/sound_tuning.h"
#include "seed_sink.h"
#include "support/sound_install.h"

#include <cstdint>
#include <vector>

// Sound packages as an install holds them: samples, tracks, songs, the property sets, and a compressed entry.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace wrn::test;
    constexpr std::uint64_t kSample = 0x0000ABCDFF000010;
    constexpr std::uint64_t kTrack = 0x12345678FF000001;
    constexpr std::uint64_t kCategories = 0x38888A91FFD3706D;
    // Keeps the low 32 bits of the name's key, which the song entries below carry.
    auto rock = static_cast<std::uint32_t>(audio::soundKey("rock"));

    RawPackageBuilder tracks = soundPackage();
    tracks.add(soundEntry(kSoundSampleType, kSample, bytesOf("sample bytes")));
    tracks.add(soundEntry(kSoundSampleType, kSample + 1, bytesOf("another")));
    // The hit list and the settings after it share kTrack, so both belong to one track with the
    // samples kSample and kSample + 1.
    tracks.add(soundEntry(kSoundHitListType, kTrack, hitListBytes({kSample, kSample + 1})));
    tracks.add(soundEntry(kSoundTrackSettingsType, kTrack, soundSetBytes({{"0xFF050A94", "7"}, {"0xfff7b8df", "1"}})));
    // Settings without a hit list under the same key: the target asks the bank for this track too
    // and requires that there is one.
    tracks.add(soundEntry(kSoundTrackSettingsType, kTrack + 1, soundSetBytes({{"0xFFA6A614", "30"}})));
    seeds.add("tracks.package", tracks.build());

    RawPackageBuilder sets = soundPackage();
    sets.add(soundEntry(kSoundPropertySetType, audio::soundKey("events"), soundSetBytes({{"step", "vox,alias"}})));
    sets.add(soundEntry(kSoundPropertySetType, audio::soundKey("aliases"), soundSetBytes({{"old", "new"}})));
    sets.add(soundEntry(kSoundPropertySetType, audio::kListenerTuningKey, soundSetBytes({{"rolloff", "2.5"}})));
    sets.add(soundEntry(kSoundPropertySetType, audio::kManagerTuningKey,
                        soundSetBytes({{"MaxPlayingSoundsPerPerformanceLevel", "8,12,16"}})));
    seeds.add("property-sets.package", sets.build());

    RawPackageBuilder songs = soundPackage();
    // Cut at its commas, "rock,,pop " has an empty middle piece and a last one with a trailing
    // space; the target requires that no empty station name is kept.
    songs.add(soundEntry(kSoundPropertySetType, kCategories, soundSetBytes({{"Rock", "rock,,pop "}, {"Pop", "x"}})));
    songs.add(soundEntry(kSoundSampleType, 0x0000022200000111, bytesOf("song"), rock));
    songs.add(soundEntry(kSoundSampleType, 0x0000022200000112, bytesOf("song 2"), rock));
    // Repeats the first song's key and group with other bytes, so two entries compete for one
    // song.
    songs.add(soundEntry(kSoundSampleType, 0x0000022200000111, bytesOf("again"), rock));
    seeds.add("songs.package", songs.build());

    RawPackageBuilder outside = soundPackage();
    RawEntry lost = soundEntry(kSoundSampleType, kSample, bytesOf("lost"));
    // Moves the entry's data far past the end of this small package, while the hit list below
    // still names the sample.
    lost.offset = 100000;
    outside.add(std::move(lost));
    outside.add(soundEntry(kSoundHitListType, kTrack, hitListBytes({kSample})));
    seeds.add("outside.package", outside.build());
}
