/*
 * Picture caches are searched and added to by CoveringColors for building parts and by
 * ObjectThumbnails for objects. The fixture writes a cache package of flat pictures with different
 * widths, so the width a lookup returns tells which entry it chose. Storing changes the file: the
 * object that stored sees the new picture at once, while one opened earlier reports a change on
 * disk. Tests without the fixture check the name hashes, the averaging of pixels and the
 * thumbnails drawn from textures.
 */
#include "content/catalog/covering_colors.h"
#include "content/catalog/object_thumbnails.h"

#include "formats/hash.h"
#include "formats/picture/jpeg_alpha.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using test::RawEntry;
using test::RawPackageBuilder;
using testing::HasSubstr;

// A flat picture; its width tells the tests which stored picture a lookup found.
tga::Pixels flat(std::uint32_t width, std::uint8_t red, std::uint8_t alpha = 255) {
    tga::Pixels pixels{width, 2, {}};
    for (std::uint32_t at = 0; at < width * 2; ++at)
        pixels.rgba.insert(pixels.rgba.end(), {red, 64, 32, alpha});
    return pixels;
}

std::vector<std::uint8_t> jpeg(const tga::Pixels& pixels) { return image::encodeJpegWithAlpha(pixels); }

// The group is 7 unless given, and lookups must succeed whatever it is.
RawEntry pictureEntry(std::uint32_t type, std::uint32_t instance, std::uint32_t instanceHigh, std::uint32_t width,
                      std::uint32_t group = 7) {
    return {type, group, instance, instanceHigh, jpeg(flat(width, 200)), {}, {}};
}

// JPEG changes colours slightly but keeps the size, so widths can be compared exactly where pixels
// can't. A miss stays an empty optional and compares unequal to any width.
std::optional<std::uint32_t> widthOf(const std::optional<tga::Pixels>& pixels) {
    if (!pixels) return std::nullopt;
    return pixels->width;
}

class ThumbnailCaches : public testing::Test {
protected:
    // Both caches are wide-index packages unless a test asks for the narrow kind, which can't hold instance-highs.
    fs::path cache(std::vector<RawEntry> entries, bool wide = true) {
        RawPackageBuilder builder;
        // Index minor version 2 has a field for the instance-high and version 1 has none, so only
        // the wide kind can tell entries apart by it.
        builder.indexMinorVersion = wide ? 2 : 1;
        for (RawEntry& entry : entries)
            builder.add(std::move(entry));
        test::writeFile(file, builder.build());
        return file;
    }

    test::TempFolder folder;
    // Must stay below folder, because members are initialized in the order of declaration and this
    // one uses it. No file exists at this path until a test calls cache.
    fs::path file = folder / "Thumbnails" / "BuildModeThumbnails.package";
};

// The tests that read the log come first: each sentence is logged once per run from its source site.
TEST_F(ThumbnailCaches, logsADrawnCoveringPictureTheFileCantTake) {
    // A covering is stored with its name's CRC-24 as instance-high, which the narrow index can't
    // hold, so the store below must fail. The kept picture shows afterwards that the cache still
    // works.
    cache({pictureEntry(kFloorPictureType, nameHash32("kept"), 0, 3)}, false);
    CoveringColors colours(file);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(colours.store(CoveringKind::floor, "drawn", flat(2, 10)));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("thumbnails: a drawn covering picture can't be kept: "));
    EXPECT_EQ(widthOf(colours.picture(CoveringKind::floor, "kept", 64)), 3u);
    EXPECT_FALSE(colours.picture(CoveringKind::floor, "drawn", 64));
}

TEST_F(ThumbnailCaches, logsADrawnObjectPictureTheFileCantTake) {
    std::uint32_t key = *ObjectThumbnails::key(5, "chair");
    cache({pictureEntry(kObjectPictureType, key, 0, 3)}, false);
    ObjectThumbnails thumbnails(file);
    testing::internal::CaptureStderr();
    // GUID 9 would become the instance-high, which the narrow index has no place for.
    EXPECT_FALSE(thumbnails.store(9, key, flat(2, 10)));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("thumbnails: a drawn picture can't be kept: "));
    // GUID 9 has no picture of its own, so this finds the one under instance-high 0.
    EXPECT_EQ(widthOf(thumbnails.pictureAt(9, key, 64)), 3u) << "the cache stays as it was";
    // Instance-high 0 fits the narrow index.
    EXPECT_TRUE(thumbnails.store(0, key + 1, flat(4, 10)));
    EXPECT_EQ(widthOf(thumbnails.pictureAt(0, key + 1, 64)), 4u);
}

