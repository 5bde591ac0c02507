// The lot's mouse over the real game and screen: a player's presses and releases at the pixels where the dialogs'
// buttons, the pie menu's choices and the lot UI's buttons are drawn reach what those windows answer.
#include "../game/game_events_fixture.h"
#include "../game/played_lot.h"

#include "app/camera/orbit.h"
#include "app/camera/screen_ray.h"
#include "app/catalog/design_dialog.h"
#include "app/catalog/swatch_strip.h"
#include "app/dialogs/quit_box.h"
#include "app/dialogs/type_picker_dialog.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/lot_ui/skewer.h"
#include "app/panels/pie_menu.h"
#include "app/tools/buy_hand.h"
#include "scene/view/picking.h"
#include "sim/core/sim_globals.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/placement/ground_destination.h"
#include "support/dialog_scripts.h"
#include "support/ground_destination_type.h"
#include "support/live_lot_fixture.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using gametest::motion;
using gametest::press;
using gametest::release;
using wrn::platform::MouseButton;
using wrn::sim::request_state::kAnswered;
namespace sample = wrn::test::sample;

using MousePixel = std::array<float, 2>;

// The game over the sample's played lot with the lot screens and the dialogs' scripts loaded, the orbit looking
// down at the lot's middle; the mouse moves as the platform reports it.
class LotMouseScreen : public gametest::GameTest {
protected:
    // With `groundDestination`, the sample knows the object type a click on the ground makes.
    explicit LotMouseScreen(bool groundDestination = false) {
        if (groundDestination) {
            wrn::test::addGroundDestinationType(lot.sample());
            lot.life = std::make_unique<LotLife>(lot.load(), *lot.assets, nullptr);
        }
        writeMenuAndLotUi(wrn::test::dialogs::resources());
        makeGame();
        gametest::loadLotScreens(*game);
        life = gametest::playLiveLot(*game, lot);
        life->setPaused(true);
        gametest::lookAtLotMiddle(*game, *life);
    }
    ~LotMouseScreen() override { game.reset(); } // the live lot's assets are the fixture's

    wrn::ui::Screen& screen() { return GameTestAccess::screen(*game); }
    LotUi& screens() { return *GameTestAccess::lotUi(*game); }
    LotMouse& mouse() { return GameTestAccess::lotMouse(*game); }
    PieMenuUi& pie() { return *GameTestAccess::pieMenuUi(*game); }
    wrn::sim::World& world() { return life->simulation->world(); }
    std::int32_t typePickerWindow() { return *GameTestAccess::dialogWindows(*game)[4]; }
    std::int32_t messageWindow() { return *GameTestAccess::dialogWindows(*game)[6]; }

