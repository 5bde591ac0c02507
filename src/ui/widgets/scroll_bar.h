#pragma once

#include <cstdint>

namespace wrn::ui {

// A vertical scroll bar's logic over a list of lines of which some are shown: arrows, track, thumb, dragging and
// auto-repeat. Its owner draws it; y runs from the bar's top. The arrows are 16 rows at each end, the thumb 16 rows.
struct ScrollBar {
    enum class Part { none, upArrow, downArrow, trackAbove, trackBelow, thumb };

    int height = 0;
    int maxPosition = 0; // lines - shown lines, at least 0: the last first-line position
    int arrowSteps = 0;  // arrow steps over the range
    int pages = 0;       // lines / shown lines + 1
    float value = 0;     // 0 to 1 along the range
    Part pressedPart = Part::none;
    bool pressInside = false;     // the mouse is still over the pressed part
    std::uint64_t lastRepeat = 0; // the press or the last repeat, milliseconds

    void setHeight(int h); // heights below 50 are kept as 49
    void setLines(int lines, int shown);
    int position() const;
    bool setPosition(int p);
    int thumbTop() const;
    Part partAt(int y) const;
    bool step(Part part);
    bool setValue(float v);
    bool dragTo(int y);
    bool press(int y, std::uint64_t time);
    bool move(int y, bool overBar);
    bool release(int y);
    bool tick(std::uint64_t time); // repeats a held arrow or track step every 200 ms or more
};

} // namespace wrn::ui
