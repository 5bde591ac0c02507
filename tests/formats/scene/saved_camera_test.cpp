/*
 * Checks the saved camera record both as raw bytes and as a camera view. Two sample records, one
 * per layout version, pass through writeRecord and readRecord, and damaged copies of the bytes
 * must be refused. Views are then taken from the first slot with savedView, put back with
 * viewRecord and mirrored with swappedAxes. The expected sizes and offsets rest on the samples,
 * where slots 0 and 4 are filled in one and old slot 1 in the other.
 */
#include "formats/scene/saved_camera.h"

#include "formats/hash.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

namespace wrn::savedcamera {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A binary float holds 1.25 and 0.5 exactly, so the tests can compare them with EXPECT_EQ.
// zoomLevel, rotation and byte1 also serve as the old values that viewRecord must keep in some
// cases.
Slot viewSlot() {
    Slot slot;
    slot.zoomLevel = 2;
    slot.byte1 = 7;
    slot.distance = 120;
    slot.rotation = 3;
    slot.byte2 = 9;
    slot.yaw = 1.25f;
    slot.value = 0.5f;
    slot.x = 10;
    slot.y = 20;
    slot.z = 3;
    slot.extra1 = 0xAABBCCDD;
    slot.extra2 = 5;
    return slot;
}

// The version stays at its default, which the writing test finds to be 4. Slot 4 differs from slot
// 0 only in x.
Record version4() {
    Record record;
    record.slots[0] = viewSlot();
    Slot other = viewSlot();
    other.x = -1;
    record.slots[4] = other;
    return record;
}

// Old slots live in an array of their own, so slots[0] stays empty here. The values 1, 1001 up to
// 9001 all differ, so one lost or repeated would change the bytes.
Record version1() {
    Record record;
    record.version = 1;
    OldSlot old;
    for (std::uint32_t i = 0; i < 10; ++i)
        old.values[i] = i * 1000 + 1;
    record.oldSlots[1] = old;
    return record;
}

// at(0) throws if the text yields no camera, so a broken sample text fails the test instead of
// passing on an empty config.
camera::Config cameraOf(std::string_view text) { return camera::parse(text).at(0); }

TEST(SavedCamera, WritesBothVersionsAndReadsThemBackByteForByte) {
    // Record{} adds the case with no slot filled at all.
    for (const Record& record : {version4(), version1(), Record{}}) {
        Bytes written = writeRecord(record);
        std::optional<Record> read = readRecord(written);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(writeRecord(*read), written);
    }
    Bytes written = writeRecord(version4());
    // 64 zero bytes, version, count, then per slot a presence byte and 42 bytes for a present slot.
    EXPECT_EQ(written.size(), 64u + 2 + 7 + 2 * 42);
    EXPECT_EQ(written[64], 4);
    EXPECT_EQ(written[65], 7);
    EXPECT_EQ(written[66], 1);
    EXPECT_EQ(writeRecord(version1()).size(), 64u + 2 + 7 + 40);
}

TEST(SavedCamera, ReadsNothingFromAnyOtherLayout) {
    Bytes good = writeRecord(version4());
    // Works on a fresh copy, so each case has exactly one wrong byte.
    auto changed = [&](std::size_t at, std::uint8_t value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes cut(good.begin(), good.end() - 1);
    // Slot 0 has its presence byte at 66 and 42 bytes after it, so 66 + 43 = 109 is the presence
    // byte of the absent slot 1. The input of 65 bytes ends before the count.
    for (const Bytes& bytes : {changed(3, 1), changed(64, 3), changed(65, 6), changed(66, 2), changed(66 + 43, 2),
                               trailing, cut, Bytes(65, 0), Bytes{}})
        EXPECT_FALSE(readRecord(bytes).has_value());
}

TEST(SavedCamera, GivesTheFirstSlotsViewWithinTheZoomLevels) {
    camera::Config config = cameraOf("camera Lot Orbit\nzoom 1 (300 100 20)\n");
    struct Row {
        float stored, expected;
    };
    // The levels span 20 to 300. 5000 and 1 move to the nearer end, while 120 lies between and is
    // kept, not moved to the level 100.
    for (const Row& row : {Row{5000, 300}, Row{1, 20}, Row{120, 120}}) {
        Record record = version4();
        record.slots[0]->distance = row.stored;
        std::optional<ViewState> view = savedView(record, config);
        ASSERT_TRUE(view.has_value());
        EXPECT_EQ(view->distance, row.expected);
        EXPECT_EQ(view->zoomDistance, row.expected);
        EXPECT_EQ(view->x, 10);
        EXPECT_EQ(view->y, 20);
        EXPECT_EQ(view->z, 3);
        EXPECT_EQ(view->yaw, 1.25f);
        EXPECT_EQ(view->value, 0.5f);
        EXPECT_EQ(view->extra1, 0xAABBCCDDu);
        EXPECT_EQ(view->extra2, 5u);
    }
    Record far = version4();
    far.slots[0]->distance = 5000;
    EXPECT_EQ(savedView(far, camera::Config{})->distance, 5000); // no levels: kept as stored
}

TEST(SavedCamera, GivesNoViewForAnOldRecordAnAbsentSlotOrValuesThatAreNotFinite) {
    camera::Config config;
    EXPECT_FALSE(savedView(version1(), config).has_value());
    Record absent = version4();
    absent.slots[0].reset();
    EXPECT_FALSE(savedView(absent, config).has_value());
    // One bad value in any of these six fields is enough to refuse the view.
    for (float Slot::*field : {&Slot::x, &Slot::y, &Slot::z, &Slot::distance, &Slot::yaw, &Slot::value}) {
        for (float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
            Record record = version4();
            (*record.slots[0]).*field = bad;
            EXPECT_FALSE(savedView(record, config).has_value());
        }
    }
}

TEST(SavedCamera, PutsAViewIntoTheFirstSlotWithItsZoomLevelAndRotation) {
    camera::Config config = cameraOf("camera Lot Orbit\nzoom 1 (300 100 20)\norientation 4 (45 135 225 315)\n");
    struct Row {
        float yaw;
        std::uint32_t rotation;
    };
    // The rows fit yaw rounded to quarter turns, modulo four: 359.9 degrees rounds to four
    // quarters and wraps to 0, and -90 degrees wraps to 3.
    for (const Row& row :
         {Row{0, 0}, Row{std::numbers::pi_v<float> / 2, 1}, Row{359.9f * std::numbers::pi_v<float> / 180, 0},
          Row{-std::numbers::pi_v<float> / 2, 3}, Row{std::numbers::pi_v<float>, 2}}) {
        ViewState view{1, 2, 3, 150, 50, row.yaw, 0.75f, 11, 12};
        Record record = viewRecord(version4(), config, view);
        const Slot& slot = *record.slots[0];
        EXPECT_EQ(slot.rotation, row.rotation) << row.yaw;
        EXPECT_EQ(slot.zoomLevel, 2u); // the level of zoomDistance 50, not of distance 150
        EXPECT_EQ(slot.distance, 150);
        EXPECT_EQ(slot.x, 1);
        EXPECT_EQ(slot.y, 2);
        EXPECT_EQ(slot.z, 3);
        EXPECT_EQ(slot.yaw, row.yaw);
        EXPECT_EQ(slot.value, 0.75f);
        EXPECT_EQ(slot.extra1, 11u);
        EXPECT_EQ(slot.extra2, 12u);
        // ViewState has no place for byte1 or for the other slots, so these must come through from
        // the record passed in.
        EXPECT_EQ(slot.byte1, 7);
        EXPECT_EQ(record.slots[4]->x, -1);
    }

    ViewState view{1, 2, 3, 150, 50, 1.0f, 0, 0, 0};
    Record plain = viewRecord(version4(), camera::Config{}, view);
    EXPECT_EQ(plain.slots[0]->zoomLevel, 2u); // no levels and no orientations: both kept
    EXPECT_EQ(plain.slots[0]->rotation, 3u);
    // Without a filled first slot in the newer layout the record comes back unchanged; no slot is
    // created.
    EXPECT_EQ(writeRecord(viewRecord(version1(), config, view)), writeRecord(version1()));
    Record absent = version4();
    absent.slots[0].reset();
    EXPECT_EQ(writeRecord(viewRecord(absent, config, view)), writeRecord(absent));
}

TEST(SavedCamera, SwapsAxesBothWays) {
    ViewState view{1, 2, 3, 4, 5, std::numbers::pi_v<float> / 2, 6, 7, 8};
    ViewState swapped = swappedAxes(view);
    EXPECT_EQ(swapped.x, 2);
    EXPECT_EQ(swapped.y, 1);
    // The yaw becomes pi/2 - yaw, brought into the range from 0 to a full turn: pi/2 gives 0, and
    // 2.0 gives -0.43, which wraps to 5.85.
    EXPECT_NEAR(swapped.yaw, 0, 1e-6);
    EXPECT_EQ(swapped.distance, 4);
    EXPECT_EQ(swapped.extra2, 8u);
    for (float yaw : {0.0f, 0.3f, 2.0f, 4.5f, 6.0f}) {
        ViewState start{1, 2, 3, 4, 5, yaw, 6, 7, 8};
        ViewState back = swappedAxes(swappedAxes(start));
        EXPECT_NEAR(back.yaw, yaw, 1e-5) << yaw;
        EXPECT_EQ(back.x, 1);
        EXPECT_GE(swappedAxes(start).yaw, 0);
        EXPECT_LT(swappedAxes(start).yaw, 6.2831855f);
    }
}

TEST(SavedCamera, NamesARecordByTheNameInAnyCase) {
    EXPECT_EQ(instanceOf("LotCamera"), instanceOf("LOTCAMERA"));
    // The cast keeps the low 16 bits of the 24-bit checksum, taken over the lower-case name.
    EXPECT_EQ(instanceOf("lotcamera"), static_cast<std::uint16_t>(hash::crc24("lotcamera")));
    EXPECT_NE(instanceOf("a"), instanceOf("b"));
}

} // namespace
} // namespace wrn::savedcamera
