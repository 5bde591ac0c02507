/*
 * Checks how the lot UI finds, fits, caches and redraws pictures of objects and careers, with a
 * code source held in memory that counts requests. A picture is looked for in the code source
 * first, then in the thumbnails file under its group and model name, and failing both it is queued
 * to be drawn. The caller takes requests with pictureToDraw and returns each drawing through
 * setDrawnPicture, which stores it and makes later lookups succeed. Both hits and misses are
 * cached, so the tests use new GUIDs or reset the thumbnails where they need a new search.
 */
#include "content/catalog/object_thumbnails.h"
#include "content/ui/ui_pictures.h"
#include "lot_ui_fixture.h"
#include "support/memory_code_source.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// Types added without a group of their own share this one, and with it their images and their
// model name.
constexpr std::uint32_t kPicturesGroup = 0x7F001234;

// A picture whose colour changes across it, so placing and scaling show in the bytes.
wrn::tga::Pixels pictureOf(std::uint32_t width, std::uint32_t height, std::uint8_t tone) {
    wrn::tga::Pixels made{width, height, {}};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            made.rgba.insert(made.rgba.end(), {tone, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 255});
    return made;
}

// An empty thumbnails file, of the index kind that keeps instance-highs.
void writeEmptyThumbnails(const std::filesystem::path& file) {
    wrn::test::RawPackageBuilder builder;
    builder.indexMinorVersion = 2;
    wrn::test::writeFile(file, builder.build());
}

// A code source that counts the pictures asked of it.
class CountingSource : public wrn::test::MemoryCodeSource {
public:
    std::optional<wrn::tga::Pixels> image(std::uint32_t group, std::uint32_t instance, std::uint32_t maxSide) override {
        // Counted before the lookup, so a request that finds nothing counts too.
        ++asked;
        return MemoryCodeSource::image(group, instance, maxSide);
    }
    int asked = 0;
};

class LotUiPicturesTest : public LotUiFixture {
protected:
    // A type in kPicturesGroup with the definition words given (80 words unless more are set).
    void addType(std::uint32_t guid, std::vector<std::pair<std::size_t, std::uint16_t>> words = {},
                 std::size_t count = 80, std::uint32_t group = kPicturesGroup) {
        // The count must be at least 16, because words 14 and 15 are written without a check.
        wrn::sim::ObjectType type;
        type.group = group;
        type.definition.words.assign(count, 0);
        // The GUID is split over two words, low half first: 0x7F000601 would give 0x0601 and
        // 0x7F00.
        type.definition.words[14] = static_cast<std::uint16_t>(guid);
        type.definition.words[15] = static_cast<std::uint16_t>(guid >> 16);
        for (const auto& [index, value] : words)
            type.definition.words.at(index) = value;
        source.addType(type);
    }

    CountingSource source;
    wrn::test::TempFolder folder;
};

