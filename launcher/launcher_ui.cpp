// The launcher's page, drawn anew every frame with Dear ImGui: the sections (the lists on the left, the renderer and
// the switches on the right) and the footer with Play, its questions and the message line.

#include "launcher/launcher_ui.h"

#include "launcher/imgui_compat.h"
#include "launcher/launcher_detail.h"
#include "launcher/launcher_page_detail.h"
#include "paths/path_text.h"

#include <SDL3/SDL_dialog.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <optional>
#include <string>

namespace wrn::launcher {

namespace {

const ImVec4 kBackupColour{1.0f, 0.78f, 0.35f, 1.0f};
constexpr const char* kRunning = "Wrenhold is running.";
constexpr const char* kAutomatic = "Automatic (OpenGL)";
// The three question names and kNewFolder are both popup title and popup ID, so OpenPopup and
// BeginPopupModal must be given the same string.
constexpr const char* kAskOriginal = "The Zora 2 is open";
constexpr const char* kAskBackup = "Back up your saves";
constexpr const char* kAskNeighborhoods = "No neighborhoods";
constexpr const char* kNewFolder = "New save folder";

// One checkbox row. The member pointer lets drawChanges bind each row to its own flag in the state
// without a branch per switch.
struct Change {
    const char* label;
    bool LauncherState::*value;
    const char* tip;
};

// Rows are drawn in this order. A label is also its checkbox's ImGui ID, so two rows must not
// share one.
constexpr Change kChanges[] = {
    {"Smooth camera when following a Zora", &LauncherState::smoothFollow,
     "The game's camera follows in small steps. This makes it glide instead."},
    {"Smooth lot skirts (experimental)", &LauncherState::smoothLotSkirts,
     "Joins each lot to the ground around it without the game's thin seams along its edges."},
    {"Soft skin light (experimental)", &LauncherState::softSkinLight,
     "Softer, warmer light on Zora' skin, the way real skin lets light glow through it."},
    {"Smoother Zora (experimental)", &LauncherState::smoothZora, "Rounder, less blocky Zora."},
    {"No Game Tips", &LauncherState::noGameTips,
     "Answers the game's \"Do you want Game Tips?\" question No when a lot opens."},
};

// Measures with the font in force at the call. Both ends are passed, so the view need not be
// zero-terminated.
float textWidth(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

void disabledText(const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

// The text goes in as an argument, not as the format, so a percent sign in a path or message is
// printed as it stands.
void wrappedText(const std::string& text) { ImGui::TextWrapped("%s", text.c_str()); }

void wrappedDisabledText(const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
    wrappedText(text);
    ImGui::PopStyleColor();
}

// The size can be read only while the font is pushed; callers use it to size things before they
// draw in that font.
float semiboldSize(const LauncherFonts& fonts) {
    ImGui::PushFont(fonts.semibold);
    const float size = ImGui::GetFontSize();
    ImGui::PopFont();
    return size;
}

// A folder's text in at most `width` units, shortened in the middle, with the whole path as its tip when shortened.
void pathText(const path& folder, float width, bool disabled) {
    const std::string text = paths::utf8Text(folder);
    // textWidth measures in the current font, so the text must be drawn in that same font for the
    // fit to hold.
    const std::string shown = detail::fittedToWidth(text, width, textWidth);
    if (disabled) {
        disabledText(shown);
    } else {
        ImGui::TextUnformatted(shown.c_str());
    }
    if (shown != text) itemTooltip(text.c_str());
}

// A small cross at the line's right end for a folder the player added; whether it was pressed.
bool removeButton(const std::vector<path>& list, const path& folder, float rightEdge) {
    // Rows that were not added by the player get no cross. drawInstall and drawSaveFolder test the
    // same condition to reserve its width.
    if (!detail::isAdded(list, folder)) return false;
    ImGui::SameLine();
    const float side = ImGui::GetFrameHeight();
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    // Right-aligned, but never left of the cursor, so it can't cover the row's text. With an edge
    // at 500 and a side of 34 it starts at 466, or at 480 if the text already reaches there.
    ImGui::SetCursorScreenPos(ImVec2(std::max(rightEdge - side, cursor.x), cursor.y));
    // The ID is the same in every row; the caller's PushID(i) is what tells the buttons apart.
    const bool pressed = ImGui::InvisibleButton("remove", ImVec2(side, side));
    const bool hovered = ImGui::IsItemHovered();
    itemTooltip("Remove from the list");
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (hovered) {
        draw->AddRectFilled(min, max, ImGui::GetColorU32(ImGuiCol_ButtonHovered), ImGui::GetStyle().FrameRounding);
    }
    // The cross is drawn by hand over the invisible button. With a side of 34 its arms start about
    // 11 units in from each corner.
    const float inset = 0.33f * side;
    const float thickness = std::max(ImGui::GetFontSize() / 12, 1.0f);
    const ImU32 colour = ImGui::GetColorU32(hovered ? ImGuiCol_Text : ImGuiCol_TextDisabled);
    draw->AddLine(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset), colour, thickness);
    draw->AddLine(ImVec2(min.x + inset, max.y - inset), ImVec2(max.x - inset, min.y + inset), colour, thickness);
    return pressed;
}

void openFolderDialog(LauncherState& state, SDL_Window* window, int kind) {
    // The kind is recorded before the dialog opens, because the answer may come on another thread.
    // The dialog keeps a pointer to folderPick, which must therefore stay at its address until the
    // answer arrives.
    detail::startPick(state, kind);
    SDL_ShowOpenFolderDialog(detail::folderPicked, &state.folderPick, window, nullptr, false);
}

// Draws one row: edition and check result on the first line, the folder below. A press on the
// cross is only noted in `toRemove`, because `install` refers into the list the caller is still
// walking.
void drawInstall(LauncherState& state, int i, int& toRemove) {
    const paths::GameInstall& install = state.installs[static_cast<std::size_t>(i)];
    const std::string edition(paths::editionName(install.edition));
    if (ImGui::RadioButton(edition.c_str(), i == state.chosenInstall)) detail::chooseInstall(state, i);
    // Room for the gap and the square cross, kept free when testing whether the detail text fits.
    const float removeWidth = detail::isAdded(state.addedInstalls, install.folder)
                                  ? ImGui::GetStyle().ItemSpacing.x + ImGui::GetFrameHeight()
                                  : 0;
    ImGui::SameLine();
    const std::string detailText = detail::detailLine(install.check);
    // With the cursor at 200, a text of 250 and 46 for the cross, the row ends at 496 and fits a
    // column edge at 500. A longer text moves below the folder, where it can wrap.
    const bool detailFits =
        ImGui::GetCursorScreenPos().x + textWidth(detailText) + removeWidth <= state.leftColumnRight;
    if (detailFits) {
        disabledText(detailText);
    } else {
        // An empty item takes the text's place, so the cross's own SameLine still continues the
        // first line.
        ImGui::Dummy(ImVec2(0, 0));
    }
    if (removeButton(state.addedInstalls, install.folder, state.leftColumnRight)) toRemove = i;
    ImGui::Indent();
    // Measured after Indent, so the path gets just the width left between the indent and the
    // column's edge.
    pathText(install.folder, state.leftColumnRight - ImGui::GetCursorScreenPos().x, true);
    if (!detailFits) wrappedDisabledText(detailText);
    ImGui::Unindent();
}

void drawGameSection(LauncherState& state, SDL_Window* window, const LauncherFonts& fonts) {
    separatorText("Game", fonts.semibold);
    if (state.installs.empty()) wrappedText("No Zora 2 install was found. Choose the folder it is installed in.");
    int toRemove = -1;
    // The list's name and the row's index together form the ID, so two installs of the same
    // edition keep separate buttons.
    ImGui::PushID("installs");
    for (int i = 0; i < static_cast<int>(state.installs.size()); ++i) {
        ImGui::PushID(i);
        drawInstall(state, i, toRemove);
        ImGui::PopID();
    }
    ImGui::PopID();
    // Removal waits until the loop is over; erasing earlier would shift the rows and leave
    // references into the list dangling.
    if (toRemove >= 0) detail::removeInstall(state, toRemove);
    // Both folder buttons share the one folderPick, so neither can be pressed while a pick is
    // pending.
    ImGui::BeginDisabled(detail::pendingPick(state) != 0);
    if (ImGui::Button("Add another install...")) openFolderDialog(state, window, detail::kPickInstall);
    ImGui::EndDisabled();
    ImGui::Spacing();
}

void drawSaveFolder(LauncherState& state, const path& folder, int i, std::optional<path>& toRemove) {
    // The radio button has a hidden label; the path beside it is drawn separately so that it can
    // be shortened and carry a tip.
    const bool picked = ImGui::RadioButton("##pick", i == state.chosenSaveFolder);
    ImGui::SameLine();
    const float removeWidth =
        detail::isAdded(state.addedSaveFolders, folder) ? ImGui::GetStyle().ItemSpacing.x + ImGui::GetFrameHeight() : 0;
    pathText(folder, state.leftColumnRight - ImGui::GetCursorScreenPos().x - removeWidth, false);
    // Asks about the last item drawn, so it must stay right after pathText. A click on the path
    // then chooses the folder just as the radio button does.
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    if ((picked || clicked) && i != state.chosenSaveFolder) detail::chooseSaveFolder(state, i);
    // Copies the path, so the value no longer depends on the list entry when the caller removes it
    // after the loop.
    if (removeButton(state.addedSaveFolders, folder, state.leftColumnRight)) toRemove = folder;
    const std::string& note = detail::cachedNote(state, folder);
    if (!note.empty()) {
        ImGui::Indent();
        wrappedDisabledText(note);
        ImGui::Unindent();
    }
}

// Called every frame; it draws nothing until the popup has been opened under the same ID. EndPopup
// is due only when BeginPopupModal returned true.
void drawNewFolderQuestion(LauncherState& state) {
    const float fontSize = ImGui::GetFontSize();
    // A height of 0 lets the window follow its content, so it grows when an error line appears.
    ImGui::SetNextWindowSize(ImVec2(26 * fontSize, 0));
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(kNewFolder, nullptr, ImGuiWindowFlags_NoResize)) return;
    wrappedText(paths::utf8Text(state.newFolderParent / "The Zora 2 Zel - "));
    // Focus goes to the next item, the name field, and only in the frame the popup appears. Asking
    // in every frame would take it back from the buttons.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The field edits the state's fixed buffer in place: 128 bytes with the closing zero, so at
    // most 127 bytes of name. It returns true on Enter, not on each keystroke.
    const bool entered =
        ImGui::InputTextWithHint("##name", "Leave empty for the next number", state.newFolderName.data(),
                                 state.newFolderName.size(), ImGuiInputTextFlags_EnterReturnsTrue);
    if (!state.newFolderError.empty()) wrappedText(state.newFolderError);
    ImGui::Spacing();
    // Drawn before the test, not inside it, so the button is still there in the frame Enter is
    // pressed.
    const bool create = ImGui::Button("Create");
    // When createNewSaveFolder returns false the popup stays open with the typed name, and the
    // player can try again.
    if ((create || entered) && detail::createNewSaveFolder(state)) ImGui::CloseCurrentPopup();
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void drawSaveFolderSection(LauncherState& state, SDL_Window* window, const LauncherFonts& fonts) {
    separatorText("Save folder", fonts.semibold);
    ImGui::PushStyleColor(ImGuiCol_Text, kBackupColour);
    wrappedText("Back up your saves first: Wrenhold is early, unfinished software.");
    ImGui::PopStyleColor();
    ImGui::Spacing();
    // Looked up after drawGameSection has run, so a choice or removal made there in this frame is
    // already taken into account.
    const paths::GameInstall* install = detail::chosenInstallOf(state);
    if (install == nullptr) {
        disabledText("Choose a game first.");
        return;
    }
    if (install->saveFolders.empty()) wrappedText("No save folder was found for this game. Choose one.");
    std::optional<path> toRemove;
    ImGui::PushID("saveFolders");
    for (int i = 0; i < static_cast<int>(install->saveFolders.size()); ++i) {
        ImGui::PushID(i);
        drawSaveFolder(state, install->saveFolders[static_cast<std::size_t>(i)], i, toRemove);
        ImGui::PopID();
    }
    ImGui::PopID();
    // The rows hold references into install->saveFolders, so the list may change only now that the
    // loop has ended.
    if (toRemove) detail::removeSaveFolder(state, *toRemove);
    if (ImGui::Button("New save folder...")) {
        detail::openNewSaveFolder(state);
        // Opened outside the PushID blocks, at the same ID level as drawNewFolderQuestion below.
        // Inside a row the two IDs would differ and the popup would never show.
        ImGui::OpenPopup(kNewFolder);
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(detail::pendingPick(state) != 0);
    if (ImGui::Button("Choose another folder...")) openFolderDialog(state, window, detail::kPickSaveFolder);
    ImGui::EndDisabled();
    drawNewFolderQuestion(state);
}

// The install and save-folder lists, one group at least `width` wide.
void drawLeftColumn(LauncherState& state, float width, SDL_Window* window, const LauncherFonts& fonts) {
    // A screen coordinate, which the rows compare with GetCursorScreenPos. The wrap position below
    // is in window coordinates and so starts from GetCursorPosX.
    state.leftColumnRight = ImGui::GetCursorScreenPos().x + width;
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    drawGameSection(state, window, fonts);
    drawSaveFolderSection(state, window, fonts);
    ImGui::PopTextWrapPos();
    // An empty item of full width keeps the group from becoming narrower than `width` when its
    // content is short.
    ImGui::Dummy(ImVec2(width, 0));
    ImGui::EndGroup();
    // Read by drawSections in the next frame to decide whether two columns fit.
    state.leftColumnWidth = ImGui::GetItemRectSize().x;
}

void drawRightGroup(LauncherState& state, const LauncherFonts& fonts) {
    ImGui::BeginGroup();
    drawRenderer(state, fonts);
    ImGui::Spacing();
    drawChanges(state, fonts);
    ImGui::EndGroup();
    state.rightColumnWidth = ImGui::GetItemRectSize().x;
}

// The scrolling sections area, fitted between the window's top and the footer once the page has been measured.
void drawSectionsArea(LauncherState& state, SDL_Window* window, const LauncherFonts& fonts) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float fontSize = ImGui::GetFontSize();
    const float avail = ImGui::GetContentRegionAvail().y;
    // In the first frame nothing is measured, and 0 lets the child take the remaining space.
    // Later, with 500 available, a footer of 80 and a spacing of 10, 410 are left: content of 300
    // gets 300, content of 600 gets 410 and scrolls. The floor of four font sizes keeps some of
    // the list visible in a very low window.
    const float height =
        state.sectionsHeight <= 0
            ? 0
            : std::min(std::max(avail - state.footerHeight - style.ItemSpacing.y, 4 * fontSize), state.sectionsHeight);
    // Taken while the page is still the current window; BeginChild changes that, and the child's
    // content extent is in screen coordinates.
    const float windowX = ImGui::GetWindowPos().x;
    ImGui::BeginChild("sections", ImVec2(0, height), false, 0);
    const bool twoColumns = drawSections(state, window, fonts);
    // GetCursorPosY includes the scroll offset, so this is the content's full height even when
    // scrolled. The spacing after the last item is taken off.
    state.sectionsHeight = ImGui::GetCursorPosY() - style.ItemSpacing.y;
    const ImGuiWindow* child = ImGui::GetCurrentWindow();
    const float scrollBar = child->ScrollbarY ? style.ScrollbarSize : 0;
    state.contentWidth =
        scrollBar + (twoColumns ? style.WindowPadding.x + state.leftColumnWidth + 2 * fontSize + state.rightColumnWidth
                                : child->DC.IdealMaxPos.x - windowX + style.WindowPadding.x);
    // Needed whatever BeginChild returned, unlike EndPopup and EndTable.
    ImGui::EndChild();
}

void drawPlayLine(LauncherState& state, const LauncherFonts& fonts) {
    const float semibold = semiboldSize(fonts);
    const ImVec2 start = ImGui::GetCursorPos();
    const float avail = ImGui::GetContentRegionAvail().x;
    // The least width the line needs: the button, plus the running text and its gap when shown.
    // With a semibold size of 24 the button is 144 by 48.
    state.footerWidth = 6 * semibold;
    if (state.game != nullptr) {
        // Centres the text on the button's height: for a line of 20 beside a button of 48 it moves
        // down by 14.
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (2 * semibold - ImGui::GetTextLineHeight()) / 2);
        ImGui::TextUnformatted(kRunning);
        state.footerWidth += textWidth(kRunning) + ImGui::GetStyle().ItemSpacing.x;
        ImGui::SameLine();
    }
    // Right-aligns the button and returns to the line's top, undoing the shift above. A start of
    // 24 with 600 available puts it at 480; too little room leaves it at the start.
    ImGui::SetCursorPos(ImVec2(std::max(start.x, start.x + avail - 6 * semibold), start.y));
    ImGui::PushFont(fonts.semibold);
    ImGui::BeginDisabled(!detail::playEnabled(state));
    const bool pressed = ImGui::Button("Play", ImVec2(6 * semibold, 2 * semibold));
    ImGui::EndDisabled();
    ImGui::PopFont();
    if (!pressed) return;
    // This question comes before the others; its "Play anyway" carries on with the same playOrAsk
    // call as the branch below.
    if (originalGameRunning()) {
        ImGui::OpenPopup(kAskOriginal);
    } else {
        detail::playOrAsk(state);
    }
}

// Sized to the semibold font, centred when it opens, a modal that can't be resized.
bool beginQuestion(const char* name, float semibold) {
    ImGui::SetNextWindowSize(ImVec2(22 * semibold, 0));
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    return ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_NoResize);
}

// Must be called between a popup's begin and end, since it closes the popup being drawn. Cancel
// needs no more than that, so its result is ignored.
bool answer(const char* button) {
    const bool pressed = ImGui::Button(button);
    if (pressed) ImGui::CloseCurrentPopup();
    return pressed;
}

// Draws whichever question is open. It runs in the page's own window, outside the sections child,
// where the popups are opened too, so their IDs match.
void drawQuestions(LauncherState& state, const LauncherFonts& fonts) {
    const float semibold = semiboldSize(fonts);
    if (beginQuestion(kAskOriginal, semibold)) {
        wrappedText("The original game is open. If it uses the same save folder, close it first. Two games saving to "
                    "one folder can damage your saves.");
        ImGui::Spacing();
        if (answer("Play anyway")) detail::playOrAsk(state);
        ImGui::SameLine();
        answer("Cancel");
        ImGui::EndPopup();
    }
    if (beginQuestion(kAskBackup, semibold)) {
        wrappedText("Wrenhold is early, unfinished software. Before you play with a save folder that holds your saves, "
                    "copy it somewhere safe, or make a new save folder for Wrenhold with New save folder.");
        ImGui::Spacing();
        wrappedDisabledText("This reminder shows once.");
        ImGui::Spacing();
        if (answer("Play")) detail::confirmBackup(state);
        ImGui::SameLine();
        answer("Cancel");
        ImGui::EndPopup();
    }
    if (beginQuestion(kAskNeighborhoods, semibold)) {
        wrappedText("This save folder has no neighborhoods. Add the ones your install ships? The other files in the "
                    "folder stay as they are.");
        ImGui::Spacing();
        if (answer("Add neighborhoods")) detail::startPlaying(state, true);
        ImGui::SameLine();
        if (answer("Play without")) detail::startPlaying(state, false);
        ImGui::SameLine();
        answer("Cancel");
        ImGui::EndPopup();
    }
}

} // namespace

