/*
 * Builds one index over all the install's sound packages and answers lookups from it. Loading
 * visits the packages in order and records where each resource lies; tracks, property sets and
 * titles are then read through those records. A location names its package by position in the
 * package list, so that list must not be reordered once filled. Where packages share a key, the
 * first to bring it mostly wins, which makes the visiting order decide what is heard.
 */
#include "audio/bank/bank.h"

#include "audio/bank/package_order.h"
#include "diag/log.h"
#include "formats/hash.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace wrn::audio {
namespace {

namespace fs = std::filesystem;

// Compared with the top 8 bits of a sample's group: group 0xFF123456 marks a song, 0x7F123456
// doesn't.
constexpr std::uint32_t kSongGroupByte = 0xFF;
constexpr std::uint32_t kTitleIdBase = 0xFF000000;

// songs() returns a reference, so an unknown station needs an empty list that outlives the call.
const std::vector<SampleKey> kNoSongs;

// The station list of a category: split at every ",", empty pieces left out, nothing trimmed.
std::vector<std::string> stationList(std::string_view value) {
    std::vector<std::string> stations;
    while (!value.empty()) {
        std::size_t comma = value.find(',');
        std::string_view piece = value.substr(0, comma);
        if (!piece.empty()) stations.emplace_back(piece);
        value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
    }
    return stations;
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

std::uint64_t soundResourceKey(const dbpf::ResourceKey& key) {
    // The cast comes before the shift; shifting the 32-bit value by 32 would be undefined. High
    // 0x1 and instance 0x2 give 0x0000000100000002.
    return static_cast<std::uint64_t>(key.instanceHigh) << 32 | key.instance;
}

void addSegment(LocationMap& map, std::uint32_t segment, std::span<const dbpf::IndexEntry> entries,
                std::uint32_t type) {
    // Walking backwards makes try_emplace meet a key's last entry first and refuse the earlier
    // ones, as well as keys already entered by a previous package.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (entry->key.type == type) map.try_emplace(soundResourceKey(entry->key), Location{segment, *entry});
}

// The texts of each language are lined up by position: the third language-1 text names the ids,
// and the third text of every other language is its translation. Without language-1 texts there is
// nothing to make ids from, so the table adds nothing.
void SongTitles::add(const str::StringTable& table) {
    std::map<std::uint8_t, std::vector<const std::string*>> byLanguage;
    for (const str::Entry& entry : table.entries)
        byLanguage[entry.language].push_back(&entry.text);
    auto english = byLanguage.find(1);
    if (english == byLanguage.end()) return;
    for (std::size_t j = 0; j < english->second.size(); ++j) {
        const std::string& text = *english->second[j];
        if (text.empty()) continue;
        for (std::uint32_t id : {kTitleIdBase + hash::crc24(text), kTitleIdBase + hash::crc24(hash::lowered(text))}) {
            auto [titles, added] = titles_.try_emplace(id);
            // Also covers a text that is already lower-case: both ids are then equal, and the
            // second finds the first's entry. Titles from an earlier table stay untouched.
            if (!added) continue;
            // A language with fewer texts or an empty one here is left out, so title() falls back
            // to language 1.
            for (const auto& [language, texts] : byLanguage)
                if (j < texts.size() && !texts[j]->empty()) titles->second.emplace(language, *texts[j]);
        }
    }
}

const std::string* SongTitles::title(std::uint32_t id, std::uint8_t language) const {
    auto titles = titles_.find(id);
    if (titles == titles_.end()) return nullptr;
    auto found = titles->second.find(language);
    if (found == titles->second.end()) found = titles->second.find(1);
    return found == titles->second.end() ? nullptr : &found->second;
}

// The order matters: packages must be indexed before anything is read through the maps, and all
// reading ends before the packages are closed. The two local maps serve only to build the tracks.
void Bank::load(const fs::path& install) {
    LocationMap hitLists;
    LocationMap settings;
    for (const fs::path& path : soundPackageOrder(install))
        addPackage(path, hitLists, settings);
    readTracks(hitLists, settings);
    readPropertySets();
    loadTitles(install);
    for (dbpf::Package& package : packages_)
        package.close();
}

void Bank::addPackage(const fs::path& path, LocationMap& hitLists, LocationMap& settings) {
    try {
        dbpf::Package package(path);
        if (package.appleDouble) return;
        // The index this package will have once pushed at the end; each location recorded below
        // depends on it.
        auto segment = static_cast<std::uint32_t>(packages_.size());
        addSegment(samples_, segment, package.entries, kSampleType);
        addSongs(package, segment);
        // Needs the entry list and reads from the package, so it must run before the entries are
        // cleared below.
        addCategories(package);
        addSegment(hitLists, segment, package.entries, kHitListType);
        addSegment(settings, segment, package.entries, kTrackSettingsType);
        addSegment(propertySets_, segment, package.entries, kSoundPropertySetType);
        // Only the copies in the maps are needed now; the file opens again on the next read.
        package.entries = {};
        package.close();
        packages_.push_back(std::move(package));
    } catch (const std::exception& error) {
        WRN_WARN_ONCE("sound package " + diag::utf8(path.filename()) + ": " + error.what());
    }
}

// Gives each song a made key, numbered in the order met across all packages: the first gets
// kFirstSongKey, the third kFirstSongKey + 2. The same group, instance and high part in a later
// package is skipped, so a station doesn't list it twice. The same resource under two groups
// counts as two songs, one for each station.
void Bank::addSongs(const dbpf::Package& package, std::uint32_t segment) {
    for (const dbpf::IndexEntry& entry : package.entries) {
        const dbpf::ResourceKey& key = entry.key;
        if (key.type != kSampleType || key.group >> 24 != kSongGroupByte) continue;
        if (!songsSeen_.emplace(key.group, key.instance, key.instanceHigh).second) continue;
        SampleKey made = kFirstSongKey + songCount_;
        ++songCount_;
        samples_.insert_or_assign(made, Location{segment, entry});
        songIds_.emplace(made, key.instance);
        stationSongs_[key.group].push_back(made);
    }
}

// Keeps categories in the order they are first met, and the first package to name one decides its
// stations. A later package can add new categories but not change existing ones.
void Bank::addCategories(dbpf::Package& package) {
    auto set = std::find_if(package.entries.begin(), package.entries.end(), [](const dbpf::IndexEntry& entry) {
        return entry.key.type == kSoundPropertySetType && entry.key.instance == kMusicCategoriesInstance &&
               entry.key.instanceHigh == kMusicCategoriesInstanceHigh;
    });
    if (set == package.entries.end()) return;
    propset::Pairs pairs;
    try {
        pairs = propset::parseInOrder(package.read(*set));
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("music categories: ") + error.what());
        return;
    }
    for (const auto& pair : pairs) {
        bool known = std::any_of(categories_.begin(), categories_.end(),
                                 [&](const auto& category) { return category.first == pair.first; });
        if (!known) categories_.emplace_back(pair.first, stationList(pair.second));
    }
}

// Makes one track for every key that has a hit list, settings or both. A key in both takes its
// place in the order from its hit list.
void Bank::readTracks(const LocationMap& hitLists, const LocationMap& settings) {
    std::vector<std::pair<std::uint32_t, SoundKey>> order; // segment, key
    order.reserve(hitLists.size() + settings.size());
    for (const auto& [key, location] : hitLists)
        order.emplace_back(location.segment, key);
    for (const auto& [key, location] : settings)
        if (!hitLists.contains(key)) order.emplace_back(location.segment, key);
    // The maps have no fixed order, so sorting by segment and then key makes the result
    // repeatable. It also decides which whole key an instance stands for, since try_emplace below
    // keeps the first.
    std::sort(order.begin(), order.end());

    for (const auto& [segment, key] : order) {
        Track track;
        if (auto found = settings.find(key); found != settings.end()) {
            try {
                track.settings = trackSettings(propset::parse(read(found->second)));
            } catch (const std::exception&) {
                // Settings that don't parse leave the defaults.
            }
        }
        if (auto found = hitLists.find(key); found != hitLists.end()) {
            std::vector<SampleKey> keys = hitListSamples(read(found->second));
            // A list that would pass the cap is left out whole. Its track is still stored with no
            // samples, and a shorter list later may still fit.
            if (sampleKeys_.size() + keys.size() <= kMaxTrackSamples) {
                track.firstSample = static_cast<std::uint32_t>(sampleKeys_.size());
                track.sampleCount = static_cast<std::uint32_t>(keys.size());
                sampleKeys_.insert(sampleKeys_.end(), keys.begin(), keys.end());
            }
        }
        tracks_.insert_or_assign(key, track);
        instances_.try_emplace(static_cast<std::uint32_t>(key), key);
    }
}

// Runs after all packages are indexed, since propertySet looks only at the finished map. An absent
// set comes back as an empty map, so without "events" the loop simply adds no masks.
void Bank::readPropertySets() {
    for (const auto& [name, value] : propertySet(soundKey("events")))
        eventMasks_.insert_or_assign(soundKey(name), modifierMask(value));
    aliases_ = aliasMap(propertySet(soundKey("aliases")));
    readManagerTuning(propertySet(kManagerTuningKey), tuning_);
    readListenerTuning(propertySet(kListenerTuningKey), tuning_);
    readDippingTuning(propertySet(kDippingTuningKey), tuning_);
    readMusicTuning(propertySet(kMusicTuningKey), tuning_);
}

// SongTitles::add never overwrites, so titles from a pack earlier in this order win over later
// ones. If a package fails midway, the titles already taken from it stay.
void Bank::loadTitles(const fs::path& install) {
    for (const content::Product& pack : packsHighestFirst(install)) {
        fs::path data = packDataFolder(pack);
        if (data.empty()) continue;
        fs::path path = data / "Res" / "Text" / "MusicTitles.package";
        if (!isRegularFile(path)) continue;
        try {
            dbpf::Package package(path);
            for (const dbpf::IndexEntry& entry : package.entries)
                if (entry.key.type == kStringTableType) titles_.add(str::parse(package.read(entry)));
        } catch (const std::exception& error) {
            WRN_WARN_ONCE("music titles " + diag::utf8(path) + ": " + error.what());
        }
    }
}

const Bank::Track* Bank::track(SoundKey key) const {
    if (auto found = tracks_.find(key); found != tracks_.end()) return &found->second;
    // A key with a high part must match exactly. One such as 0x00001234 may instead stand for a
    // whole key like 0x0000000500001234, found through its low 32 bits.
    if (key >> 32 != 0) return nullptr;
    auto whole = instances_.find(static_cast<std::uint32_t>(key));
    if (whole == instances_.end()) return nullptr;
    auto found = tracks_.find(whole->second);
    return found == tracks_.end() ? nullptr : &found->second;
}

std::span<const SampleKey> Bank::samples(const Track& track) const {
    // Subtracting after the first test avoids adding two 32-bit values, whose sum could wrap and
    // pass the check.
    if (track.firstSample > sampleKeys_.size() || track.sampleCount > sampleKeys_.size() - track.firstSample) return {};
    return std::span<const SampleKey>(sampleKeys_).subspan(track.firstSample, track.sampleCount);
}

std::vector<std::uint8_t> Bank::readSample(SampleKey key) {
    auto found = samples_.find(key);
    return found == samples_.end() ? std::vector<std::uint8_t>{} : read(found->second);
}

// Catches both a segment outside the list, for which at() throws, and a failed package read.
// Callers therefore see empty bytes, the same as for an empty resource.
std::vector<std::uint8_t> Bank::read(const Location& location) {
    try {
        return packages_.at(location.segment).read(location.entry);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("sound resource: ") + error.what());
        return {};
    }
}

propset::Map Bank::propertySet(SoundKey key) {
    auto found = propertySets_.find(key);
    if (found == propertySets_.end()) return {};
    try {
        return propset::parse(read(found->second));
    } catch (const std::exception&) {
        return {};
    }
}

const std::vector<SampleKey>& Bank::songs(std::string_view station) const {
    // Stations are stored by their 32-bit group, so the name's key is cut to its low half to
    // match.
    auto found = stationSongs_.find(static_cast<std::uint32_t>(soundKey(station)));
    return found == stationSongs_.end() ? kNoSongs : found->second;
}

std::uint32_t Bank::songId(SampleKey key) const {
    auto found = songIds_.find(key);
    return found == songIds_.end() ? 0 : found->second;
}

std::string Bank::songTitle(std::uint32_t id, std::uint8_t language) const {
    const std::string* title = titles_.title(id, language);
    return title ? *title : std::string();
}

// 0 means either that the name isn't listed or that its stored mask is 0; callers can't tell these
// apart.
std::uint32_t Bank::listedMask(std::string_view name) const {
    auto found = eventMasks_.find(soundKey(name));
    return found == eventMasks_.end() ? 0 : found->second;
}

} // namespace wrn::audio
