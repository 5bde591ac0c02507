#pragma once

#include <optional>
#include <span>
#include <vector>

// The pie menu's geometry in screen pixels: items on a circle around the head, each box shaped by its direction,
// the whole kept on the screen, long menus split into pages, and which item the mouse chooses. No state.
namespace wrn::ui::pie {

// An item box's form by its direction from the head, angles clockwise from straight up.
enum class Shape {
    centre,     // the title item
    top,        // exactly 0
    upperRight, // above 0, below 45 degrees
    right,      // 45 to 135 degrees
    lowerRight, // above 135, up to 165 degrees
    bottom,     // above 165, below 195 degrees
    lowerLeft,  // from 195, below 225 degrees
    left,       // 225 to 315 degrees
    upperLeft,  // above 315 degrees
};

struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Box&) const = default;
};

struct Item {
    Shape shape = Shape::centre;
    int anchorX = 0; // the point on the circle, or the centre, the item belongs to
    int anchorY = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int textX = 0; // where the text begins inside the box
    int textY = 0;
    int iconX = 0; // where the icon area begins inside the box

    bool operator==(const Item&) const = default;
};

struct Layout {
    int headX = 0; // after moving on screen
    int headY = 0;
    std::vector<Item> items; // in input order
    Box bounds;              // everything, the reserve box included
};

struct Page {
    int first = 0; // the first item shown
    int count = 0; // items shown
    bool paged = false;
    int next = 0; // the next page's first item, 0 to start over

    bool operator==(const Page&) const = default;
};

// The shape for an angle in radians, clockwise from straight up.
Shape shapeAt(float angle);

// The box of one item of a shape at its anchor.
Item place(Shape shape, int anchorX, int anchorY, int textWidth, int textHeight, int iconWidth);
Item centreItem(int x, int y, int textWidth, int textHeight, int iconWidth);

// Items 68 pixels around the head, the first straight above it, the others clockwise; an item past the end of
// `iconWidths` has no icon. The reserve box, centred on the head, is kept free and counts in the bounds.
Layout layout(int headX, int headY, std::span<const int> textWidths, int textHeight, int reserveWidth,
              int reserveHeight, int screenWidth, int screenHeight, std::span<const int> iconWidths);

// Up to 12 items fit one page; longer menus show 11 a page beside the panel's own next-page item.
Page page(int itemCount, int start);

bool over(const Item& item, int x, int y);
// The item under the point, else the one in its direction from the head; nothing near the head or far outside.
std::optional<int> pick(const Layout& layout, int x, int y);

} // namespace wrn::ui::pie