float columnGap() { return 2 * ImGui::GetFontSize(); }

bool drawSections(LauncherState& state, SDL_Window* window, const LauncherFonts& fonts) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float fontSize = ImGui::GetFontSize();
    // Thirty font sizes, less if the display is narrow, but at least twelve. With a font of 20, a
    // padding of 24 and a scroll bar of 14, a maxWidth of 1920 gives 600, 500 gives 438, and 250
    // gives the floor of 240.
    const float left = std::max(
        std::min(state.maxWidth - 2 * style.WindowPadding.x - style.ScrollbarSize, 30 * fontSize), 12 * fontSize);
    // Each of the two neighbouring cells adds its padding, so half the gap on each side makes one
    // whole gap between the columns.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(columnGap() / 2, 0));
    // Uses the widths of the previous frame, so the first frame is always one column. It compares
    // with what the display can hold, not with the present window, which is fitted to the page
    // afterwards. For example 600 + 40 + 400 + 48 + 14 = 1102 fits in 1920.
    const bool twoColumns = state.leftColumnWidth > 0 && state.leftColumnWidth + 2 * fontSize + state.rightColumnWidth +
                                                                 2 * style.WindowPadding.x + style.ScrollbarSize <=
                                                             state.maxWidth;
    const bool table =
        twoColumns &&
        ImGui::BeginTable("columns", 2, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoHostExtendX, ImVec2(0, 0));
    ImGui::PopStyleVar();
    // One column is also the fallback when BeginTable returns false; EndTable may follow only a
    // true.
    if (table) {
        ImGui::TableNextColumn();
        drawLeftColumn(state, left, window, fonts);
        ImGui::TableNextColumn();
        drawRightGroup(state, fonts);
        ImGui::EndTable();
        return true;
    }
    drawLeftColumn(state, left, window, fonts);
    ImGui::Spacing();
    drawRightGroup(state, fonts);
    return false;
}

