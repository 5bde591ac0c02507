/*
 * Polls the live lot's queues of pending requests and turns the request at the head of each into
 * an open dialog, or closes that dialog once its request is gone. The update methods build the
 * dialog's contents from game data, open it, store its window and pause the lot. The answer
 * methods write the result to the lot, then give the pause back and reset the window to -1. The
 * stored windows and pause records are the state the dialogs share: an object error waits until
 * those windows are all closed.
 */
#include "app/dialogs/game_dialogs.h"

#include "app/lot_ui/full_name.h"
#include "app/start/version.h"
#include "diag/log.h"
#include "formats/code/bhav.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

namespace app {
namespace {

using wrn::sim::World;

// The dialogs' own texts: group, table, language.
constexpr std::uint32_t kUiTextGroup = 0x7FA7DC7C;
constexpr std::uint32_t kUiTextTable = 0x8E;
constexpr std::uint8_t kUiTextLanguage = 1;
// The asker's texts for titles and captions.
constexpr std::uint16_t kAskerTexts = 301;
// The asking object's picture beside the type picker's list.
constexpr std::uint32_t kPickerPictureInstance = 1;
constexpr std::uint32_t kPickerPictureSide = 64;
// The catalog texts' number in an object definition.
constexpr std::size_t kCatalogTexts = 41;
// Person data fields.
constexpr std::size_t kLifeStage = 58;
constexpr std::size_t kFemale = 65;
constexpr std::size_t kSpecies = 186;

// Times are in nanoseconds, the unit of services.ticksNs(), so they can be added to and compared
// with its values directly.
constexpr std::uint64_t kPictureWaitNs = 2'000'000'000;
constexpr std::uint64_t kMessageStayNs = 13'000'000'000;
constexpr std::uint64_t kCharacterStayNs = 250'000'000;
constexpr std::int16_t kNeverAnswers = 4;

// An index past the end reads as 0, so an empty vector from personData gives 0 for every field.
std::int16_t field(const std::vector<std::int16_t>& data, std::size_t index) {
    return index < data.size() ? data[index] : std::int16_t{0};
}

// A definition with fewer words than asked for gives 0 instead of reading past its end.
std::uint16_t word(const wrn::objd::ObjectDefinition& definition, std::size_t index) {
    return index < definition.words.size() ? definition.words[index] : std::uint16_t{0};
}

std::string slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The report's file, written whole; false when the folder can't be made or the file can't be written.
bool writeReport(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is not an error.
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes what is still buffered, so a write that fails only at that point is seen by
    // the check below.
    out.close();
    return !out.fail();
}

} // namespace

std::string objectErrorReport(std::string_view version, const wrn::sim::ObjectError& error, std::string_view name,
                              std::string_view treeName) {
    std::string text =
        fmt::format("Build: {}\n\nObject id: {}\nname: {}\nError: {}\n", version, error.object, name, error.text);
    const wrn::sim::RunResult& result = error.result;
    // Group 0 means the error names no tree, so the tree and node lines are left out.
    if (result.group != 0)
        text += fmt::format("Tree: id {} name '{}' group 0x{:08X}\nNode: {}\n", result.tree, treeName, result.group,
                            result.node);
    if (!result.callPath.empty()) text += "Stack from the bottom: " + result.callPath + "\n";
    return text;
}

// Ids are 2 plus the position. Two empty captions give ids 2 and 3 with texts 3 and 4; a single
// empty one gives id 2 with text 1.
std::vector<DialogBox::Button> messageButtons(const wrn::sim::MessageRequest& request,
                                              const std::function<std::string(std::uint32_t number)>& uiText) {
    const std::vector<std::string>& texts = request.buttons;
    // The game's texts for an empty caption: the first button's depends on whether it stands alone.
    const std::uint32_t fallbacks[] = {texts.size() == 1 ? 1u : 3u, 4u, 2u};
    std::vector<DialogBox::Button> buttons;
    // The limit of three keeps k inside fallbacks; further captions get no button.
    for (std::size_t k = 0; k < std::min<std::size_t>(texts.size(), 3); ++k)
        buttons.push_back({static_cast<std::uint32_t>(2 + k), texts[k].empty() ? uiText(fallbacks[k]) : texts[k]});
    return buttons;
}

// Continuation bytes are 0x80 to 0xBF, so "é" (0xC3 0xA9) counts once. The cast matters because a
// plain char may be signed and would then never compare above 0x7F.
std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 || byte > 0xBF;
    }));
}

