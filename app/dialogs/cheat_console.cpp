/*
 * Runs the cheat console from typed text to drawn answers. Text and keys edit line and caret while
 * the console has focus; Return passes the line to run, which calls the simulation, appends the
 * answers to output and decides whether the console stays open. The show methods copy that state
 * into windows made by build, so a change to the state is not visible until one of them is called.
 * layout depends on expanded and has to follow any change to it. Mouse input goes through
 * scrollBar, whose position selects the output lines shown.
 */
#include "app/dialogs/cheat_console.h"

#include "app/widgets/text_editing.h"
#include "app/widgets/window_recipes.h"
#include "diag/log.h"
#include "platform/events.h"

#include <algorithm>
#include <cctype>

namespace app {

namespace edit = text_editing;
using wrn::platform::Key;
using Part = wrn::ui::ScrollBar::Part;

namespace {

constexpr const char* kFont = "CheatConsole";
// Given for windows that are not text, where window() ignores the font.
constexpr const char* kUnusedFont = "DefaultFont13";
constexpr wrn::ui::Rgba kTextColour{0, 0, 0, 1};
constexpr int kBarX = 28; // the scroll bar's parts stand this far left of the console's right edge, in the box

// A single opaque pixel, used as a window's plain fill.
wrn::tga::Pixels colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {1, 1, {r, g, b, 255}}; }

wrn::ui::Window window(const char* kind, int x, int y, int w, int h, const char* font) {
    wrn::ui::Window made;
    made.attributes = {{"iid", kind}, {"area", areaAt(x, y, w, h)}, {"winflag_visible", "yes"}};
    // Wrapped in a string_view to compare the characters; comparing the two char pointers would
    // test addresses.
    if (std::string_view(kind) == "IGZWinText")
        made.attributes.emplace_back("font", font);
    else
        made.attributes.emplace_back("paint", "yes");
    return made;
}

// Ignores case and looks at four bytes only, so "HELP", "help x" and "helpful" all match.
bool startsWithHelp(const std::string& text) {
    if (text.size() < 4) return false;
    std::string first = text.substr(0, 4);
    for (char& c : first)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return first == "help";
}

} // namespace

CheatConsole::CheatConsole()
    : startTextInput(wrn::platform::startTextInput), stopTextInput(wrn::platform::stopTextInput) {}

int CheatConsole::addWindow(wrn::ui::Screen& screen, int parent, const char* kind, int x, int y, int w, int h) {
    return screen.addWindows({window(kind, x, y, w, h, std::string_view(kind) == "IGZWinText" ? kFont : kUnusedFont)},
                             x, y, parent);
}

// Makes a fresh set of windows, overwrites the stored handles and leaves the frame hidden. It does
// not remove an earlier set; toggle does that first. The text, output and history are members and
// outlive a rebuild.
void CheatConsole::build(wrn::ui::Screen& screen, int consoleWidth) {
    // Set before any window is made, because barPart and showScrollBar place the bar from this
    // member.
    width = consoleWidth;
    scrollBar.setHeight(kOutputHeight);
    frame = addWindow(screen, -1, "IGZWinGen", 0, 0, width, kCollapsedHeight);
    screen.setImage(frame, colour(236, 235, 248));
    inputBorder = addWindow(screen, frame, "IGZWinGen", 4, 4, width - 8, 16);
    screen.setImage(inputBorder, colour(52, 52, 60));
    const int field = addWindow(screen, inputBorder, "IGZWinGen", 1, 1, width - 10, 14);
    screen.setImage(field, colour(255, 255, 255));
    inputText = addWindow(screen, field, "IGZWinText", 2, 1, width - 14, 14);
    screen.setTextColor(inputText, kTextColour);
    outputBox = addWindow(screen, frame, "IGZWinGen", 4, 4, width - 13, kOutputHeight);
    screen.setImage(outputBox, colour(232, 233, 255));
    lineWindows.clear();
    // 13 lines of 13 pixels below a 2 pixel margin fill the 171 pixels of the box exactly.
    for (int i = 0; i < kShownLines; ++i) {
        lineWindows.push_back(
            addWindow(screen, outputBox, "IGZWinText", 7, 2 + kLineHeight * i, width - 39, kLineHeight));
        screen.setTextColor(lineWindows.back(), kTextColour);
    }
    const auto barPart = [&](int y, int h) {
        wrn::ui::Window part = window("IGZWinGen", width - kBarX, y, 16, h, kUnusedFont);
        part.attributes.emplace_back("image", imageName(kPictureGroup, kPicture));
        return screen.addWindows({part}, width - kBarX, y, outputBox);
    };
    // The parts stack without gaps: arrow 0 to 16, track 16 to 155, arrow 155 to 171, which is
    // kOutputHeight. All four use one picture; the arrows get their section of it in
    // showScrollBar.
    track = barPart(16, 139);
    screen.setImagePart(track, {144, 0, 160, 16});
    upArrow = barPart(0, 16);
    downArrow = barPart(155, 16);
    thumb = barPart(0, 16);
    screen.setImagePart(thumb, {128, 0, 144, 16});
    screen.setVisible(frame, false);
}

