#pragma once

#include "formats/picture/pixels.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// Zora' portraits by target id, read from their character files on worker threads so that the main loop never
// waits for a file.
namespace wrn::content {

inline constexpr std::uint32_t kPortraitType = 0x856DDBAC;
inline constexpr std::size_t kMaxPortraitWorkers = 4;

// The first picture of that instance in the character file (any group and instance-high), decoded up to 1024
// pixels a side; nothing when there is none or it doesn't decode. Throws the package reader's error when the
// file can't be opened or read.
std::optional<tga::Pixels> readCharacterPortrait(const std::filesystem::path& characterFile, std::uint32_t instance);

using PortraitReader =
    std::function<std::optional<tga::Pixels>(const std::filesystem::path& characterFile, std::uint32_t instance)>;

// Used from one thread. Each load runs on a thread of its own, at most four at once, polled and never waited for.
class TargetPictures {
public:
    struct Job {
        std::future<std::optional<tga::Pixels>> result;
        std::thread thread;
    };

    TargetPictures(PortraitReader reader, std::int32_t side);
    TargetPictures(const TargetPictures&) = delete;
    TargetPictures& operator=(const TargetPictures&) = delete;
    // Cancels the loads that haven't begun reading and waits for the reads under way: the reader may use what its
    // owner holds, so no worker may outlive this object.
    ~TargetPictures();

    // Null when the id has no entry, its entry holds no picture, or it is still loading. Valid until the entry is
    // replaced, clear() or the end of the object.
    const tga::Pixels* find(std::int16_t id) const;
    // Stores the prepared picture at once, leaving any load of the id running.
    void make(std::int16_t id, const tga::Pixels& pixels);
    // True when a worker was started; refused at four workers, and for an id with an entry or a load.
    bool load(std::int16_t id, const std::filesystem::path& characterFile, std::uint32_t instance);
    // True when at least one finished load was taken over.
    bool collect();
    // Forgets every picture and abandons every load; no worker is waited for.
    void clear();

    PortraitReader reader;
    std::int32_t side = 0; // of the square pictures kept; 0 keeps them as they are
    // An entry without a picture stops further loads of its id until clear().
    std::map<std::int16_t, std::optional<tga::Pixels>> pictures;
    std::map<std::int16_t, Job> jobs;
    std::vector<Job> abandoned; // results no longer wanted, threads maybe still running

private:
    // Set when this object ends; a worker that sees it before reading reads nothing.
    std::shared_ptr<std::atomic<bool>> ending = std::make_shared<std::atomic<bool>>(false);

    void joinFinishedAbandoned();
};

// A portrait as TargetPictures keeps it: nothing past 1024 pixels a side, else cropped and scaled to
// side × side (unchanged for side 0); a result without bytes is nothing.
std::optional<tga::Pixels> preparedPortrait(const tga::Pixels& pixels, std::int32_t side);

} // namespace wrn::content
