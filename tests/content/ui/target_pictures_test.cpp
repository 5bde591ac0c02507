/*
 * Drives a picture store whose portraits are read by background workers, then the reader that
 * takes a portrait out of a character package. A store test typically starts a load, opens a gate
 * that holds the worker back, and polls until the result is taken over and can be found by id.
 * Since the gate decides when a read may end, a test can look at a load that is certain to be
 * still running. The package tests use no threads: they write small files and check what comes
 * back or is thrown.
 */
#include "content/ui/target_pictures.h"

#include "content/ui/ui_picture_fixture.h"
#include "content/ui/ui_pictures.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::filled;
using test::noise;

bool samePicture(const tga::Pixels* a, const tga::Pixels& b) {
    return a && a->width == b.width && a->height == b.height && a->rgba == b.rgba;
}

// Portraits by file name, each read held back until the test releases its file.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::string> released;
    bool all = false;
    // Tests fill this without the lock, so it must be done before a load starts a worker that
    // could search the map.
    std::map<std::string, tga::Pixels> portraits; // a file without one reads as nothing

    void release(const std::string& file) {
        std::lock_guard lock(mutex);
        released.insert(file);
        changed.notify_all();
    }
    void releaseAll() {
        std::lock_guard lock(mutex);
        all = true;
        changed.notify_all();
    }
};

PortraitReader readerOf(const std::shared_ptr<Gate>& gate) {
    // The lambda holds its own shared_ptr, so the gate lives as long as any copy of the reader.
    return [gate](const fs::path& file, std::uint32_t) -> std::optional<tga::Pixels> {
        std::unique_lock lock(gate->mutex);
        // The condition is tested before the first wait too, so a file released before its worker
        // gets here is not missed.
        gate->changed.wait(lock, [&] { return gate->all || gate->released.contains(file.string()); });
        if (file == "unreadable") throw std::runtime_error("DBPF: cannot open unreadable");
        auto found = gate->portraits.find(file.string());
        if (found == gate->portraits.end()) return std::nullopt;
        return found->second;
    };
}