void CheatConsole::layout(wrn::ui::Screen& screen) {
    screen.resize(frame, width, height());
    // Expanded, the entry sits under the output box: 180 plus its 16 pixels leaves a 4 pixel
    // margin in the height of 200.
    const int inputY = expanded ? 180 : 4;
    screen.move(inputBorder, 4, inputY);
    // Kept in step with the move above, since mouseDown tests clicks against this rectangle.
    inputRectangle = {4, inputY, width - 8, 16};
    screen.setVisible(outputBox, expanded);
}

void CheatConsole::toggle(wrn::ui::Screen& screen, int consoleWidth) {
    if (open) {
        close(screen);
        return;
    }
    if (frame < 0) {
        build(screen, consoleWidth);
    } else if (consoleWidth != width) {
        screen.remove(frame);
        build(screen, consoleWidth);
    }
    open = true;
    layout(screen);
    screen.setVisible(frame, true);
    screen.raise(frame);
    // Comes before showLine, which draws the caret only when focused is set.
    setFocus(true);
    showLine(screen);
    showOutput(screen);
}

// The typed line and the expanded state are kept, so opening again shows them as they were.
void CheatConsole::close(wrn::ui::Screen& screen) {
    if (!open) return;
    setFocus(false);
    showLine(screen);
    open = false;
    screen.setVisible(frame, false);
}

void CheatConsole::setFocus(bool on) {
    // Acting only on a change keeps the start and stop calls paired.
    if (on == focused) return;
    focused = on;
    if (on)
        startTextInput();
    else
        stopTextInput();
}

void CheatConsole::focus(wrn::ui::Screen& screen, bool on) {
    setFocus(on);
    showLine(screen);
}

void CheatConsole::showLine(wrn::ui::Screen& screen) {
    screen.setText(inputText, line);
    screen.setCaret(inputText, focused ? std::optional<std::size_t>(caret) : std::nullopt);
}

void CheatConsole::showOutput(wrn::ui::Screen& screen) {
    const auto first = static_cast<std::size_t>(std::max(scrollBar.position(), 0));
    // Windows past the end of the output get an empty string, which wipes what they showed before.
    for (std::size_t i = 0; i < lineWindows.size(); ++i)
        screen.setText(lineWindows[i], first + i < output.size() ? output[first + i] : std::string());
    showScrollBar(screen);
}

void CheatConsole::showScrollBar(wrn::ui::Screen& screen) {
    const bool upPressed = scrollBar.pressedPart == Part::upArrow;
    const bool downPressed = scrollBar.pressedPart == Part::downArrow;
    screen.setImagePart(upArrow, upPressed ? wrn::ui::Edges{112, 0, 128, 16} : wrn::ui::Edges{96, 0, 112, 16});
    screen.setImagePart(downArrow, downPressed ? wrn::ui::Edges{176, 0, 192, 16} : wrn::ui::Edges{160, 0, 176, 16});
    screen.move(thumb, width - kBarX, scrollBar.thumbTop());
}

// Drops the oldest line at the limit and jumps to the end, even if the player had scrolled up.
// Nothing is drawn here; the caller follows with showOutput.
void CheatConsole::addOutput(const std::string& outputLine) {
    if (output.size() >= kMaxOutput) output.pop_front();
    output.push_back(outputLine);
    const int kept = static_cast<int>(output.size());
    // One line more than is kept is counted; the setLines(1) for kClear in run is the same sum for
    // no lines.
    scrollBar.setLines(kept + 1, kShownLines);
    scrollBar.setPosition(scrollBar.maxPosition);
}

void CheatConsole::text(wrn::ui::Screen& screen, const std::string& typed) {
    if (!focused) return;
    // An insert that does not fit is refused whole: at 1020 bytes, 4 more are taken and 5 are not.
    if (line.size() + typed.size() > kMaxLine) return;
    caret = std::min(caret, line.size());
    line.insert(caret, typed);
    caret += typed.size();
    // Stray continuation bytes after the insert belong to its last character.
    while (caret < line.size() && edit::continuesCharacter(line[caret]))
        ++caret;
    showLine(screen);
}

// The index just past the newest entry stands for an empty line. The caret is left to the caller.
void CheatConsole::historyEntry(std::size_t index) {
    historyIndex = index;
    line = index < history.size() ? history[index] : std::string();
}

