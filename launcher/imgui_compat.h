#pragma once

#include <imgui.h>

// What the page takes from later Dear ImGui than the 1.86 this system has: separator texts and item tooltips.
namespace wrn::launcher {

// The separator text's sizes, which 1.86's style lacks; kept beside ImGui's style and scaled as it is.
struct CompatStyle {
    float separatorTextBorderSize = 2; // the line's thickness
    ImVec2 separatorTextPadding{0, 4}; // around the heading's text
    void scaleAllSizes(float scale);
};

// The one record, as ImGui keeps one style.
CompatStyle& compatStyle();

// A heading in the font, with a line from its end to the right edge of the work area.
void separatorText(const char* label, ImFont* font);
// The tip while the last item is hovered.
void itemTooltip(const char* text);

} // namespace wrn::launcher