    void frame() {
        now += 20'000'000;
        scripted.now = now;
        GameTestAccess::updateLot(*game, now);
        GameTestAccess::lastFrame(*game) = now;
    }
    void handle(const wrn::platform::Event& event) {
        scripted.mouse = {event.x, event.y};
        game->handleEvent(event);
    }
    void click(MousePixel at, MouseButton button = MouseButton::Left) {
        handle(motion(at[0], at[1]));
        handle(press(at[0], at[1], button));
        handle(release(at[0], at[1], button));
    }
    // The middle of a shown window, in window pixels.
    MousePixel middleOf(int window) {
        EXPECT_TRUE(screen().shown(window)) << window;
        const wrn::ui::Point origin = screen().origin(window);
        const float scale = GameTestAccess::uiScale(*game);
        return {(static_cast<float>(origin.x) + static_cast<float>(screen().width(window)) / 2) * scale,
                (static_cast<float>(origin.y) + static_cast<float>(screen().height(window)) / 2) * scale};
    }
    // The first shown button with this caption; -1 for none.
    int buttonCaptioned(const std::string& caption) {
        for (std::size_t h = 0; h < screen().windows.size(); ++h)
            if (screen().windows[h].kind == wrn::ui::Screen::kButton && screen().windows[h].text == caption &&
                screen().shown(static_cast<int>(h)))
                return static_cast<int>(h);
        return -1;
    }
    // The window pixel of a scene point under the orbit's camera.
    MousePixel pixelOf(const std::array<float, 3>& point) {
        return screenPoint(GameTestAccess::orbit(*game).camera(), GameTestAccess::windowWidth(*game),
                           GameTestAccess::windowHeight(*game), point);
    }
    // The middle of where the object's first instance is picked.
    MousePixel pixelOfObject(std::int16_t object) {
        const wrn::scene::Scene& scene = GameTestAccess::lotScene(*game);
        wrn::scene::Picker picker;
        picker.prepare(scene);
        for (std::size_t i = 0; i < scene.instances.size(); ++i) {
            const wrn::scene::Picker::Box& box = picker.boxes.at(i);
            if (scene.instances[i].objectId != static_cast<std::uint32_t>(object) || !box.valid) continue;
            return pixelOf(
                {(box.min[0] + box.max[0]) / 2, (box.min[1] + box.max[1]) / 2, (box.min[2] + box.max[2]) / 2});
        }
        ADD_FAILURE() << "object " << object << " isn't drawn";
        return {};
    }
    // The mouse moved there and a frame looked at what is under it, as the player's pointer does.
    void pointAt(MousePixel at) {
        handle(motion(at[0], at[1]));
        frame();
    }
    // The middle of the open pie menu's item that shows the text, in window pixels.
    std::optional<MousePixel> pieItem(const std::string& text) {
        for (std::size_t i = 0; i < pie().shownItems.size(); ++i) {
            const int shown = pie().shownItems[i].text;
            if (shown < 0 || screen().text(shown) != text) continue;
            const wrn::ui::pie::Item& item = pie().layout.items.at(i);
            const float scale = GameTestAccess::uiScale(*game);
            return MousePixel{(static_cast<float>(item.left) + static_cast<float>(item.width) / 2) * scale,
                              (static_cast<float>(item.top) + static_cast<float>(item.height) / 2) * scale};
        }
        return std::nullopt;
    }
    const std::vector<wrn::sim::QueuedInteraction>& queueOf(std::int16_t zora) {
        return life->lotObject(static_cast<std::uint32_t>(zora))->queue;
    }

    wrn::test::LiveLotFixture lot;
    LotLife* life = nullptr;
    std::uint64_t now = 5'000'000'000;
};

// The quit box's buttons, clicked where they are drawn, close the box and quit or stay.
TEST_F(LotMouseScreen, aClickOnAQuitBoxButtonReachesTheBox) {
    const struct {
        std::uint32_t button;
        bool quits;
    } rows[] = {{QuitBox::kNo, false}, {QuitBox::kYes, true}};
    for (const auto& row : rows) {
        GameTestAccess::setRunning(*game);
        life->setPaused(false);
        GameTestAccess::openQuitBox(*game, false, false);
        const std::int32_t box = GameTestAccess::quitBoxWindow(*game);
        ASSERT_GE(box, 0);
        EXPECT_TRUE(life->paused()) << "the box pauses the lot";
        const int button = screen().find(box, row.button);
        ASSERT_GE(button, 0) << row.button;
        testing::internal::CaptureStdout();
        click(middleOf(button));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(GameTestAccess::quitBoxWindow(*game), -1) << row.button;
        EXPECT_EQ(GameTestAccess::running(*game), !row.quits) << row.button << out;
        EXPECT_FALSE(life->paused()) << row.button << ": the lot's pause given back";
    }
}