void CheatConsole::key(wrn::ui::Screen& screen, Key pressed, wrn::sim::CheatLot* lot) {
    if (!focused) return;
    switch (pressed) {
    case Key::Escape:
        // Escape and Return leave the function at once, since close and run update the windows
        // themselves.
        close(screen);
        return;
    case Key::Return:
        run(screen, lot);
        return;
    case Key::Backspace:
        caret = edit::erase(line, edit::previousCharacter(line, caret), caret);
        break;
    case Key::Delete:
        edit::erase(line, caret, edit::nextCharacter(line, caret));
        break;
    case Key::Home:
        caret = 0;
        break;
    case Key::End:
        caret = line.size();
        break;
    case Key::Up:
        // The line being typed is replaced without being saved, so Down does not bring it back.
        if (historyIndex > 0) {
            historyEntry(historyIndex - 1);
            caret = line.size();
        }
        break;
    case Key::Down:
        // With 3 entries, Down from index 2 reaches index 3, the empty line. At 3 the text stays
        // and just the caret moves to the end.
        if (historyIndex + 1 <= history.size()) historyEntry(historyIndex + 1);
        caret = line.size();
        break;
    case Key::Left:
        caret = edit::previousCharacter(line, caret);
        break;
    case Key::Right:
        caret = edit::nextCharacter(line, caret);
        break;
    default:
        break;
    }
    showLine(screen);
}

void CheatConsole::run(wrn::ui::Screen& screen, wrn::sim::CheatLot* lot) {
    const bool wasExpanded = expanded;
    const std::string ran = line;
    // Echoed before the cheat runs so that its answers are listed below it.
    addOutput(">" + ran);
    const wrn::sim::CheatResult result = wrn::sim::runCheat(properties ? *properties : ownProperties, lot, ran);
    wrn::diag::write(wrn::diag::Level::step, "cheat \"" + ran + "\": " + (result.handled ? "done" : "failed"));
    for (const std::string& answer : result.lines)
        addOutput(answer);
    if (result.action == wrn::sim::CheatResult::kExpand) expanded = !expanded;
    // Comes after the answers are added, so the echo and the answers are wiped as well.
    if (result.action == wrn::sim::CheatResult::kClear) {
        output.clear();
        scrollBar.setLines(1, kShownLines);
        scrollBar.setPosition(0);
    }
    // A failed cheat or a help request opens the output box, as its answer could not be seen
    // otherwise.
    if (!expanded && (!result.handled || startsWithHelp(ran))) expanded = true;
    // Empty lines and a repeat of the newest entry are not stored; an older duplicate is.
    if (!ran.empty() && (history.empty() || history.back() != ran)) {
        if (history.size() >= kMaxHistory) history.erase(history.begin());
        history.push_back(ran);
    }
    historyIndex = history.size();
    line.clear();
    caret = 0;
    // A handled cheat run from the collapsed console closes it. wasExpanded keeps it open when the
    // cheat itself has just collapsed it.
    if (result.action != wrn::sim::CheatResult::kHide && (expanded || wasExpanded)) {
        layout(screen);
        showLine(screen);
        showOutput(screen);
    } else {
        close(screen);
    }
}

bool CheatConsole::onScrollBar(int x, int y) const {
    // The box starts at 4, so kBarX puts the bar at width - 24, 16 pixels wide; y covers the box's
    // 171 rows.
    return open && expanded && x >= width - 24 && x < width - 8 && y >= 4 && y <= 174;
}

bool CheatConsole::scroll(wrn::ui::Screen& screen, int x, int y, int lines) {
    // Row 179 is the last one above the entry line. Inside that area the wheel is taken even if
    // the position cannot move.
    if (!open || !expanded || x < 0 || x >= width || y < 0 || y > 179) return false;
    scrollBar.setPosition(scrollBar.position() - lines);
    showOutput(screen);
    return true;
}

bool CheatConsole::mouseDown(wrn::ui::Screen& screen, int x, int y, bool left, std::uint64_t ms) {
    if (!open) return false;
    const auto [rx, ry, rw, rh] = inputRectangle;
    // A click of any button sets the focus, so pressing the scroll bar or anything outside the
    // entry drops it.
    focus(screen, pointIn({rx, ry}, {rw, rh}, x, y));
    if (left && onScrollBar(x, y)) {
        scrollBar.press(scrollY(y), ms);
        showOutput(screen);
    }
    return y < height();
}

void CheatConsole::mouseMove(wrn::ui::Screen& screen, int x, int y) {
    if (scrollBar.move(scrollY(y), onScrollBar(x, y))) showOutput(screen);
}

void CheatConsole::mouseUp(wrn::ui::Screen& screen, int /*x*/, int y) {
    scrollBar.release(scrollY(y));
    showOutput(screen);
}

void CheatConsole::tick(wrn::ui::Screen& screen, std::uint64_t ms) {
    // ms has to come from the same clock as in mouseDown, since both go to the same scroll bar.
    if (scrollBar.tick(ms)) showOutput(screen);
}

bool testingCheatsOn(const CheatConsole* console) {
    if (!console) return false;
    // Chooses the properties the same way as run, so a switch changed in the console is the one
    // read here.
    const wrn::sim::CheatProperties& properties = console->properties ? *console->properties : console->ownProperties;
    return properties.get("testingCheatsEnabled");
}

} // namespace app
