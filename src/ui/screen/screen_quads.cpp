/*
 * Turns the window tree into a flat list of textured quads in painting order. quads walks the
 * top-level windows and emit recurses through each, adding picture, then text, then children, so a
 * later quad lies over an earlier one. Clipping works on the list after the fact: clip trims what
 * a window and its children added, and cutOut removes the area under a covering window from quads
 * already there. Texture rectangles follow each cut, so a trimmed picture is cropped and not
 * squeezed. The setters at the end change what the next walk reads.
 */
#include "ui/screen/screen.h"

#include <algorithm>
#include <cmath>

namespace wrn::ui {

namespace {

constexpr std::int64_t kMaxTiles = 4096; // beyond it a tiled picture is stretched

bool empty(const Quad& q) { return q.right <= q.left || q.bottom <= q.top; }

bool overlaps(const Quad& q, float left, float top, float right, float bottom) {
    return std::max(q.left, left) < std::min(q.right, right) && std::max(q.top, top) < std::min(q.bottom, bottom);
}

// The part of q over the given rectangle, its texture rectangle following q's scale on each axis.
Quad piece(const Quad& q, float left, float top, float right, float bottom) {
    // Colour and edge flags come along with the copy. The width and height of q must not be zero,
    // as both are divided by below. Example: q spans 0 to 100 with texture 0 to 0.5, so a part
    // from 25 to 75 gets 0.125 to 0.375.
    Quad part = q;
    const float uScale = (q.texRight - q.texLeft) / (q.right - q.left);
    const float vScale = (q.texBottom - q.texTop) / (q.bottom - q.top);
    part.left = left;
    part.top = top;
    part.right = right;
    part.bottom = bottom;
    part.texLeft = q.texLeft + (left - q.left) * uScale;
    part.texRight = q.texLeft + (right - q.left) * uScale;
    part.texTop = q.texTop + (top - q.top) * vScale;
    part.texBottom = q.texTop + (bottom - q.top) * vScale;
    return part;
}

Quad quadOf(int texture, float left, float top, float right, float bottom) {
    Quad q;
    q.texture = texture;
    q.left = left;
    q.top = top;
    q.right = right;
    q.bottom = bottom;
    return q;
}

void pushPiece(std::vector<Quad>& list, const Quad& q, float left, float top, float right, float bottom) {
    if (right > left && bottom > top) list.push_back(piece(q, left, top, right, bottom));
}

int frameOfState(int state) {
    constexpr int kFrames[] = {1, 3, 2, 0}; // normal, hovered, held, disabled
    // The clamp keeps an out-of-range state inside the table: -1 reads as normal, 7 as disabled.
    return kFrames[std::clamp(state, 0, 3)];
}

} // namespace

std::vector<Quad> Screen::quads(double time) {
    std::vector<Quad> list;
    quads(time, list);
    return list;
}

void Screen::quads(double time, std::vector<Quad>& list) {
    list.clear();
    // mouse sets tipShownAt when the tip window changes; until kTipDelay has passed since then,
    // the popup is left out of the walk below.
    const bool popupDue = tipWindow != -1 && time - tipShownAt >= kTipDelay;
    for (int h : topLevel) {
        if (h == tipPopup && !popupDue) continue;
        emit(h, list, -1);
    }
    emitTips(time, list);
}

std::vector<int> Screen::drawOrder() const {
    std::vector<int> order;
    // An explicit stack puts parents before children. Both lists are pushed in reverse so that the
    // first comes off first: top level 1, 2 with 3, 4 under 1 gives 1, 3, 4, 2. Hidden windows are
    // included, so a caller has to test visibility itself.
    std::vector<int> pending(topLevel.rbegin(), topLevel.rend());
    while (!pending.empty()) {
        const int h = pending.back();
        pending.pop_back();
        order.push_back(h);
        const std::vector<int>& children = record(h).children;
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return order;
}

void Screen::emit(int h, std::vector<Quad>& list, int cutStart) {
    if (h == -1 || !record(h).visible) return;
    const std::size_t start = list.size();
    // cutStart is the first quad a covering window may cut. A clipping window moves it to its own
    // start, so covers inside it never touch quads drawn before it; with -1 nothing is cut.
    if (record(h).clips) cutStart = static_cast<int>(start);
    const Point at = origin(h);
    const Edges box{at.x, at.y, at.x + record(h).width, at.y + record(h).height};
    // The cut comes before the window adds its own quads, otherwise it would cut itself away.
    if (record(h).covers && cutStart != -1)
        cutOut(list, static_cast<std::size_t>(cutStart), box[0], box[1], box[2], box[3]);
    const Window& window = record(h);
    emitPicture(window, box, list);
    emitText(h, box, list);
    for (int child : window.children)
        emit(child, list, cutStart);
    // Children are clipped along with the window's own picture and text because all of them were
    // appended after start; a nested clipping window has already trimmed its part.
    if (window.clips) clip(list, start, box[0], box[1], box[2], box[3]);
}

void Screen::emitPicture(const Window& window, const Edges& box, std::vector<Quad>& list) const {
    if (window.image < 0 || !window.paint) return;
    const tga::Pixels& picture = textures.at(static_cast<std::size_t>(window.image));
    // An empty picture has nothing to show and no size to divide by.
    if (picture.width == 0 || picture.height == 0) return;
    const std::size_t first = list.size();
    const auto w = static_cast<float>(picture.width);
    const auto h = static_cast<float>(picture.height);
    const auto [left, top, right, bottom] = box;
    if (window.kind == kButton) {
        emitButtonPicture(window, box, list);
    } else if (window.tiled) {
        emitTiles(window, box, list);
    } else if (window.edgeImage) {
        pushThirds(list, window.image, left, top, right, bottom, 0, 1, static_cast<int>(picture.width),
                   static_cast<int>(picture.height), window.imageMargin, window.inBuffer);
    } else {
        Quad q = quadOf(window.image, left, top, right, bottom);
        const Edges& part = window.imagePart;
        const Edges& rect = window.imageRect;
        // imagePart is in picture pixels: {64, 0, 128, 64} of a 256 by 128 picture gives 0.25, 0,
        // 0.5, 0.5, stretched over the window. An empty part falls through to the next choice.
        if (part[0] < part[2] && part[1] < part[3]) {
            q.texLeft = part[0] / w;
            q.texTop = part[1] / h;
            q.texRight = part[2] / w;
            q.texBottom = part[3] / h;
        } else if (rect[0] < rect[2]) {
            // Only the left and top of imageRect place the source; its size comes from the window,
            // so the picture is shown unscaled.
            q.texLeft = rect[0] / w;
            q.texTop = rect[1] / h;
            q.texRight = (rect[0] + window.width) / w;
            q.texBottom = (rect[1] + window.height) / h;
        } else if (window.kind == kPicture && !window.ownsImage) {
            q.right = left + w;
            q.bottom = top + h;
        }
        list.push_back(q);
    }
    for (std::size_t k = first; k < list.size(); ++k)
        list[k].color = window.imageColor;
}

void Screen::emitButtonPicture(const Window& window, const Edges& box, std::vector<Quad>& list) const {
    const tga::Pixels& picture = textures.at(static_cast<std::size_t>(window.image));
    const int w = static_cast<int>(picture.width);
    const int h = static_cast<int>(picture.height);
    const auto [left, top, right, bottom] = box;
    if (window.radioCheck) {
        // Eight frames side by side, checked before unchecked for each state: state 2 unchecked is
        // frame 5, from 0.625 to 0.75.
        const int frame = 2 * std::clamp(window.state, 0, 3) + (window.checked ? 0 : 1);
        Quad q = quadOf(window.image, left, top, left + w / 8, top + h);
        q.texLeft = frame / 8.0f;
        q.texRight = (frame + 1) / 8.0f;
        list.push_back(q);
        return;
    }
    int state = window.state;
    // A held toggle button outside a group shows the hovered frame, while a checked button shows
    // the held frame unless disabled. The order matters: a checked toggle being held ends at 2.
    if (state == 2 && window.toggle && window.buttonGroup < 0) state = 1;
    if (window.checked && state != 3) state = 2;
    const int frame = frameOfState(state);
    const int frameWidth = w / 4;
    if ((window.autosize && !window.showCaption) || window.checkable || frameWidth == window.width) {
        // Cropped to the window without scaling: a 256 pixel picture has 64 pixel frames, and a 40
        // pixel window showing frame 3 reads from 0.75 to 0.75 + 40 / 256 = 0.90625.
        const int shownWidth = std::min(frameWidth, window.width);
        const int shownHeight = std::min(h, window.height);
        Quad q = quadOf(window.image, left, top, left + shownWidth, top + shownHeight);
        q.texLeft = frame / 4.0f;
        q.texRight = frame / 4.0f + static_cast<float>(shownWidth) / w;
        q.texBottom = static_cast<float>(shownHeight) / h;
        list.push_back(q);
        return;
    }
    pushThirds(list, window.image, left, top, right, bottom, frame / 4.0f, (frame + 1) / 4.0f, w, h, 0,
               window.inBuffer);
}

void Screen::emitTiles(const Window& window, const Edges& box, std::vector<Quad>& list) const {
    const tga::Pixels& picture = textures.at(static_cast<std::size_t>(window.image));
    const std::int64_t w = picture.width;
    const std::int64_t h = picture.height;
    const auto [left, top, right, bottom] = box;
    if (right <= left || bottom <= top) return;
    // Rounds up, so a partial tile counts: 100 pixels with a 32 pixel picture is (100 + 31) / 32 =
    // 4 tiles, the last one 4 pixels wide with texRight 0.125. Needs w and h above zero, which
    // emitPicture has checked.
    const std::int64_t across = (std::int64_t{right} - left + w - 1) / w;
    const std::int64_t down = (std::int64_t{bottom} - top + h - 1) / h;
    if (across * down > kMaxTiles) {
        list.push_back(quadOf(window.image, left, top, right, bottom));
        return;
    }
    for (std::int64_t y = top; y < bottom; y += h) {
        for (std::int64_t x = left; x < right; x += w) {
            const std::int64_t tileRight = std::min<std::int64_t>(x + w, right);
            const std::int64_t tileBottom = std::min<std::int64_t>(y + h, bottom);
            Quad q = quadOf(window.image, static_cast<float>(x), static_cast<float>(y), static_cast<float>(tileRight),
                            static_cast<float>(tileBottom));
            q.texRight = static_cast<float>(tileRight - x) / static_cast<float>(w);
            q.texBottom = static_cast<float>(tileBottom - y) / static_cast<float>(h);
            q.edges = static_cast<std::uint8_t>((x > left ? Quad::kLeft : 0) | (y > top ? Quad::kTop : 0) |
                                                (tileRight < right ? Quad::kRight : 0) |
                                                (tileBottom < bottom ? Quad::kBottom : 0));
            list.push_back(q);
        }
    }
}

// The text picture placed in the window by its alignment, cut to the insets, with its selection and caret.
void Screen::emitText(int h, const Edges& box, std::vector<Quad>& list) {
    const Window& window = record(h);
    if (window.textTexture < 0 || window.text.empty()) {
        emitEmptyCaret(window, box, list);
        return;
    }
    if (!window.lineWidths.empty()) {
        emitLines(window, box[0], box[1], list);
        return;
    }
    const tga::Pixels& picture = textures.at(static_cast<std::size_t>(window.textTexture));
    // piece divides by the size of the text picture, so an empty one must stop here.
    if (picture.width == 0 || picture.height == 0) return;
    const PlacedText placed = placeText(window, box, static_cast<int>(picture.width), static_cast<int>(picture.height));
    if (placed.visible) {
        Quad text = piece(placed.whole, placed.shownLeft, placed.shownTop, placed.shownRight, placed.shownBottom);
        text.color = window.textColor;
        if (window.state == 1 && window.hasHilitedColor) text.color = window.hilitedColor;
        if (window.state == 3 && window.hasDisabledColor) text.color = window.disabledColor;
        list.push_back(text);
    }
    if (window.kind != kTextEdit) return;
    // Painting order matters: highlight over the plain text, caret over both. The caret does not
    // require visible text, so it can still show when the text itself is cut away.
    if (placed.visible && window.selectionStart < window.selectionEnd) emitSelection(h, window, placed, list);
    if (window.caret) emitCaret(h, window, placed, box, list);
}

// An empty text's caret: one pixel wide at the inset's left.
void Screen::emitEmptyCaret(const Window& window, const Edges& box, std::vector<Quad>& list) const {
    if (!window.caret) return;
    const auto [left, top, right, bottom] = box;
    const int gutterLeft = window.gutters[0];
    const int gutterTop = window.gutters[1];
    Quad caret = quadOf(whiteTexture, left + gutterLeft, top + gutterTop, left + gutterLeft + 1, bottom - gutterTop);
    caret.color = window.caretColor;
    list.push_back(caret);
}

Screen::PlacedText Screen::placeText(const Window& window, const Edges& box, int pw, int ph) const {
    const auto [left, top, right, bottom] = box;
    const int gutterLeft = window.gutters[0];
    const int gutterTop = window.gutters[1];
    PlacedText placed;
    const int innerLeft = left + gutterLeft;
    placed.innerRight = right - gutterLeft;
    const int innerTop = top + gutterTop;
    const int innerBottom = bottom - gutterTop;

    int textX = innerLeft;
    if (window.kind == kButton && window.radioCheck && window.image >= 0)
        textX = innerLeft + static_cast<int>(textures.at(static_cast<std::size_t>(window.image)).width) / 8;
    else if (window.alignX == 1)
        textX = static_cast<int>(std::floor((left + right - pw) / 2.0));
    else if (window.alignX == 2)
        textX = placed.innerRight - pw;
    int textY = innerTop;
    // floor rounds down for negative sums too, where integer division would go toward zero: -5
    // gives -3, not -2. Centred text thus keeps its place in the window on either side of
    // coordinate zero.
    if (window.alignY == 1) textY = static_cast<int>(std::floor((top + bottom - ph) / 2.0));
    if (window.alignY == 2) textY = innerBottom - ph;
    int upper = innerTop;
    placed.lower = innerBottom;
    if (window.kind == kButton && window.hasGameLine) {
        const int height = window.wrapCaption ? window.gameLineStep * window.lineCount : window.gameLine.height;
        // This replaces the alignY result. Example: top 0, both insets 2, baseline 12 against 10,
        // height 30 and line height 16 give 0 + 2 + 12 - 10 + (30 - 2 - 2 - 16) / 2 = 9. The
        // vertical limits then widen to the full window, so the insets no longer cut the glyphs.
        textY = top + gutterTop + window.gameLineBaseline - window.firstBaseline +
                (window.height - window.gutters[3] - gutterTop - height) / 2;
        upper = top;
        placed.lower = bottom;
    }
    placed.textX = textX;
    placed.textY = textY;
    placed.whole = quadOf(window.textTexture, textX, textY, textX + pw, textY + ph);
    placed.shownLeft = std::max(textX, innerLeft);
    placed.shownTop = std::max(textY, upper);
    placed.shownRight = std::min(placed.innerRight, textX + pw);
    placed.shownBottom = std::min(placed.lower, textY + ph);
    // False when the insets or the window leave nothing; the shown edges may then be reversed, so
    // they must not go to clamp or piece.
    placed.visible = placed.shownRight > placed.shownLeft && placed.shownBottom > placed.shownTop;
    return placed;
}

// The selected bytes of each shown line: the highlight, then the text over it in the selected colour.
void Screen::emitSelection(int h, const Window& window, const PlacedText& placed, std::vector<Quad>& list) {
    const FontStyle& style = fonts.style(window.font);
    const std::string_view caption = window.text;
    auto widthOf = [&](std::size_t from, std::size_t to) {
        return fonts.width(style, caption.substr(from, std::min(to, caption.size()) - from));
    };
    // One run of selected bytes [a, b) over rows [y0, y1).
    auto selectRun = [&](std::size_t a, std::size_t b, float y0, float y1) {
        const std::size_t s = std::max(a, window.selectionStart);
        const std::size_t e = std::min(b, window.selectionEnd);
        if (s >= e) return;
        // Widths are measured from the line start a, because the line is drawn from there. clamp
        // needs ordered bounds, which hold since emitText calls this only when placed.visible is
        // true.
        const float x0 = std::clamp<float>(placed.textX + widthOf(a, s), placed.shownLeft, placed.shownRight);
        const float x1 = std::clamp<float>(placed.textX + widthOf(a, e), placed.shownLeft, placed.shownRight);
        y0 = std::clamp<float>(y0, placed.shownTop, placed.lower);
        y1 = std::clamp<float>(y1, placed.shownTop, placed.lower);
        if (x1 <= x0 || y1 <= y0) return;
        Quad highlight = quadOf(whiteTexture, x0, y0, x1, y1);
        highlight.color = window.highlightColor;
        list.push_back(highlight);
        // Cutting from the whole text picture keeps the recoloured glyphs exactly over the plain
        // ones.
        Quad selected = placed.whole;
        selected.color = window.selectedTextColor;
        pushPiece(list, selected, x0, std::max(y0, placed.shownTop), x1, std::min(y1, placed.shownBottom));
    };
    const std::vector<std::size_t>& starts = window.lineStarts;
    if (starts.empty()) {
        selectRun(0, caption.size(), placed.shownTop, placed.shownBottom);
        return;
    }
    const int shownLines = visibleLines(h);
    for (int i = 0; i < shownLines; ++i) {
        const std::size_t line = static_cast<std::size_t>(window.topLine + i);
        if (line >= starts.size()) break;
        const std::size_t a = std::min(starts[line], caption.size());
        std::size_t b = line + 1 < starts.size() ? std::min(starts[line + 1], caption.size()) : caption.size();
        // The newline is not highlighted. A first line of two letters and a newline fills bytes 0
        // to 3 and ends at 2 here, so a selection from 1 to 5 covers byte 1 and goes on at byte 3
        // in the next line.
        if (b > a && caption[b - 1] == '\n') --b;
        selectRun(a, b, placed.textY + i * window.lineStep, placed.textY + (i + 1) * window.lineStep);
    }
}

// The caret bar on its line, left out when that line is scrolled away.
void Screen::emitCaret(int h, const Window& window, const PlacedText& placed, const Edges& box,
                       std::vector<Quad>& list) {
    const int top = box[1];
    const int bottom = box[3];
    const std::string_view caption = window.text;
    const std::vector<std::size_t>& starts = window.lineStarts;
    // Limited to the text's length, which also keeps the line start found from it within the text
    // for substr.
    const std::size_t caret = std::min(*window.caret, caption.size());
    Quad bar = quadOf(whiteTexture, 0, placed.shownTop, 0, placed.shownBottom);
    bar.color = window.caretColor;
    std::size_t lineStart = 0;
    if (!starts.empty()) {
        const auto line = static_cast<int>(std::upper_bound(starts.begin(), starts.end(), caret) - starts.begin()) - 1;
        const int shownLine = line - window.topLine;
        if (line < 0 || shownLine < 0 || shownLine >= visibleLines(h)) return;
        lineStart = starts[static_cast<std::size_t>(line)];
        const int rowTop = placed.textY + shownLine * window.lineStep;
        bar.top = std::max(rowTop, top);
        bar.bottom = std::min(bottom, rowTop + window.lineStep);
    }
    const FontStyle& style = fonts.style(window.font);
    bar.left = std::min(placed.innerRight - 1,
                        placed.textX + fonts.width(style, caption.substr(lineStart, caret - lineStart)));
    bar.right = bar.left + 1;
    if (bar.bottom > bar.top) list.push_back(bar);
}

void Screen::emitLines(const Window& window, int left, int top, std::vector<Quad>& list) const {
    if (window.textTexture < 0 || window.maxLineHeight <= 0) return;
    const tga::Pixels& picture = textures.at(static_cast<std::size_t>(window.textTexture));
    if (picture.width == 0 || picture.height == 0) return;
    const auto [gutterLeft, gutterTop, gutterRight, gutterBottom] = window.gutters;
    const int lines = static_cast<int>(window.lineWidths.size());
    const int step = window.gameLineStep;
    const int total = step * lines;
    int from = gutterTop;
    int end = window.height - gutterBottom;
    // Example: height 50, bottom inset 4 and three lines of 12 start at 7 when centred and at 10
    // when aligned to the bottom.
    if (window.alignY == 1) from = (window.height - total) / 2;
    if (window.alignY == 2) from = window.height - gutterBottom - total;
    if (window.alignY != 0) end = from + total;
    // Each line has its own band of maxLineHeight pixels in the text picture, so line i reads from
    // band * i.
    const auto band = static_cast<float>(window.maxLineHeight) / static_cast<float>(picture.height);
    for (int i = 0; i < lines; ++i) {
        const int rowTop = from + step * i;
        if (rowTop >= end) break;
        const int lineWidth = window.lineWidths[static_cast<std::size_t>(i)];
        int x = gutterLeft;
        if (window.alignX == 1) x = gutterLeft + (window.width - gutterRight - gutterLeft) / 2 - lineWidth / 2;
        if (window.alignX == 2) x = window.width - gutterRight - lineWidth;
        const float qLeft = static_cast<float>(left + x);
        const float qTop = static_cast<float>(top + rowTop + window.gameLineBaseline - window.firstBaseline);
        Quad q = quadOf(window.textTexture, qLeft, qTop, qLeft + static_cast<float>(picture.width),
                        qTop + static_cast<float>(window.maxLineHeight));
        q.texTop = band * static_cast<float>(i);
        q.texBottom = band * static_cast<float>(i + 1);
        q.color = window.textColor;
        pushPiece(list, q, std::max<float>(q.left, left), std::max<float>(q.top, top),
                  std::min<float>(q.right, left + window.width), std::min<float>(q.bottom, top + window.height));
    }
}

void Screen::pushThirds(std::vector<Quad>& list, int texture, float left, float top, float right, float bottom,
                        float uStart, float uEnd, int pictureWidth, int pictureHeight, int margin, bool inBuffer) {
    const auto pw = static_cast<float>(pictureWidth);
    const auto ph = static_cast<float>(pictureHeight);
    const float sourceWidth = (uEnd - uStart) * pw;
    // Without a margin the corners take a third of the source: a 64 pixel frame gives 21, and a
    // target 100 wide is split at 21 and 79. A margin is limited to half the source so the two
    // sides cannot overlap in the texture.
    const float across = margin < 1 ? std::floor(sourceWidth / 3) : std::min(sourceWidth / 2, float(margin));
    const float down = margin < 1 ? std::floor(ph / 3) : std::min(ph / 2, float(margin));
    float xs[4] = {left, left + across, right - across, right};
    float us[4] = {uStart, uStart + across / pw, uEnd - across / pw, uEnd};
    float ys[4] = {top, top + down, bottom - down, bottom};
    float vs[4] = {0, down / ph, 1 - down / ph, 1};
    // A small target makes the two sides overlap. With inBuffer the first part ends where the last
    // begins and its texture is cropped to match: for a target 30 wide, the split at 21 moves back
    // to 9 and us[1] follows.
    if (inBuffer && xs[1] > xs[2]) {
        xs[1] = std::max(xs[2], left);
        us[1] = uStart + (xs[1] - left) / pw;
    }
    if (inBuffer && ys[1] > ys[2]) {
        ys[1] = std::max(ys[2], top);
        vs[1] = (ys[1] - top) / ph;
    }
    // The flags name the inner sides, where a piece meets its neighbour, as they do for tiles.
    constexpr std::uint8_t kRowEdges[3] = {Quad::kBottom, Quad::kTop | Quad::kBottom, Quad::kTop};
    constexpr std::uint8_t kColumnEdges[3] = {Quad::kRight, Quad::kLeft | Quad::kRight, Quad::kLeft};
    for (int row = 0; row < 3; ++row) {
        if (row == 1 && ys[2] <= ys[1]) continue;
        for (int column = 0; column < 3; ++column) {
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
            Quad q = quadOf(texture, xs[column], ys[row], xs[column + 1], ys[row + 1]);
            q.texLeft = us[column];
            q.texRight = us[column + 1];
            q.texTop = vs[row];
            q.texBottom = vs[row + 1];
            q.edges = kRowEdges[row] | kColumnEdges[column];
            list.push_back(q);
        }
    }
}

void Screen::clip(std::vector<Quad>& list, std::size_t from, float left, float top, float right, float bottom) {
    std::size_t kept = std::min(from, list.size());
    for (std::size_t k = kept; k < list.size(); ++k) {
        const Quad& q = list[k];
        if (empty(q) || !overlaps(q, left, top, right, bottom)) continue;
        // Kept quads move forward in the same list. piece builds its copy before the write, and
        // kept never passes k, so no quad is overwritten before it is read.
        list[kept++] = piece(q, std::max(q.left, left), std::max(q.top, top), std::min(q.right, right),
                             std::min(q.bottom, bottom));
    }
    list.resize(kept);
}

void Screen::cutOut(std::vector<Quad>& list, std::size_t from, float left, float top, float right, float bottom) {
    if (from >= list.size()) return;
    // Works from a copy because one quad can become up to four, which could overwrite those not
    // yet read. The quads stay in their painting order.
    std::vector<Quad> tail(list.begin() + static_cast<std::ptrdiff_t>(from), list.end());
    list.resize(from);
    for (const Quad& q : tail) {
        if (empty(q) || !overlaps(q, left, top, right, bottom)) {
            list.push_back(q);
            continue;
        }
        const float middleTop = std::max(q.top, top);
        const float middleBottom = std::min(q.bottom, bottom);
        // Full-width strips above and below, then the sides between them. A 0 to 10 square cut by
        // 4 to 6 on both axes leaves rows 0 to 4 and 6 to 10 whole, plus columns 0 to 4 and 6 to
        // 10 in the middle rows. Sides with nothing left over are dropped by pushPiece.
        pushPiece(list, q, q.left, q.top, q.right, top);
        pushPiece(list, q, q.left, bottom, q.right, q.bottom);
        pushPiece(list, q, q.left, middleTop, left, middleBottom);
        pushPiece(list, q, right, middleTop, q.right, middleBottom);
    }
}

void Screen::setImage(int h, tga::Pixels picture) {
    if (h == -1) return;
    Window& window = record(h);
    // An owned texture is replaced under the same index. A texture the window does not own is left
    // untouched, and the window gets a new one that it owns from then on.
    if (window.ownsImage && window.image >= 0) {
        replaceTexture(window.image, std::move(picture));
    } else {
        window.image = texture(std::move(picture));
        window.ownsImage = true;
    }
    // The source rectangle and margin belonged to the previous picture. imagePart, tiled and
    // imageColor stay in force.
    window.imageRect = {};
    window.edgeImage = false;
    window.imageMargin = 0;
}

void Screen::setImageMargin(int h, int margin) {
    if (h == -1) return;
    // A margin of 0 or less turns the nine-piece drawing off. Buttons do not read this setting.
    record(h).edgeImage = margin > 0;
    record(h).imageMargin = std::max(margin, 0);
}

void Screen::setCovers(int h, bool covers) {
    // Takes effect only inside a clipping window; elsewhere cutStart is -1 and emit cuts nothing.
    if (h != -1) record(h).covers = covers;
}

void Screen::setTiled(int h, bool tiled) {
    // emitPicture looks at tiling before the margin and imagePart, so both are ignored while it is
    // on. Buttons ignore tiling.
    if (h != -1) record(h).tiled = tiled;
}

void Screen::setImagePart(int h, const Edges& part) {
    if (h != -1) record(h).imagePart = part;
}

void Screen::setImageColor(int h, const Rgba& rgba) {
    if (h != -1) record(h).imageColor = rgba;
}

} // namespace wrn::ui