// Only the second text counts towards the time: with 40 characters in it the answer is due 13 + 10
// = 23 s after now.
std::uint64_t messageAnswerTime(const wrn::sim::MessageRequest& request, std::uint64_t now) {
    if (request.style == kNeverAnswers) return 0;
    return now + kMessageStayNs + kCharacterStayNs * characterCount(request.secondText);
}

// The screen and the integers behind windows are held by reference, so they must outlive this
// object. Most services are called without a check, and calling an empty std::function throws.
GameDialogs::GameDialogs(wrn::ui::Screen& screen, DialogServices services, DialogWindows windows)
    : screen(screen), services(std::move(services)), windows(windows) {}

void GameDialogs::update() {
    updateBabyNames();
    updatePhoneBook();
    updateTypePicker();
    updateChangeAppearance();
    updateMessage();
    // Runs last, so a dialog opened by one of the calls above already has its window stored and
    // holds the error back in the same frame.
    updateObjectErrors();
}

// Reads the pause state before setting it, since that value is what unpauseFor restores. A running
// lot is recorded as 0x100, a paused one as 0x101. Calling it twice for one dialog without
// unpauseFor between would record the dialog's own pause as the earlier state.
void GameDialogs::pauseFor(Dialog dialog) {
    services.endCameraDrag();
    const bool paused = services.paused();
    pauses[dialog] = static_cast<DialogPause>(0x100 | (paused ? 1 : 0));
    services.setPaused(true);
}

void GameDialogs::unpauseFor(Dialog dialog) {
    // Acts only while the high byte is set. The close methods run on every update without a
    // request, and without this test they would keep overriding the player's own pause.
    if ((pauses[dialog] & 0xFF00) != 0 && world()) services.setPaused((pauses[dialog] & 0xFF) != 0);
    // Clearing the high byte makes further calls do nothing until the next pauseFor.
    pauses[dialog] &= 0x00FF;
}

// Live data wins over the saved neighbor's. The result is a copy, and is empty when there is no
// lot or the neighbor is unknown.
std::vector<std::int16_t> GameDialogs::personData(std::int16_t neighbor) const {
    const World* lot = world();
    if (!lot) return {};
    if (const std::vector<std::int16_t>* live = lot->livePersonData(neighbor)) return *live;
    const wrn::sim::SavedNeighbor* saved = lot->neighbor(neighbor);
    return saved ? saved->personData : std::vector<std::int16_t>{};
}

// Numbers count from 1 and 0 stands for no text: number 5 reads string index 4. A missing string
// also comes back empty.
std::string GameDialogs::tableText(std::uint32_t group, std::uint32_t number) const {
    wrn::sim::CodeSource* code = services.code();
    if (number == 0 || !code) return {};
    return code->string(group, kAskerTexts, number - 1).value_or("");
}

// Object errors.

void GameDialogs::updateObjectErrors() {
    World* lot = world();
    std::deque<wrn::sim::ObjectError>* errors = services.heldErrors();
    if (!lot || !errors || errors->empty()) return;
    const std::int32_t open[] = {windows.objectError, windows.babyNames,        windows.phoneBook,
                                 windows.typePicker,  windows.changeAppearance, windows.message};
    // The error stays at the front of its queue while anything else is open, and is tried again on
    // the next update.
    if (errorBox.isOpen() || services.otherDialogOpen() ||
        std::any_of(std::begin(open), std::end(open), [](std::int32_t window) { return window >= 0; }))
        return;
    openObjectError(errors->front());
}

// Returns a sentence for the end of the box's text, hence the leading space. A failed save changes
// only that sentence; the box still opens.
std::string GameDialogs::reportObjectError(const wrn::sim::ObjectError& error, std::string_view name) {
    const std::filesystem::path neighborhood = services.neighborhoodFolder();
    if (neighborhood.empty()) return " The stack trace could not be saved.";
    std::string treeName;
    if (wrn::sim::CodeSource* code = services.code(); code && error.result.group != 0)
        if (const auto tree = code->behavior(error.result.group, error.result.tree)) treeName = tree->name;
    // Goes up two levels from the neighborhood folder: "Save/Neighborhoods/N001" at tick 500 gives
    // "Save/Logs/ObjectError_N001_t500.txt".
    const std::filesystem::path file =
        neighborhood.parent_path().parent_path() / "Logs" /
        fmt::format("ObjectError_{}_t{}.txt", neighborhood.filename().string(), error.tick);
    if (!writeReport(file, objectErrorReport(buildVersion(), error, name, treeName)))
        return " The stack trace could not be saved.";
    return fmt::format(" The stack trace is saved in \"{}\".", slashed(file.string()));
}