TEST(ThumbnailNames, hashesTheLowerCasedName) {
    // These nine digits are the customary check input for CRCs, and having no letters they are
    // untouched by the lowering.
    EXPECT_EQ(nameHash32("123456789"), 0x0376E6E7u);
    EXPECT_EQ(nameHash24("123456789"), 0x21CF02u);
    EXPECT_EQ(nameHash32("Floor_Tile"), nameHash32("floor_tile"));
    EXPECT_EQ(nameHash24("Floor_Tile"), nameHash24("FLOOR_TILE"));
    // No bytes are fed in, so the result is the starting value of the CRC-24.
    EXPECT_EQ(nameHash24(""), 0xB704CEu);
    // The two bytes are one accented capital in UTF-8. Lowering it would change the second byte
    // and with it the hash, so the bytes must go in as they are.
    EXPECT_EQ(nameHash32("\xC3\x89"), hash::crc32("\xC3\x89")) << "only A to Z are lowered";
}

TEST_F(ThumbnailCaches, findsACoveringPictureByNameWithOrWithoutItsInstanceHigh) {
    std::uint32_t hash = nameHash32("00001a2b");
    std::uint32_t high = nameHash24("00001a2b");
    // Three floor pictures share one hash. The CRC-24 key is preferred to instance-high 0, which
    // rules out width 2, and of the two under that key the first in the index wins, giving 3 and
    // not 4. The wall picture has only instance-high 0 and is reached as the second attempt.
    cache({pictureEntry(kFloorPictureType, hash, 0, 2), pictureEntry(kFloorPictureType, hash, high, 3),
           pictureEntry(kFloorPictureType, hash, high, 4, 0xFFFFFFFF), pictureEntry(kWallPictureType, hash, 0, 5),
           pictureEntry(kWallPictureType, 99, 0, 6)});
    CoveringColors colours(file);
    EXPECT_EQ(widthOf(colours.picture(CoveringKind::floor, "00001A2B", 64)), 3u)
        << "the CRC-24 key, first in the index";
    EXPECT_EQ(widthOf(colours.picture(CoveringKind::wall, "00001a2b", 64)), 5u) << "instance-high 0, any group";
    EXPECT_FALSE(colours.picture(CoveringKind::wall, "other", 64));
    EXPECT_FALSE(colours.picture(CoveringKind::floor, "", 64));
    // The picture chosen is 3 wide and the limit is 2, so nothing is returned. The lookup doesn't
    // go on to the 2-wide picture under instance-high 0.
    EXPECT_FALSE(colours.picture(CoveringKind::floor, "00001a2b", 2)) << "larger than the side asked for";
}

TEST_F(ThumbnailCaches, findsThePicturesKeptById) {
    // Ids are signed but stored as their 32-bit patterns, so -1 is found at 0xFFFFFFFF and the
    // lowest id at 0x80000000.
    cache({pictureEntry(kFencePictureType, 1, 0, 2), pictureEntry(kFenceArchPictureType, 2, 0, 3),
           pictureEntry(kFireplacePictureType, 0xFFFFFFFF, 0, 4), pictureEntry(kStaircasePictureType, 4, 0, 5),
           pictureEntry(kPlatformPictureType, 0x80000000, 0, 6), pictureEntry(kFencePictureType, 7, 1, 7)});
    CoveringColors colours(file);
    EXPECT_EQ(widthOf(colours.fencePicture(1, 64)), 2u);
    EXPECT_EQ(widthOf(colours.fenceArchPicture(2, 64)), 3u);
    EXPECT_EQ(widthOf(colours.fireplacePicture(-1, 64)), 4u);
    EXPECT_EQ(widthOf(colours.staircasePicture(4, 64)), 5u);
    EXPECT_EQ(widthOf(colours.platformPicture(std::numeric_limits<std::int32_t>::min(), 64)), 6u);
    EXPECT_FALSE(colours.fencePicture(2, 64)) << "another kind's id";
    EXPECT_FALSE(colours.fencePicture(7, 64)) << "only instance-high 0";
    // The wide key carries the instance-high in its upper half, so 1 << 32 | 7 reaches the entry
    // that fencePicture(7) can't.
    EXPECT_EQ(widthOf(colours.cached(kFencePictureType, std::uint64_t(1) << 32 | 7, 64)), 7u);
}

