/*
 * Works out where a menu's items go, how a long menu is split, and which item a point chooses.
 * layout takes each item's angle to shapeAt for its shape and to place for its box, widens the
 * bounds with grow, and only then moves the whole menu onto the screen with shift. pick works on
 * that finished layout: it tries the boxes through over first and falls back to the direction from
 * the head.
 */
#include "ui/widgets/pie.h"

#include <algorithm>
#include <cmath>

namespace wrn::ui::pie {

namespace {

constexpr float kRadius = 68;     // pixels from the head to an item's anchor
// 35 squared is 1225, so a point exactly 35 pixels away still chooses nothing.
constexpr int kDeadZone = 1226;   // squared distance from the head under which nothing is chosen
constexpr int kPickMargin = 30;   // pixels around the bounds where the mouse still chooses
constexpr int kPageItems = 11;    // items of a paged menu's page, beside the next-page item
constexpr int kOnePageItems = 12; // items that fit without paging
constexpr int kRowHeight = 42;    // an item's text row
constexpr int kStemHeight = 68;   // a top or bottom item's box, stem included
constexpr int kStemWidth = 35;

bool leftSide(Shape shape) { return shape == Shape::lowerLeft || shape == Shape::left || shape == Shape::upperLeft; }
bool rightSide(Shape shape) {
    return shape == Shape::upperRight || shape == Shape::right || shape == Shape::lowerRight;
}
bool vertical(Shape shape) { return shape == Shape::top || shape == Shape::bottom; }

bool inRect(int x, int y, int left, int top, int width, int height) {
    return x >= left && x < left + width && y >= top && y < top + height;
}

void grow(Box& bounds, int left, int top, int width, int height) {
    // The far edges need the old left and top, so they're worked out before those change.
    const int right = std::max(bounds.left + bounds.width, left + width);
    const int bottom = std::max(bounds.top + bounds.height, top + height);
    bounds.left = std::min(bounds.left, left);
    bounds.top = std::min(bounds.top, top);
    bounds.width = right - bounds.left;
    bounds.height = bottom - bounds.top;
}

// How far the menu moves along one axis to keep inside 1 .. size - 1.
int shift(int start, int extent, int size) {
    // With start 700, extent 150 and size 800 the move is -51, which puts the far edge at 799. The
    // next line has the last word, so a menu larger than the screen begins at 1 and runs off the
    // far edge.
    int d = start + extent < size ? 0 : size - (start + extent) - 1;
    if (start + d <= 0) d = 1 - start;
    return d;
}

} // namespace

// The bottom range straddles pi and is tested before the lower sides, which would otherwise take
// its angles. The exact test for 0 works because layout multiplies its step by 0 for the first
// item.
Shape shapeAt(float angle) {
    if (angle == 0) return Shape::top;
    if (angle > 2.8797934f && angle < 3.403392f) return Shape::bottom;
    if (angle < 0.7853982f) return Shape::upperRight;
    if (angle <= 2.3561945f) return Shape::right;
    if (angle < 3.1415927f) return Shape::lowerRight;
    if (angle < 3.926991f) return Shape::lowerLeft;
    if (angle <= 5.4977875f) return Shape::left;
    return Shape::upperLeft;
}

Item place(Shape shape, int anchorX, int anchorY, int textWidth, int textHeight, int iconWidth) {
    // Text and icon share 16 pixels: a text of 60 with an icon of 40 takes 84.
    const int content = iconWidth > 0 ? std::max(textWidth + iconWidth - 16, 0) : textWidth;
    Item item;
    item.shape = shape;
    item.anchorX = anchorX;
    item.anchorY = anchorY;
    item.height = kRowHeight;
    if (shape == Shape::centre) {
        item.width = content + 32;
        item.left = anchorX - item.width / 2;
        item.top = anchorY - 21;
        item.textX = 16;
    } else if (vertical(shape)) {
        // Halving before doubling keeps the width odd like the 35-pixel stem, so the stem sits
        // exactly in the middle: a content of 50 gives 81, with 23 pixels on each side.
        item.width = content < kStemWidth ? 67 : 67 + 2 * ((content - kStemWidth) / 2);
        item.left = anchorX - item.width / 2;
        item.top = anchorY - (shape == Shape::top ? 48 : 21);
        item.height = kStemHeight;
        item.textX = iconWidth > 0 ? 16 : (item.width - textWidth) / 2;
    } else {
        item.width = content + 54;
        // The box reaches 14 pixels past the anchor towards the head, and a longer text widens it
        // outwards only.
        item.left = rightSide(shape) ? anchorX - 14 : anchorX - item.width + 14;
        const bool upper = shape == Shape::upperRight || shape == Shape::upperLeft;
        const bool lower = shape == Shape::lowerRight || shape == Shape::lowerLeft;
        item.top = anchorY - (upper ? 26 : lower ? 16 : 21);
        item.textX = rightSide(shape) ? 38 : iconWidth > 0 ? iconWidth : 16;
    }
    // A bottom item has its stem above the text row; 26 is what the 68-pixel box leaves over the
    // 42-pixel row, and over uses the same offset.
    item.textY = (kRowHeight - textHeight) / 2 + (shape == Shape::bottom ? 26 : 0);
    item.iconX = leftSide(shape) ? 0 : item.width - iconWidth;
    return item;
}

Item centreItem(int x, int y, int textWidth, int textHeight, int iconWidth) {
    return place(Shape::centre, x, y, textWidth, textHeight, iconWidth);
}

Layout layout(int headX, int headY, std::span<const int> textWidths, int textHeight, int reserveWidth,
              int reserveHeight, int screenWidth, int screenHeight, std::span<const int> iconWidths) {
    Layout result;
    result.headX = headX;
    result.headY = headY;
    result.bounds = {headX - reserveWidth / 2, headY - reserveHeight / 2, reserveWidth, reserveHeight};
    const std::size_t n = textWidths.size();
    // An empty menu counts as one item here, which avoids dividing by zero.
    const auto step = static_cast<float>(6.28318530717958 / static_cast<double>(std::max<std::size_t>(n, 1)));
    for (std::size_t i = 0; i < n; ++i) {
        const float angle = step * static_cast<float>(i);
        const int anchorX = headX + static_cast<int>(kRadius * std::sin(angle));
        const int anchorY = headY - static_cast<int>(kRadius * std::cos(angle));
        const int icon = i < iconWidths.size() ? iconWidths[i] : 0;
        Item item = place(shapeAt(angle), anchorX, anchorY, textWidths[i], textHeight, icon);
        grow(result.bounds, item.left, item.top, item.width, item.height);
        result.items.push_back(item);
    }
    // The move is known only when the bounds hold each item. Head, bounds and items all take it,
    // since pick compares the anchors with the head.
    const int dx = shift(result.bounds.left, result.bounds.width, screenWidth);
    const int dy = shift(result.bounds.top, result.bounds.height, screenHeight);
    result.headX += dx;
    result.headY += dy;
    result.bounds.left += dx;
    result.bounds.top += dy;
    for (Item& item : result.items) {
        item.anchorX += dx;
        item.anchorY += dy;
        item.left += dx;
        item.top += dy;
    }
    return result;
}

// Thirty items give pages starting at 0, 11 and 22, the last with 8 items and next 0. A start past
// the end gives an empty page that leads back to 0.
Page page(int itemCount, int start) {
    if (itemCount <= kOnePageItems && start == 0) return {0, itemCount, false, 0};
    const int first = std::min(start, itemCount);
    const int shown = std::min(itemCount - first, kPageItems);
    return {first, shown, true, first + shown < itemCount ? first + shown : 0};
}

// A top or bottom item is hit on its text row or its narrow stem; the box corners beside the stem
// don't count.
bool over(const Item& item, int x, int y) {
    if (!vertical(item.shape)) return inRect(x, y, item.left, item.top, item.width, item.height);
    const int rowTop = item.top + (item.shape == Shape::bottom ? 26 : 0);
    return inRect(x, y, item.left, rowTop, item.width, kRowHeight) ||
           inRect(x, y, item.left + (item.width - kStemWidth) / 2, item.top, kStemWidth, kStemHeight);
}

std::optional<int> pick(const Layout& layout, int x, int y) {
    const Box& b = layout.bounds;
    if (!inRect(x, y, b.left - kPickMargin, b.top - kPickMargin, b.width + 2 * kPickMargin, b.height + 2 * kPickMargin))
        return std::nullopt;
    const int dx = x - layout.headX;
    const int dy = y - layout.headY;
    if (static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy < kDeadZone) return std::nullopt;
    // Where boxes overlap, the earlier item wins.
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
        if (over(layout.items[i], x, y)) return static_cast<int>(i);
    }
    std::optional<int> best;
    long long bestAgreement = 0;
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
        const Item& item = layout.items[i];
        // This is the dot product of the item's and the mouse's offsets. The anchors lie about
        // equally far from the head, so the largest value belongs to the closest direction: with
        // anchors at (0,-68) and (68,0) and the mouse at (50,-40) the values are 2720 and 3400,
        // and the second is chosen. Starting from 0 leaves out items at a right angle or more.
        const long long agreement = static_cast<long long>(item.anchorX - layout.headX) * dx +
                                    static_cast<long long>(item.anchorY - layout.headY) * dy;
        if (agreement > bestAgreement) {
            bestAgreement = agreement;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace wrn::ui::pie
