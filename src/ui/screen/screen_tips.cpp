/*
 * Splits tip texts into their parts, chooses where tips go, draws their pictures and adds them to
 * the frame's quads. A hover tip starts in showTip, which tries a scripted popup if the text names
 * one and otherwise draws a plain tip. The plain picture is kept in the window's record until
 * setTip changes the text. Each frame, emitTips places the finished pictures and draws no text
 * itself. The placing and arrow-turning functions are free of screen state and depend on their
 * arguments alone.
 */
#include "ui/screen/screen.h"

#include "diag/log.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace wrn::ui {

namespace {

constexpr std::uint32_t kPopupGroup = 0xA99D8A11;
constexpr std::uint32_t kPopupTitle = 161;
constexpr std::uint32_t kPopupBody = 162;
constexpr std::uint32_t kPopupExtra = 163;
constexpr std::uint32_t kPopupFirstPicture = 180;
constexpr std::uint32_t kPopupSecondPicture = 181;
constexpr std::uint32_t kPopupAnchor = 43690; // its text names the window the popup sits on
constexpr int kTipWrapWidth = 240;
constexpr int kTipMaxWrapWidth = 4000;
constexpr int kTipBlockRows = 500; // a tip's lines stay within about this many pixels
constexpr int kTipTop = 9;         // the first title baseline's row
constexpr int kTitleBodyGap = 4;
constexpr std::int64_t kMaxStackRows = 16384;
constexpr double kTipTimeOut = 3.0; // seconds a timing-out hover tip stays
constexpr int kSpotTipGap = 28;
constexpr Rgba kTipBody{236 / 255.0f, 210 / 255.0f, 140 / 255.0f, 212 / 255.0f};
constexpr Rgba kTipBorder{29 / 255.0f, 39 / 255.0f, 126 / 255.0f, 1};
constexpr Rgba kBlack{0, 0, 0, 1};

// Empty parts are kept, so "a||b" gives three and an empty text gives one. The parts are views,
// valid while the caller's text lives.
std::vector<std::string_view> cutAtBars(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) return parts;
        start = bar + 1;
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// wrapAt breaks at line feeds alone, so "a\r\nb\rc" becomes "a\nb\nc" first.
std::string uniformLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r') {
            out.push_back(text[at]);
            continue;
        }
        out.push_back('\n');
        // Skips the second half of a "\r\n" pair, which would otherwise count as two line ends.
        if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
    }
    return out;
}

void pushRect(std::vector<Quad>& list, int texture, int left, int top, int right, int bottom, const Rgba& color) {
    Quad q;
    q.texture = texture;
    q.left = static_cast<float>(left);
    q.top = static_cast<float>(top);
    q.right = static_cast<float>(right);
    q.bottom = static_cast<float>(bottom);
    q.color = color;
    list.push_back(q);
}

Rgba shadow(float alpha) { return {0, 0, 0, alpha}; }

// Clamps into [low, high - extent], the low edge first, so a box larger than the area keeps to its high side.
std::int64_t clampInto(std::int64_t start, std::int64_t low, std::int64_t high, std::int64_t extent) {
    // In 0 to 100, a box of 30 starting at 90 moves to 70; one of 130 starts at -30 and ends at
    // 100.
    return std::min(std::max(start, low), high - extent);
}

// Limits a 64-bit result to what an int holds instead of letting it wrap.
int narrow(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

} // namespace

// The fields run title, body, two picture numbers, kind; exactly six fields put an extra text in
// third place. So "T|B|X|0|0|1f" has extra "X" and popup 0x1F, while "T|B|0|0|L" gives kind 1.
// Missing fields read as empty, and unreadable picture numbers as 0.
TipText splitTip(std::string_view text) {
    const std::vector<std::string_view> parts = cutAtBars(text);
    auto part = [&](std::size_t k) { return k < parts.size() ? parts[k] : std::string_view(); };
    TipText tip;
    tip.title = part(0);
    tip.body = part(1);
    std::size_t pictures = 2;
    if (parts.size() == 6) {
        tip.extra = part(2);
        pictures = 3;
    }
    tip.firstPicture = hexNumber(part(pictures)).value_or(0);
    tip.secondPicture = hexNumber(part(pictures + 1)).value_or(0);
    const std::string_view kind = part(pictures + 2);
    if (kind == "L") {
        tip.kind = 1;
    } else if (std::optional<std::uint32_t> popup = hexNumber(kind)) {
        tip.kind = 2;
        tip.popup = *popup;
    }
    return tip;
}

