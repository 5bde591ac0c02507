#pragma once

#include "app/widgets/list_box_rows.h"
#include "app/widgets/window_recipes.h"
#include "ui/screen/screen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// A scrolling list of option rows, either check buttons built in code or copies of a row script, where one row is
// picked (single mode) or every row shows a check of its own (`multiple`). Owned by value by its panel; the row
// windows stay on the screen when the list goes (the panel removes its page with them).
class OptionsList {
public:
    struct RowStyle {
        ListBoxRows::Layout layout{.rowHeight = 17};
        int width = 0; // of a code-built row; below 1 the list window's width
        int height = 17;
        std::string gutters = "(4,2,4,2)";
        std::string align = "center";
        std::uint32_t rowScriptGroup = 0;
        std::uint32_t rowScriptInstance = 0; // 0: rows are built in code
    };
    // The handles of one script row's controls, -1 where the row script lacks one.
    struct RowControls {
        int check = -1;          // control 1
        int text = -1;           // control 4
        int pickedMark = -1;     // control 2
        int hiddenMark = -1;     // control 3
        int hoverMark = -1;      // control 5
        int pickedBack = -1;     // control 6
        int textWidth = 0;       // of control 4 as loaded
        int pickedTextWidth = 0; // of control 7 as loaded, else `textWidth`
    };

    // The row script's controls.
    static constexpr std::uint32_t kCheck = 1;
    static constexpr std::uint32_t kPickedMark = 2;
    static constexpr std::uint32_t kHiddenMark = 3;
    static constexpr std::uint32_t kText = 4;
    static constexpr std::uint32_t kHoverMark = 5;
    static constexpr std::uint32_t kPickedBack = 6;
    static constexpr std::uint32_t kPickedText = 7; // its width is the picked row's text width

    static constexpr ListBoxRows::BarImages kBarImages{kPanelPictures, 0xE9F50525, 0xE9F50520};

    void attach(wrn::ui::Screen& screen, int window, const RowStyle& style);
    // The default style; an empty text keeps the default row picture.
    void attach(wrn::ui::Screen& screen, int window, const std::string& rowImage);
    void setRows(std::vector<std::string> texts);
    void setChecks(const std::vector<bool>& flags);
    void pick(int row);
    void showChecks();
    void showPicked();
    void setEnabled(bool on);
    // True when the window is one of the list's.
    bool clicked(int window);
    void mouseMove(int x, int y);

    ListBoxRows rows; // owners call its mouseDown, mouseUp, tick and wheel directly
    wrn::ui::Screen* screen = nullptr;
    int window = -1;
    std::vector<int> rowWindows;
    std::vector<RowControls> rowControls; // script rows only
    int picked = -1;
    bool enabled = true;
    bool multiple = false;
    std::vector<bool> checks;
    int lastToggled = -1; // the row the last handled click toggled, -1 for none
    std::string rowImage = kDefaultRowImage;
    RowStyle style;

private:
    bool scriptRows(const std::vector<std::string>& texts);
    void codeRows(const std::vector<std::string>& texts);
    bool clickedScriptRow(int clickedWindow);
};

} // namespace app