// The behaviour's message box answers with the clicked button's control id less 2: the second button answers 1.
TEST_F(LotMouseScreen, aClickOnAMessageButtonAnswersItsNumber) {
    wrn::sim::MessageRequest request;
    request.asker = 77;
    request.style = 4; // stays until answered
    request.firstText = "Sign";
    request.secondText = "Read me";
    request.buttons = {"Yes", "No", "Later"};
    world().askMessage(request);
    frame();
    ASSERT_GE(messageWindow(), 0) << "the message box is open";
    const int no = buttonCaptioned("No");
    ASSERT_GE(no, 0);
    EXPECT_EQ(screen().id(no), 3u);
    click(middleOf(no));
    EXPECT_EQ(messageWindow(), -1);
    ASSERT_EQ(world().messageRequests.entries.size(), 1u);
    EXPECT_EQ(world().messageRequests.entries[0].state, kAnswered);
    EXPECT_EQ(world().messageRequests.entries[0].answer, 1);
}

// The type picker answers the picked type on OK, the first one unless a row was clicked, and no type on Cancel.
TEST_F(LotMouseScreen, theTypePickersButtonsAnswerThePickedType) {
    const std::vector<std::uint32_t> choices{sample::kFridgeGuid, sample::kLampGuid};
    const struct {
        const char* name;
        std::optional<std::size_t> row;
        std::uint32_t button;
        std::uint32_t answer;
    } rows[] = {
        {"OK", std::nullopt, TypePickerDialog::kOk, sample::kFridgeGuid},
        {"the second row, then OK", 1, TypePickerDialog::kOk, sample::kLampGuid},
        {"Cancel", std::nullopt, TypePickerDialog::kCancel, 0},
    };
    for (const auto& row : rows) {
        world().typePickerRequests = {};
        world().typePickerRequests.ask({77, choices, sample::groupOf(sample::kFridgeGuid), 0, 0, 0});
        frame();
        const std::int32_t dialog = typePickerWindow();
        ASSERT_GE(dialog, 0) << row.name;
        if (row.row) {
            const int shown = screen().find(dialog, TypePickerDialog::kFirstRow + static_cast<std::uint32_t>(*row.row));
            ASSERT_GE(shown, 0) << row.name;
            click(middleOf(shown));
        }
        const int button = screen().find(dialog, row.button);
        ASSERT_GE(button, 0) << row.name;
        click(middleOf(button));
        EXPECT_EQ(typePickerWindow(), -1) << row.name;
        ASSERT_EQ(world().typePickerRequests.entries.size(), 1u) << row.name;
        EXPECT_EQ(world().typePickerRequests.entries[0].state, kAnswered) << row.name;
        EXPECT_EQ(world().typePickerRequests.entries[0].answer, row.answer) << row.name;
    }
}

// The design dialog over the fridge, one row of two colours: a click on the second swatch asks for a preview, which
// first gives the fridge back the colours it had when the dialog opened; Cancel gives them back too, and Accept keeps
// the choice, pays 15 and records it for undo.
TEST_F(LotMouseScreen, theDesignDialogsSwatchPreviewsAndItsButtonsAnswer) {
    const auto fridge = static_cast<std::uint32_t>(lot.sample().firstOf(sample::kFridgeGuid));
    const std::vector<wrn::content::RecolourChoice> colours{{"fridge", "body", "fridge_red", "red"},
                                                            {"fridge", "body", "fridge_blue", "blue"}};
    const auto swatch =
        std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{2, 2, std::vector<std::uint8_t>(16, 200)});
    std::vector<wrn::sim::ChosenRecolour>& worn = life->lotObject(fridge)->chosenRecolours;
    const std::vector<BuyHand::Change>& undo = GameTestAccess::buyHand(*game)->undoList;
    const struct {
        std::uint32_t button;
        bool kept;
    } rows[] = {{DesignDialog::kCancel, false}, {DesignDialog::kAccept, true}};
    for (const auto& row : rows) {
        screens().designStrips = {{"body", colours, 0}};
        SwatchStrip::Choices choices;
        choices.swatches = {swatch, swatch};
        DesignDialog& dialog = screens().designDialog;
        ASSERT_TRUE(dialog.open(screen(), 600, 400, "Fridge", "Recolour it?", {choices}));
        mouse().designObject = fridge;
        worn.clear();
        life->designKeep(fridge);
        const std::int32_t funds = wrn::sim::funds(life->globals());
        const std::size_t recorded = undo.size();

        worn = {{"fridge", "body", "tried before"}};
        const int second = screen().find(dialog.strips[0].cells.at(1), SwatchStrip::kCheck);
        ASSERT_GE(second, 0) << row.button;
        click(middleOf(second));
        EXPECT_TRUE(dialog.isOpen()) << row.button;
        EXPECT_EQ(dialog.chosen(), std::vector<std::size_t>{1}) << row.button;
        EXPECT_TRUE(worn.empty()) << row.button << ": the preview starts from the fridge's own colours";

        worn = {{"fridge", "body", "tried before"}};
        click(middleOf(screen().find(dialog.window, row.button)));
        EXPECT_FALSE(dialog.isOpen()) << row.button;
        EXPECT_TRUE(worn.empty()) << row.button;
        EXPECT_EQ(wrn::sim::funds(life->globals()), funds - (row.kept ? 15 : 0)) << row.button;
        ASSERT_EQ(undo.size(), recorded + (row.kept ? 1 : 0)) << row.button;
        if (row.kept) {
            EXPECT_EQ(undo.back().kind, BuyHand::Change::Kind::recoloured);
            EXPECT_EQ(undo.back().id, fridge);
            ASSERT_EQ(undo.back().newRecolours.size(), 1u);
            EXPECT_EQ(undo.back().newRecolours[0].name, "fridge_blue");
        }
    }
}