// Skips leading space and an optional 0x, then reads up to the first character that isn't a hex
// digit: " 0x1Fg" gives 31. Without a digit, as in "0x" alone, there is no number. Past eight
// digits the shift drops the highest ones.
std::optional<std::uint32_t> hexNumber(std::string_view text) {
    std::size_t at = text.find_first_not_of(" \t\r\n");
    if (at == std::string_view::npos) return std::nullopt;
    if (text.size() - at >= 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) at += 2;
    if (at >= text.size() || hexDigit(text[at]) < 0) return std::nullopt;
    std::uint32_t value = 0;
    for (; at < text.size() && hexDigit(text[at]) >= 0; ++at)
        value = value << 4 | static_cast<std::uint32_t>(hexDigit(text[at]));
    return value;
}

// With no known screen size the area is made so wide that ordinary points are far from its edges,
// and the tip goes above the point.
TipPlace placeTip(int x, int y, int width, int height, Size screenSize) {
    constexpr int kMargin = 16;
    constexpr int kGap = 8;
    if (screenSize.width <= 0 || screenSize.height <= 0)
        return placeTip(x, y, width, height, Edges{-0x20000000, -0x20000000, 0x1FFFFFFF, 0x1FFFFFFF}, kGap);
    return placeTip(x, y, width, height,
                    Edges{kMargin, kMargin, screenSize.width - kMargin, screenSize.height - kMargin}, kGap);
}

// Picks a side of the point and sets the box there, `gap` away. Within 5 of the left or right edge
// the box goes inward, provided the point is at least 7 from top and bottom. Otherwise the first
// side with room wins, in the order above, below, left, right.
TipPlace placeTip(int x, int y, int width, int height, const Edges& area, int gap) {
    enum Side { above, below, left, right };
    // Widened to 64 bits so that sums of large coordinates can't overflow before `narrow` brings
    // them back.
    const std::int64_t px = x, py = y, w = width, h = height, g = gap;
    const auto [areaLeft, areaTop, areaRight, areaBottom] = area;
    const bool midHeight = py - areaTop >= 7 && areaBottom - py >= 7;
    // Also the answer when no side has room; the box may then reach out of the area.
    Side side = above;
    if (px - areaLeft <= 5 && midHeight)
        side = right;
    else if (areaRight - px <= 5 && midHeight)
        side = left;
    else if (h + g < py - areaTop)
        side = above;
    else if (h + g < areaBottom - py)
        side = below;
    else if (w + g < px - areaLeft)
        side = left;
    else if (w + g < areaRight - px)
        side = right;

    std::int64_t boxW = w, boxH = h, boxLeft = 0, boxTop = 0;
    if (side == above || side == below) {
        boxH = std::max<std::int64_t>(boxH, 9);
        boxW = std::max<std::int64_t>(boxW, 18);
        // The box is centred on the point and pushed back inside: in 16 to 784, a box 100 wide
        // around 780 moves from 730 to 684. The other axis isn't clamped, which keeps the box off
        // the point.
        boxLeft = clampInto(px - boxW / 2, areaLeft, areaRight, boxW);
        boxTop = side == above ? py - boxH - g : py + g;
    } else {
        boxH = std::max<std::int64_t>(boxH, 12);
        boxTop = clampInto(py - boxH / 2, areaTop, areaBottom, boxH);
        boxLeft = side == right ? px + g : px - boxW - g;
    }
    return {{narrow(boxLeft), narrow(boxTop)}, {narrow(boxW), narrow(boxH)}};
}