// Needs a live lot, as world() is dereferenced unchecked; updateObjectErrors has tested it. An
// object that can't be found is named "?".
void GameDialogs::openObjectError(const wrn::sim::ObjectError& error) {
    const wrn::sim::SimObject* object = world()->find(error.object);
    const std::string name = object ? object->definition.name : "?";
    // The report is written before the box opens because the body says where it was saved.
    const std::string saved = reportObjectError(error, name);
    const std::string body =
        fmt::format("An error occurred in object \"{}\" #{}, \nError: {}\n", name, error.object, error.text) + saved;
    const wrn::ui::Size size = services.uiSize();
    windows.objectError = errorBox.open(screen, size.width, size.height, "Object Error", body,
                                        {{1, "Cancel"}, {2, "Reset"}, {3, "Delete"}}, std::nullopt);
    pauseFor(objectErrors);
}

// The ids are those given to the box in openObjectError; any value other than 2 or 3 cancels.
void GameDialogs::answerObjectError(std::uint32_t button) {
    using wrn::sim::ErrorAnswer;
    const ErrorAnswer answer = button == 2   ? ErrorAnswer::reset
                               : button == 3 ? ErrorAnswer::remove
                                             : ErrorAnswer::cancel;
    if (world()) services.answerObjectError(answer);
    unpauseFor(objectErrors);
    errorBox.close(screen);
    windows.objectError = -1;
}

// Baby names.

void GameDialogs::updateBabyNames() {
    World* lot = world();
    if (!lot) return;
    const std::vector<std::int16_t> asked = lot->namesAsked();
    // An empty list also covers names answered elsewhere, so the dialog closes without an answer
    // from here.
    if (asked.empty()) {
        unpauseFor(babyNames);
        babyNameDialog.close(screen);
        windows.babyNames = -1;
        return;
    }
    if (babyNameDialog.isOpen()) return;
    const std::int16_t first = asked.front();
    const std::int16_t second = asked.size() >= 2 ? asked[1] : std::int16_t{0};
    const bool another = std::any_of(asked.begin() + 1, asked.end(), [](std::int16_t id) { return id != 0; });
    const std::vector<std::int16_t> data = personData(first);
    // The life stage counts only for a baby asked about alone: {12} at stage 3 is refused, while
    // {12, 13} passes whatever the stage of 12. Only the first one's species is tested. Missing
    // person data reads as 0 and passes both tests.
    bool shown = first != 0 && !(!another && field(data, kLifeStage) > 1) && field(data, kSpecies) == 0;
    if (shown) {
        std::vector<BabyNameDialog::Baby> babies;
        for (const std::int16_t id : {first, second}) {
            if (id == 0) continue;
            const std::optional<LotLife::NeighborName> name = services.neighborName(id);
            babies.push_back({field(personData(id), kFemale) == 1, name ? fullName(name->first, name->last) : ""});
        }
        const wrn::ui::Size size = services.uiSize();
        shown = babyNameDialog.open(screen, size.width, size.height, babies);
    }
    if (!shown) {
        WRN_WARN_ONCE("baby names: only the baby and twins panels are shown so far, other names are kept");
        // Answers at once with an empty list of names. No pause is taken on this path, so none has
        // to be given back.
        lot->answerNames(true, {});
        return;
    }
    windows.babyNames = babyNameDialog.window;
    pauseFor(babyNames);
}

void GameDialogs::answerBabyNames() {
    // The names are read from the dialog before it is closed below.
    if (World* lot = world()) lot->answerNames(true, babyNameDialog.names());
    unpauseFor(babyNames);
    babyNameDialog.close(screen);
    windows.babyNames = -1;
}

// The phone book.