// A picture that fits the box is centred at its own size, and one too big in either direction is
// scaled. 20 × 30 in 40 × 40 stands at (40 - 20) / 2 = 10 and (40 - 30) / 2 = 5; 100 × 50 fits the
// 72 in height but not the 80 in width, so it is scaled.
TEST_F(LotUiPicturesTest, objectPicturesAreFittedIntoTheirSizeAndCachedMissesToo) {
    LotUi& ui = make();
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t boxWidth;
        std::uint32_t boxHeight;
        bool scaled;
        std::int32_t x; // where a placed picture stands
        std::int32_t y;
    };
    const std::vector<Case> cases{{20, 30, 40, 0, false, 10, 5},
                                  {64, 64, 40, 0, true, 0, 0},
                                  {30, 50, 80, 72, false, 25, 11},
                                  {100, 50, 80, 72, true, 0, 0}};
    // Raised before each use, so the cases run from 0x101 and none meets a cached picture of
    // another.
    std::uint32_t guid = 0x100;
    for (const Case& c : cases) {
        ++guid;
        // Word 72 names the image's instance, here the GUID itself, so the image stored below is
        // the one found.
        addType(guid, {{72, static_cast<std::uint16_t>(guid)}});
        const wrn::tga::Pixels original = pictureOf(c.width, c.height, static_cast<std::uint8_t>(guid));
        source.images[{kPicturesGroup, guid}] = original;
        // A box height of 0 means a square box.
        const std::uint32_t h = c.boxHeight == 0 ? c.boxWidth : c.boxHeight;
        const LotUi::SharedPicture picture = ui.objectPicture(source, guid, c.boxWidth, c.boxHeight);
        ASSERT_TRUE(picture) << guid;
        const wrn::tga::Pixels expected = c.scaled ? wrn::content::scaled(original, c.boxWidth, h)
                                                   : wrn::content::placed(original, c.boxWidth, h, c.x, c.y);
        EXPECT_EQ(picture->width, c.boxWidth);
        EXPECT_EQ(picture->height, h);
        EXPECT_EQ(picture->rgba, expected.rgba) << guid;
        // Compares the shared pointers, not the pixels: the second call must hand back the very
        // same picture.
        EXPECT_EQ(ui.objectPicture(source, guid, c.boxWidth, c.boxHeight), picture) << "the same cached picture";
    }
    // A miss is asked of the code source once.
    addType(0x200);
    // The type just added sets no picture words, so its instance falls back to 1, where the source
    // holds no image. The two calls below may raise the count by one in all.
    const int before = source.asked;
    EXPECT_FALSE(ui.objectPicture(source, 0x200, 40));
    EXPECT_FALSE(ui.objectPicture(source, 0x200, 40));
    EXPECT_EQ(source.asked, before + 1);
    EXPECT_FALSE(ui.objectPicture(source, 0x999, 40)) << "an unknown type";
}

// An explicit graphic beats word 50, which beats the model words 72 and 73. With 9 and 1 in those
// two the instance is 1 << 16 | 9 = 0x10009.
TEST_F(LotUiPicturesTest, objectImageTakesItsInstanceFromGraphicThenField50ThenTheModelWords) {
    LotUi& ui = make();
    struct Case {
        const char* name;
        std::vector<std::pair<std::size_t, std::uint16_t>> words;
        std::size_t count;
        std::uint32_t graphic;
        std::uint32_t instance;
    };
    // The 73-word case ends at index 72, so the high half is absent and counts as 0. A model index
    // of 0 or 1 gives instance 1.
    const std::vector<Case> cases{
        {"explicit graphic", {{50, 7}, {72, 9}}, 80, 3, 3},
        {"field 50", {{50, 7}, {72, 9}}, 80, 0, 7},
        {"model words with the high half", {{72, 9}, {73, 1}}, 80, 0, 0x10009},
        {"no high half in 74 words' absence", {{72, 9}}, 73, 0, 9},
        {"a model index of 1 or less", {{72, 1}}, 80, 0, 1},
        {"nothing set", {}, 80, 0, 1},
    };
    std::uint32_t guid = 0x300;
    for (const Case& c : cases) {
        ++guid;
        // Each type gets its own group holding a single image, so a wrong instance finds nothing
        // instead of another case's picture.
        addType(guid, c.words, c.count, kPicturesGroup + guid);
        source.images[{kPicturesGroup + guid, c.instance}] = pictureOf(2, 2, static_cast<std::uint8_t>(guid));
        const std::optional<wrn::tga::Pixels> image = ui.objectImage(source, guid, c.graphic);
        ASSERT_TRUE(image) << c.name;
        // The first byte is the tone, which is the low byte of the GUID: 1 for 0x301.
        EXPECT_EQ(image->rgba[0], static_cast<std::uint8_t>(guid)) << c.name;
    }
    EXPECT_TRUE(ui.objectQueue.empty());
}