// Turns a 32 by 32 grey picture about its centre and gives white-to-grey pixels on a transparent
// ground. It goes through the output and works out where each pixel comes from, so the result has
// no holes. Too short an input gives an all-transparent picture.
tga::Pixels turnDragArrow(std::span<const std::uint8_t> grey, double angle) {
    constexpr int kSide = 32;
    tga::Pixels picture{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4, 0)};
    if (grey.size() < kSide * kSide) return picture;
    // 16.16 fixed point, as the game's cursor code turns it.
    const auto s = static_cast<std::int32_t>(std::floor(std::sin(angle) * 65536 + 0.5));
    const auto c = static_cast<std::int32_t>(std::floor(std::cos(angle) * 65536 + 0.5));
    // 0xF8000 is 15.5, the middle of columns 0 to 31. These are the source coordinates of output
    // pixel (0, 0); at angle 0 both come to 0.
    std::int32_t rowX = 0xF8000 - ((c - s) * 31 >> 1);
    std::int32_t rowY = 0xF8000 - ((c + s) * 31 >> 1);
    // One column right moves the source by (c, s), one row down by (-s, c), so the loops need
    // additions alone.
    for (int j = 0; j < kSide; ++j, rowX -= s, rowY += c) {
        std::int32_t sx = rowX;
        std::int32_t sy = rowY;
        for (int i = 0; i < kSide; ++i, sx += c, sy += s) {
            // Now 8 fraction bits. The limit 7935 is 30 * 256 + 255, so the cell index stops at 30
            // and its right and lower neighbours stay inside the picture. Points outside take the
            // edge's values.
            const int u = std::clamp(sx >> 8, 0, 7935);
            const int v = std::clamp(sy >> 8, 0, 7935);
            const int fx = u & 0xFF;
            const int fy = v & 0xFF;
            const std::uint8_t* at = grey.data() + (v >> 8) * kSide + (u >> 8);
            const int top = at[0] * 256 + (at[1] - at[0]) * fx;
            const int bottom = at[kSide] * 256 + (at[kSide + 1] - at[kSide]) * fx;
            // Blends the two rows, each already a blend of two pixels. The weights total 65536,
            // and 0x8000 rounds the shift: four neighbours of 200 give 200 again.
            const int value = top * 256 + (bottom - top) * fy + 0x8000;
            const auto byte = static_cast<std::uint8_t>(value >> 16 & 0xFF);
            // Faint results stay transparent and the rest become opaque, so the arrow has no
            // half-transparent rim.
            if (byte <= 32) continue;
            std::uint8_t* to = picture.rgba.data() + (j * kSide + i) * 4;
            to[0] = to[1] = to[2] = byte;
            to[3] = 255;
        }
    }
    return picture;
}

std::string Screen::tip(int h) const { return h < 0 ? std::string() : record(h).tip; }

// drawTip leaves an existing picture alone, so the old one must go for the new text to appear. If
// the tip is the current one, it is shown again at once.
void Screen::setTip(int h, std::string_view text) {
    if (h < 0 || record(h).tip == text) return;
    record(h).tip = text;
    release(record(h).tipTexture);
    record(h).tipTexture = -1;
    if (h == tipWindow) showTip(h);
}

// The earlier popup goes first, so at most one exists; a handle of -1 then ends the showing. A
// popup that can't be loaded leaves tipPopup at -1 and falls through to the plain tip.
void Screen::showTip(int h) {
    if (tipPopup != -1) {
        remove(tipPopup);
        tipPopup = -1;
    }
    if (h == -1) return;
    const TipText parts = splitTip(record(h).tip);
    if (parts.kind == 2) tipPopup = loadTipPopup(parts);
    if (tipPopup == -1) drawTip(h);
}

void Screen::setSpotTip(std::string_view text) {
    if (text == spotTip) return;
    release(spotTipTexture);
    spotTipTexture = -1;
    spotTip = text;
    if (text.empty()) return;
    TextImage image = fonts.draw(fonts.style("Default"), text);
    // The width is unsigned, so small values are caught before the 2 is taken off; otherwise it
    // would wrap to a huge number.
    spotTipWidth = image.pixels.width < 3 ? 0 : static_cast<int>(image.pixels.width) - 2;
    spotTipBaseline = image.baseline;
    spotTipTexture = texture(std::move(image.pixels));
}

// Wraps a tip's text and keeps the block low by widening the wrap when there are too many lines.
// `width` receives the widest line less 2, or 0 without lines.
std::vector<std::string> Screen::tipLines(std::string_view text, const FontStyle& style, int& width) {
    const std::string uniform = uniformLineEnds(text);
    const int step = fonts.lineHeight(style);
    // A step of 20 allows 25 lines. A step over 500 still allows one, because the block is raised
    // to the step first.
    const auto maxLines = static_cast<std::size_t>(std::max(step, kTipBlockRows) / std::max(step, 1));
    std::vector<std::string> lines = wrapAt(uniform, style, kTipWrapWidth);
    if (lines.size() > maxLines) {
        // No wrap gives fewer lines than the paragraphs; when they're already too many, the widest wrap is the one.
        if (wrapAt(uniform, style, INT_MAX).size() > maxLines) {
            lines = wrapAt(uniform, style, kTipMaxWrapWidth);
        } else {
            // Widens by 10 at a time and stops at the first width that fits, or at 4000.
            for (int wrapWidth = kTipWrapWidth; lines.size() > maxLines && wrapWidth < kTipMaxWrapWidth;) {
                wrapWidth += 10;
                lines = wrapAt(uniform, style, wrapWidth);
            }
        }
        // Lines that still don't fit are dropped from the end.
        if (lines.size() > maxLines) lines.resize(maxLines);
    }
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, fonts.width(style, line));
    width = lines.empty() ? 0 : widest - 2;
    return lines;
}