void drawRenderer(LauncherState& state, const LauncherFonts& fonts) {
    separatorText("Graphics", fonts.semibold);
    const float labelWidth =
        std::max(textWidth("Renderer"), textWidth("Window size")) + 2 * ImGui::GetStyle().ItemSpacing.x;
    const float x = ImGui::GetCursorPosX();
    // Lowers the label's baseline to that of the framed combo on the same line.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Renderer");
    ImGui::SameLine();
    ImGui::SetCursorPosX(x + labelWidth);
    ImGui::SetNextItemWidth(18 * ImGui::GetFontSize());
    // The one entry: a renderer kept from the settings file stays until the player picks it.
    if (ImGui::BeginCombo("##renderer", kAutomatic)) {
        // An empty string is the automatic choice. The entry is drawn as selected even while
        // another renderer is kept, yet a click still clears it.
        if (ImGui::Selectable(kAutomatic, true)) state.renderer.clear();
        ImGui::EndCombo();
    }
}

void drawChanges(LauncherState& state, const LauncherFonts& fonts) {
    separatorText("Changes from the original", fonts.semibold);
    for (const Change& change : kChanges) {
        // The checkbox writes straight into the state; saveOnChange at the end of the frame deals
        // with the change.
        ImGui::Checkbox(change.label, &(state.*change.value));
        itemTooltip(change.tip);
    }
}