// Follows a drawing through its whole round: not found, queued, taken, drawn, stored and found
// again.
TEST_F(LotUiPicturesTest, aPictureMissingFromTheFilesIsTakenFromTheThumbnailsFileElseQueuedOnce) {
    const std::filesystem::path file = folder / "ObjectThumbnails.package";
    writeEmptyThumbnails(file);
    LotUi& ui = make();
    ui.setObjectThumbnails(file);
    // Both types share a group and a model name, and so one key in the thumbnails file, yet they
    // queue apart by GUID.
    addType(0x401, {{72, 2}});
    addType(0x402, {{72, 2}});
    // The third string of set 133 names the model; the key is made from it and the group.
    source.texts[{kPicturesGroup, 133}] = {"", "", "chair"};
    const std::uint32_t key = *wrn::content::ObjectThumbnails::key(kPicturesGroup, "chair");

    // The higher GUID is asked for first, so the order in which the queue is emptied shows sorting
    // by GUID and not by request.
    EXPECT_FALSE(ui.objectImage(source, 0x402, 0));
    EXPECT_FALSE(ui.objectImage(source, 0x401, 0));
    EXPECT_FALSE(ui.objectImage(source, 0x401, 0));
    EXPECT_FALSE(ui.objectImage(source, 0x401, 5)) << "an explicit graphic asks for no drawing";
    ASSERT_EQ(ui.objectQueue.size(), 2u) << "each GUID queued once";
    EXPECT_EQ(ui.objectQueue.at(0x401).cacheGroup, kPicturesGroup);
    EXPECT_EQ(ui.objectQueue.at(0x401).cacheKey, key);

    // An urgent request first, then the queue by GUID, then nothing.
    LotUi::PictureToDraw urgent;
    urgent.model = "urgent";
    urgent.forDescription = true;
    ui.urgentPicture = std::move(urgent);
    std::optional<LotUi::PictureToDraw> first = ui.pictureToDraw();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->model, "urgent");
    std::optional<LotUi::PictureToDraw> second = ui.pictureToDraw();
    std::optional<LotUi::PictureToDraw> third = ui.pictureToDraw();
    ASSERT_TRUE(second && third);
    EXPECT_EQ(second->guid, 0x401u);
    EXPECT_EQ(third->guid, 0x402u);
    EXPECT_FALSE(ui.pictureToDraw());

    // The drawing comes back: kept in the file, answered from it, the held panel shown again.
    ui.shownHeld = 0x401;
    // The request goes back with its drawing because it carries the GUID and the cache group and
    // key. It is moved from here, so its GUID was checked earlier.
    ui.setDrawnPicture(std::move(*second), pictureOf(20, 20, 9));
    EXPECT_TRUE(ui.changedGuids.contains(0x401));
    EXPECT_EQ(ui.shownHeld, 0u);
    const LotUi::SharedPicture drawn = ui.objectPicture(source, 0x401, 40);
    ASSERT_TRUE(drawn);
    // 20 × 20 in 40 × 40 stands at (40 - 20) / 2 = 10 both ways.
    EXPECT_EQ(drawn->rgba, wrn::content::placed(pictureOf(20, 20, 9), 40, 40, 10, 10).rgba);
    // A second reader opened on the same path finds the picture only if it was written to the
    // file.
    wrn::content::ObjectThumbnails reread(file);
    const std::optional<wrn::tga::Pixels> kept = reread.pictureAt(kPicturesGroup, key, 512);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 20u);
    // A new lot's thumbnails: the file's picture answers for the other GUID of the same model.
    ui.setObjectThumbnails(file);
    // 0x402 was taken from the queue but its drawing never came back. It is answered because the
    // drawing for 0x401 was stored under the key both share.
    EXPECT_TRUE(ui.objectImage(source, 0x402, 0));
}