tga::Pixels Screen::stackLines(const std::vector<PlacedLine>& lines, int& top) {
    std::int64_t above = 0;
    std::int64_t below = 0;
    std::uint32_t width = 0;
    for (const PlacedLine& line : lines) {
        const tga::Pixels& image = line.image.pixels;
        above = std::max<std::int64_t>(above, std::int64_t{line.image.baseline} - line.y);
        below = std::max<std::int64_t>(below, std::int64_t{line.y} + image.height - line.image.baseline);
        width = std::max(width, image.width);
    }
    tga::Pixels picture;
    picture.width = width;
    picture.height = static_cast<std::uint32_t>(std::clamp<std::int64_t>(above + below, 0, kMaxStackRows));
    picture.rgba.assign(std::size_t{picture.width} * picture.height * 4, 0);
    for (const PlacedLine& line : lines) {
        const tga::Pixels& image = line.image.pixels;
        // putLine trusts the stated width and height, so a picture whose buffer doesn't match them
        // is left out.
        if (image.rgba.size() != std::size_t{image.width} * image.height * 4) continue;
        putLine(picture, image, 0, above + line.y - line.image.baseline);
    }
    top = narrow(above);
    return picture;
}

// Draws once and keeps the picture in the record; later calls return at once until setTip clears
// it.
void Screen::drawTip(int h) {
    if (h < 0 || record(h).tip.empty() || record(h).tipTexture != -1) return;
    const TipText parts = splitTip(record(h).tip);
    const FontStyle& titleStyle = fonts.style("HoverTipTitle");
    const FontStyle& bodyStyle = fonts.style("0xa85f1a83");
    int titleWidth = 0;
    int bodyWidth = 0;
    const std::vector<std::string> titleLines = tipLines(parts.title, titleStyle, titleWidth);
    const std::vector<std::string> bodyLines = tipLines(parts.body, bodyStyle, bodyWidth);
    const int titleStep = fonts.lineHeight(titleStyle);
    const int bodyStep = fonts.lineHeight(bodyStyle);
    const int titleBlock = static_cast<int>(titleLines.size()) * titleStep;
    // The gap separates title from body, so it is dropped when either is missing.
    const int gap = !bodyLines.empty() && titleBlock >= 1 ? kTitleBodyGap : 0;

    std::vector<PlacedLine> placed;
    for (std::size_t i = 0; i < titleLines.size(); ++i)
        placed.push_back({fonts.draw(titleStyle, titleLines[i]), kTipTop + static_cast<int>(i) * titleStep});
    // The ascent difference lines up the tops of the two fonts rather than their baselines. One
    // title line of step 16 with ascents 12 and 10 gives 9 + 16 + 4 + 10 - 12 = 27.
    const int bodyTop = kTipTop + titleBlock + gap + fonts.ascent(bodyStyle) - fonts.ascent(titleStyle);
    for (std::size_t j = 0; j < bodyLines.size(); ++j)
        placed.push_back({fonts.draw(bodyStyle, bodyLines[j]), bodyTop + static_cast<int>(j) * bodyStep});
    int top = 0;
    tga::Pixels picture = stackLines(placed, top);

    Window& window = record(h);
    window.tipTexture = texture(std::move(picture));
    window.tipBaseline = top;
    window.tipWidth = std::max(bodyWidth, titleLines.empty() ? 0 : titleWidth + 4);
    window.tipHeight = titleBlock + gap + static_cast<int>(bodyLines.size()) * bodyStep;
}

