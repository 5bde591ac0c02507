/*
 * Tests how the lot UI offers an object's recolour choices: rows of swatches and previews, and a
 * picture of the object in the colours picked. A picture that is not at hand is queued by
 * colourStrips or colourPicture, handed out by pictureToDraw and given back through
 * setDrawnPicture, which keeps it for later calls. The tests stand in for the drawing step and
 * answer requests with ramps. The queue and the kept pictures belong to the UI and last through a
 * test, so later checks build on earlier calls.
 */
#include "colour_fixture.h"
#include "content/ui/ui_pictures.h"

#include <set>
#include <tuple>

namespace app::colours {
namespace {

using Choice = wrn::content::RecolourChoice;

class ColourStrips : public ColourFixture {};

// The choice's subset is looked up first, and its own model counts when the object lacks that
// subset. In the first case "SEAT_CRES" becomes "seat", which leads to "Chair_cres"; that in turn
// becomes "chair", which leads to group 7. The choice's model "Other" plays no part.
TEST(PlainNames, dropOneCresEndingFromNamesOfFiveCharactersOrMoreAndCompareLowerCased) {
    // Keys are plain names, lower-cased and without the ending, while the values keep the model's
    // full name. The empty key is what "_cres" is reduced to.
    const std::map<std::string, std::string> modelOfSubset{{"seat", "Chair_cres"}, {"", "Blank"}, {"cres", "Cres"}};
    const std::map<std::string, std::uint32_t> groups{{"chair", 7}, {"blank", 8}, {"cres", 9}};
    struct Case {
        Choice choice;
        std::string model;
        std::uint32_t group;
    };
    for (const Case& c : {
             Case{{"Other", "SEAT_CRES", "m", ""}, "Chair_cres", 7}, // the subset's model
             Case{{"chair", "legs", "m", ""}, "chair", 7},           // its own model, the same one as "Chair_cres"
             Case{{"CHAIR_CRES", "legs", "m", ""}, "CHAIR_CRES", 7},
             Case{{"Lamp", "legs", "m", ""}, "Lamp", 99}, // a model the object hasn't: the group given
             Case{{"x", "_cres", "m", ""}, "Blank", 8},   // five characters: the empty name
             Case{{"x", "cres", "m", ""}, "Cres", 9},     // four: kept
             Case{{"_CRES", "legs", "m", ""}, "_CRES", 99},
         }) {
        // The last argument, 99, is the group returned when the model found is not among the
        // object's groups.
        const auto [model, group] = colourChoiceDrawnAs(c.choice, modelOfSubset, groups, 99);
        EXPECT_EQ(model, c.model) << c.choice.model << " " << c.choice.subset;
        EXPECT_EQ(group, c.group) << c.choice.model << " " << c.choice.subset;
    }
}

// Three objects end without rows, and asked shows how far the work got: the first two stop before
// any model's subsets are requested, the lamp after. The list only grows, so the two empty checks
// have to come before the lamp's call.
TEST_F(ColourStrips, anUnknownObjectOrOneWithoutRecolourablePartsHasNoRows) {
    EXPECT_TRUE(ui().colourStrips(life(), 0xDEAD, true).empty());
    EXPECT_FALSE(ui().shownStrips.contains(0xDEAD));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(ui().colourStrips(life(), kFarGuid, true).empty()) << "field 73 names an entry past the table";
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(ui().colourStrips(life(), kLampGuid, true).empty());
    EXPECT_EQ(asked, std::vector<std::string>{"lamp"});
    // The lamp was resolved to a model, so unlike 0xDEAD it has an entry, though one without
    // strips.
    EXPECT_TRUE(ui().shownStrips.at(kLampGuid).strips.empty());
    // The calls above passed true, as for the picked object's grid, yet without rows there is
    // nothing to keep for the hand.
    EXPECT_TRUE(ui().handStrips.empty());
    EXPECT_TRUE(ui().colourQueue.empty());
}

TEST_F(ColourStrips, aMultiTileLeadGathersItsPartsModelsAndAsksEachSwatchAndPreview) {
    // Leaving out the frame that SetUp gives the chair makes one row for each of the two models,
    // so row 0 is the seat and row 1 the table's top.
    subsets["chair"] = {{"Seat", "Chair_cres"}};
    const std::vector<SwatchStrip::Choices> rows = ui().colourStrips(life(), kMasterGuid, false);
    // The subset source is asked by plain model name, so "Chair_cres" arrives as "chair".
    EXPECT_EQ(asked, (std::vector<std::string>{"chair", "table"}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].swatches.size(), 3u);
    EXPECT_EQ(rows[0].previews.size(), 3u);
    // Before any pick, chosen is the position of the default material within its row, not a
    // material number.
    EXPECT_EQ(rows[0].chosen, 0u); // red
    EXPECT_EQ(rows[1].swatches.size(), 2u);
    EXPECT_EQ(rows[1].chosen, 1u); // black
    // Nothing is in the design-mode file yet, so the slots exist but are empty. Swatches and
    // previews run in step, which lets one index read both.
    for (const SwatchStrip::Choices& row : rows)
        for (std::size_t k = 0; k < row.swatches.size(); ++k) {
            EXPECT_FALSE(row.swatches[k]);
            EXPECT_FALSE(row.previews[k]);
        }
    // The map's keys are lower-cased subset names, so the "Seat" given by the source is stored as
    // "seat", while the model keeps its full name.
    const LotUi::ShownStrips& shown = ui().shownStrips.at(kMasterGuid);
    ASSERT_EQ(shown.strips.size(), 2u);
    EXPECT_EQ(shown.strips[0].subset, "seat");
    EXPECT_EQ(shown.modelOfSubset, (std::map<std::string, std::string>{{"seat", "Chair_cres"}, {"top", "table"}}));
    EXPECT_TRUE(ui().handStrips.empty()) << "not the picked object's grid";

    // One request per choice, under the part's group, at 44 and at 117 pixels.
    std::set<std::tuple<std::uint32_t, std::string, std::string, std::string>> queued;
    // The queue is keyed by group and colour key without the size, so a swatch and its preview
    // share one request: five choices at two sizes make five entries, not ten.
    for (const auto& [key, request] : ui().colourQueue) {
        EXPECT_EQ(key, std::pair(request.cacheGroup, request.cacheKey));
        EXPECT_EQ(request.cacheKey, keyOf(request.model, request.subset, request.material, request.cacheGroup));
        EXPECT_EQ(request.guid, 0u);
        EXPECT_TRUE(request.overrides.empty());
        EXPECT_FALSE(request.forDescription);
        queued.insert({request.cacheGroup, request.model, request.subset, request.material});
    }
    EXPECT_EQ(queued, (std::set<std::tuple<std::uint32_t, std::string, std::string, std::string>>{
                          {kGroup, "Chair_cres", "seat", "chair_seat_red"},
                          {kGroup, "Chair_cres", "seat", "chair_seat_blue"},
                          {kGroup, "Chair_cres", "seat", "chair_seat_green"},
                          {kGroup, "table", "top", "table_top_white"},
                          {kGroup, "table", "top", "table_top_black"}}));
    // The third part of a picture's key packs both sides into one number, 16 bits apiece. The ten
    // entries are there although no picture exists yet, because misses are remembered too; a
    // multiset keeps the repeated sizes countable.
    std::multiset<std::uint32_t> sizes;
    for (const auto& [key, picture] : ui().colourPictures)
        sizes.insert(std::get<2>(key));
    EXPECT_EQ(sizes, (std::multiset<std::uint32_t>{44 << 16 | 44, 44 << 16 | 44, 44 << 16 | 44, 44 << 16 | 44,
                                                   44 << 16 | 44, 117 << 16 | 117, 117 << 16 | 117, 117 << 16 | 117,
                                                   117 << 16 | 117, 117 << 16 | 117}));

    // The picked object's grid keeps its rows as the hand's.
    ui().colourStrips(life(), kMasterGuid, true);
    ASSERT_EQ(ui().handStrips.size(), 2u);
    EXPECT_EQ(ui().handStrips[1].choices[1].name, "table_top_black");
    EXPECT_EQ(ui().colourQueue.size(), 5u) << "asked once however often formed";
}

// A picture larger than the box is scaled down to it, and a smaller one is placed in the middle at
// its own size. The two stored ramps, 128 and 30 pixels wide, fall on either side of the 44-pixel
// swatch.
TEST_F(ColourStrips, aPictureInTheDesignModeFileIsFittedIntoTheSwatch) {
    {
        // The block closes this file object before the UI is asked, so the UI has to find the
        // pictures through the path it was given.
        wrn::content::ObjectThumbnails file(colourFile);
        ASSERT_TRUE(file.store(kGroup, keyOf("Chair_cres", "seat", "chair_seat_red"), rampOf(128, 128, 1)));
        ASSERT_TRUE(file.store(kGroup, keyOf("Chair_cres", "seat", "chair_seat_blue"), rampOf(30, 30, 2)));
    }
    const LotUi::SharedPicture large = ui().colourPicture(kGroup, "chair", "SEAT", "chair_seat_red", 44, 44);
    ASSERT_TRUE(large) << "the plain model name and any case find it";
    // The expected bytes are worked out from the picture read back, not from the ramp, since
    // storing it may change its bytes.
    const wrn::tga::Pixels keptLarge = kept(kGroup, keyOf("Chair_cres", "seat", "chair_seat_red"));
    EXPECT_EQ(keptLarge.width, 128u);
    EXPECT_EQ(large->rgba, wrn::content::scaled(keptLarge, 44, 44).rgba);
    const LotUi::SharedPicture small = ui().colourPicture(kGroup, "Chair_cres", "seat", "chair_seat_blue", 44, 44);
    ASSERT_TRUE(small);
    const wrn::tga::Pixels keptSmall = kept(kGroup, keyOf("Chair_cres", "seat", "chair_seat_blue"));
    EXPECT_EQ(keptSmall.width, 30u);
    // The margin is (44 - 30) / 2 = 7 pixels on each side.
    EXPECT_EQ(small->rgba, wrn::content::placed(keptSmall, 44, 44, 7, 7).rgba);
    EXPECT_EQ(ui().colourPicture(kGroup, "Chair_cres", "seat", "chair_seat_blue", 44, 44), small) << "cached";
    EXPECT_TRUE(ui().colourQueue.empty());
}

TEST_F(ColourStrips, aMissingPictureIsAskedForOnceServedAfterTheObjectsAndKeptOnceDrawn) {
    // One above kGroup, so the picture requested first belongs to the higher group. Were requests
    // served in the order they were made, the checks on served would fail.
    constexpr std::uint32_t kOther = kGroup + 1;
    EXPECT_FALSE(ui().colourPicture(kOther, "table", "top", "table_top_white", 44, 44));
    EXPECT_FALSE(ui().colourPicture(kOther, "table", "top", "table_top_white", 44, 44));
    EXPECT_FALSE(ui().colourPicture(kOther, "table", "top", "table_top_white", 117, 117));
    EXPECT_FALSE(ui().colourPicture(kGroup, "Chair_cres", "seat", "chair_seat_red", 44, 44));
    // Four calls leave two requests: the first three differ at most in size, which is not part of
    // the queue's key.
    ASSERT_EQ(ui().colourQueue.size(), 2u);
    const LotUi::PictureToDraw& request =
        ui().colourQueue.at({kOther, keyOf("table", "top", "table_top_white", kOther)});
    EXPECT_EQ(request.guid, 0u);
    EXPECT_EQ(request.model, "table");
    EXPECT_EQ(request.subset, "top");
    EXPECT_EQ(request.material, "table_top_white");
    EXPECT_TRUE(request.overrides.empty());
    EXPECT_FALSE(request.forDescription);

    // This request goes straight into the object queue. Its guid is not zero while colour requests
    // carry zero, which tells them apart once they are served.
    LotUi::PictureToDraw thumbnail;
    thumbnail.guid = 0x77;
    ui().objectQueue.emplace(0x77, thumbnail);
    std::vector<LotUi::PictureToDraw> served;
    // pictureToDraw removes the request it returns, so the loop ends when the object queue and the
    // colour queue are both empty.
    while (std::optional<LotUi::PictureToDraw> next = ui().pictureToDraw())
        served.push_back(std::move(*next));
    ASSERT_EQ(served.size(), 3u);
    EXPECT_EQ(served[0].guid, 0x77u);
    EXPECT_EQ(served[1].cacheGroup, kGroup) << "lowest group first";
    EXPECT_EQ(served[2].cacheGroup, kOther);

    // The request is passed as a copy, not moved, because its cacheKey is read again below.
    ui().setDrawnPicture(served[2], rampOf(20, 20, 5));
    EXPECT_TRUE(ui().colourPicturesChanged);
    // Kept in the design-mode file, which answers from then on.
    const wrn::tga::Pixels keptDrawn = kept(kOther, served[2].cacheKey);
    EXPECT_EQ(keptDrawn.width, 20u);
    EXPECT_EQ(keptDrawn.height, 20u);
    // The calls at the top left a remembered miss for this size, so the stored picture must take
    // that miss's place. It is centred with a margin of (44 - 20) / 2 = 12.
    const LotUi::SharedPicture drawn = ui().colourPicture(kOther, "table", "top", "table_top_white", 44, 44);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->rgba, wrn::content::placed(keptDrawn, 44, 44, 12, 12).rgba);
    EXPECT_TRUE(ui().colourQueue.empty());