// A redraw must pass over the picture in the file, or the old one would come back, and must not
// touch pixels that a caller still holds.
TEST_F(LotUiPicturesTest, aRedrawAsksForADrawingThoughTheFileHasOneAndAPictureTakenBeforeStaysWhole) {
    const std::filesystem::path file = folder / "ObjectThumbnails.package";
    writeEmptyThumbnails(file);
    LotUi& ui = make();
    ui.setObjectThumbnails(file);
    addType(0x501, {{72, 2}});
    source.texts[{kPicturesGroup, 133}] = {"", "", "sofa"};
    // The test opens the file through the UI's own member and stores a picture first, so the first
    // lookup needs no drawing.
    ui.objectThumbnails.emplace(file);
    ASSERT_TRUE(ui.objectThumbnails->store(kPicturesGroup, *wrn::content::ObjectThumbnails::key(kPicturesGroup, "sofa"),
                                           pictureOf(10, 10, 1)));
    const LotUi::SharedPicture before = ui.objectPicture(source, 0x501, 40);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->width, 40u);
    EXPECT_TRUE(ui.objectQueue.empty()) << "the file had it";
    // Copies the pixels themselves, since a second shared pointer would follow any change made to
    // them.
    const wrn::tga::Pixels copy = *before;

    ui.redrawPicture(0x501);
    EXPECT_EQ(before->rgba, copy.rgba) << "still whole";
    // Comes back empty although the file still holds the 10 × 10 picture.
    EXPECT_FALSE(ui.objectPicture(source, 0x501, 40));
    ASSERT_TRUE(ui.objectQueue.contains(0x501));
    ui.setDrawnPicture(*ui.pictureToDraw(), pictureOf(8, 8, 2));
    const LotUi::SharedPicture after = ui.objectPicture(source, 0x501, 40);
    ASSERT_TRUE(after);
    // 8 × 8 in 40 × 40 stands at (40 - 8) / 2 = 16, so this is the red byte of the drawing's top
    // left pixel. The old picture, standing at 15, would give 1 here.
    EXPECT_EQ(after->rgba[(16 * 40 + 16) * 4], 2) << "the new drawing";
}

TEST_F(LotUiPicturesTest, aDescriptionPictureIsFittedInto117AndShownInTheWaitingGrid) {
    LotUi& ui = make();
    ui.load();
    ui.load();
    // Names the grid whose popup waits for the picture; the drawing is shown there as soon as it
    // is handed over.
    ui.descriptionGrid = &ui.buyModePanel.grid;
    LotUi::PictureToDraw request;
    // This flag is all the request sets: it sends the drawing to the description instead of to an
    // object's cache entry.
    request.forDescription = true;
    ui.setDrawnPicture(std::move(request), pictureOf(200, 100, 3));
    ASSERT_TRUE(ui.descriptionPicture);
    EXPECT_EQ(ui.descriptionPicture->rgba, wrn::content::scaled(pictureOf(200, 100, 3), 117, 117).rgba);
    const int shown = screen->find(ui.buyModePanel.grid.popup, CatalogGrid::kItemPicture);
    ASSERT_GE(shown, 0);
    EXPECT_TRUE(screen->visible(shown));
}

// Word 52 of a type leads to the career's GUID, and the icon is image 5 in the career type's own
// group, not in that of the type asked about.
TEST_F(LotUiPicturesTest, careerIconsComeFromTheCareerTypesFifthPictureFittedInto24) {
    LotUi& ui = make();
    addType(0x601, {}, 80, 0x7F000601); // the career
    source.images[{0x7F000601, 5}] = pictureOf(30, 30, 4);
    addType(0x602, {{52, 0x601}});
    // 54 words, the last at index 53, are enough for the career to be read.
    addType(0x603, {{52, 0x604}}, 54);
    addType(0x604, {}, 80, 0x7F000604);
    source.images[{0x7F000604, 5}] = pictureOf(10, 20, 5);
    addType(0x605, {{52, 0x777}});

    const LotUi::SharedPicture scaled = ui.careerIcon(source, 0x602);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->rgba, wrn::content::scaled(pictureOf(30, 30, 4), 24, 24).rgba);
    const LotUi::SharedPicture placed = ui.careerIcon(source, 0x603);
    ASSERT_TRUE(placed);
    // 10 × 20 in 24 × 24 stands at (24 - 10) / 2 = 7 and (24 - 20) / 2 = 2.
    EXPECT_EQ(placed->rgba, wrn::content::placed(pictureOf(10, 20, 5), 24, 24, 7, 2).rgba);
    const int before = source.asked;
    EXPECT_FALSE(ui.careerIcon(source, 0x605));
    EXPECT_FALSE(ui.careerIcon(source, 0x605));
    EXPECT_EQ(source.asked, before) << "an unknown career asks no picture";
    // Two icons and the remembered miss for 0x605.
    EXPECT_EQ(ui.careerIcons.size(), 3u);
    // Setting the thumbnails file drops the icons, as it does on a new lot; the path need not name
    // an existing file.
    ui.setObjectThumbnails(folder / "other.package");
    EXPECT_TRUE(ui.careerIcons.empty());
}

} // namespace
} // namespace app