// Fills a scripted popup with the tip's parts, or gives -1 when it can't be loaded. The order
// matters: the body gets its text before it is fitted, the extra text goes under the fitted body,
// and anchoring comes last because it needs the final positions. Windows the popup lacks are found
// as -1, which setText ignores.
int Screen::loadTipPopup(const TipText& parts) {
    int popup = -1;
    try {
        popup = load(kPopupGroup, parts.popup, 0, 0, -1);
    } catch (const std::runtime_error& error) {
        WRN_WARN_ONCE(std::string("tips: a tip popup that can't be read shows the plain tip: ") + error.what());
    }
    if (popup == -1) return -1;
    setPassive(popup);
    setText(find(popup, kPopupTitle), parts.title);
    const int body = find(popup, kPopupBody);
    setText(body, parts.body);
    fitPopupBody(popup, body);
    if (const int extra = find(popup, kPopupExtra); extra != -1 && !parts.extra.empty()) {
        setText(extra, parts.extra);
        if (body != -1) {
            // `origin` gives screen positions, while `move` here takes one relative to the parent,
            // so the parent's top is taken off: a body at 100, 40 high, under a parent at 90 puts
            // the extra text at 50.
            const int parentTop = record(extra).parent == -1 ? 0 : origin(record(extra).parent).y;
            move(extra, record(extra).x, origin(body).y + record(body).height - parentTop);
        }
        setVisible(extra, true);
    }
    if ((parts.firstPicture != 0 && find(popup, kPopupFirstPicture) != -1) ||
        (parts.secondPicture != 0 && find(popup, kPopupSecondPicture) != -1))
        WRN_WARN_ONCE("tips: a tip popup's pictures aren't shown yet");
    anchorPopup(popup);
    return popup;
}

// The body grows to its text, and the popup with it; what lies under the body moves down as much.
void Screen::fitPopupBody(int popup, int body) {
    if (body == -1) return;
    const Window& window = record(body);
    int needed = window.gutters[1] + window.gutters[3];
    if (!window.text.empty()) {
        // Recorded line widths mean game-line text, whose height is counted in steps; other text
        // takes the height of its picture.
        if (!window.lineWidths.empty())
            needed += window.gameLineStep * static_cast<int>(window.lineWidths.size());
        else if (window.textTexture >= 0)
            needed += static_cast<int>(textures.at(static_cast<std::size_t>(window.textTexture)).height);
    }
    // A body of 40 that needs 60 grows by 20. Shorter text doesn't shrink it.
    const int grow = needed - window.height;
    if (grow <= 0) return;
    const Point popupAt = origin(popup);
    const int bodyLeft = origin(body).x - popupAt.x;
    const int bodyRight = bodyLeft + window.width;
    // Taken before the resize, since what counts as under the body depends on its old bottom. It
    // is relative to the popup, like the children's own positions.
    const int oldBottom = origin(body).y - popupAt.y + window.height;
    resize(body, window.width, window.height + grow);
    resize(popup, record(popup).width, record(popup).height + grow);
    for (int child : record(popup).children) {
        if (child == body) continue;
        const Window& other = record(child);
        // A child counts as under when it starts at or below the old bottom and shares some
        // columns with the body; the anchor moves in any case.
        const bool under = other.y >= oldBottom && other.x < bodyRight && other.x + other.width > bodyLeft;
        if (under || other.id == kPopupAnchor) move(child, other.x, other.y + grow);
    }
}

// A popup whose anchor window names a shown top-level window's id sits with its anchor on that window.
void Screen::anchorPopup(int popup) {
    const int anchor = find(popup, kPopupAnchor);
    if (anchor == -1) return;
    const std::string_view text = record(anchor).text;
    // The id is the hex number before the first colon, or the whole text if there is none. Without
    // a readable number the popup stays where it was loaded.
    const std::optional<std::uint32_t> id = hexNumber(text.substr(0, text.find(':')));
    if (!id) return;
    // Goes from the last top-level window to the first and stops at the first match, passing over
    // the popup itself.
    for (auto at = topLevel.rbegin(); at != topLevel.rend(); ++at) {
        if (*at == popup) continue;
        const int target = findShown(*at, *id);
        if (target == -1) continue;
        const Point to = origin(target);
        const Point from = origin(anchor);
        // Shifts the popup by the distance from anchor to target: target (300, 200), anchor (50,
        // 80) and popup (10, 20) give (260, 140).
        move(popup, record(popup).x + to.x - from.x, record(popup).y + to.y - from.y);
        return;
    }
}