TEST_F(ThumbnailCaches, averagesACoveringsPictureOnceAndRemembersAMiss) {
    cache({{kFloorPictureType, 1, nameHash32("clear"), nameHash24("clear"), jpeg(flat(2, 10, 0)), {}, {}},
           {kWallPictureType, 1, nameHash32("red"), 0, jpeg(flat(2, 200)), {}, {}},
           {kFloorPictureType, 1, nameHash32("broken"), 0, test::bytesOf("not a picture"), {}, {}}});
    CoveringColors colours(file);
    EXPECT_EQ(colours.color(CoveringKind::floor, "clear"), Color{}) << "fully transparent is black, not missing";
    std::optional<Color> red = colours.color(CoveringKind::wall, "Red");
    ASSERT_TRUE(red);
    // The tolerance of three steps in 255 allows for the loss in JPEG encoding.
    EXPECT_NEAR(red->red, 200 / 255.0f, 3 / 255.0f);
    EXPECT_NEAR(red->green, 64 / 255.0f, 3 / 255.0f);
    EXPECT_NEAR(red->blue, 32 / 255.0f, 3 / 255.0f);
    // No floor is called "red"; the answer is the colour already remembered from the wall, so this
    // line depends on the wall being asked first.
    EXPECT_EQ(colours.color(CoveringKind::floor, "red"), red) << "one colour per name, whatever the kind";
    EXPECT_FALSE(colours.color(CoveringKind::floor, "broken"));
    EXPECT_FALSE(colours.color(CoveringKind::floor, ""));

    EXPECT_FALSE(colours.color(CoveringKind::wall, "late"));
    // A miss is remembered under the plain 32-bit hash, without the CRC-24 part.
    EXPECT_TRUE(colours.misses.contains({kWallPictureType, nameHash32("late")}));
    // Point the missed name at a readable picture: the remembered miss still answers first.
    colours.entries[{kWallPictureType, nameHash32("late")}] = 1;
    colours.entries[{kFloorPictureType, nameHash32("late")}] = 1;
    EXPECT_FALSE(colours.color(CoveringKind::wall, "late"));
    EXPECT_TRUE(colours.color(CoveringKind::floor, "late")) << "a miss belongs to its kind";
}

TEST_F(ThumbnailCaches, findsAStoredCoveringPictureAtOnce) {
    cache({pictureEntry(kFloorPictureType, nameHash32("old"), 0, 3)});
    CoveringColors before(file);
    CoveringColors colours(file);
    // Leaves a remembered miss on purpose, so the later success shows that storing clears it.
    EXPECT_FALSE(colours.color(CoveringKind::wall, "drawn"));
    EXPECT_FALSE(before.changedOnDisk());

    ASSERT_TRUE(colours.store(CoveringKind::wall, "Drawn", flat(5, 90)));
    EXPECT_EQ(widthOf(colours.picture(CoveringKind::wall, "drawn", 64)), 5u);
    EXPECT_TRUE(colours.color(CoveringKind::wall, "drawn")) << "the miss went with the old index";
    EXPECT_EQ(widthOf(colours.picture(CoveringKind::floor, "old", 64)), 3u);
    // Two objects share the file but not their index: the store brings the storing one up to date,
    // and the other has to notice the change.
    EXPECT_TRUE(before.changedOnDisk());
    EXPECT_FALSE(colours.changedOnDisk());

    dbpf::Package stored(file);
    // Reads the file afresh to check what was written: the new picture comes last, under the
    // CRC-24 key and group 0xFFFFFFFF, and without package compression.
    const dbpf::IndexEntry& added = stored.entries.back();
    EXPECT_EQ(added.key, (dbpf::ResourceKey{kWallPictureType, 0xFFFFFFFF, nameHash32("drawn"), nameHash24("drawn")}));
    EXPECT_FALSE(added.compressed);
}

TEST_F(ThumbnailCaches, keepsNothingWithoutACacheFile) {
    // This is the fixture's own path, but cache hasn't been called, so neither the file nor its
    // folder exists. Storing must not create them.
    fs::path missing = folder / "Thumbnails" / "BuildModeThumbnails.package";
    CoveringColors colours(missing);
    EXPECT_FALSE(colours.store(CoveringKind::floor, "drawn", flat(2, 1)));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(fs::exists(folder / "Thumbnails"));
    EXPECT_FALSE(colours.changedOnDisk());
    EXPECT_FALSE(CoveringColors("").store(CoveringKind::floor, "drawn", flat(2, 1)));
    EXPECT_FALSE(ObjectThumbnails(missing).store(1, 2, flat(2, 1)));
    // Puts a folder where the file would be, so a check that the path merely exists would not be
    // enough.
    fs::create_directories(missing);
    EXPECT_FALSE(CoveringColors(missing).store(CoveringKind::floor, "drawn", flat(2, 1))) << "a folder, not a file";

    // Points the fixture's path at the bad file, so the ObjectThumbnails below opens it too.
    // Construction must not throw; it leaves no package, and lookups simply miss.
    test::writeFile(file = folder / "garbage.package", "not a package");
    CoveringColors garbage(file);
    EXPECT_FALSE(garbage.package);
    EXPECT_TRUE(garbage.entries.empty());
    EXPECT_FALSE(garbage.fencePicture(1, 64));
    EXPECT_FALSE(ObjectThumbnails(file).package);
}

