/*
 * Lays out a speech bubble beside a screen point, cuts its picture from a grid of cells and keeps
 * the resulting textures on the screen object. Setting a text builds the text texture and its
 * height; moving the point stores the new position. Both then go through layWorldTip, which
 * redraws the bubble when it has no texture yet or its shape has changed, so a plain move costs no
 * redraw. Rectangles are left, top, right, bottom, with right and bottom exclusive.
 */
#include "ui/screen/world_tip.h"

#include <algorithm>

namespace wrn::ui {

namespace {

constexpr std::uint32_t kBubbleGroup = 0x499DB772;
constexpr std::uint32_t kBubbleInstance = 0x14416191;
constexpr int kCells = 5;     // the bubble picture is a 5 x 5 grid of cells
// Below 5 pixels the division by kCells would give cells of size 0.
constexpr int kMinBubble = 5; // pixels a side the bubble picture needs
constexpr int kPointGap = 28; // pixels between the point and the box above or below it
constexpr int kAreaInset = 8; // the area's left and top
constexpr int kAreaMargin = 16;

enum Side { leftOfPoint = 0, abovePoint = 1, rightOfPoint = 2, belowPoint = 3 };

int width(const Edges& e) { return e[2] - e[0]; }
int height(const Edges& e) { return e[3] - e[1]; }

Edges relative(const Edges& e, const Edges& to) { return {e[0] - to[0], e[1] - to[1], e[2] - to[0], e[3] - to[1]}; }

// Whether two layouts give the same picture: the same side, and the same rectangles and text offset taken from
// the bounds' top-left corner.
bool sameShape(const WorldTipLayout& a, const WorldTipLayout& b) {
    // Taking the bounds' corner away drops the screen position: bounds {100, 50, 180, 120} and
    // {140, 50, 220, 120} both become {0, 0, 80, 70}.
    return a.side == b.side && relative(a.bounds, a.bounds) == relative(b.bounds, b.bounds) &&
           relative(a.box, a.bounds) == relative(b.box, b.bounds) &&
           relative(a.pointer, a.bounds) == relative(b.pointer, b.bounds) && a.textX == b.textX && a.textY == b.textY;
}

// Takes the first side that fits, in a fixed order. The 34 is the 6 pixels added to the text
// height plus kPointGap; the 48 is 20 pixels of box padding plus the same gap. With u = 16 in the
// area {8, 8, 784, 584}, the point (10, 300) gives rightOfPoint, since 10 - 8 < 16 and the point
// is more than 16 from top and bottom.
int chooseSide(int x, int y, int textWidth, int textHeight, const Edges& area, int u) {
    const auto [left, top, right, bottom] = area;
    const bool midHeight = y - top > u && bottom - y > u;
    if (x - left < u && midHeight) return rightOfPoint;
    if (right - x < u && midHeight) return leftOfPoint;
    if (textHeight + 34 < y - top) return abovePoint;
    if (textHeight + 34 < bottom - y) return belowPoint;
    if (textWidth + 48 < x - left) return leftOfPoint;
    if (textWidth + 48 < right - x) return rightOfPoint;
    // Nothing fits, so the box goes above, where its top is not held inside the area.
    return abovePoint;
}

void layBeside(WorldTipLayout& out, int x, int y, int textWidth, int h, const Edges& area, int u) {
    // At least 2 * u tall, so that the clamp for pointerTop has its limits in order, as std::clamp
    // requires.
    const int boxHeight = std::max(2 * u, h);
    const int boxTop = std::min(std::max(y - boxHeight / 2, area[1]), area[3] - boxHeight);
    const int boxLeft = out.side == leftOfPoint ? x - textWidth - 48 : x + 28;
    out.box = {boxLeft, boxTop, boxLeft + textWidth + 20, boxTop + boxHeight};
    const int pointerTop = std::clamp(y, boxTop + u, out.box[3] - u) - u / 2;
    // The pointer is 2 * u long and starts u / 2 inside the box. With u = 16 and a box ending at
    // 200 it spans 192 to 224, and the bounds grow by 24 to the same 224.
    if (out.side == leftOfPoint)
        out.pointer = {out.box[2] - u / 2, pointerTop, out.box[2] + 2 * u - u / 2, pointerTop + u};
    else
        out.pointer = {boxLeft + u / 2 - 2 * u, pointerTop, boxLeft + u / 2, pointerTop + u};
    out.bounds = out.box;
    if (out.side == leftOfPoint)
        out.bounds[2] += 3 * u / 2;
    else
        out.bounds[0] -= 3 * u / 2;
}

void layAboveOrBelow(WorldTipLayout& out, int x, int y, int textWidth, int h, const Edges& area, int u) {
    const int boxHeight = std::max(h, 3 * u / 2);
    const int boxTop = out.side == abovePoint ? y - boxHeight - kPointGap : y + kPointGap;
    // Three units of width keep the limits of the pointerLeft clamp in order, for the same reason
    // as the height in layBeside.
    const int boxWidth = std::max(3 * u, textWidth + 20);
    const int boxLeft = std::min(std::max(x - boxWidth / 2, area[0]), area[2] - boxWidth);
    out.box = {boxLeft, boxTop, boxLeft + boxWidth, boxTop + boxHeight};
    const int pointerLeft = std::clamp(x, boxLeft + u + u / 2, out.box[2] - u - u / 2) - u / 2;
    if (out.side == abovePoint)
        out.pointer = {pointerLeft, out.box[3] - u / 2, pointerLeft + u, y + 2 * u - u / 2 - kPointGap};
    else
        out.pointer = {pointerLeft, y + kPointGap + u / 2 - 2 * u, pointerLeft + u, y + kPointGap + u / 2};
    out.bounds = out.box;
    if (out.side == abovePoint)
        out.bounds[3] += 3 * u / 2;
    else
        out.bounds[1] -= 3 * u / 2;
}

// Copies a source rectangle of the bubble picture over a rectangle of the result, repeated from its top-left
// corner, cut to the result.
class CellCopier {
public:
    CellCopier(const tga::Pixels& source, tga::Pixels& target)
        : source(source), target(target), cellWidth(static_cast<int>(source.width) / kCells),
          cellHeight(static_cast<int>(source.height) / kCells) {}

