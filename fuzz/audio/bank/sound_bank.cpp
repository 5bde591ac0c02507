#include "audio/bank/bank.h"

#include "fuzz_target.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <stdexcept>

namespace {

// One install for the run, whose only sound package each input replaces.
struct SoundInstall {
    wrn::test::SyntheticInstall install;
    std::filesystem::path package = install.addRes("The Zora 2") / "Sound" / "sound.package";
};

} // namespace

// The input as the install's one sound package: the bank loads it, then reads every track's samples, parses every
// property set and lists every station's songs and their titles.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SoundInstall sounds;
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    wrn::test::writeFile(sounds.package, bytes);
    wrn::audio::Bank bank;
    bank.load(sounds.install.install());

    std::vector<wrn::dbpf::IndexEntry> entries;
    try {
        entries = wrn::dbpf::Package(bytes).entries;
    } catch (const std::runtime_error&) {
    }
    for (const wrn::dbpf::IndexEntry& entry : entries) {
        std::uint64_t key = wrn::audio::soundResourceKey(entry.key);
        if (entry.key.type == wrn::audio::kSoundPropertySetType) bank.propertySet(key);
        if (entry.key.type != wrn::audio::kHitListType && entry.key.type != wrn::audio::kTrackSettingsType) continue;
        const wrn::audio::Bank::Track* track = bank.track(key);
        wrn::fuzz::require(track != nullptr, "a track of the package is missing");
        std::span<const wrn::audio::SampleKey> samples = bank.samples(*track);
        wrn::fuzz::require(samples.size() == track->sampleCount, "a track's samples lie outside the key list");
        for (wrn::audio::SampleKey sample : samples)
            bank.readSample(sample);
    }
    for (const auto& [category, stations] : bank.musicCategories()) {
        for (const std::string& station : stations) {
            wrn::fuzz::require(!station.empty(), "an empty station name was kept");
            for (wrn::audio::SampleKey song : bank.songs(station)) {
                bank.readSample(song);
                bank.songTitle(bank.songId(song), 2);
            }
        }
    }
    return 0;
}