TEST_F(ThumbnailCaches, refusesAnEmptyNameOrAPictureTheEncoderRefuses) {
    // The package is empty but valid, so the refusals below come from the name and the picture,
    // not from a missing cache.
    cache({});
    CoveringColors colours(file);
    EXPECT_FALSE(colours.store(CoveringKind::floor, "", flat(2, 1)));
    EXPECT_FALSE(colours.store(CoveringKind::floor, "drawn", tga::Pixels{}));
    EXPECT_FALSE(colours.changedOnDisk());
}

TEST(CoveringColours, averagesTheWholePixelsThatAreNotTransparent) {
    // Two pixels count: the third has alpha 0 and the last three bytes are no whole pixel. Red is
    // 255 / 2 / 255 = 0.5 and blue 51 / 2 / 255 = 0.1. Alpha 1 weighs as much as alpha 255, since
    // alpha only decides whether a pixel counts.
    std::vector<std::uint8_t> rgba{255, 0, 0, 1, 0, 255, 51, 255, 9, 9, 9, 0, 200, 200, 200};
    EXPECT_EQ(averageColor(rgba), (Color{0.5f, 0.5f, 0.1f}));
    // With no pixel to count the result is black, which also keeps the average from dividing by
    // zero.
    EXPECT_EQ(averageColor(std::vector<std::uint8_t>{1, 2, 3}), Color{});
    EXPECT_EQ(averageColor(std::vector<std::uint8_t>{1, 2, 3, 0}), Color{});
}

// The colour of the thumbnail at column c and row r of the drawn square.
std::array<std::uint8_t, 4> at(const tga::Pixels& pixels, std::uint32_t column, std::uint32_t row) {
    // Skips the frame of 10 pixels at the top and left: column 0, row 0 is pixel 10 * 128 + 10 =
    // 1290, so byte 5160.
    std::size_t place = ((10 + row) * 128 + 10 + column) * 4;
    return {pixels.rgba[place], pixels.rgba[place + 1], pixels.rgba[place + 2], pixels.rgba[place + 3]};
}

TEST(CoveringThumbnail, drawsTheTextureInsideATransparentFrame) {
    // The texture's alpha of 7 must not reach the thumbnail, which is opaque inside the frame.
    tga::Pixels one{1, 1, {40, 80, 120, 7}};
    tga::Pixels drawn = coveringThumbnail(one, CoveringKind::floor);
    ASSERT_EQ(drawn.width, 128u);
    ASSERT_EQ(drawn.height, 128u);
    for (std::uint32_t y = 0; y < 128; ++y) {
        for (std::uint32_t x = 0; x < 128; ++x) {
            // The drawn square covers 10 to 118, which is 109 pixels, leaving 10 clear before it
            // and 9 after it.
            bool inside = x >= 10 && x < 119 && y >= 10 && y < 119;
            std::size_t place = (y * 128 + x) * 4;
            std::array<std::uint8_t, 4> pixel{drawn.rgba[place], drawn.rgba[place + 1], drawn.rgba[place + 2],
                                              drawn.rgba[place + 3]};
            std::array<std::uint8_t, 4> expected{};
            if (inside) expected = {40, 80, 120, 255};
            ASSERT_EQ(pixel, expected) << x << "," << y;
        }
    }
}

