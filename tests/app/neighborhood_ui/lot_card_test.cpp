/*
 * Checks how a lot's card is placed, filled, shown and hidden on the neighborhood screen. Two
 * tests call the helpers cardX and rentText directly. The others build a Cards map keyed by lot
 * number, hand it to openCards and call showCard with a lot and a point. They then read the
 * outcome from the screen's windows, from probe() and from the state in ui, such as shownLot and
 * familyText. The map must be handed over before showCard, which takes the card by its lot.
 * Windows are found by hexadecimal id inside the card's part, and each kind of card has its own
 * part.
 */
#include "app/neighborhood_ui/neighborhood_screen_fixture.h"

#include "support/editing_scripts.h"

namespace app::test {
namespace {

using neighborhood_ui_detail::cardX;
using neighborhood_ui_detail::rentText;

// Text colours expected in an apartment's row, with channels brought from 0..255 to 0..1. The dark
// blue is for a tenant at home and also for a row without a record; the grey is for a tenant who
// is away.
constexpr wrn::ui::Rgba kAtHome{5.0f / 255, 6.0f / 255, 113.0f / 255, 1};
constexpr wrn::ui::Rgba kAway{160.0f / 255, 160.0f / 255, 160.0f / 255, 1};

// The gap between point and card is 60: 100 + 60 = 160 on the right, 1000 - 400 - 60 = 540 on the
// left. From x 500 a card 800 wide would end at 1360, so it moves back to 1280 - 800 = 480. From x
// 630 a card 600 wide would end at 1290 and starts at 640 instead. On the left the edge stops at
// 0, where 700 - 700 - 60 would give -60.
TEST(LotCardPlace, theCardGoesBesideThePointWithinTheScreen) {
    const struct {
        std::int32_t x, cardWidth, want;
    } rows[] = {
        {100, 400, 160},  // right of the point
        {1000, 400, 540}, // left of it in the right half
        {500, 800, 480},  // too wide to go right, wider than half: against the right edge
        {630, 600, 640},  // too wide to go right, not wider than half: the middle
        {700, 700, 0},    // too wide to go left
        {-50, 400, 60},   // points off the screen count at its edges
        {5000, 400, 820}, //
        {639, 400, 699},  // the last point of the left half
        {640, 400, 180},  // the first of the right half
        {640, 580, 0},    // exactly 60 left of the card's width is too little
        {641, 580, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(cardX(row.x, row.cardWidth, 1280), row.want) << row.x << " " << row.cardWidth;
}

// Marks are filled from left to right. Amounts without a mark are dropped and a third mark stays
// as text, so the template can't simply go to a printf-style call, which would read an argument
// that isn't there. The minus goes before the currency sign.
TEST(LotCardRent, theRentTextTakesBothAmountsInItsMarks) {
    EXPECT_EQ(rentText("from %s to %s", 1000, 2000), "from §1,000 to §2,000");
    EXPECT_EQ(rentText("no marks", 1000, 2000), "no marks");
    EXPECT_EQ(rentText("just %s", 1000, 2000), "just §1,000");
    EXPECT_EQ(rentText("%s%s%s", -5, 2000), "-§5§2,000%s");
}

TEST_F(HoodScreen, aShownCardSitsBesideItsLotInTheMiddleHeightAboveItsGlows) {
    NeighborhoodUi::Cards cards;
    cards[1] = familyCard("Pleasant", "Home", 20000, "");
    openCards(std::move(cards));
    ui->showCard(1, 100, 90);
    const NeighborhoodUiProbe p = probe();
    EXPECT_EQ(ui->shownLot, 1u);
    EXPECT_TRUE(screen->visible(p.card()));
    EXPECT_EQ(screen->x(p.card()), 160);
    // The height depends on the screen alone: the point's y of 90 plays no part, and the card's
    // top lies at 250 on a screen 800 high.
    EXPECT_EQ(screen->y(p.card()), (800 - hood_ui::kCardHeight) / 2);
    const std::vector<int>& top = screen->topLevel;
    // Stops the test before end() - 3 could reach in front of the vector's first element.
    ASSERT_GE(top.size(), 3u);
    EXPECT_EQ((std::vector<int>(top.end() - 3, top.end())),
              (std::vector<int>{p.cardGlow(), p.pointerGlow(), p.card()}));
    EXPECT_EQ(p.cardFrame(), in(inCard(0xA000), 0xA001));
    const float left = 160 + hood_ui::kCardFrameInset;
    const float topEdge = 250 + hood_ui::kCardFrameInset;
    // The rectangle holds left, top, right and bottom in screen coordinates, not a width and a
    // height.
    EXPECT_EQ(p.frameRect(), (std::array<float, 4>{left, topEdge, left + 392, topEdge + 292}));
    EXPECT_TRUE(screen->visible(p.cardGlow()));
    EXPECT_TRUE(screen->visible(p.pointerGlow()));
}

// One card and what its part must show. The texts pair a window id inside the part with its
// expected text; familyText tells whether the editable description box is in use.
struct CardRow {
    const char* name;
    Card card;
    std::uint32_t part; // 0: nothing shown
    std::vector<std::pair<std::uint32_t, std::string>> texts;
    bool familyText;
};

TEST_F(HoodScreen, eachCardKindShowsItsOnePartWithItsTexts) {
    const std::vector<CardRow> rows{
        {"for sale",
         forSaleCard("Empty lot", 975, 975),
         0xD000,
         {{0xD002, hood_ui::kForSaleHeading}, {0xD003, "Empty lot"}, {0xD004, "§975"}},
         false},
        {"for sale without a price",
         forSaleCard("Bare", std::nullopt, std::nullopt),
         0xD000,
         {{0xD003, "Bare"}, {0xD004, ""}},
         false},
        {"a family's",
         familyCard("Pleasant", "Home", 20975, "Their story", flatPixels(7, 5)),
         0xA000,
         {{0xA006, "Pleasant"}, {0xA007, "Home"}, {0xA008, "§20,975"}},
         true},
        {"a family's without worth", familyCard("Pleasant", "Home", std::nullopt, ""), 0xA000, {{0xA008, ""}}, true},
        {"community", communityCard("Park", "Green"), 0xE000, {{0xE003, "Park"}, {0xE004, "Green"}}, false},
        {"community without a description",
         communityCard("Square", ""),
         0xE000,
         {{0xE003, "Square"}, {0xE004, ""}},
         false},
    };
    for (const CardRow& row : rows) {
        SCOPED_TRACE(row.name);
        NeighborhoodUi::Cards cards;
        cards[5] = row.card;
        openCards(std::move(cards));
        // Cleared by hand because the kinds without a description box expect an empty text below;
        // a story left from an earlier family's row could otherwise still stand there.
        ui->familyText.text = "";
        ui->showCard(5, 100, 100);
        EXPECT_EQ(ui->shownLot, 5u);
        // Goes through the card's direct children, so a part left visible from the row before
        // fails here as well as a wanted part that is missing.
        for (int part : screen->children(probe().card()))
            EXPECT_EQ(screen->visible(part), screen->id(part) == row.part) << std::hex << screen->id(part);
        for (const auto& [id, text] : row.texts)
            EXPECT_EQ(screen->text(in(inCard(row.part), id)), text) << std::hex << id;
        EXPECT_EQ(ui->familyTextShown, row.familyText);
        EXPECT_EQ(ui->familyText.text, row.familyText ? row.card.description : "");
        // The family's picture window is checked for the other kinds too: their cards have no
        // picture, so the width must be back at 0 after the family's row set it to 7.
        EXPECT_EQ(screen->imageSize(in(inCard(0xA000), 0xA005)).width, static_cast<int>(row.card.familyPicture.width));
        // A part's frame has the part's id with the lowest bit set, as 0xE001 in 0xE000.
        EXPECT_EQ(probe().cardFrame(), in(inCard(row.part), row.part | 1));
    }
}

// Two ways to get no card: lot 3 has one, but it is a building marked for sale, and lot 9 isn't in
// the map. A shownLot of 0 means that no card is shown.
TEST_F(HoodScreen, anApartmentBuildingForSaleShowsNoCard) {
    NeighborhoodUi::Cards cards;
    Card building = apartmentCard({}, 2);
    building.markedForSale = true;
    cards[3] = building;
    openCards(std::move(cards));
    ui->showCard(3, 100, 100);
    ui->showCard(9, 100, 100);
    EXPECT_EQ(ui->shownLot, 0u);
    EXPECT_FALSE(screen->visible(probe().card()));
    EXPECT_FALSE(screen->visible(probe().cardGlow()));
}

TEST_F(HoodScreen, theApartmentsPartShowsARowPerApartmentWithItsTenantsColoursAndPortraits) {
    NeighborhoodUi::Cards cards;
    // Three records for four apartments give a row of each sort: at home, empty, away, and one
    // past the records. Ash lives on lot 31 and has three portraits, Birch on lot 33 with one.
    cards[3] = apartmentCard({tenant("Ash", 1500, true, 31, 3), std::nullopt, tenant("Birch", 20, false, 33, 1)}, 4);
    cards[3].familyName = "Towers family";
    openCards(std::move(cards));
    ui->showCard(3, 100, 100);
    const int part = inCard(0xD0000);
    ASSERT_TRUE(screen->visible(part));
    EXPECT_EQ(screen->text(in(part, 0xD0007)), "Towers family");
    EXPECT_EQ(screen->text(in(part, 0xD0008)), "from §1,000 to §2,000");
    // Each row takes a block of 256 ids and rows count from 1, so the name of row 3 is 0xD0000 +
    // 0x300 + 0x21 = 0xD0321.
    auto rowPart = [&](int k, std::uint32_t last) {
        return in(part, 0xD0000 + 256 * static_cast<std::uint32_t>(k) + last);
    };
    auto colourOf = [&](int h) { return screen->windows[static_cast<std::size_t>(h)].textColor; };
    // State 3 is the disabled one; any other value counts as enabled.
    auto enabled = [&](int h) { return screen->windows[static_cast<std::size_t>(h)].state != 3; };
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(screen->visible(rowPart(k, 0)));
        EXPECT_TRUE(screen->visible(rowPart(k, 0x22)));
        for (std::uint32_t p = 1; p <= 8; ++p)
            EXPECT_FALSE(enabled(rowPart(k, p)));
    }
    // A tenant at home, one away, an empty apartment and a row past the records.
    EXPECT_EQ(screen->text(rowPart(1, 0x21)), "Ash");
    EXPECT_EQ(screen->text(rowPart(1, 0x20)), "§1,500");
    EXPECT_EQ(colourOf(rowPart(1, 0x21)), kAtHome);
    EXPECT_EQ(colourOf(rowPart(1, 0x20)), kAtHome);
    EXPECT_TRUE(screen->visible(rowPart(1, 0x20)));
    EXPECT_TRUE(enabled(rowPart(1, 0x22)));
    EXPECT_EQ(screen->text(rowPart(3, 0x21)), "Birch");
    EXPECT_EQ(colourOf(rowPart(3, 0x21)), kAway);
    EXPECT_EQ(colourOf(rowPart(3, 0x20)), kAway);
    EXPECT_FALSE(enabled(rowPart(2, 0x22)));
    EXPECT_FALSE(screen->visible(rowPart(2, 0x20)));
    EXPECT_EQ(screen->text(rowPart(4, 0x21)), hood_ui::kNoApartment);
    EXPECT_EQ(colourOf(rowPart(4, 0x21)), kAtHome);
    EXPECT_FALSE(screen->visible(rowPart(4, 0x20)));
    EXPECT_FALSE(enabled(rowPart(4, 0x22)));
    // Portrait windows only for the tenant's portraits; the picture only where it has a width.
    for (std::uint32_t j = 0; j < 8; ++j) {
        EXPECT_EQ(screen->visible(rowPart(1, 0x11 + j)), j < 3) << j;
        EXPECT_EQ(screen->visible(rowPart(3, 0x11 + j)), j < 1) << j;
        EXPECT_FALSE(screen->visible(rowPart(2, 0x11 + j))) << j;
    }
    EXPECT_TRUE(screen->visible(in(rowPart(1, 0x11), 1)));
    EXPECT_EQ(screen->imageSize(in(rowPart(1, 0x11), 1)).width, 2);
    // The second portrait has no width, so its picture is hidden while the window around it stays
    // visible. The third still shows in its own place and doesn't move up.
    EXPECT_FALSE(screen->visible(in(rowPart(1, 0x12), 1)));
    EXPECT_TRUE(screen->visible(in(rowPart(1, 0x13), 1)));
    // The first tenant's apartment is chosen.
    EXPECT_EQ(probe().chosenApartment(), 1);
    EXPECT_TRUE(screen->checked(rowPart(1, 0x22)));
    EXPECT_FALSE(screen->checked(rowPart(3, 0x22)));
    // Entering goes to the chosen tenant's apartment, lot 31, and not to the building's own lot 3.
    EXPECT_EQ(ui->lotToEnter(), 31u);
    EXPECT_FALSE(screen->checked(in(part, 0xD0004)));
    EXPECT_TRUE(screen->visible(in(part, 0xD0002)));
    EXPECT_FALSE(screen->visible(in(part, 0xD0009)));
    EXPECT_FALSE(screen->visible(in(part, 0xD000B)));
    EXPECT_EQ(probe().cardFrame(), in(part, 0xD0001));

    // Closing hides every portrait of every row.
    ui->hideCard();
    for (int k = 1; k <= 4; ++k)
        for (std::uint32_t j = 0; j < 8; ++j)
            EXPECT_FALSE(screen->visible(rowPart(k, 0x11 + j)));
}

// The larger number wins either way: one record with two apartments gives two rows, and three
// records with one apartment give three. The first row is chosen in all the cases.
TEST_F(HoodScreen, rowsAreShownUpToTheLargerOfTheRecordsAndTheApartments) {
    const struct {
        std::size_t records;
        std::uint32_t apartments;
        int rows;
        int chosen;
    } cases[] = {{1, 2, 2, 1}, {3, 1, 3, 1}, {2, 3, 3, 1}, {4, 4, 4, 1}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.records);
        std::vector<std::optional<Tenant>> tenants;
        for (std::size_t k = 0; k < row.records; ++k)
            tenants.push_back(tenant("T" + std::to_string(k), 1, true, 40 + static_cast<std::uint32_t>(k)));
        NeighborhoodUi::Cards cards;
        cards[3] = apartmentCard(tenants, row.apartments);
        openCards(std::move(cards));
        ui->showCard(3, 100, 100);
        const int part = inCard(0xD0000);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(screen->visible(in(part, 0xD0000 + 256 * static_cast<std::uint32_t>(k))), k <= row.rows) << k;
        EXPECT_EQ(probe().chosenApartment(), row.chosen);
    }
}

TEST_F(HoodScreen, hideCardEndsTheFamilyTextsEditingAndHidesTheCardAndBothGlows) {
    NeighborhoodUi::Cards cards;
    cards[1] = familyCard("Pleasant", "Home", 20000, "Their story");
    cards[2] = forSaleCard("Empty lot", 975, 975);
    openCards(std::move(cards));
    int started = 0;
    int stopped = 0;
    ui->familyText.startTextInput = [&] { ++started; };
    ui->familyText.stopTextInput = [&] { ++stopped; };
    // A card without the description box is shown and hidden first. The count of one stop at the
    // end thus also proves that hiding a card whose text isn't being edited doesn't stop text
    // input.
    ui->showCard(2, 100, 100);
    ui->hideCard();
    ui->showCard(1, 900, 100);
    EXPECT_EQ(screen->x(probe().card()), 900 - 400 - 60);
    // The press goes to screen coordinates, so the box's place is looked up after showCard has
    // moved the card to its x of 440.
    const std::array<std::int32_t, 2> text = place(in(inCard(0xA000), 0xA009));
    ASSERT_TRUE(ui->familyText.mouseDown(*screen, text[0] + 20, text[1] + 5, 0, false));
    ui->familyText.mouseUp(*screen, text[0] + 20, text[1] + 5);
    ASSERT_TRUE(ui->familyText.focused);
    EXPECT_EQ(started, 1);
    ui->hideCard();
    EXPECT_FALSE(ui->familyText.focused);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(ui->shownLot, 0u);
    EXPECT_FALSE(ui->familyTextShown);
    for (int window : {probe().card(), probe().cardGlow(), probe().pointerGlow()})
        EXPECT_FALSE(screen->visible(window));
}

// The family description is a 1000-character box whose bar stands at the text's right edge and counts its lines;
// closing the screen leaves the box without a window.
TEST_F(HoodScreen, theFamilyTextIsAScrolledBoxWithItsBarAtTheTextsRightEdge) {
    // This test needs the bar's pictures among the resources, so the fixture's UI is dropped and
    // the screen is opened and built again with them added.
    ui.reset();
    std::vector<wrn::test::RawEntry> entries = hood_ui::resources();
    for (wrn::test::RawEntry& entry : wrn::test::editing::boxBarPictures())
        entries.push_back(std::move(entry));
    open(std::move(entries));
    make(1280, 800);
    std::string story = "Their story";
    // The first line and 39 more make the 40 lines the bar must count.
    for (int k = 1; k < 40; ++k)
        story += "\nline " + std::to_string(k);
    NeighborhoodUi::Cards cards;
    cards[1] = familyCard("Pleasant", "Home", 20000, story);
    openCards(std::move(cards));
    const std::int32_t text = in(inCard(0xA000), 0xA009);
    const std::int32_t holder = in(text, hood_ui::kFamilyTextBarHolder);
    EXPECT_EQ(screen->x(holder), hood_ui::kFamilyTextWidth - wrn::test::editing::kBarWidth);
    EXPECT_EQ(screen->y(holder), 0);
    EXPECT_EQ(screen->width(holder), wrn::test::editing::kBarWidth);
    EXPECT_EQ(ui->familyText.bar.holder, holder);

    ui->showCard(1, 100, 100);
    EXPECT_EQ(ui->familyText.text, story);
    EXPECT_EQ(ui->familyText.bar.count, 40);
    EXPECT_EQ(ui->familyText.bar.visible, screen->visibleLines(text));
    // With fewer lines in view than in the text there is something to scroll, which is why the
    // thumb must be visible.
    EXPECT_LT(ui->familyText.bar.visible, 40);
    EXPECT_TRUE(screen->visible(ui->familyText.bar.thumbMiddle));
    ui->close();
    EXPECT_EQ(ui->familyText.window, -1);
}

TEST_F(HoodScreen, aCardWhosePartHasNoFrameShowsNoGlow) {
    NeighborhoodUi::Cards cards;
    cards[1] = familyCard("Pleasant", "Home", 20000, "");
    openCards(std::move(cards));
    // The frame has to go before showCard, since the glows are laid around it. Without one
    // cardFrame() gives -1 and the card itself still shows.
    screen->remove(in(inCard(0xA000), 0xA001));
    ui->showCard(1, 100, 100);
    EXPECT_EQ(probe().cardFrame(), -1);
    EXPECT_TRUE(screen->visible(probe().card()));
    EXPECT_FALSE(screen->visible(probe().cardGlow()));
    EXPECT_FALSE(screen->visible(probe().pointerGlow()));
    // Moving the point while the card is open must not bring the pointer's glow back either.
    ui->setCardPoint(5, 5);
    EXPECT_FALSE(screen->visible(probe().pointerGlow()));
}

} // namespace
} // namespace app::test