void GameDialogs::updatePhoneBook() {
    World* lot = world();
    const wrn::sim::PhoneBookRequest* shown = lot ? lot->phoneBookRequests.shown() : nullptr;
    // Reached on each update without a request, so closePhoneBook has to be harmless when nothing
    // is open.
    if (!shown) return closePhoneBook();
    if (phoneBookDialog.isOpen()) {
        // The pictures handed over before stay alive until the dialog holds the new ones.
        std::map<std::int16_t, std::shared_ptr<const wrn::tga::Pixels>> next;
        // Portraits may become ready after the book has opened, so they are asked for again on
        // each update. The dialog gets raw pointers; the map holds the shared ownership behind
        // them.
        phoneBookDialog.updatePictures(screen, [&](std::int16_t id) -> const wrn::tga::Pixels* {
            std::shared_ptr<const wrn::tga::Pixels> picture = services.portrait(id);
            return picture ? (next[id] = std::move(picture)).get() : nullptr;
        });
        phoneBookPictures = std::move(next);
        return;
    }
    const std::vector<LotLife::Relationship> ties = services.relationships(shown->asker);
    std::vector<PhoneBookDialog::Entry> entries;
    phoneBookPictures.clear();
    for (const std::int16_t id : shown->choices) {
        PhoneBookDialog::Entry entry;
        entry.id = id;
        if (const std::optional<LotLife::NeighborName> name = services.neighborName(id)) {
            entry.firstName = name->first;
            entry.lastName = name->last;
        }
        if (std::shared_ptr<const wrn::tga::Pixels> picture = services.portrait(id))
            entry.picture = (phoneBookPictures[id] = std::move(picture)).get();
        // A choice without a relationship row keeps the entry's default flags and score.
        const auto tie = std::find_if(ties.begin(), ties.end(), [id](const auto& row) { return row.other == id; });
        if (tie != ties.end()) {
            // The second value is a set of bits: 0x92 sets flagA (through 0x10), flagB and flagC
            // but not flagD. flagA needs just one of its two bits.
            const auto flags = static_cast<std::uint16_t>(tie->values[1]);
            entry.flagA = (flags & 0x30) != 0;
            entry.flagB = (flags & 0x80) != 0;
            entry.flagC = (flags & 0x02) != 0;
            entry.flagD = (flags & 0x01) != 0;
            entry.relationship = tie->values[0] + tie->values[2];
        }
        entries.push_back(std::move(entry));
    }
    const wrn::ui::Size size = services.uiSize();
    if (phoneBookDialog.open(screen, size.width, size.height, tableText(shown->group, shown->titleId),
                             tableText(shown->group, shown->textId), std::move(entries))) {
        windows.phoneBook = phoneBookDialog.window;
        pauseFor(phoneBook);
        return;
    }
    phoneBookPictures.clear();
    WRN_WARN_ONCE("phone book: its UI script is missing, the first Zora is called");
    // The cast is needed because the conditional gives an int, while answerShown deduces Answer
    // from both the queue and the value and the two must agree.
    answerShown(&lot->phoneBookRequests, static_cast<short>(shown->choices.empty() ? 0 : shown->choices.front()));
}

void GameDialogs::answerPhoneBook(std::optional<std::int16_t> chosen) {
    // Closing without a choice is answered with 0, so the request still leaves the shown place.
    if (World* lot = world()) answerShown(&lot->phoneBookRequests, static_cast<short>(chosen.value_or(0)));
    closePhoneBook();
}

void GameDialogs::closePhoneBook() {
    unpauseFor(phoneBook);
    phoneBookDialog.close(screen);
    phoneBookPictures.clear();
    windows.phoneBook = -1;
}

// The type picker.

void GameDialogs::updateTypePicker() {
    World* lot = world();
    const wrn::sim::TypePickerRequest* shown = lot ? lot->typePickerRequests.shown() : nullptr;
    if (!shown) return closeTypePicker();
    if (typePickerDialog.isOpen()) return;
    wrn::sim::CodeSource* code = services.code();
    std::vector<TypePickerDialog::Option> options;
    for (const std::uint32_t guid : shown->choices) {
        const wrn::sim::ObjectType* type = code ? code->objectType(guid) : nullptr;
        // A null code source ends here too, so code can be used unchecked below.
        if (!type) {
            WRN_WARN_ONCE("object type picker: an unknown object type is left out of the list (UI-57)");
            continue;
        }
        const std::uint16_t texts = word(type->definition, kCatalogTexts);
        options.push_back({guid, code->catalogString(type->group, texts, 0).value_or("")});
    }
    const std::optional<wrn::tga::Pixels> picture =
        code ? code->image(shown->group, kPickerPictureInstance, kPickerPictureSide) : std::nullopt;
    const wrn::ui::Size size = services.uiSize();
    if (typePickerDialog.open(screen, size.width, size.height, tableText(shown->group, shown->titleId),
                              tableText(shown->group, shown->textId), std::move(options),
                              picture ? &*picture : nullptr)) {
        windows.typePicker = typePickerDialog.window;
        pauseFor(typePicker);
        return;
    }
    WRN_WARN_ONCE("object type picker: its UI script is missing, the first type is picked");
    // Picks from the request's own choices, since the options were handed over with std::move.
    answerShown(&lot->typePickerRequests, shown->choices.empty() ? 0u : shown->choices.front());
}

