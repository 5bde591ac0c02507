/*
 * Checks the tag that showTag puts above a point for a lot: its lines and fonts, its size and
 * place, its reuse from one lot to the next, and the picture behind it. The tests hand cards to
 * the screen, call showTag and read the windows back through the probe. Expected sizes are worked
 * out from the screen's own text measurement, so they follow the font instead of fixed numbers.
 * The tag keeps its line slots between calls, which is why the second test goes through several
 * lots with one opened screen.
 */
#include "app/neighborhood_ui/neighborhood_screen_fixture.h"

namespace app::test {
namespace {

constexpr const char* kTagFont = "0x4a809916";
constexpr const char* kPriceFont = "0x4a809917";

// One expected line of the tag. An empty text stands for a line that is hidden but still takes up
// its height, such as the gap between two tenants.
struct Line {
    const char* font;
    std::string text;
    bool bullet;
};

// The indent is 24 where an icon or bullets stand left of the text, and 0 for the community lot,
// which has neither.
struct TagRow {
    const char* name;
    Card card;
    std::vector<Line> lines;
    int indent;
    bool icon;
};

TEST_F(HoodScreen, theTagShowsTheLotsLinesInTheirFontsSizedAndPlacedAboveThePoint) {
    const std::vector<TagRow> rows{
        {"community", communityCard("Park", "Green"), {{kTagFont, "Park", false}}, 0, false},
        {"for sale with a worth",
         forSaleCard("Empty lot", 975, 975),
         {{kTagFont, hood_ui::kForSaleLine, false}, {kPriceFont, "§975", false}},
         24,
         true},
        {"for sale without a worth",
         forSaleCard("Empty lot", 975, std::nullopt),
         {{kTagFont, hood_ui::kForSaleLine, false}},
         24,
         true},
        {"a family's", familyCard("Pleasant", "Home", 20000, ""), {{kTagFont, "Pleasant", false}}, 24, true},
        {"an apartment building with two tenants and four apartments",
         apartmentCard({tenant("Ash", 1, true, 31), tenant("Birch", 2, true, 32)}, 4),
         {{kTagFont, "Ash", true},
          {kTagFont, "", false},
          {kTagFont, "Birch", true},
          {kPriceFont, "", false},
          {kPriceFont, "§1,000 - §2,000", false}},
         24,
         false},
        {"a full building with an empty apartment",
         apartmentCard({std::nullopt, tenant("Birch", 2, true, 32)}, 2),
         {{kTagFont, "", true}, {kTagFont, "", false}, {kTagFont, "Birch", true}},
         24,
         false},
    };
    for (const TagRow& row : rows) {
        SCOPED_TRACE(row.name);
        NeighborhoodUi::Cards cards;
        cards[7] = row.card;
        openCards(std::move(cards));
        ui->showTag(7, 500, 400);
        const NeighborhoodUiProbe p = probe();
        int widest = 0;
        int total = 0;
        std::vector<wrn::ui::Size> sizes;
        for (const Line& line : row.lines) {
            // An empty line is measured as a single space, because it must still add a line's
            // height to the tag. Its width is left out of the widest line.
            sizes.push_back(screen->textSize(line.font, line.text.empty() ? " " : line.text));
            if (!line.text.empty()) widest = std::max(widest, sizes.back().width);
            total += sizes.back().height;
        }
        // Without this the checks below could pass on a font that measures nothing.
        ASSERT_GT(total, 0);
        // The inside is at least as high as the icon's column. One line of height 16 beside an
        // indent of 24 gives h = 24, a tag 56 high and the line at y = (56 - 16) / 2 = 20.
        const int h = std::max(row.indent, total);
        const int tagWidth = row.indent + widest + 40;
        EXPECT_EQ(screen->width(p.tag()), tagWidth);
        EXPECT_EQ(screen->height(p.tag()), h + 32);
        EXPECT_EQ(screen->x(p.tag()), 500 - tagWidth / 2);
        // The tag's bottom edge stays 28 above the point whatever its height: y plus height is
        // always 400 - 28 = 372.
        EXPECT_EQ(screen->y(p.tag()), 400 - 28 - (h + 32));
        EXPECT_TRUE(screen->visible(p.tag()));
        EXPECT_EQ(p.tagLot(), 7u);
        EXPECT_EQ(screen->visible(p.tagIcon()), row.icon);
        EXPECT_EQ(screen->x(p.tagIcon()), 16);
        // The same as (h + 32 - 24) / 2, which centres a height of 24 in the tag.
        EXPECT_EQ(screen->y(p.tagIcon()), (h + 8) / 2);
        EXPECT_EQ(screen->width(p.tagIcon()), 24);

        ASSERT_EQ(p.tagLines().size(), row.lines.size());
        int y = (h + 32 - total) / 2;
        for (std::size_t i = 0; i < row.lines.size(); ++i) {
            SCOPED_TRACE(i);
            const Line& line = row.lines[i];
            const NeighborhoodUi::TagSlot& slot = p.tagLines()[i];
            const bool price = std::string(line.font) == kPriceFont;
            // A slot holds one text window for each of the two fonts. The line uses the one of its
            // font and the other must be hidden, or a slot reused for another lot would show two
            // texts.
            const int text = price ? slot.priceText : slot.text;
            EXPECT_FALSE(screen->visible(price ? slot.text : slot.priceText));
            EXPECT_EQ(screen->visible(text), !line.text.empty());
            EXPECT_EQ(screen->text(text), line.text);
            EXPECT_EQ(screen->windows[static_cast<std::size_t>(text)].font, line.font);
            EXPECT_EQ(screen->windows[static_cast<std::size_t>(text)].textColor, (wrn::ui::Rgba{0, 0, 0, 1}));
            EXPECT_EQ(screen->x(text), row.indent + 20);
            EXPECT_EQ(screen->y(text), y);
            EXPECT_EQ(screen->width(text), sizes[i].width + 2);
            EXPECT_EQ(screen->height(text), sizes[i].height);
            EXPECT_EQ(screen->visible(slot.bullet), line.bullet);
            EXPECT_EQ(screen->x(slot.bullet), 16);
            EXPECT_EQ(screen->y(slot.bullet), y + (sizes[i].height - 24) / 2);
            EXPECT_EQ(screen->width(slot.bullet), 24);
            y += sizes[i].height;
        }
    }
}

TEST_F(HoodScreen, theSameLotMovesTheTagWithoutBuildingItsLinesAgainAndLotZeroHidesIt) {
    NeighborhoodUi::Cards cards;
    cards[1] = familyCard("Pleasant", "Home", 20000, "");
    cards[2] = apartmentCard({tenant("Ash", 1, true, 31), tenant("Birch", 2, true, 32)}, 4);
    openCards(std::move(cards));
    ui->showTag(2, 500, 400);
    ASSERT_EQ(probe().tagLines().size(), 5u);
    const int first = probe().tagLines()[0].text;
    // The mark tells a moved tag from a rebuilt one, since building the lines again would
    // overwrite it.
    screen->setText(first, "marked");
    ui->showTag(2, 600, 450);
    EXPECT_EQ(screen->text(first), "marked") << "the lines stay";
    EXPECT_EQ(screen->x(probe().tag()), 600 - screen->width(probe().tag()) / 2);
    EXPECT_EQ(screen->y(probe().tag()), 450 - 28 - screen->height(probe().tag()));

    // Another lot of fewer lines: the slots stay, those past its lines hidden.
    ui->showTag(1, 500, 400);
    ASSERT_EQ(probe().tagLines().size(), 5u);
    // The handle taken from lot 2's first line is still good here, because the slot was filled
    // again and not replaced.
    EXPECT_EQ(screen->text(first), "Pleasant");
    for (std::size_t i = 1; i < 5; ++i) {
        const NeighborhoodUi::TagSlot& slot = probe().tagLines()[i];
        EXPECT_FALSE(screen->visible(slot.text) || screen->visible(slot.priceText) || screen->visible(slot.bullet));
    }

    ui->showTag(0, 500, 400);
    EXPECT_FALSE(screen->visible(probe().tag()));
    EXPECT_EQ(probe().tagLot(), 0u);
    // Lot 1 was also the last lot before the hiding, so this fails if showing the same lot again
    // only moves the tag and leaves it hidden.
    ui->showTag(1, 500, 400);
    EXPECT_TRUE(screen->visible(probe().tag()));
}

TEST_F(HoodScreen, theTagIsPassiveHiddenAndDrawsTheTopLeftCornerOfItsPictureStretched) {
    openHood();
    const int tag = probe().tag();
    EXPECT_FALSE(screen->visible(tag));
    EXPECT_TRUE(screen->windows[static_cast<std::size_t>(tag)].passive);
    EXPECT_TRUE(screen->windows[static_cast<std::size_t>(tag)].edgeImage);
    EXPECT_EQ(screen->imageSize(tag), (wrn::ui::Size{60, 60}));
    EXPECT_EQ(screen->windows[static_cast<std::size_t>(tag)].imageMargin, 16);
    const int slot = screen->windows[static_cast<std::size_t>(tag)].image;
    const std::vector<std::uint8_t>& rgba = screen->textures.at(static_cast<std::size_t>(slot)).rgba;
    // Four bytes make a pixel, so k / 4 in the message is the number of the pixel that differs.
    for (std::size_t k = 0; k < rgba.size(); k += 4)
        ASSERT_EQ((std::array<std::uint8_t, 4>{rgba[k], rgba[k + 1], rgba[k + 2], rgba[k + 3]}), hood_ui::kTagColour)
            << k / 4;
    EXPECT_EQ(screen->imageSize(probe().tagIcon()), (wrn::ui::Size{8, 8}));

    // One side under 60 is enough to give up the 60 × 60 corner and its margin, so each pair falls
    // short in just one direction.
    for (const auto& [width, height] : {std::pair{59, 64}, std::pair{64, 59}}) {
        SCOPED_TRACE(width);
        open(hood_ui::resources(width, height));
        make(1280, 800);
        openHood();
        EXPECT_EQ(screen->imageSize(probe().tag()), (wrn::ui::Size{width, height})) << "the script's whole picture";
        EXPECT_EQ(screen->windows[static_cast<std::size_t>(probe().tag())].imageMargin, 0);
    }
}

} // namespace
} // namespace app::test