// Adds the quads from back to front: shadow strips, body, border, then the text. The last two
// columns and three rows of the box hold the shadow, so a box 100 by 50 at 0 has its border end at
// 98 and 47.
void Screen::emitTip(int x, int y, int width, int height, int texture, int top, int y0, std::vector<Quad>& list) const {
    const int m = y + height - 3;
    const int o = x + width - 2;
    pushRect(list, whiteTexture, x + 2, m, x + width, m + 1, shadow(0.4f));
    pushRect(list, whiteTexture, x + 2, m + 1, x + width, m + 2, shadow(0.2f));
    pushRect(list, whiteTexture, x + 2, m + 2, x + width, m + 3, shadow(0.07f));
    pushRect(list, whiteTexture, o, y + 2, o + 1, m, shadow(0.2f));
    pushRect(list, whiteTexture, o + 1, y + 2, o + 2, m, shadow(0.07f));
    pushRect(list, whiteTexture, x + 1, y + 1, o - 1, m - 1, kTipBody);
    pushRect(list, whiteTexture, x, y, o, y + 1, kTipBorder);
    pushRect(list, whiteTexture, x, m - 1, o, m, kTipBorder);
    pushRect(list, whiteTexture, x, y + 1, x + 1, m - 1, kTipBorder);
    pushRect(list, whiteTexture, o - 1, y + 1, o, m - 1, kTipBorder);
    const tga::Pixels& picture = textures.at(static_cast<std::size_t>(texture));
    const int left = x + 12;
    // Puts the picture's row `top` at `y0`, so the caller can aim at a baseline without knowing
    // how far the glyphs reach above it.
    const int textTop = y0 - top;
    pushRect(list, texture, left, textTop, left + static_cast<int>(picture.width),
             textTop + static_cast<int>(picture.height), kBlack);
}

int Screen::firstTipBaseline(const FontStyle& style) {
    const std::optional<LineMetrics> line = fonts.gameLine(style);
    return line ? line->baseline : fonts.ascent(style);
}

// The spot tip, the world tip and the hover tip, after the windows.
void Screen::emitTips(double time, std::vector<Quad>& list) {
    const bool onScreen = screenSize.width > 0 && screenSize.height > 0;
    if (spotTipTexture >= 0 && onScreen) {
        const FontStyle& style = fonts.style("Default");
        const Edges area{8, 8, screenSize.width - 16, screenSize.height - 16};
        const TipPlace box =
            placeTip(spotTipAt.x, spotTipAt.y, spotTipWidth + 20, fonts.lineHeight(style) + 12, area, kSpotTipGap);
        emitTip(box.position.x, box.position.y, box.size.width, box.size.height, spotTipTexture, spotTipBaseline,
                box.position.y + 6 + firstTipBaseline(style), list);
    }
    // The layout's bounds place both quads. A frame texture of zero width is skipped, but the text
    // is still drawn.
    if (worldTipTexture >= 0 && worldTipFrame >= 0) {
        const auto [left, top, right, bottom] = worldTipLayout.bounds;
        if (textures.at(static_cast<std::size_t>(worldTipFrame)).width > 0)
            pushRect(list, worldTipFrame, left, top, right, bottom, Rgba{1, 1, 1, 1});
        const tga::Pixels& text = textures.at(static_cast<std::size_t>(worldTipTexture));
        const int textLeft = left + worldTipLayout.textX;
        const int textTop = top + worldTipLayout.textY - worldTipTop;
        pushRect(list, worldTipTexture, textLeft, textTop, textLeft + static_cast<int>(text.width),
                 textTop + static_cast<int>(text.height), kBlack);
    }
    // The plain hover tip waits for kTipDelay, and gives way while a window is pressed or a popup
    // stands in for it.
    if (tipWindow == -1 || pressedWindow != -1 || tipPopup != -1 || time - tipShownAt < kTipDelay) return;
    const Window& window = record(tipWindow);
    if (window.tip.empty() || window.tipTexture < 0) return;
    // Both limits count from tipShownAt, so the delay is part of the three seconds.
    if (window.tipsTimeOut && time - tipShownAt >= kTipTimeOut) return;
    const Point at = origin(tipWindow);
    // Aimed at the window's middle and worked out anew each frame, so the tip follows a window
    // that moves.
    const TipPlace box = placeTip(at.x + window.width / 2, at.y + window.height / 2, window.tipWidth + 20,
                                  window.tipHeight + 12, screenSize);
    emitTip(box.position.x, box.position.y, box.size.width, box.size.height, window.tipTexture, window.tipBaseline,
            box.position.y + 6, list);
}

} // namespace wrn::ui
