#include "wall_game.h"

#include "app/camera/orbit.h"
#include "app/tools/wall_drawing.h"
#include "content/catalog/covering_catalog.h"
#include "content/lot/lot_reader.h"
#include "paths/save_folder_lock.h"
#include "sim/core/sim_globals.h"
#include "support/sample_build_catalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace app::handtest {
namespace {

using Segment = wrn::content::WallSegment;

constexpr std::uint32_t kStripes = 0x5A1;
constexpr const char* kStripesName = "000005a1"; // the name the chosen covering paints
constexpr int kStripesPrice = 10;
constexpr const char* kSampleWall = "samplewall"; // every side of the sample's walls, and its style's own
constexpr int kSampleWallPrice = 6;
constexpr std::uint32_t kSampleStyle = wrn::test::sample::kWallStyle;

// The wall paint tool on the sample lot with "stripes" chosen: the sample's walls show "samplewall", their style's
// own pattern. The middle wall runs along route x 8 from y 1 to 15, a piece a tile; its pieces 2 to 5 meet no other.
class WallPaint : public WallGame {
protected:
    WallPaint() {
        screens().tool = LotUi::wallPaint;
        addCovering(kStripes, "wall_stripes", kStripesPrice);
        addCovering(0x5A2, kSampleWall, kSampleWallPrice);
        screens().chosenWallCovering = kStripes;
        // The sample has no picture of the stripes' own, and a side with none isn't drawn (a ray would pass into
        // the wall): they draw with the sample wall's.
        life->assets.coveringMaterials[kStripes] = "wall_samplewall";
        life->assets.buildScripts.wallStyles[kSampleStyle].defaultPattern = kSampleWall;
        hand().paintToggle = [this](unsigned id, bool redo) { game->togglePaint(id, redo); };
        GameTestAccess::orbit(*game).pitch = 1.2f; // steep, so no wall stands between the eye and the middle
        // Drawn once by the game, so that the walls can be picked as the shown lot's are.
        GameTestAccess::wallsChanged(*game);
        frame();
    }

    void addCovering(std::uint32_t guid, const std::string& file, int cost) {
        LotUi& ui = screens();
        wrn::content::Covering covering;
        covering.kind = wrn::content::CoveringKind::wall;
        covering.guid = guid;
        covering.filename = file;
        covering.cost = cost;
        ui.coveringsById[{true, guid}] = ui.coverings.size();
        ui.coveringsByName[{true, file}] = ui.coverings.size();
        ui.coverings.push_back(covering);
    }

    WallDrawing& drawing() { return GameTestAccess::wallDrawing(*game); }

