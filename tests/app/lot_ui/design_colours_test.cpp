/*
 * Tests the recolouring of objects in the lot UI: the design dialog, the colours that go with a
 * purchase, and the picture in the held panel. Opening the dialog queues a drawing for each
 * swatch, drawAll answers that queue, and the next showCatalogs or showHeld brings the results to
 * the screen. The tests choose a colour by writing an index into a strip's choices and then check
 * which materials the UI reports.
 */
#include "colour_fixture.h"
#include "content/ui/ui_pictures.h"
#include "ui/screen/screen.h"

namespace app::colours {
namespace {

using Choices = std::vector<wrn::content::RecolourChoice>;

// A picture as the screen keeps it: its clear texels take their neighbours' colours.
std::vector<std::uint8_t> asTexture(wrn::tga::Pixels picture) {
    wrn::ui::colourClearTexels(picture);
    return picture.rgba;
}

std::vector<std::string> materialsOf(const Choices& choices) {
    std::vector<std::string> names;
    for (const wrn::content::RecolourChoice& choice : choices)
        names.push_back(choice.name);
    return names;
}

class DesignColours : public ColourFixture {
protected:
    // What the window's picture holds; empty without one.
    std::vector<std::uint8_t> imageOf(int h) const {
        const int slot = at(h).image;
        return slot < 0 ? std::vector<std::uint8_t>{} : screen->textures.at(static_cast<std::size_t>(slot)).rgba;
    }
    std::uint32_t chair() { return wrn::test::idOf(lot.make(kChairGuid)); }
    // Every queued drawing answered, each colour with a plain ramp of its own size.
    void drawAll(std::uint32_t side) {
        // Runs until the queue gives no further request, so pictures queued by earlier calls are
        // answered as well. The request goes back with its picture, which tells the UI what the
        // drawing is for.
        while (std::optional<LotUi::PictureToDraw> request = ui().pictureToDraw())
            ui().setDrawnPicture(std::move(*request), rampOf(side, side, 4));
    }
};

TEST_F(DesignColours, anObjectWithoutRowsOpensNoDialogButReplacesTheRows) {
    // A strip from an earlier object is planted first, so the empty list below shows that a
    // refused opening still clears it.
    ui().designStrips = {{"old", {{"m", "old", "old_red", "red"}}, 0}};
    const std::uint32_t lamp = wrn::test::idOf(lot.make(kLampGuid));
    EXPECT_FALSE(ui().openDesign(life(), lamp, 300, 200, 15));
    EXPECT_FALSE(ui().designDialog.isOpen());
    EXPECT_TRUE(ui().designStrips.empty());
    EXPECT_EQ(ui().designedObject, 0u);
    EXPECT_FALSE(ui().openDesign(life(), 31000, 300, 200, 15)) << "no such object";
}

TEST_F(DesignColours, theDialogOpensWithTheObjectsNameTheFeeAndItsSwatches) {
    const std::uint32_t id = chair();
    ASSERT_TRUE(ui().openDesign(life(), id, 300, 200, 15));
    EXPECT_TRUE(ui().designDialog.isOpen());
    EXPECT_EQ(ui().designedObject, id);
    ASSERT_EQ(ui().designStrips.size(), 2u);
    EXPECT_EQ(ui().designStrips[1].selected, 1u); // ash
    const int dialog = ui().designDialog.window;
    EXPECT_EQ(screen->text(screen->find(dialog, DesignDialog::kTitle)), life().objectName(kChairGuid));
    // The literal is split after the section sign's UTF-8 bytes because a hex escape takes in
    // every hex digit that follows: written together, \xA715 would be read as one number.
    EXPECT_EQ(screen->text(screen->find(dialog, DesignDialog::kText)), "Recolour it for \xC2\xA7"
                                                                       "15? (%s)");
    ASSERT_EQ(ui().designDialog.stripCount, 2u);
    const SwatchStrip::Choices& frame = *ui().designDialog.strips[1].choices;
    EXPECT_EQ(frame.swatches.size(), 2u);
    EXPECT_TRUE(frame.previews.empty());
    EXPECT_EQ(frame.chosen, 1u);
    // Each swatch is asked for under the chair's group and model.
    EXPECT_TRUE(ui().colourQueue.contains({kGroup, keyOf("Chair_cres", "frame", "chair_frame_oak")}));
    // Three seat colours and two frame colours make the five drawings.
    EXPECT_EQ(ui().colourQueue.size(), 5u);
}

TEST_F(DesignColours, aDrawnSwatchShowsInTheOpenDialogAtTheNextRefresh) {
    ASSERT_TRUE(ui().openDesign(life(), chair(), 300, 200, 15));
    // A swatch is empty until its drawing arrives, and the open strip takes the drawing over in
    // showCatalogs.
    EXPECT_FALSE(ui().designDialog.strips[0].choices->swatches[2]);
    drawAll(44);
    ui().showCatalogs(life());
    ASSERT_TRUE(ui().designDialog.strips[0].choices->swatches[2]);
    EXPECT_EQ(ui().designDialog.strips[0].choices->swatches[2]->rgba,
              kept(kGroup, keyOf("Chair_cres", "seat", "chair_seat_green")).rgba);
}

TEST_F(DesignColours, theChangedRowsGiveTheNewAndTheOldColoursOfTheSameRows) {
    ASSERT_TRUE(ui().openDesign(life(), chair(), 300, 200, 15));
    EXPECT_TRUE(ui().designedColours(false).empty()) << "nothing changed yet";
    SwatchStrip::Choices& seat = *ui().designDialog.strips[0].choices;
    SwatchStrip::Choices& frame = *ui().designDialog.strips[1].choices;
    // Index 2 of the seat row is green, while the chair now wears red. The argument picks the
    // side: false gives the new choices, true the present ones, both limited to rows whose choice
    // has changed.
    seat.chosen = 2;
    EXPECT_EQ(materialsOf(ui().designedColours(false)), std::vector<std::string>{"chair_seat_green"});
    EXPECT_EQ(materialsOf(ui().designedColours(true)), std::vector<std::string>{"chair_seat_red"});
    frame.chosen = 0;
    EXPECT_EQ(materialsOf(ui().designedColours(false)),
              (std::vector<std::string>{"chair_seat_green", "chair_frame_oak"}));
    EXPECT_EQ(materialsOf(ui().designedColours(true)), (std::vector<std::string>{"chair_seat_red", "chair_frame_ash"}));
    // The frame row has two choices, so 2 is the first index out of range. The row then drops out
    // of both lists, which keeps the new and old colours paired one to one.
    frame.chosen = 2;
    EXPECT_EQ(materialsOf(ui().designedColours(false)), std::vector<std::string>{"chair_seat_green"})
        << "an index past the row's choices is left out";
    EXPECT_EQ(materialsOf(ui().designedColours(true)), std::vector<std::string>{"chair_seat_red"});
}

TEST_F(DesignColours, theBoughtColoursAreThePickedGridsChangedRows) {
    EXPECT_TRUE(ui().boughtColours().empty()) << "nothing taken from a grid";
    ui().setMode(LotUi::buy);
    describe(kChairGuid);
    ASSERT_EQ(ui().pickedFrom, &grid());
    ASSERT_EQ(ui().handStrips.size(), 2u);
    EXPECT_TRUE(ui().boughtColours().empty()) << "the object's own colours";
    grid().strips[0].choices->chosen = 2;
    EXPECT_EQ(materialsOf(ui().boughtColours()), std::vector<std::string>{"chair_seat_green"});
    // Index 0 is the seat colour the chair already has, and 7 lies outside the frame's two
    // choices, so neither row counts as changed.
    grid().strips[0].choices->chosen = 0;
    grid().strips[1].choices->chosen = 7;
    EXPECT_TRUE(ui().boughtColours().empty()) << "the current one, and one past the row";
}

TEST_F(DesignColours, theHeldPanelShowsTheWornRecolourElseTheObjectsPicture) {
    // The panel gets its sale through this seam. The lot's own answer is passed on as guid and
    // value, and an object without a hand sale gives none.
    ui().seams.handSale = [](LotLife& life, std::uint32_t object) -> std::optional<LotUiSeams::Sale> {
        const std::optional<LotLife::HandSale> sale = life.handSale(object);
        if (!sale) return std::nullopt;
        return LotUiSeams::Sale{sale->guid, sale->value};
    };
    ui().setMode(LotUi::buy);
    wrn::sim::SimObject& worn = lot.make(kChairGuid);
    worn.chosenRecolours = {{"Chair_cres", "seat", "chair_seat_blue"}};
    const int picture = screen->find(screen->find(ui().heldPanel, 10), 3);
    ASSERT_GE(picture, 0);
    const auto width = static_cast<std::uint32_t>(screen->width(picture));
    const auto height = static_cast<std::uint32_t>(screen->height(picture));
    ASSERT_GT(width * height, 0u);
    ui().drawnColourPictures[{kGroup, keyOf("Chair_cres", "seat", "chair_seat_blue")}] = rampOf(200, 200, 6);
    ui().heldObject = wrn::test::idOf(worn);
    ui().showHeld(life());
    EXPECT_EQ(imageOf(picture), asTexture(wrn::content::scaled(rampOf(200, 200, 6), width, height)));

    // A second chair without chosen recolours falls back to the picture stored for its guid. The
    // two stored pictures differ, so the expected bytes also show which one was used.
    const wrn::sim::SimObject& plain = lot.make(kChairGuid);
    ui().drawnObjectPictures[kChairGuid] = rampOf(4, 4, 8);
    ui().heldObject = wrn::test::idOf(plain);
    ui().showHeld(life());
    EXPECT_EQ(imageOf(picture), asTexture(fittedPicture(rampOf(4, 4, 8), width, height)));
}

TEST_F(DesignColours, aWornRecolourDrawnLaterShowsInTheHeldPanel) {
    ui().seams.handSale = [](LotLife& life, std::uint32_t object) -> std::optional<LotUiSeams::Sale> {
        const std::optional<LotLife::HandSale> sale = life.handSale(object);
        if (!sale) return std::nullopt;
        return LotUiSeams::Sale{sale->guid, sale->value};
    };
    ui().setMode(LotUi::buy);
    wrn::sim::SimObject& worn = lot.make(kChairGuid);
    worn.chosenRecolours = {{"Chair_cres", "seat", "chair_seat_blue"}};
    ui().heldObject = wrn::test::idOf(worn);
    ui().showHeld(life());
    const int picture = screen->find(screen->find(ui().heldPanel, 10), 3);
    // Nothing has been drawn for this colour yet, so the window stays empty. drawAll answers what
    // is queued by now, and the panel needs another showHeld to take the picture up.
    EXPECT_TRUE(imageOf(picture).empty());
    drawAll(40);
    ui().showHeld(life());
    EXPECT_FALSE(imageOf(picture).empty());
}

} // namespace
} // namespace app::colours