// A click on the fridge opens its menu at the pointer; a press and a release on its choice tell the selected Zora
// to do it on the fridge.
TEST_F(LotMouseScreen, aChoiceClickedInTheFridgesMenuIsQueuedOnTheFridge) {
    const std::int16_t zora = life->selected();
    ASSERT_NE(zora, 0);
    const std::int16_t fridge = lot.sample().firstOf(sample::kFridgeGuid);
    const MousePixel at = pixelOfObject(fridge);
    pointAt(at);
    ASSERT_EQ(mouse().hoverObject, static_cast<std::uint32_t>(fridge)) << "the fridge is under the pointer";
    handle(press(at[0], at[1]));
    handle(release(at[0], at[1]));
    ASSERT_TRUE(pie().isOpen());
    EXPECT_EQ(mouse().pieObject, static_cast<std::uint32_t>(fridge));
    EXPECT_FALSE(mouse().pickPoint) << "dropped as the menu opens";
    const std::optional<MousePixel> eat = pieItem("Eat");
    ASSERT_TRUE(eat);

    const std::size_t queued = queueOf(zora).size();
    handle(motion((*eat)[0], (*eat)[1]));
    EXPECT_TRUE(pie().isOpen()) << "a motion only moves";
    handle(press((*eat)[0], (*eat)[1]));
    EXPECT_TRUE(pie().isOpen()) << "the press on a choice waits for its release";
    EXPECT_EQ(queueOf(zora).size(), queued);
    handle(release((*eat)[0], (*eat)[1]));
    EXPECT_FALSE(pie().isOpen());
    ASSERT_EQ(queueOf(zora).size(), queued + 1);
    EXPECT_EQ(queueOf(zora).back().target, fridge);
    ASSERT_TRUE(mouse().pickPoint) << "the menu closed: the lot looks under the mouse again";
    EXPECT_EQ(*mouse().pickPoint, *eat);
}

