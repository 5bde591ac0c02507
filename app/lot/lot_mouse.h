#pragma once

#include "scene/view/picking.h"
#include "sim/core/dialog_queue.h"
#include "sim/core/player_requests.h"
#include "sim/primitives/interactions/pie_menu.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The menu a click on the ground offers: the destination object the simulation made for the click (0 for none)
// and the choices for it.
struct GroundMenu {
    std::int32_t destination = 0;
    std::vector<wrn::sim::PieChoice> menu{};
};

// Where a build tool works: the mouse in window pixels (none while the mouse is over the UI) and whether it drags.
struct ToolPoint {
    std::optional<std::array<float, 2>> point{};
    bool dragging = false;
};

// The mouse on a shown lot, as the lot's mouse steps and the lot frame share it.
struct LotMouse {
    using Point2 = std::array<float, 2>;
    using Point3 = std::array<float, 3>;
    static constexpr std::size_t kTools = 11; // by tool number; the build tools are 4 to 10

    wrn::ui::Point uiPoint{}; // the mouse on the UI, stored at every event
    bool shift = false;       // at the last motion or press: asks for the pie menu's extra choices
    // Where the lot frame looks for the object under the mouse; dropped once it has used it.
    std::optional<Point2> pickPoint{};

    // The buy hand: a left press on the lot not yet released, and whether that very press picked the object up.
    bool handPressed = false;
    bool handGrabbed = false;
    Point2 handPressPoint{}; // window pixels
    Point3 handPoint{};      // the picked object's hand point at the grab
    Point3 handGrabOffset{}; // where on the object the ray hit, from its hand point
    bool handGrabOffsetValid = false;
    Point2 handScreenOffset{}; // the hand point's window pixel less the mouse at the grab

    std::uint32_t designPress = 0;  // the designable object the design tool was pressed on; 0 none
    std::uint32_t designObject = 0; // the object whose design dialog opened
    std::uint32_t hoverObject = 0;  // under the mouse as the lot frame last found it; 0 none
    Point3 hoverPoint{};            // where the ray hit it
    std::uint32_t smashTarget = 0;  // what the armed sledgehammer marks; 0 none
    std::array<ToolPoint, kTools> toolPoints{};
    bool stairsMoved = false; // the stairs tool's note that the mouse moved

    // The object the open pie menu was opened on: the clicked part, or the ground menu's destination.
    std::uint32_t pieObject = 0;
    int cursor = 1;                        // the game cursor the lot shows
    std::optional<bool> phoneBookPaused{}; // the lot's pause when the phone book opened
    wrn::scene::Picker picker{};           // the lot scene's, prepared afresh for every pick
};

using PhoneBookQueue = wrn::sim::DialogQueue<wrn::sim::PhoneBookRequest, short>;

// The phone book's answer: the first shown request is answered with the neighbour (0 for none); when no other
// request is shown after that, the first waiting one is shown.
void answerPhoneBook(PhoneBookQueue& requests, std::optional<std::uint16_t> neighbour);

// The takers of the lot's mouse that need the live lot or that come with parts this version doesn't have yet. The
// Game fills them (`Game::wireLotMouse`): the live lot's own where it is played, else the default outcome, a logged
// "... isn't part of this version yet" for the parts to come, and a closed dialog for each dialog to come.
struct LotMouseServices {
    using Point3 = std::array<float, 3>;
    using Hit = wrn::scene::Picker::Hit;

    // The live lot.
    std::function<bool()> played;
    std::function<bool(std::uint32_t object)> designable;
    std::function<bool(std::int64_t amount)> canPay;
    std::function<void(std::uint32_t object)> designKeep;
    std::function<std::optional<Point3>(std::uint32_t object)> handScenePoint;
    std::function<void()> clearHighlight;
    std::function<bool()> paused;
    std::function<void(bool paused)> setPaused;
    std::function<PhoneBookQueue*()> phoneBookRequests;
    std::function<std::vector<wrn::sim::PieChoice>(std::uint32_t object, bool shift)> pieMenu;
    std::function<void(std::uint32_t object, const wrn::sim::PieChoice& choice)> choose;
    std::function<std::uint32_t(std::uint32_t object, const Point3& point)> partAt;
    std::function<GroundMenu(const Point3& point, int level)> groundPieMenu;
    std::function<bool(std::uint32_t object)> staircasePart;
    std::function<bool()> smashArmed;
    // The lot scene under a ray from the eye.
    std::function<std::optional<Hit>(const Point3& origin, const Point3& direction)> pick;

    // The dialogs of the lot; each counts as open while its window in the Game is.
    std::function<void(wrn::ui::Point at)> babyNamesMouseDown;
    std::function<void(wrn::ui::Point at)> babyNamesMouseMoved;
    std::function<void()> babyNamesReleased;
    std::function<bool(int window)> babyNamesClickedOk;
    std::function<void()> answerBabyNames;
    std::function<bool(int window, std::optional<std::uint16_t>& neighbour)> phoneBookClicked;
    std::function<void()> closePhoneBook;
    std::function<std::vector<std::uint32_t>()> messageButtons;
    std::function<void(std::uint8_t answer)> answerMessage;
    std::function<void(bool keep)> answerDesign;
    std::function<void()> previewDesign;
    std::function<bool(int window, std::optional<std::uint32_t>& type)> typePickerClicked;
    std::function<void(std::optional<std::uint32_t> type)> answerTypePicker;
    std::function<bool()> appearanceTurning;
    std::function<bool(wrn::ui::Point at)> overZoraView;
    std::function<void(int x)> startTurn;
    std::function<void(int x)> turnTo;
    std::function<wrn::ui::Point()> endTurn;
    std::function<int(int window)> appearanceClicked;
    std::function<void(bool accepted)> answerChangeAppearance;

    // The buy hand (a click with what it paid handed on), the build tools and the buy tools.
    std::function<bool()> handHolding;
    std::function<void(std::uint32_t object)> handClick;
    std::function<void(float x, float y)> dragTurnHand;
    std::function<void(int tool, bool pressed)> toolButton;
    std::function<std::optional<std::uint32_t>(const Hit& hit, const Point3& point)> eyedropCovering;
    std::function<std::optional<std::uint32_t>(const Hit& hit, const Point3& point)> fenceAt;
    std::function<void(const Hit& hit, const Point3& point)> smashBuilt;
    std::function<void(const Point3& point)> showEyedropTip;
    std::function<void(std::uint32_t fence)> eyedropFence;
    std::function<void(std::uint32_t covering)> pickCovering;
    std::function<void(std::uint32_t object)> useBuyTool;
    std::function<void(std::uint32_t object)> smashObject;
    std::function<void(const Point3& point, const std::string& text)> showWorldTip;
    std::function<bool(std::uint32_t object, wrn::ui::Point at, int price)> openDesign;

    // The game cursor.
    std::function<void(int cursor)> showCursor;
};

// The defaults of every taker this version has no part for; `played` and the live lot's own come from the Game.
LotMouseServices laterLotMouseServices();

} // namespace app
