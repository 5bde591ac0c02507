#pragma once

#include "app/dialogs/baby_name_dialog.h"
#include "app/dialogs/change_appearance.h"
#include "app/dialogs/dialog_box.h"
#include "app/dialogs/phone_book_dialog.h"
#include "app/dialogs/type_picker_dialog.h"
#include "app/live_lot/lot_life.h"
#include "formats/picture/pixels.h"
#include "sim/core/dialog_queue.h"
#include "sim/core/object_errors.h"
#include "sim/core/player_requests.h"
#include "ui/screen/screen.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::sim {
class CodeSource;
class World;
} // namespace wrn::sim

namespace app {

// How the lot stood before a dialog opened: the low byte holds whether it was paused, the high byte is 1 while the
// game itself paused the lot for that dialog.
using DialogPause = std::uint16_t;

// The shown entry of a queue is answered and, once none is shown, the first waiting one is shown. Without a queue
// (no live lot) nothing is answered.
template <class Request, class Answer> void answerShown(wrn::sim::DialogQueue<Request, Answer>* queue, Answer answer) {
    if (queue) queue->answerShown(std::move(answer));
}

// The report an object error leaves in the save folder's "Logs": the build, the object, the error, the tree and
// node it failed in when it names one, and the call stack when there is one.
std::string objectErrorReport(std::string_view version, const wrn::sim::ObjectError& error, std::string_view name,
                              std::string_view treeName);

// The message box's buttons (ids 2, 3, 4) from the request's texts; an empty text takes the game's own text by
// its number in the dialogs' text table (`uiText`).
std::vector<DialogBox::Button> messageButtons(const wrn::sim::MessageRequest& request,
                                              const std::function<std::string(std::uint32_t number)>& uiText);

// The number of UTF-8 characters: every byte that is not a continuation byte.
std::size_t characterCount(std::string_view text);

// When a message left alone answers itself: 13 s and a quarter second per character after `now`; 0 (never) for
// kind 4.
std::uint64_t messageAnswerTime(const wrn::sim::MessageRequest& request, std::uint64_t now);

// What the game dialogs ask of the game and of the live lot. The live lot's answers are null or empty without one.
struct DialogServices {
    std::function<wrn::sim::World*()> world;
    std::function<wrn::sim::CodeSource*()> code;
    std::function<std::deque<wrn::sim::ObjectError>*()> heldErrors; // oldest first
    std::function<void(wrn::sim::ErrorAnswer answer)> answerObjectError;
    std::function<bool()> paused;
    std::function<void(bool paused)> setPaused;
    std::function<void()> endCameraDrag;
    // The dialogs the game keeps elsewhere (the quit box) that keep an object error waiting.
    std::function<bool()> otherDialogOpen;
    std::function<std::optional<LotLife::NeighborName>(std::int16_t neighbor)> neighborName;
    std::function<std::vector<LotLife::Relationship>(std::int16_t zora)> relationships;
    // A neighbor's portrait for the phone book; null while it isn't ready.
    std::function<std::shared_ptr<const wrn::tga::Pixels>(std::int16_t neighbor)> portrait;
    // A message's picture; none while it isn't ready.
    std::function<std::optional<wrn::tga::Pixels>(std::int16_t neighbor, std::uint32_t guid)> messagePicture;
    std::function<std::optional<wrn::tga::Pixels>(const std::optional<wrn::tga::Pixels>& picture)> framedPicture;
    // The shown neighborhood's folder; empty when none is known.
    std::function<std::filesystem::path()> neighborhoodFolder;
    std::function<std::uint64_t()> ticksNs;
    std::function<wrn::ui::Size()> uiSize;
    std::function<void()> showCursor;
    AppearanceServices appearance;
};

// The screen windows of the dialogs that count as open (-1: closed), kept by the game.
struct DialogWindows {
    std::int32_t& objectError;
    std::int32_t& babyNames;
    std::int32_t& phoneBook;
    std::int32_t& typePicker;
    std::int32_t& changeAppearance;
    std::int32_t& message;
};

// The game controller's side of the behaviour code's questions: object errors, baby names, the phone book, the
// type picker, Change Appearance and messages. Each update shows at most one request of its kind, pauses the lot
// while it is up and writes the answer back into its queue; a dialog whose UI script is missing answers at once.
class GameDialogs {
public:
    enum Dialog : std::size_t { objectErrors, babyNames, phoneBook, typePicker, changeAppearance, message, count };

    GameDialogs(wrn::ui::Screen& screen, DialogServices services, DialogWindows windows);

    // Once a lot frame while the lot has its live lot, in this order.
    void update();
    void updateBabyNames();
    void updatePhoneBook();
    void updateTypePicker();
    void updateChangeAppearance();
    void updateMessage();
    void updateObjectErrors();

    void answerObjectError(std::uint32_t button);
    void answerBabyNames();
    void answerPhoneBook(std::optional<std::int16_t> chosen);
    void answerTypePicker(std::optional<std::uint32_t> chosen);
    void answerChangeAppearance(bool accepted);
    void answerMessage(std::uint8_t answer);
    void closePhoneBook();
    void closeTypePicker();
    void closeChangeAppearance();
    void closeMessage();

    // The lot is left: the dialogs close, their pause records and the message box's are forgotten without giving
    // the lot its pause back, and Change Appearance no longer shows a request.
    void forgetLot();

    // The shown message's buttons, as the clicks compare them.
    const std::vector<std::uint32_t>& messageButtonIds() const { return messageBox.buttonIds; }
    bool objectErrorButton(std::int32_t window) const { return errorBox.ownsButton(screen, window); }

    wrn::ui::Screen& screen;
    DialogServices services;
    DialogWindows windows;
    DialogBox errorBox;
    BabyNameDialog babyNameDialog;
    PhoneBookDialog phoneBookDialog;
    TypePickerDialog typePickerDialog;
    DialogBox messageBox;
    std::array<DialogPause, count> pauses{};
    // The message box's request, the start of its wait for a picture and the time it answers itself (ns, 0: none).
    std::int16_t messageAsker = 0;
    std::string messageText;
    std::uint64_t pictureWaitSince = 0;
    std::uint64_t messageAnswerAt = 0;
    // The portraits the open phone book shows, held while it shows them.
    std::map<std::int16_t, std::shared_ptr<const wrn::tga::Pixels>> phoneBookPictures;
    // Change Appearance: the Zora whose request is shown, and whether one is.
    std::int16_t appearanceZora = 0;
    bool appearanceShown = false;
    bool cursorHiddenForTurning = false;

private:
    wrn::sim::World* world() const { return services.world(); }
    // The one way each dialog pauses the lot as it opens, and gives the pause back as it is answered or closed.
    void pauseFor(Dialog dialog);
    void unpauseFor(Dialog dialog);
    void closeMessageBox();
    void openObjectError(const wrn::sim::ObjectError& error);
    std::string reportObjectError(const wrn::sim::ObjectError& error, std::string_view name);
    std::vector<std::int16_t> personData(std::int16_t neighbor) const;
    std::string tableText(std::uint32_t group, std::uint32_t number) const;
    void showAppearanceCursor();
};

} // namespace app