// The open menu closes on another button's press and on a left press off its items, and nothing is chosen.
TEST_F(LotMouseScreen, thePieMenuClosesOnAnotherButtonOrAPressOffItsItems) {
    const std::int16_t zora = life->selected();
    const std::int16_t fridge = lot.sample().firstOf(sample::kFridgeGuid);
    const MousePixel at = pixelOfObject(fridge);
    const struct {
        const char* name;
        MouseButton button;
        MousePixel offset;
    } rows[] = {{"a right press on the choice", MouseButton::Right, {0, 0}},
                {"a left press far from the menu", MouseButton::Left, {300, 200}}};
    for (const auto& row : rows) {
        pointAt(at);
        handle(press(at[0], at[1]));
        handle(release(at[0], at[1]));
        ASSERT_TRUE(pie().isOpen()) << row.name;
        const std::optional<MousePixel> eat = pieItem("Eat");
        ASSERT_TRUE(eat) << row.name;
        const MousePixel there{(*eat)[0] + row.offset[0], (*eat)[1] + row.offset[1]};
        const std::size_t queued = queueOf(zora).size();
        handle(press(there[0], there[1], row.button));
        EXPECT_FALSE(pie().isOpen()) << row.name;
        ASSERT_TRUE(mouse().pickPoint) << row.name;
        EXPECT_EQ(*mouse().pickPoint, there) << row.name;
        handle(release(there[0], there[1], row.button));
        EXPECT_EQ(queueOf(zora).size(), queued) << row.name;
    }
}

// A right click on a Zora's button on the lot UI's skewer tracks that Zora with the camera; a second one stops.
TEST_F(LotMouseScreen, aRightClickOnASkewerButtonTracksItsZora) {
    frame(); // draws the household into the skewer
    screens().showLife(*life);
    const Skewer& skewer = screens().skewer;
    ASSERT_GE(skewer.entries.size(), 2u);
    const Skewer::Entry& entry = skewer.entries[1];
    const int button = screen().find(entry.window, Skewer::kSelect);
    ASSERT_GE(button, 0);
    ASSERT_EQ(screen().buttonAt(static_cast<int>(middleOf(button)[0]), static_cast<int>(middleOf(button)[1])),
              std::optional<int>(button));
    const std::int16_t selected = life->selected();
    const Orbit& orbit = GameTestAccess::orbit(*game);
    ASSERT_FALSE(orbit.subject);

    click(middleOf(button), MouseButton::Right);
    EXPECT_TRUE(orbit.subject) << "the camera follows the Zora";
    EXPECT_EQ(GameTestAccess::trackedZora(*game), entry.zora);
    EXPECT_EQ(life->selected(), selected) << "a right click selects no one";
    click(middleOf(button), MouseButton::Right);
    EXPECT_FALSE(orbit.subject) << "the second right click stops tracking";
}

// With the object type a ground click makes, a click on the bare yard opens the ground's menu, and its choice sends
// the selected Zora to the clicked spot.
class GroundClickScreen : public LotMouseScreen {
protected:
    GroundClickScreen() : LotMouseScreen(true) {}
};

TEST_F(GroundClickScreen, aChoiceClickedInTheGroundsMenuSendsTheZoraThere) {
    const std::int16_t zora = life->selected();
    ASSERT_NE(zora, 0);
    const std::array<float, 3> yard = life->scenePointAt(0.5f, 3.5f, 1, GameTestAccess::lotScene(*game));
    const MousePixel at = pixelOf(yard);
    pointAt(at);
    ASSERT_EQ(mouse().hoverObject, 0u) << "nothing stands there";
    handle(press(at[0], at[1]));
    handle(release(at[0], at[1]));
    ASSERT_TRUE(pie().isOpen()) << "the ground's menu";
    const auto destination = static_cast<std::int16_t>(mouse().pieObject);
    const wrn::sim::SimObject* made = life->lotObject(static_cast<std::uint32_t>(destination));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(wrn::sim::guidOf(*made), wrn::sim::kDestinationGuid);
    const std::optional<MousePixel> goHere = pieItem(sample::kGoHereInteraction);
    ASSERT_TRUE(goHere);

    const std::size_t queued = queueOf(zora).size();
    handle(press((*goHere)[0], (*goHere)[1]));
    handle(release((*goHere)[0], (*goHere)[1]));
    EXPECT_FALSE(pie().isOpen());
    ASSERT_EQ(queueOf(zora).size(), queued + 1);
    EXPECT_EQ(queueOf(zora).back().target, destination);
}

} // namespace
} // namespace app