    // Reads from the source are not range-checked: column + columns and row + rows must stay
    // within kCells. All four bytes replace what was there, without blending, so the later of two
    // overlapping fills wins.
    void fill(int column, int row, int columns, int rows, int left, int top, int right, int bottom) {
        const int spanWidth = columns * cellWidth;
        const int spanHeight = rows * cellHeight;
        // A zero span would make the remainders below divide by zero.
        if (spanWidth <= 0 || spanHeight <= 0) return;
        const int fromX = column * cellWidth;
        const int fromY = row * cellHeight;
        for (int y = std::max(top, 0); y < std::min(bottom, static_cast<int>(target.height)); ++y) {
            // Counted from the uncut top, so cutting does not shift the pattern: with top = -3 and
            // a span of 16, target row 0 takes row 3 of the span.
            const int sy = fromY + (y - top) % spanHeight;
            for (int x = std::max(left, 0); x < std::min(right, static_cast<int>(target.width)); ++x) {
                const int sx = fromX + (x - left) % spanWidth;
                std::copy_n(source.rgba.data() + (std::size_t{source.width} * sy + sx) * 4, 4,
                            target.rgba.data() + (std::size_t{target.width} * y + x) * 4);
            }
        }
    }

    // The cells at the rectangle's own size from its top-left corner.
    void put(int column, int row, int columns, int rows, int left, int top) {
        fill(column, row, columns, rows, left, top, left + columns * cellWidth, top + rows * cellHeight);
    }

