/*
 * Draws a heading with a line after it and shows item tooltips, using ImGui's internal window and
 * layout calls. The sizes come from one shared style record, which must be scaled along with
 * ImGui's own style to keep headings in proportion.
 */
#include "launcher/imgui_compat.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace wrn::launcher {

// Works on the current values, so repeated calls add up, rounding included. At 1.25 the border
// stays 2 (2.5 floored) and the vertical padding goes from 4 to 5; at 0.4 the border becomes 0 and
// separatorText draws no line.
void CompatStyle::scaleAllSizes(float scale) {
    // ImGui rounds its scaled sizes down to whole units; these follow the same rule.
    separatorTextBorderSize = std::floor(separatorTextBorderSize * scale);
    separatorTextPadding =
        ImVec2(std::floor(separatorTextPadding.x * scale), std::floor(separatorTextPadding.y * scale));
}

CompatStyle& compatStyle() {
    static CompatStyle style;
    return style;
}

void separatorText(const char* label, ImFont* font) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Returning before PushFont keeps the font stack balanced.
    if (window->SkipItems) return;
    // The font has to be set before CalcTextSize, or the line would start at the wrong place.
    if (font != nullptr) ImGui::PushFont(font);
    const CompatStyle& style = compatStyle();
    const ImVec2 padding = style.separatorTextPadding;
    const float thickness = style.separatorTextBorderSize;
    const ImVec2 textSize = ImGui::CalcTextSize(label);
    // Only the text's own width counts for the layout, so a heading never widens its column.
    const ImVec2 minSize(textSize.x + padding.x * 2, std::max(textSize.y + padding.y * 2, thickness));
    const ImVec2 start = window->DC.CursorPos;
    // The box reaches the right edge of the work area so that the line isn't clipped, while
    // ItemSize below gets only minSize.
    const ImRect box(start, ImVec2(std::max(window->WorkRect.Max.x, start.x + minSize.x), start.y + minSize.y));
    ImGui::ItemSize(minSize, padding.y);
    if (ImGui::ItemAdd(box, 0)) {
        const ImVec2 textAt(start.x + padding.x, start.y + padding.y);
        ImGui::RenderText(textAt, label);
        // With the text starting at 10, 100 wide and a spacing of 8, the line runs from 118 to the
        // box's right edge. A heading that fills the width gets no line.
        const float lineFrom = textAt.x + textSize.x + ImGui::GetStyle().ItemSpacing.x;
        const float lineY = std::round(start.y + minSize.y * 0.5f);
        if (thickness > 0 && lineFrom < box.Max.x) {
            window->DrawList->AddLine(ImVec2(lineFrom, lineY), ImVec2(box.Max.x, lineY),
                                      ImGui::GetColorU32(ImGuiCol_Separator), thickness);
        }
    }
    if (font != nullptr) ImGui::PopFont();
}

void itemTooltip(const char* text) {
    // The "%s" keeps percent signs in the text from being read as format codes.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

} // namespace wrn::launcher