TEST(CoveringThumbnail, repeatsAWallTextureThreeTimesAcross) {
    // A black and a white pixel side by side, so a value of 128 means that both were mixed.
    tga::Pixels two{2, 1, {0, 0, 0, 255, 255, 255, 255, 255}};
    tga::Pixels floor = coveringThumbnail(two, CoveringKind::floor);
    tga::Pixels wall = coveringThumbnail(two, CoveringKind::wall);
    EXPECT_EQ(at(floor, 0, 0)[0], 0);
    EXPECT_EQ(at(floor, 18, 0)[0], 0);
    // Each texture pixel spans 54.5 of the 109 columns, so column 54 touches both: (0 + 255) / 2 =
    // 127.5, rounded up.
    EXPECT_EQ(at(floor, 54, 50)[0], 128) << "both pixels, rounded";
    EXPECT_EQ(at(floor, 108, 108)[0], 255);
    EXPECT_EQ(at(wall, 0, 0)[0], 0);
    // Three repeats make six columns of about 18.17 each, so column 18 straddles the first two. It
    // lies mostly on the white one, yet the result is the even mean, not one weighted by area.
    EXPECT_EQ(at(wall, 18, 0)[0], 128) << "the first two of six columns";
    EXPECT_EQ(at(wall, 30, 0)[0], 255);
    EXPECT_EQ(at(wall, 108, 108)[0], 255);
}

TEST(CoveringThumbnail, givesATransparentPictureForATextureWithoutItsPixels) {
    tga::Pixels transparent{128, 128, std::vector<std::uint8_t>(128 * 128 * 4)};
    // The sizes promise more bytes than are given. In the last one 0x40000001 * 4 wraps to 4 in 32
    // bits, and four pixels need just the 16 bytes present, so a size check in 32 bits would
    // accept it.
    for (const tga::Pixels& texture : {tga::Pixels{}, tga::Pixels{0, 4, {}}, tga::Pixels{2, 2, {1, 2, 3, 4}},
                                       tga::Pixels{0xFFFFFFFF, 0xFFFFFFFF, std::vector<std::uint8_t>(64, 9)},
                                       tga::Pixels{0x40000001, 4, std::vector<std::uint8_t>(16, 9)}})
        EXPECT_EQ(coveringThumbnail(texture, CoveringKind::wall).rgba, transparent.rgba) << texture.width;
}

TEST(ObjectThumbnailKeys, hashTheGuidInSignedDecimalAndTheLowerCasedNames) {
    // 0xFFFFFFFF read as a signed number is -1, and that text stands directly before the lowered
    // name.
    EXPECT_EQ(ObjectThumbnails::key(0xFFFFFFFF, "Chair"), hash::crc32("-1chair"));
    EXPECT_EQ(ObjectThumbnails::key(12, "Sofa_CRES"), hash::crc32("12sofa_cres"));
    EXPECT_FALSE(ObjectThumbnails::key(12, "EMBEDDED"));
    EXPECT_FALSE(ObjectThumbnails::key(12, ""));
    // Unlike key, this uses the bare model name, so "_cres" drops out before subset and material
    // are appended. It also gives a value for "embedded", for which key gives none.
    EXPECT_EQ(ObjectThumbnails::colourKey(0x80000000, "Sofa_cres", "Body", "Red"),
              hash::crc32("-2147483648sofabodyred"));
    EXPECT_EQ(ObjectThumbnails::colourKey(3, "_cres", "", ""), hash::crc32("3_cres"));
    EXPECT_EQ(ObjectThumbnails::colourKey(3, "EMBEDDED", "a", "b"), hash::crc32("3embeddedab"));
}

TEST_F(ThumbnailCaches, findsAnObjectPictureUnderItsGuidFirst) {
    std::uint32_t key = *ObjectThumbnails::key(5, "chair");
    // GUID 5 has two pictures and gets the first, 3 wide. GUID 6 has none and falls back to
    // instance-high 0, 2 wide. The entry at key + 1 is a fence picture, there to show that the
    // type counts.
    cache({pictureEntry(kObjectPictureType, key, 0, 2), pictureEntry(kObjectPictureType, key, 5, 3),
           pictureEntry(kObjectPictureType, key, 5, 4), pictureEntry(kFencePictureType, key + 1, 0, 5)});
    ObjectThumbnails thumbnails(file);
    EXPECT_EQ(widthOf(thumbnails.picture(5, "Chair", 64)), 3u);
    EXPECT_EQ(widthOf(thumbnails.pictureAt(6, key, 64)), 2u);
    EXPECT_FALSE(thumbnails.pictureAt(0, key + 1, 64)) << "only object pictures";
    EXPECT_FALSE(thumbnails.picture(5, "embedded", 64));

    // The new picture goes in under GUID 8 beside the others, so GUID 5 must still find its own.
    ASSERT_TRUE(thumbnails.store(8, key, flat(6, 1)));
    EXPECT_EQ(widthOf(thumbnails.pictureAt(8, key, 64)), 6u);
    EXPECT_EQ(widthOf(thumbnails.pictureAt(5, key, 64)), 3u);
}

} // namespace
} // namespace wrn::content