    // The eye over the lot in the wall model's order.
    std::array<float, 2> eyeOnLot() {
        const auto [x, y] = life->routePoint(GameTestAccess::orbit(*game).camera().eye);
        return {x, y};
    }
    // The ray from the eye to the side of the middle wall's piece from route y to y + 1 that faces the eye, half a
    // storey up. The lot stands unturned at the scene's origin: its walls lie at their wall-model points.
    std::array<float, 3> rayTo(int y) {
        const std::array<float, 3> eye = GameTestAccess::orbit(*game).camera().eye;
        const Segment facing = sideFacingEye(y);
        const float dx = facing.x2 - facing.x1;
        const float dy = facing.y2 - facing.y1;
        const std::array<float, 3> at{(facing.x1 + facing.x2) / 2 + 0.3f * dy, (facing.y1 + facing.y2) / 2 - 0.3f * dx,
                                      sceneOfRoute(0, 0)[2] + 1.5f};
        std::array<float, 3> d{at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (float& c : d)
            c /= length;
        return d;
    }
    Segment sideFacingEye(int y) {
        const std::array<float, 2> eye = eyeOnLot();
        // The first side of a segment lies toward (y2 - y1, -(x2 - x1)).
        const Segment up = segment(8, y, 8, y + 1);
        const float towards = (up.y2 - up.y1) * (eye[0] - up.x1) - (up.x2 - up.x1) * (eye[1] - up.y1);
        return towards > 0 ? up : up.reversed();
    }
    void hover(std::optional<int> y) { game->updatePaintTool(y ? std::optional(rayTo(*y)) : std::nullopt); }
    std::optional<std::string> side(const Segment& s) { return walls().sidePattern(s); }
    void frame() { game->updatePaintTool(std::nullopt); }
};

TEST_F(WallPaint, hoveringPaintsTheSideUnderTheCursorAndTakesItBackWhenTheCursorLeaves) {
    const Segment facing = sideFacingEye(6);
    ASSERT_EQ(side(facing), kSampleWall);
    hover(6);
    ASSERT_TRUE(drawing().face);
    EXPECT_EQ(side(facing), kStripesName);
    EXPECT_EQ(side(facing.reversed()), kSampleWall) << "only the side facing the eye";
    EXPECT_EQ(drawing().stroke.size(), 1u);
    hover(std::nullopt);
    EXPECT_EQ(side(facing), kSampleWall);
    EXPECT_TRUE(drawing().stroke.empty());
}

TEST_F(WallPaint, aDragOverThreeSidesPaysThirtyOnceEachAndDraggingBackAddsNothing) {
    hover(2);
    game->paintButton(true);
    hover(2);
    hover(3);
    hover(4);
    ASSERT_EQ(drawing().stroke.size(), 3u);
    EXPECT_EQ(drawing().strokeCost, 3 * kStripesPrice);
    EXPECT_EQ(labels().note(), "3");
    hover(2);
    EXPECT_EQ(drawing().stroke.size(), 3u) << "painted already";
    EXPECT_EQ(drawing().strokeCost, 3 * kStripesPrice);
    takeSounds();
    EXPECT_FALSE(GameTestAccess::buildRecordsChanged(*game)) << "nothing kept yet";
    game->paintButton(false);
    EXPECT_TRUE(GameTestAccess::buildRecordsChanged(*game)) << "the next save writes the painted sides";
    EXPECT_EQ(funds(), kFunds - 3 * kStripesPrice);
    ASSERT_EQ(hand().undoList.size(), 1u);
    EXPECT_EQ(hand().undoList[0].kind, BuyHand::Change::Kind::paint);
    EXPECT_EQ(hand().undoList[0].money, 3 * kStripesPrice);
    EXPECT_EQ(floated(), (std::vector<Money>{{3 * kStripesPrice, kMouse}}));
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_object_buy"}));
    EXPECT_EQ(drawing().paintHistory.size(), 1u);
    for (const int y : {2, 3, 4})
        EXPECT_EQ(side(sideFacingEye(y)), kStripesName) << y;
}

TEST_F(WallPaint, paintingTheShownPatternChangesNothingAndControlBackRefundsEightyPercent) {
    hover(6);
    ASSERT_TRUE(drawing().face);
    const wrn::sim::WallPiece piece = *drawing().face;
    hover(std::nullopt);
    EXPECT_FALSE(game->planPaint(piece, "SampleWall")) << "shown already, whatever the case";
    EXPECT_TRUE(drawing().stroke.empty());
    EXPECT_EQ(drawing().strokeCost, 0);

    ASSERT_TRUE(walls().setSidePattern(sideFacingEye(6), kStripesName));
    modifiers = {true, false, false}; // Control: the style's own pattern
    hover(6);
    EXPECT_EQ(side(sideFacingEye(6)), kSampleWall);
    EXPECT_EQ(drawing().strokeCost, kSampleWallPrice - static_cast<int>(0.8f * kStripesPrice));
    game->paintButton(true);
    hover(6);
    takeSounds();
    game->paintButton(false);
    EXPECT_EQ(funds(), kFunds + 2);
    EXPECT_EQ(floated(), (std::vector<Money>{{-2, kMouse}}));
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_object_sell"}));
}

TEST_F(WallPaint, onlyOrdinaryWallsThatMayChangeAndHalfWallFencesTakePaint) {
    hover(6);
    ASSERT_TRUE(drawing().face);
    const wrn::sim::WallPiece piece = *drawing().face;
    hover(std::nullopt);
    wrn::content::BuildScripts& scripts = life->assets.buildScripts;
    scripts.wallStyles[0x700].mayChangeSurface = false;
    scripts.wallStyles[0x701].wallKind = 2; // a stage wall
    scripts.wallStyles[0x702].wallKind = 1; // invisible and blocking light
    life->assets.fences[0x10703].isHalfWall = true;
    life->assets.fences[0x10704].isHalfWall = false;
    struct Row {
        std::uint32_t style;
        bool painted;
    };
    for (const Row& row : {Row{0x700, false}, Row{0x701, false}, Row{0x702, false}, Row{0x10703, true},
                           Row{0x10704, false}, Row{0x705, false}, Row{kSampleStyle, true}}) {
        wrn::sim::WallPiece styled = piece;
        styled.style = row.style;
        EXPECT_EQ(game->planPaint(styled, kStripesName), row.painted) << std::hex << row.style;
        game->stopPaintTool();
        EXPECT_EQ(side(sideFacingEye(6)), kSampleWall) << "taken back";
    }
}

TEST_F(WallPaint, shiftPaintsTheRoomsRunWhileItShowsTheSamePattern) {
    ASSERT_TRUE(walls().setSidePattern(sideFacingEye(5), "other"));
    modifiers = {false, true, false};
    hover(3);
    const std::vector<Game::PaintedSide>& stroke = drawing().stroke;
    EXPECT_GE(stroke.size(), 4u) << "round the room from the side under the cursor";
    for (const int y : {3, 4})
        EXPECT_EQ(side(sideFacingEye(y)), kStripesName) << y;
    EXPECT_EQ(side(sideFacingEye(5)), "other") << "the run stops at a side that differs";
    for (const Game::PaintedSide& painted : stroke) {
        EXPECT_EQ(painted.before, kSampleWall);
        EXPECT_EQ(painted.painted, kStripesName);
    }
}

TEST_F(WallPaint, shiftPressedOrReleasedMidStrokeTakesTheStrokeBackAndPlansAgain) {
    hover(3);
    game->paintButton(true);
    hover(3);
    ASSERT_EQ(drawing().stroke.size(), 1u);
    modifiers = {false, true, false};
    hover(3);
    EXPECT_GE(drawing().stroke.size(), 4u) << "the room's run, planned again from the side under the cursor";
    for (const int y : {3, 4, 5})
        EXPECT_EQ(side(sideFacingEye(y)), kStripesName) << y;
    modifiers = {};
    hover(3);
    EXPECT_EQ(drawing().stroke.size(), 1u) << "the run taken back";
    EXPECT_EQ(drawing().strokeCost, kStripesPrice);
    EXPECT_EQ(side(sideFacingEye(3)), kStripesName);
    for (const int y : {4, 5})
        EXPECT_EQ(side(sideFacingEye(y)), kSampleWall) << y;
}

TEST_F(WallPaint, aHitOnTheWallsTopIsNoSide) {
    const std::array<float, 3> eye = GameTestAccess::orbit(*game).camera().eye;
    const Segment piece = sideFacingEye(6);
    const std::array<float, 3> top{(piece.x1 + piece.x2) / 2, (piece.y1 + piece.y2) / 2, sceneOfRoute(0, 0)[2] + 3.0f};
    std::array<float, 3> d{top[0] - eye[0], top[1] - eye[1], top[2] - eye[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (float& c : d)
        c /= length;
    EXPECT_FALSE(game->wallFaceAt(d));
    EXPECT_TRUE(game->wallFaceAt(rayTo(6))) << "beside the top, the side";
}

TEST_F(WallPaint, releaseWithTooLittleMoneyTakesEverySideBackAndRecordsNothing) {
    wrn::sim::setFunds(life->globals(), 20);
    hover(5);
    game->paintButton(true);
    hover(6);
    hover(7);
    ASSERT_EQ(drawing().strokeCost, 30);
    EXPECT_TRUE(labels().tooExpensive());
    takeSounds();
    game->paintButton(false);
    EXPECT_EQ(funds(), 20);
    EXPECT_TRUE(hand().undoList.empty());
    EXPECT_FALSE(GameTestAccess::buildRecordsChanged(*game));
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_error"}));
    for (const int y : {5, 6, 7})
        EXPECT_EQ(side(sideFacingEye(y)), kSampleWall) << y;
}

TEST_F(WallPaint, withoutAHouseholdAStrokeIsRecordedFreeAndUndoAndRedoRepaintIt) {
    noHousehold();
    const std::vector<wrn::walllayer::Entry> start = record().wallLayer;
    hover(5);
    game->paintButton(true);
    hover(6);
    game->paintButton(false);
    ASSERT_EQ(hand().undoList.size(), 1u);
    EXPECT_EQ(hand().undoList[0].money, 0);
    EXPECT_TRUE(floated().empty());
    GameTestAccess::buildRecordsChanged(*game) = false; // as a save leaves it
    ASSERT_TRUE(hand().undo(*life));
    EXPECT_TRUE(GameTestAccess::buildRecordsChanged(*game)) << "the next save writes the sides undone";
    for (const int y : {5, 6})
        EXPECT_EQ(side(sideFacingEye(y)), kSampleWall) << y;
    EXPECT_EQ(record().wallLayer.size(), start.size());
    for (std::size_t i = 0; i < start.size() && i < record().wallLayer.size(); ++i) {
        EXPECT_EQ(record().wallLayer[i].patternA, start[i].patternA) << i;
        EXPECT_EQ(record().wallLayer[i].patternB, start[i].patternB) << i;
    }
    ASSERT_TRUE(hand().redo(*life));
    for (const int y : {5, 6})
        EXPECT_EQ(side(sideFacingEye(y)), kStripesName) << y;
}

// The side under the cursor shows the paint in the wall model itself; a save writes the side as it was, as the floor
// tool's preview, and the tool shows it again in the next frame.
TEST_F(WallPaint, aSaveWhileASideShowsThePaintUnderTheCursorWritesTheSideUnpainted) {
    const wrn::paths::SaveFolderLock lock(lot.sample().save());
    ASSERT_TRUE(lock.held) << lock.refusal;
    options.saveFolderLock = &lock;
    GameTestAccess::lotShown(*game) = true;
    GameTestAccess::lotPackageOf(*game) = lot.sample().lotPackage();
    GameTestAccess::hoodFolder(*game) = lot.sample().neighborhoodFolder();
    GameTestAccess::playedLotNumber(*game) = wrn::test::sample::kLotNumber;
    const Segment facing = sideFacingEye(6);
    hover(6);
    ASSERT_EQ(side(facing), kStripesName);
    GameTestAccess::buildRecordsChanged(*game) = true; // as a kept change before it leaves it

    testing::internal::CaptureStdout(); // the save's progress lines
    const std::string refusal = game->saveLot();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(refusal, "");
    const wrn::content::Lot saved = wrn::content::loadLot(lot.sample().lotPackage());
    ASSERT_FALSE(saved.wallPatterns.empty());
    for (const auto& [id, entry] : saved.wallPatterns)
        EXPECT_NE(entry.name, kStripesName) << id;
    EXPECT_EQ(side(facing), kSampleWall);
    EXPECT_TRUE(drawing().stroke.empty());
    hover(6);
    EXPECT_EQ(side(facing), kStripesName) << "shown again";
}

} // namespace
} // namespace app::handtest