void GameDialogs::answerTypePicker(std::optional<std::uint32_t> chosen) {
    if (World* lot = world()) answerShown(&lot->typePickerRequests, chosen.value_or(0));
    closeTypePicker();
}

void GameDialogs::closeTypePicker() {
    unpauseFor(typePicker);
    typePickerDialog.close(screen);
    windows.typePicker = -1;
}

// Messages.

void GameDialogs::updateMessage() {
    World* lot = world();
    const wrn::sim::MessageRequest* shown = lot ? lot->messageRequests.shown() : nullptr;
    if (!shown) return closeMessage();
    const std::uint64_t now = services.ticksNs();
    if (messageBox.isOpen()) {
        // Asker and text together identify the request on show; if either differs, the box belongs
        // to an earlier one and is replaced.
        if (shown->asker == messageAsker && shown->secondText == messageText) {
            // Time running out chooses the last button, counted from 0: with three buttons the
            // answer is 2. Without buttons it is 0.
            if (messageAnswerAt != 0 && now >= messageAnswerAt)
                answerMessage(static_cast<std::uint8_t>(shown->buttons.empty() ? 0 : shown->buttons.size() - 1));
            return;
        }
        // Gives the pause back before the next box takes it, so pauseFor below records the lot's
        // state from before the first message.
        closeMessage();
    }
    std::optional<wrn::tga::Pixels> picture;
    if (shown->pictureNeighbor != 0 || shown->pictureGuid != 0) {
        std::optional<wrn::tga::Pixels> source = services.messagePicture(shown->pictureNeighbor, shown->pictureGuid);
        if (source) {
            picture = services.framedPicture(source);
        } else {
            // Zero means no wait has begun. The box is held back for up to 2 s, then opens without
            // the picture.
            if (pictureWaitSince == 0) pictureWaitSince = now;
            if (now - pictureWaitSince < kPictureWaitNs) return;
        }
    }
    const std::vector<DialogBox::Button> buttons = messageButtons(*shown, [this](std::uint32_t number) {
        // The table goes in the high 16 bits and the text number in the low ones: number 3 gives
        // 0x8E0003.
        return screen.data().text(kUiTextGroup, kUiTextTable << 16 | number, kUiTextLanguage);
    });
    const wrn::ui::Size size = services.uiSize();
    windows.message =
        messageBox.open(screen, size.width, size.height, shown->firstText, shown->secondText, buttons, picture);
    messageAsker = shown->asker;
    messageText = shown->secondText;
    pictureWaitSince = 0;
    messageAnswerAt = messageAnswerTime(*shown, now);
    pauseFor(message);
}

void GameDialogs::answerMessage(std::uint8_t answer) {
    if (World* lot = world()) answerShown(&lot->messageRequests, static_cast<unsigned char>(answer));
    closeMessage();
}

void GameDialogs::closeMessage() {
    unpauseFor(message);
    closeMessageBox();
}

// Leaves the pause alone, which is why forgetLot calls it directly while closeMessage gives the
// pause back first.
void GameDialogs::closeMessageBox() {
    pictureWaitSince = 0;
    messageAnswerAt = 0;
    if (messageBox.isOpen()) messageBox.close(screen);
    windows.message = -1;
}

// Leaving the lot.

void GameDialogs::forgetLot() {
    babyNameDialog.close(screen);
    phoneBookDialog.close(screen);
    typePickerDialog.close(screen);
    // The accessor may be unset or may return null, and both are tested before the dialog is used.
    if (ChangeAppearanceDialog* dialog = services.appearance.dialog ? services.appearance.dialog() : nullptr)
        dialog->close(screen);
    phoneBookPictures.clear();
    windows.babyNames = windows.phoneBook = windows.typePicker = -1;
    showAppearanceCursor();
    windows.changeAppearance = -1;
    // With the records at 0, a later unpauseFor does nothing, so the old lot's pause state can't
    // be applied to the next lot.
    for (const Dialog dialog : {babyNames, phoneBook, typePicker, changeAppearance, message})
        pauses[dialog] = 0;
    closeMessageBox();
    appearanceShown = false;
}

} // namespace app