    // A drawing that gave nothing is not asked for again.
    ui().setDrawnPicture(served[1], std::nullopt);
    EXPECT_FALSE(ui().colourPicture(kGroup, "Chair_cres", "seat", "chair_seat_red", 44, 44));
    EXPECT_TRUE(ui().colourQueue.empty());
}

TEST_F(ColourStrips, withoutAThumbnailsPathTheDesignModeFileIsNone) {
    // An empty path stands for having no file. Dropping the file object as well makes the next
    // colourPicture call form it again from that path.
    ui().setObjectThumbnails({});
    ui().colourThumbnails.reset();
    EXPECT_FALSE(ui().colourPicture(kGroup, "Chair_cres", "seat", "chair_seat_red", 44, 44));
    ASSERT_TRUE(ui().colourThumbnails);
    EXPECT_TRUE(ui().colourThumbnails->path.empty());
    std::optional<LotUi::PictureToDraw> request = ui().pictureToDraw();
    ASSERT_TRUE(request);
    // With no file to read back from, the picture must be served from what the UI holds itself.
    ui().setDrawnPicture(std::move(*request), rampOf(8, 8, 1));
    EXPECT_TRUE(ui().colourPicture(kGroup, "Chair_cres", "seat", "chair_seat_red", 44, 44)) << "kept in memory";
}

// setDrawnPicture raises colourPicturesChanged and showCatalogs lowers it again, by which time the
// open popup's rows hold the new pictures. The popup must be described first so that it has rows
// to refresh.
TEST_F(ColourStrips, aDrawnSwatchShowsInTheOpenPopupAtTheNextRefresh) {
    ui().setMode(LotUi::buy);
    describe(kChairGuid);
    ASSERT_EQ(grid().stripCount, 2u);
    ASSERT_TRUE(grid().strips[0].choices);
    EXPECT_FALSE(grid().strips[0].choices->swatches[1]);
    // The blue seat gets a picture of exactly the swatch's size and a tone of its own; the other
    // choices get 8 × 8 ones, so a mixed-up swatch would not match.
    while (std::optional<LotUi::PictureToDraw> request = ui().pictureToDraw()) {
        const bool blue = request->material == "chair_seat_blue";
        ui().setDrawnPicture(std::move(*request), rampOf(blue ? 44 : 8, blue ? 44 : 8, blue ? 9 : 1));
    }
    ui().showCatalogs(life());
    EXPECT_FALSE(ui().colourPicturesChanged) << "taken by the refresh";
    ASSERT_TRUE(grid().strips[0].choices->swatches[1]);
    // A 44 × 44 picture needs neither scaling nor a margin, so the swatch equals the stored
    // picture byte for byte.
    EXPECT_EQ(grid().strips[0].choices->swatches[1]->rgba,
              kept(kGroup, keyOf("Chair_cres", "seat", "chair_seat_blue")).rgba);
    ASSERT_TRUE(grid().strips[0].choices->previews[1]);
    // The same 44-pixel drawing also fills the preview, which is always a full 117 pixels wide,
    // here with a margin around it.
    EXPECT_EQ(grid().strips[0].choices->previews[1]->width, 117u);
}

// Picks colours in the buy grid's popup of the object, one index a row, as clicks on its swatches do.
class RecolouredDescription : public ColourFixture {
protected:
    // The base SetUp has to run first, as it makes the lot UI whose mode is set here.
    void SetUp() override {
        ColourFixture::SetUp();
        ui().setMode(LotUi::buy);
    }
    // Describing the object first forms its rows, whose chosen indexes are then changed. The
    // raised flag makes the second showCatalog act on them, and that call lowers it again. Both
    // indexes are written unchecked, so a test may pass one past the end of a row.
    void pick(std::uint32_t guid, std::size_t seat, std::size_t second) {
        describe(guid);
        // A failed ASSERT leaves this helper but not the test that called it, whose own checks
        // still run.
        ASSERT_EQ(grid().stripCount, 2u);
        grid().strips[0].choices->chosen = seat;
        grid().strips[1].choices->chosen = second;
        grid().colourPickedForCatalog = true;
        // Clears a request left by an earlier pick, so one found afterwards must come from this
        // pick.
        ui().urgentPicture.reset();
        ui().showCatalog(life(), grid());
        EXPECT_FALSE(grid().colourPickedForCatalog);
    }
};

// The first row supplies the model, subset and material of the request, and the further rows
// become overrides. Indexes 2 and 0 are the green seat and the oak frame.
TEST_F(RecolouredDescription, twoRowsOfOneModelAskForTheObjectInBothColours) {
    pick(kChairGuid, 2, 0);
    ASSERT_TRUE(ui().urgentPicture);
    const LotUi::PictureToDraw& request = *ui().urgentPicture;
    EXPECT_EQ(request.guid, 0u);
    EXPECT_EQ(request.model, "Chair_cres");
    EXPECT_EQ(request.subset, "seat");
    EXPECT_EQ(request.material, "chair_seat_green");
    // An override pair names the material first and the subset second.
    EXPECT_EQ(request.overrides, (std::vector<std::pair<std::string, std::string>>{{"chair_frame_oak", "frame"}}));
    // A combination of colours has no key of its own in the design-mode file, so group and key
    // stay zero and forDescription directs the result to the popup.
    EXPECT_EQ(request.cacheGroup, 0u);
    EXPECT_EQ(request.cacheKey, 0u);
    EXPECT_TRUE(request.forDescription);
    EXPECT_EQ(ui().descriptionGrid, &grid());

    // Drawn, it shows in that popup fitted to 117 × 117.
    std::optional<LotUi::PictureToDraw> served = ui().pictureToDraw();
    ASSERT_TRUE(served);
    ui().setDrawnPicture(std::move(*served), rampOf(234, 234, 3));
    ASSERT_TRUE(ui().descriptionPicture);
    // 234 is twice 117, so the drawing is halved. It never passes through the file, which is why
    // the ramp itself can be compared.
    EXPECT_EQ(ui().descriptionPicture->rgba, wrn::content::scaled(rampOf(234, 234, 3), 117, 117).rgba);
}

TEST_F(RecolouredDescription, rowsOfTwoModelsOrAnIndexPastARowAskLessOrNothing) {
    subsets["chair"] = {{"Seat", "Chair_cres"}};
    // Index 1 is the blue seat and index 0 the white top. The seat's model is the one drawn, and a
    // material of another model cannot be an override on it.
    pick(kMasterGuid, 1, 0);
    ASSERT_TRUE(ui().urgentPicture);
    EXPECT_EQ(ui().urgentPicture->material, "chair_seat_blue");
    EXPECT_TRUE(ui().urgentPicture->overrides.empty()) << "the top is the table's";

    // The top has two choices, so index 5 names none; that row is passed over and the seat is
    // still requested.
    pick(kMasterGuid, 1, 5);
    ASSERT_TRUE(ui().urgentPicture);
    EXPECT_EQ(ui().urgentPicture->material, "chair_seat_blue");
    EXPECT_TRUE(ui().urgentPicture->overrides.empty());

    // The seat has three choices, 0 to 2. Index 3 leaves the first row without a material, and as
    // that row decides the model, the valid second row does not help.
    pick(kMasterGuid, 3, 0);
    EXPECT_FALSE(ui().urgentPicture) << "past the first row: no model";
}

TEST_F(RecolouredDescription, theRowsModelIsLookedUpByItsSubsetAsTheRowNamesIt) {
    // The row "shade_cres" is not the plain name "shade" its model is kept under: the choice's own model draws.
    subsets["lamp"] = {{"Shade_cres", "lampshade"}, {"base", "lampshade"}};
    // Picks the cream shade and the tin base. "base" is found among the object's subsets and leads
    // to the lamp's model, while the shade falls back to "lampshade"; as the two models differ,
    // the base gives no override.
    pick(kLampGuid, 0, 1);
    ASSERT_TRUE(ui().urgentPicture);
    EXPECT_EQ(ui().urgentPicture->model, "lampshade");
    EXPECT_EQ(ui().urgentPicture->subset, "Shade_cres");
    EXPECT_EQ(ui().urgentPicture->material, "shade_cream");
    EXPECT_TRUE(ui().urgentPicture->overrides.empty()) << "the base is the lamp's own model";
}

// An override needs a second row, so a single one leads to no combined picture. The steps of pick
// are written out here because that helper insists on two rows.
TEST_F(RecolouredDescription, oneRowAsksForNoPicture) {
    subsets["chair"] = {{"Seat", "Chair_cres"}};
    describe(kChairGuid);
    ASSERT_EQ(grid().stripCount, 1u);
    // Index 2 is the green seat, a valid choice, so the missing request is due to the row count
    // and not to a bad index.
    grid().strips[0].choices->chosen = 2;
    grid().colourPickedForCatalog = true;
    ui().showCatalog(life(), grid());
    EXPECT_FALSE(ui().urgentPicture);
}

} // namespace
} // namespace app::colours