    const tga::Pixels& source;
    tga::Pixels& target;
    const int cellWidth;
    const int cellHeight;
};

// The body rows between the top and bottom cell rows: cell row 1 down to 6 rows from the top, then row 2.
void drawBody(CellCopier& cells, const Edges& box) {
    const int left = box[0];
    const int top = box[1];
    const int right = box[2];
    const int bottom = box[3];
    const int cw = cells.cellWidth;
    const int ch = cells.cellHeight;
    auto band = [&](int row, int from, int to) {
        cells.fill(0, row, 1, 1, left, from, left + cw, to);
        cells.fill(3, row, 1, 1, right - cw, from, right, to);
        cells.fill(1, row, 1, 1, left + cw, from, right - cw, to);
    };
    // The rows left for cell row 2. With ch = 16 and a box 48 tall this is 26: the row 1 band from
    // 16 to 6 is empty, and row 2 starts at 6, beneath the top cells that drawWorldTip puts over
    // it afterwards.
    const int g = bottom - top - ch - 6;
    if (g < 0) {
        band(1, top + ch, bottom - ch);
        return;
    }
    band(1, top + ch, top + 6);
    if (g > 0) band(2, top + 6, bottom - ch);
}

} // namespace

WorldTipLayout layoutWorldTip(int x, int y, int textWidth, int textHeight, const Edges& area, int unit) {
    WorldTipLayout out;
    out.side = chooseSide(x, y, textWidth, textHeight, area, unit);
    const int h = textHeight + 6;
    if (out.side == leftOfPoint || out.side == rightOfPoint)
        layBeside(out, x, y, textWidth, h, area, unit);
    else
        layAboveOrBelow(out, x, y, textWidth, h, area, unit);
    // A box of textWidth + 20 has 8 spare, which leaves the inset at 12. A box widened to 48 for a
    // text 10 wide has 26 spare, so the text moves to 12 + 9 = 21 from the box's left.
    const int spare = width(out.box) - textWidth - 12;
    out.textX = out.box[0] - out.bounds[0] + 12 + (spare < 9 ? 0 : (spare - 8) / 2);
    out.textY = out.box[1] - out.bounds[1] + (height(out.box) - textHeight - 2) / 2 + 1;
    return out;
}

tga::Pixels drawWorldTip(const tga::Pixels& picture, const WorldTipLayout& layout) {
    const int w = width(layout.bounds);
    const int h = height(layout.bounds);
    if (w <= 0 || h <= 0 || picture.width < kMinBubble || picture.height < kMinBubble ||
        picture.rgba.size() < std::size_t{picture.width} * picture.height * 4)
        return {};
    tga::Pixels out{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                    std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, 0)};
    CellCopier cells(picture, out);
    const auto [left, top, right, bottom] = relative(layout.box, layout.bounds);
    const int cw = cells.cellWidth;
    const int ch = cells.cellHeight;
    // The body goes first because its rows can run under the top cells; the pointer goes last
    // because it overlaps the box and has to replace the edge there.
    drawBody(cells, {left, top, right, bottom});
    cells.put(0, 0, 1, 1, left, top);
    cells.put(3, 0, 1, 1, right - cw, top);
    cells.put(0, 3, 1, 1, left, bottom - ch);
    cells.put(3, 3, 1, 1, right - cw, bottom - ch);
    cells.fill(1, 0, 1, 1, left + cw, top, right - cw, top + ch);
    cells.fill(1, 3, 1, 1, left + cw, bottom - ch, right - cw, bottom);
    const int pointerLeft = layout.pointer[0] - layout.bounds[0];
    const int pointerTop = layout.pointer[1] - layout.bounds[1];
    // Just the top-left corner of the layout's pointer is used; the size drawn comes from the
    // cells, two long and one across.
    switch (std::clamp(layout.side, 0, 3)) {
    case leftOfPoint:
        cells.put(2, 4, 2, 1, pointerLeft, pointerTop);
        break;
    case abovePoint:
        cells.put(4, 2, 1, 2, pointerLeft, pointerTop);
        break;
    case rightOfPoint:
        cells.put(0, 4, 2, 1, pointerLeft, pointerTop);
        break;
    default:
        cells.put(4, 0, 1, 2, pointerLeft, pointerTop);
        break;
    }
    return out;
}

void Screen::setWorldTip(std::string_view text) {
    // An unchanged text returns before the textures are released, so setting the same tip
    // repeatedly costs nothing.
    if (text == worldTip) return;
    release(worldTipTexture);
    release(worldTipFrame);
    worldTipTexture = -1;
    worldTipFrame = -1;
    worldTip = text;
    if (text.empty()) return;
    // Loaded once: a failed load is stored as an empty picture, so later texts do not try again
    // and layWorldTip stops at its width check.
    if (!worldTipPicture) worldTipPicture = uiData.image(kBubbleGroup, kBubbleInstance).value_or(tga::Pixels{});

    const FontStyle& style = fonts.style("Default");
    const std::vector<std::string> lines = tipLines(text, style, worldTipWidth);
    const int step = fonts.lineHeight(style);
    const int first = firstTipBaseline(style);
    std::vector<PlacedLine> placed;
    for (std::size_t k = 0; k < lines.size(); ++k)
        placed.push_back({fonts.draw(style, lines[k]), first + static_cast<int>(k) * step});
    worldTipHeight = step * static_cast<int>(lines.size());
    worldTipTexture = texture(stackLines(placed, worldTipTop));
    worldTipLayout = WorldTipLayout{.side = abovePoint};
    layWorldTip();
}

void Screen::moveWorldTip(int x, int y) {
    // Kept even while there is no tip, so the next text appears at the latest point.
    worldTipAt = {x, y};
    layWorldTip();
}

void Screen::layWorldTip() {
    if (worldTipTexture < 0 || !worldTipPicture || worldTipPicture->width < kMinBubble) return;
    if (screenSize.width <= 0 || screenSize.height <= 0) return;
    const Edges area{kAreaInset, kAreaInset, screenSize.width - kAreaMargin, screenSize.height - kAreaMargin};
    const int unit = static_cast<int>(worldTipPicture->width) / kCells;
    const WorldTipLayout layout = layoutWorldTip(worldTipAt.x, worldTipAt.y, worldTipWidth, worldTipHeight, area, unit);
    const bool redraw = worldTipFrame < 0 || !sameShape(layout, worldTipLayout);
    // Stored even without a redraw, because the bounds hold the new screen position.
    worldTipLayout = layout;
    if (!redraw) return;
    tga::Pixels bubble = drawWorldTip(*worldTipPicture, layout);
    if (worldTipFrame >= 0)
        replaceTexture(worldTipFrame, std::move(bubble));
    else
        worldTipFrame = texture(std::move(bubble));
}

} // namespace wrn::ui