void drawLauncher(LauncherState& state, SDL_Window* window, const LauncherFonts& fonts) {
    // Taken over before any drawing, on the page's own thread, so the lists don't change under the
    // loops that walk them.
    detail::takePickedFolder(state);
    drawSectionsArea(state, window, fonts);
    const float footerTop = ImGui::GetCursorPosY();
    ImGui::Separator();
    drawPlayLine(state, fonts);
    // A flag set while the Play line is drawn opens its popup in this frame; one set by an answer
    // in drawQuestions waits for the next. Clearing it keeps the popup from being reopened every
    // frame.
    if (state.askBackup) {
        ImGui::OpenPopup(kAskBackup);
        state.askBackup = false;
    }
    if (state.askNeighborhoods) {
        ImGui::OpenPopup(kAskNeighborhoods);
        state.askNeighborhoods = false;
    }
    drawQuestions(state, fonts);
    if (!state.message.empty()) wrappedText(state.message);
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // Covers the separator, the Play line and the message, without the trailing spacing.
    // drawSectionsArea reserves this height in the next frame.
    state.footerHeight = ImGui::GetCursorPosY() - footerTop - spacing;
    state.totalHeight = state.footerHeight + spacing + state.sectionsHeight;
    // Last, so that it sees every choice made during the frame.
    detail::saveOnChange(state);
}

} // namespace wrn::launcher
