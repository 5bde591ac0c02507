/*
 * Shows the crash dialog and a general choice dialog as system message boxes, and opens links and
 * folders through an outside program. showCrashDialog and choose both fetch the current
 * MessageBoxes, keep a Video value for as long as they run and show their box through showBox.
 * UsingMessageBoxes swaps the current boxes for its lifetime. openLink and openFolder end in run,
 * which blocks until the opener exits.
 */
#include "app/crash/crash_dialog.h"

#include "app/crash/message_boxes.h"
#include "app/crash/report_upload.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <optional>

extern char** environ;

namespace app::crash {
namespace {

constexpr const char* kOpener = "xdg-open";

// Used only when the system's theme is dark; otherwise the platform's own colours.
constexpr SDL_MessageBoxColorScheme kDarkScheme = {{
    {43, 43, 43},    // background
    {240, 240, 240}, // text
    {90, 90, 90},    // button border
    {60, 60, 60},    // button background
    {74, 111, 165},  // selected button
}};

// SDL's own video subsystem and message boxes.
class SdlMessageBoxes final : public MessageBoxes {
public:
    bool videoRunning() override { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
    bool startVideo() override { return SDL_InitSubSystem(SDL_INIT_VIDEO); }
    void stopVideo() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    SDL_SystemTheme systemTheme() override { return SDL_GetSystemTheme(); }
    bool show(const SDL_MessageBoxData& box, int& button) override { return SDL_ShowMessageBox(&box, &button); }
};

// Hands out the pointer by reference, so that UsingMessageBoxes can replace it; SDL's boxes are
// the default.
MessageBoxes*& currentBoxes() {
    static SdlMessageBoxes sdl;
    static MessageBoxes* boxes = &sdl;
    return boxes;
}

// An information box with no parent window; the pressed button's id, -1 for none, nothing when it can't be shown.
std::optional<int> showBox(MessageBoxes& boxes, const std::string& title, const std::string& text,
                           const std::vector<SDL_MessageBoxButtonData>& buttons) {
    const bool dark = boxes.systemTheme() == SDL_SYSTEM_THEME_DARK;
    // The box only points at the title, text and buttons, so the caller's strings have to live
    // until show returns.
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,
                                 nullptr,
                                 title.c_str(),
                                 text.c_str(),
                                 static_cast<int>(buttons.size()),
                                 buttons.data(),
                                 dark ? &kDarkScheme : nullptr};
    int button = -1;
    if (!boxes.show(box, button)) return std::nullopt;
    return button;
}

// Starts the program, found through the search path, with one argument and no shell, and waits for it.
void run(const char* program, const std::string& argument) {
    std::string name = program;
    std::string value = argument;
    char* arguments[] = {name.data(), value.data(), nullptr};
    pid_t child = 0;
    // A program that can't be started is passed over silently: nothing opens and the caller isn't
    // told.
    if (posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) != 0) return;
    // A signal can interrupt the wait, which is then taken up again; any other failure ends it.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

MessageBoxes& messageBoxes() { return *currentBoxes(); }

UsingMessageBoxes::UsingMessageBoxes(MessageBoxes& boxes) : before(currentBoxes()) { currentBoxes() = &boxes; }

UsingMessageBoxes::~UsingMessageBoxes() { currentBoxes() = before; }

void showCrashDialog(const Message& message) {
    MessageBoxes& boxes = messageBoxes();
    const Video video(boxes);
    const std::string text = message.text + "\n\nThe report was saved in:\n" + message.folder.string();
    const std::vector<SDL_MessageBoxButtonData> buttons = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kSendButton, "Send a report"},
        {0, kShowFilesButton, "Show the saved files"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCloseButton, message.closeLabel.c_str()},
    };
    // Opening the files brings the dialog back, so the loop is bounded: after the tenth showing it
    // ends whatever was pressed.
    for (int showing = 0; showing < kDialogShowings; ++showing) {
        const std::optional<int> pressed = showBox(boxes, message.title, text, buttons);
        // A box that can't be shown, one closed without a button and the close button all end the
        // dialog.
        if (!pressed || *pressed < 0 || *pressed == kCloseButton) return;
        if (*pressed == kSendButton) {
            // The dialog ends here only when sending has started. Otherwise the send button opens
            // the message's link and then, like the other button, the folder, and the dialog comes
            // back.
            if (canSend(message.folder) && startSending(message.folder)) return;
            openLink(message.link);
        }
        if (*pressed == kSendButton || *pressed == kShowFilesButton) openFolder(message.folder);
    }
}

int choose(const std::string& title, const std::string& text, const std::vector<std::string>& choices) {
    MessageBoxes& boxes = messageBoxes();
    const Video video(boxes);
    // The buttons point into these strings, so the vector is filled completely before the first
    // button is made; a later push_back could move the strings and leave those pointers dangling.
    std::vector<std::string> labels;
    for (const std::string& choice : choices)
        labels.push_back(choice.substr(0, choice.find('\n')));
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Return takes the first choice and Escape the last: with three choices, 0 and 2. A single
        // choice gets Return only, so Escape doesn't pick it.
        SDL_MessageBoxButtonFlags flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        if (labels.size() >= 2 && i + 1 == labels.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, kFirstChoiceButton + static_cast<int>(i), labels[i].c_str()});
    }
    const std::optional<int> pressed = showBox(boxes, title, text, buttons);
    const int count = static_cast<int>(choices.size());
    // Turns the button's id back into an index: with three choices, 202 gives 2, while 203 or a
    // closed box gives -1. An empty list can only give -1.
    if (!pressed || *pressed < kFirstChoiceButton || *pressed >= kFirstChoiceButton + count) return -1;
    return *pressed - kFirstChoiceButton;
}

void openLink(const std::string& link) { run(kOpener, link); }

// As an absolute path, so that the opener never takes it for an option.
void openFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // If no absolute path can be made, the folder is passed on as it was given.
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    run(kOpener, (error ? folder : absolute).string());
}

} // namespace app::crash