// Polls as a frame loop does, until a load is taken over; false after a minute.
bool collectWithin(TargetPictures& targets) {
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (targets.collect()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

class TargetPicturesTest : public testing::Test {
protected:
    // No worker may outlive its test still waiting at the gate.
    void TearDown() override {
        // The gate opens first, or waiting for a held worker would never end. Loads dropped by
        // clear are waited for too, since their workers may still run.
        gate->releaseAll();
        for (auto& [id, job] : targets.jobs)
            job.result.wait();
        for (TargetPictures::Job& job : targets.abandoned)
            job.result.wait();
    }

    // Declared before targets, whose initialiser hands it to the reader.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    TargetPictures targets{readerOf(gate), 0};
};

// All four workers wait at the gate, so the fifth load is refused whatever the thread timing.
// Collecting file 1 takes jobs from 4 to 3, and the same fifth load is then accepted.
TEST_F(TargetPicturesTest, startsAtMostFourWorkersAndAcceptsAnotherOnceOneIsCollected) {
    for (char name : std::string("12345"))
        gate->portraits[std::string(1, name)] = filled(4, 4, {std::uint8_t(name), 0, 0, 255});
    for (std::int16_t id = 1; id <= 4; ++id)
        EXPECT_TRUE(targets.load(id, std::to_string(id), 0)) << id;
    EXPECT_FALSE(targets.load(5, "5", 0));
    EXPECT_EQ(targets.jobs.size(), 4u);
    EXPECT_FALSE(targets.collect());
    EXPECT_EQ(targets.find(1), nullptr) << "still loading";

    gate->release("1");
    ASSERT_TRUE(collectWithin(targets));
    EXPECT_TRUE(samePicture(targets.find(1), filled(4, 4, {'1', 0, 0, 255})));
    EXPECT_EQ(targets.jobs.size(), 3u);
    EXPECT_TRUE(targets.load(5, "5", 0));
}

TEST_F(TargetPicturesTest, refusesAnIdThatHasAnEntryOrALoad) {
    gate->portraits["a"] = filled(2, 2, {1, 2, 3, 4});
    EXPECT_TRUE(targets.load(1, "a", 0));
    EXPECT_FALSE(targets.load(1, "a", 0)) << "a load under way";
    targets.make(2, filled(2, 2, {5, 6, 7, 8}));
    EXPECT_FALSE(targets.load(2, "a", 0)) << "an entry from make";
    EXPECT_EQ(targets.jobs.size(), 1u);
}

// A read that returns nothing and one that throws end alike: collect takes the load over, and the
// id keeps an entry with no picture in it. find gives null for such an id just as for an unknown
// one, but load refuses it.
TEST_F(TargetPicturesTest, aLoadThatGaveNothingBlocksItsIdUntilClear) {
    gate->releaseAll();
    for (std::int16_t id : {1, 2}) {
        ASSERT_TRUE(targets.load(id, id == 1 ? "missing" : "unreadable", 0));
        ASSERT_TRUE(collectWithin(targets));
        EXPECT_EQ(targets.find(id), nullptr);
        ASSERT_TRUE(targets.pictures.contains(id));
        EXPECT_FALSE(targets.pictures.at(id).has_value());
        EXPECT_FALSE(targets.load(id, "missing", 0));
    }
    targets.clear();
    EXPECT_TRUE(targets.load(1, "missing", 0));
}

// The running loads move from jobs to abandoned, where they still count against the limit of four,
// so load(9) is refused although jobs is empty.
TEST_F(TargetPicturesTest, clearAbandonsRunningLoadsAndRefusesNewOnesUntilTheyAreJoined) {
    gate->portraits["late"] = filled(2, 2, {9, 9, 9, 9});
    for (std::int16_t id = 1; id <= 4; ++id)
        ASSERT_TRUE(targets.load(id, "late", 0));
    targets.make(7, filled(2, 2, {1, 1, 1, 1}));
    targets.clear();
    EXPECT_TRUE(targets.pictures.empty());
    EXPECT_TRUE(targets.jobs.empty());
    EXPECT_EQ(targets.abandoned.size(), 4u);
    EXPECT_FALSE(targets.load(9, "late", 0)) << "four abandoned workers still run";

    gate->releaseAll();
    // Two finished results are certain from here on. The other two may have ended as well, so the
    // count below is checked as at most 2, not exactly 2.
    targets.abandoned[0].result.wait();
    targets.abandoned[1].result.wait();
    EXPECT_FALSE(targets.collect()) << "abandoned results are dropped";
    EXPECT_LE(targets.abandoned.size(), 2u);
    for (TargetPictures::Job& job : targets.abandoned)
        job.result.wait();
    EXPECT_TRUE(targets.load(9, "late", 0)) << "load joins the finished ones first";
    EXPECT_TRUE(targets.abandoned.empty());
    ASSERT_TRUE(collectWithin(targets));
    EXPECT_EQ(targets.pictures.size(), 1u);
    EXPECT_TRUE(samePicture(targets.find(9), filled(2, 2, {9, 9, 9, 9})));
}

// make neither waits for a load of the same id nor cancels it, so the last to arrive wins: first
// the 2 by 2 picture, then the collected 3 by 3 one.
TEST_F(TargetPicturesTest, makeStoresAtOnceAndALoadCollectedLaterReplacesIt) {
    gate->portraits["loaded"] = filled(3, 3, {1, 2, 3, 255});
    ASSERT_TRUE(targets.load(1, "loaded", 0));
    targets.make(1, filled(2, 2, {7, 7, 7, 255}));
    EXPECT_TRUE(samePicture(targets.find(1), filled(2, 2, {7, 7, 7, 255})));
    EXPECT_EQ(targets.jobs.size(), 1u) << "make leaves the load running";
    gate->release("loaded");
    ASSERT_TRUE(collectWithin(targets));
    EXPECT_TRUE(samePicture(targets.find(1), filled(3, 3, {1, 2, 3, 255})));
}

TEST_F(TargetPicturesTest, preparesPicturesCroppedAndScaledToTheSide) {
    TargetPictures sized(readerOf(gate), 128);
    tga::Pixels portrait = noise(128, 128, 11);
    sized.make(1, portrait);
    const tga::Pixels* kept = sized.find(1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->width, 128u);
    // The expected crop is the middle 90 by 90 of 128: (128 - 90) / 2 = 19 pixels go from each
    // edge, and the rest is scaled back up to 128. Noise makes a wrong offset show, which a flat
    // colour would not.
    EXPECT_TRUE(samePicture(kept, scaled(placed(portrait, 90, 90, -19, -19), 128, 128)));

    sized.make(2, filled(100, 50, {1, 2, 3, 255}));
    EXPECT_TRUE(samePicture(sized.find(2), filled(128, 128, {1, 2, 3, 255})));

    targets.make(3, portrait);
    EXPECT_TRUE(samePicture(targets.find(3), portrait)) << "side 0 keeps the picture";

    // Oversized and empty pictures are refused with or without a side, and 1025 by 1 fails on its
    // width alone. As after a failed load, the id gets an entry without a picture.
    for (TargetPictures* owner : {&sized, &targets}) {
        owner->make(4, filled(2048, 2048, {0, 0, 0, 255}));
        owner->make(5, filled(1025, 1, {0, 0, 0, 255}));
        owner->make(6, tga::Pixels{});
        for (std::int16_t id : {4, 5, 6}) {
            EXPECT_EQ(owner->find(id), nullptr) << id;
            EXPECT_TRUE(owner->pictures.contains(id)) << id;
        }
    }

    gate->portraits["huge"] = filled(2048, 2048, {0, 0, 0, 255});
    gate->portraits["portrait"] = portrait;
    gate->releaseAll();
    ASSERT_TRUE(sized.load(7, "huge", 0));
    ASSERT_TRUE(sized.load(8, "portrait", 0));
    // The loop works whether one collect takes over one load or both.
    while (!sized.jobs.empty())
        ASSERT_TRUE(collectWithin(sized));
    EXPECT_EQ(sized.find(7), nullptr);
    EXPECT_TRUE(sized.pictures.contains(7));
    // A loaded picture is prepared like a made one. kept came from find before ids 2 to 8 were
    // added, so such pointers must stay valid while entries are added.
    EXPECT_TRUE(samePicture(sized.find(8), *kept));
}

// The reader may use what the object's owner holds, which ends right after it: the read under way must end first.
TEST(TargetPicturesEnd, endsOnlyAfterTheReadUnderWayOfAReaderThatUsesWhatItsOwnerHolds) {
    struct Owner {
        tga::Pixels portrait = filled(4, 4, {0x7F, 0, 0, 255});
        std::atomic<bool> reading{false};
        // Not atomic: the test reads it after targets is destroyed, and the destructor's wait for
        // the worker orders the write before that read.
        bool finished = false;
    };
    auto owner = std::make_unique<Owner>();
    {
        Owner& held = *owner;
        TargetPictures targets(
            [&held](const fs::path&, std::uint32_t) -> std::optional<tga::Pixels> {
                held.reading = true;
                std::this_thread::sleep_for(50ms);
                tga::Pixels copy = held.portrait;
                held.finished = true;
                return copy;
            },
            0);
        ASSERT_TRUE(targets.load(1, "file", 0));
        // Without this wait the scope could close before the worker had entered the reader, and
        // the test would prove nothing.
        while (!held.reading.load())
            std::this_thread::yield();
    }
    EXPECT_TRUE(owner->finished);
    owner.reset();
}

// One-row true-colour TGA of a single colour.
std::vector<std::uint8_t> tgaRow(std::uint16_t width, std::uint8_t red) {
    test::TgaHead head;
    head.width = width;
    head.height = 1;
    std::vector<std::uint8_t> data;
    for (std::uint16_t x = 0; x < width; ++x)
        data.insert(data.end(), {0, 0, red}); // B, G, R
    return test::tgaFile(head, data);
}

class CharacterPortrait : public testing::Test {
protected:
    fs::path write(std::vector<test::RawEntry> entries) {
        test::RawPackageBuilder builder;
        builder.indexMinorVersion = 2; // entries with instance-high
        for (test::RawEntry& entry : entries)
            builder.add(std::move(entry));
        fs::path file = folder / ("character" + std::to_string(++written) + ".package");
        test::writeFile(file, builder.build());
        return file;
    }

    test::TempFolder folder;
    int written = 0;
};

// Type and instance decide, group and instance-high don't. For instance 5 the first entry has
// another type and the second another instance, so the third, 2 pixels wide, is taken despite its
// group 0xABC and instance-high 9. The fourth matches too but comes later.
TEST_F(CharacterPortrait, readsTheFirstPictureOfTheInstanceInIndexOrder) {
    fs::path file = write({
        {0x12345678, 0, 5, 0, tgaRow(1, 10), {}, {}},
        {kPortraitType, 0, 6, 0, tgaRow(1, 20), {}, {}},
        {kPortraitType, 0xABC, 5, 9, tgaRow(2, 30), {}, {}},
        {kPortraitType, 0, 5, 0, tgaRow(3, 40), {}, {}},
    });
    std::optional<tga::Pixels> portrait = readCharacterPortrait(file, 5);
    ASSERT_TRUE(portrait.has_value());
    EXPECT_EQ(portrait->width, 2u);
    EXPECT_EQ(portrait->rgba[0], 30);
    EXPECT_FALSE(readCharacterPortrait(file, 8).has_value());
}

TEST_F(CharacterPortrait, givesNothingForAPictureThatDoesNotDecodeOrIsTooLarge) {
    // The first match settles the answer even if it can't be decoded; the good picture after it is
    // not tried.
    fs::path junkFirst = write(
        {{kPortraitType, 0, 5, 0, test::bytesOf("junk"), {}, {}}, {kPortraitType, 0, 5, 0, tgaRow(1, 40), {}, {}}});
    EXPECT_FALSE(readCharacterPortrait(junkFirst, 5).has_value());
    fs::path sides =
        write({{kPortraitType, 0, 1, 0, tgaRow(1024, 1), {}, {}}, {kPortraitType, 0, 2, 0, tgaRow(1025, 1), {}, {}}});
    EXPECT_EQ(readCharacterPortrait(sides, 1).value_or(tga::Pixels{}).width, 1024u);
    EXPECT_FALSE(readCharacterPortrait(sides, 2).has_value());
}

TEST_F(CharacterPortrait, throwsThePackageReadersErrors) {
    fs::path missing = folder / "missing.package";
    try {
        readCharacterPortrait(missing, 5);
        ADD_FAILURE() << "a missing file must throw";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "DBPF: cannot open " + missing.string());
    }
    test::RawEntry outside{kPortraitType, 0, 5, 0, tgaRow(1, 1), {}, {}};
    // An offset of 1 GiB lies far past the end of this small file, so the index can be read but
    // the entry's data can't.
    outside.offset = 1u << 30;
    fs::path cut = write({outside});
    try {
        readCharacterPortrait(cut, 5);
        ADD_FAILURE() << "a read outside the file must throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "DBPF: read lies outside the file");
    }
}

} // namespace
} // namespace wrn::content
