/*
 * Breaks window text into lines, draws them into one texture per window, and answers questions
 * about lines, sizes and the character under a point. The setters change a record and call
 * layoutText when the picture depends on the change. Layout also leaves line starts, steps and
 * widths in the record, and the measuring methods read those, so they describe the last layout.
 * Line starts are byte offsets into the text and are kept for wrapped edit windows, whose picture
 * holds just the visible lines. A handle of -1 stands for no window and gives a neutral answer.
 */
#include "ui/screen/screen.h"

#include "diag/log.h"
#include "ui/script/window.h"

#include <algorithm>
#include <cstdlib>

namespace wrn::ui {

namespace {

// Bounds the work on a huge text; once this many starts are found, the rest of the text belongs to
// the last line.
constexpr std::size_t kMaxLineStarts = 4096;
constexpr int kMaxTextRows = 16383;
// A long wrapped caption in a download's script could otherwise ask for a gigabyte: at most 64 MiB of RGBA.
constexpr std::int64_t kMaxTextPixels = 16 * 1024 * 1024;

// UTF-8 bytes of the form 10xxxxxx carry on a character: in C3 A9 the second masks to 0x80, so no
// index may fall before it.
bool continuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::string_view trimmedEnd(std::string_view text, std::string_view cut) {
    const std::size_t last = text.find_last_not_of(cut);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The line from `start` to the next start or the end, without the spaces and line feeds that close it.
std::string_view editLine(std::string_view text, const std::vector<std::size_t>& starts, std::size_t line) {
    // A text that ends in a line feed has a last start equal to its size, which gives an empty
    // line here.
    const std::size_t start = std::min(starts[line], text.size());
    const std::size_t end = line + 1 < starts.size() ? std::min(starts[line + 1], text.size()) : text.size();
    return trimmedEnd(text.substr(start, end - start), " \n");
}

// The empty case is answered apart because clamp needs its upper bound not to be below its lower
// one.
int clampLine(int line, std::size_t count) { return count == 0 ? 0 : std::clamp(line, 0, static_cast<int>(count) - 1); }

// Rows the stacked picture takes for `lines` lines of `step`, the tallest `tallest` rows.
std::int64_t pictureRows(std::int64_t lines, std::int64_t step, std::int64_t tallest, bool gameLine, bool edit) {
    // Three lines of step 12 take 38 rows, the two extra being left out for game lines. In an edit
    // whose tallest line is 16 rows, the last line needs 16 + 2 * 12 = 40, so 40 wins. No lines
    // still give one row.
    std::int64_t rows = step * lines + (gameLine ? 0 : 2);
    if (edit && lines > 0) rows = std::max(rows, tallest + (lines - 1) * step);
    return std::max<std::int64_t>(rows, 1);
}

} // namespace

// Line pictures are taller than the step between lines, so each keeps the stronger coverage of the two where it
// overlaps the one before: a plain copy would erase that line's descenders.
void Screen::putLine(tga::Pixels& picture, const tga::Pixels& line, std::int64_t left, std::int64_t top) {
    // Rows past the picture's bottom are clipped, but columns aren't: the caller must keep `top`
    // from being negative and `left` plus the line's width within the picture.
    for (std::int64_t row = 0; row < line.height && top + row < picture.height; ++row) {
        const std::uint8_t* from = line.rgba.data() + static_cast<std::size_t>(row) * line.width * 4;
        std::uint8_t* to = picture.rgba.data() +
                           (static_cast<std::size_t>(top + row) * picture.width + static_cast<std::size_t>(left)) * 4;
        for (std::uint32_t x = 0; x < line.width; ++x, from += 4, to += 4) {
            // On equal alpha the earlier line's pixel stays.
            if (from[3] > to[3]) std::copy_n(from, 4, to);
        }
    }
}

// The kinds left out may hold text too, but get no text picture from layoutText.
bool Screen::laidOut(const Window& window) const {
    const bool shows =
        window.kind == kText || window.kind == kTextEdit || (window.kind == kButton && window.showCaption);
    return shows && !window.text.empty();
}

bool Screen::gameLineText(const Window& window) {
    return window.kind == kText && fonts.gameLine(fonts.style(window.font)).has_value();
}

// The left gutter counts for both sides. A kOther child right of the window's left edge narrows
// the text as well: width 200, gutter 4 and such a child at 180 give min(192, 172) = 172.
int Screen::wrapWidth(const Window& window) const {
    const int left = window.gutters[0];
    int width = window.width - 2 * left;
    for (int child : window.children) {
        const Window& other = record(child);
        if (other.kind == kOther && other.x > 0) width = std::min(width, other.x - 2 * left);
    }
    return width;
}

// Fills each line with as many words as fit. Spaces that open a paragraph are kept, while runs of
// space between words shrink to one. A word wider than `width` gets a line to itself and isn't
// cut.
std::vector<std::string> Screen::wrapAt(std::string_view text, const FontStyle& style, int width) {
    std::vector<std::string> lines;
    // The `<=` lets the empty paragraph after a final line feed through; `start` then becomes size
    // + 1 and ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t at = paragraph.find_first_not_of(' ');
        // For a paragraph of spaces `at` is npos, so the prefix takes it whole, the word loop is
        // skipped and an empty line results.
        std::string prefix(paragraph.substr(0, std::min(at, paragraph.size())));
        while (at < paragraph.size() && isScriptSpace(paragraph[at]))
            ++at;
        while (at < paragraph.size()) {
            std::size_t wordEnd = at;
            while (wordEnd < paragraph.size() && !isScriptSpace(paragraph[wordEnd]))
                ++wordEnd;
            std::string word = std::move(prefix) + std::string(paragraph.substr(at, wordEnd - at));
            prefix.clear();
            if (line.empty()) {
                line = std::move(word);
            } else if (std::string joined = line + " " + word; fonts.width(style, joined) > width) {
                lines.push_back(std::move(line));
                line = std::move(word);
            } else {
                line = std::move(joined);
            }
            at = wordEnd;
            while (at < paragraph.size() && isScriptSpace(paragraph[at]))
                ++at;
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    // Empty lines between paragraphs stay; those at the end go, so a text of nothing but line
    // feeds gives no lines.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Unwrapped text is handed on as a single line, line feeds included.
std::vector<std::string> Screen::wrapLines(int h, const FontStyle& style) {
    if (h == -1) return {};
    const Window& window = record(h);
    if (window.wrapped || window.wrapCaption) return wrapAt(window.text, style, wrapWidth(window));
    return {window.text};
}

// Wraps like wrapAt but records offsets, so the text keeps its spaces and an index maps straight
// back to it. "ab cd" in a width that holds only "ab" gives {0, 3}.
std::vector<std::size_t> Screen::wrapStarts(int h, const FontStyle& style) {
    if (h == -1) return {};
    const std::string_view text = record(h).text;
    const int width = wrapWidth(record(h));
    std::vector<std::size_t> starts{0};
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < text.size() && starts.size() < kMaxLineStarts;) {
        if (text[at] == '\n') {
            lineStart = at + 1;
            starts.push_back(lineStart);
            ++at;
            continue;
        }
        // Spaces don't open a line; those at a break stay with the line before, where editLine
        // trims them off.
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
        // The first test keeps a word that already opens its line from breaking again, which would
        // add the same start twice when the word alone is too wide.
        if (at != lineStart && fonts.width(style, text.substr(lineStart, end - lineStart)) > width) {
            lineStart = at;
            starts.push_back(at);
        }
        at = end;
    }
    return starts;
}

// Refreshes the record's line data and returns the lines from the top one that fit the window. The
// order counts: visibleLines divides by lineStep, and topLine must be brought within the new
// starts before it is used as an index.
std::vector<std::string> Screen::shownEditLines(int h, const FontStyle& style) {
    Window& window = record(h);
    window.lineStarts = wrapStarts(h, style);
    window.lineStep = fonts.lineHeight(style);
    window.topLine = clampLine(window.topLine, window.lineStarts.size());
    std::vector<std::string> lines;
    const std::size_t first = static_cast<std::size_t>(window.topLine);
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(visibleLines(h)), window.lineStarts.size() - first);
    for (std::size_t line = first; line < first + count; ++line)
        lines.emplace_back(editLine(window.text, window.lineStarts, line));
    return lines;
}

// Draws the lines, stacks them into one picture and stores the measures other methods read. With
// nothing to lay out it just empties lineStarts; the earlier texture and measures stay.
void Screen::layoutText(int h) {
    if (h == -1) return;
    record(h).lineStarts.clear();
    if (!laidOut(record(h))) return;
    const FontStyle& style = fonts.style(record(h).font);
    const bool edit = record(h).kind == kTextEdit && record(h).wrapped;
    const std::vector<std::string> lines = edit ? shownEditLines(h, style) : wrapLines(h, style);
    const std::optional<LineMetrics> gameLine = fonts.gameLine(style);
    const bool gameLineLayout = record(h).kind == kText && gameLine.has_value();

    std::vector<TextImage> images;
    std::int64_t step = fonts.lineHeight(style);
    std::int64_t widest = 1;
    std::int64_t tallest = 0;
    for (const std::string& line : lines) {
        TextImage image = fonts.draw(style, line);
        // The new measures are held apart until the line is accepted, so a line that is turned
        // away doesn't affect the step or the width.
        const std::int64_t lineTallest = std::max<std::int64_t>(tallest, image.pixels.height);
        const std::int64_t lineStep = gameLineLayout ? lineTallest : step;
        const std::int64_t lineWidest = std::max<std::int64_t>(widest, image.pixels.width);
        const auto kept = static_cast<std::int64_t>(images.size());
        // The first line is exempt from both limits, so text that gives a line has something to
        // show.
        if (kept > 0 &&
            ((kept + 1) * lineStep >= kMaxTextRows ||
             lineWidest * pictureRows(kept + 1, lineStep, lineTallest, gameLineLayout, edit) > kMaxTextPixels)) {
            WRN_WARN_ONCE("ui: a text's lines past the largest text picture are left out");
            break;
        }
        tallest = lineTallest;
        step = lineStep;
        widest = lineWidest;
        images.push_back(std::move(image));
    }
    if (gameLineLayout && images.empty()) step = 0;

    Window& window = record(h);
    tga::Pixels picture;
    picture.width = static_cast<std::uint32_t>(widest);
    picture.height = static_cast<std::uint32_t>(
        pictureRows(static_cast<std::int64_t>(images.size()), step, tallest, gameLineLayout, edit));
    // Starts fully transparent, which putLine needs, as it writes where the new alpha is higher.
    picture.rgba.assign(std::size_t{picture.width} * picture.height * 4, 0);

    // Filled for game-line text and left empty otherwise; textHeight counts its entries, and
    // fitPopupBody uses its emptiness to tell the two layouts apart.
    window.lineWidths.clear();
    if (gameLineLayout) {
        for (std::size_t k = 0; k < images.size(); ++k)
            window.lineWidths.push_back(fonts.width(style, trimmedEnd(lines[k], "\t\r\n ")));
        window.maxLineHeight = static_cast<int>(tallest);
    }
    for (std::size_t k = 0; k < images.size(); ++k) {
        const tga::Pixels& line = images[k].pixels;
        std::int64_t left = 0;
        // In a picture 100 wide, a line of 60 starts at 20 when centred and at 40 when aligned
        // right. Game-line text keeps all lines at 0 and records their widths instead.
        if (!gameLineLayout && window.alignX == 1) left = (widest - line.width) / 2;
        if (!gameLineLayout && window.alignX == 2) left = widest - line.width;
        putLine(picture, line, left, static_cast<std::int64_t>(k) * step);
    }
    window.firstBaseline = images.empty() ? 0 : images.front().baseline;
    window.lineCount = std::max<int>(static_cast<int>(images.size()), 1);

    const bool buttonLine = window.kind == kButton && gameLine.has_value();
    if (gameLineLayout || buttonLine) {
        // Kept at 1 or more because a style's negative spacing could otherwise bring the step to
        // zero or below.
        window.gameLineStep = std::max(gameLine->height + style.lineSpacing, 1);
        window.gameLineBaseline = gameLine->baseline + style.lineSpacing;
    }
    window.gameLine = buttonLine ? *gameLine : LineMetrics{};
    window.hasGameLine = buttonLine;

    // Replacing in place keeps the window's slot number the same from one layout to the next.
    if (window.textTexture == -1)
        window.textTexture = texture(std::move(picture));
    else
        replaceTexture(window.textTexture, std::move(picture));
}

void Screen::setText(int h, std::string_view text) {
    if (h == -1 || record(h).text == text) return;
    record(h).text = text;
    layoutText(h);
}

// The colour isn't drawn into the picture, so no new layout is needed.
void Screen::setTextColor(int h, const Rgba& rgba) {
    if (h != -1) record(h).textColor = rgba;
}

void Screen::setWrapped(int h, bool wrapped) {
    if (h == -1 || record(h).wrapped == wrapped) return;
    record(h).wrapped = wrapped;
    layoutText(h);
}

// The ends may come in either order: 7 and 3 are stored as 3 to 7.
void Screen::setSelection(int h, std::size_t a, std::size_t b) {
    if (h == -1) return;
    record(h).selectionStart = std::min(a, b);
    record(h).selectionEnd = std::max(a, b);
}

void Screen::setCaret(int h, std::optional<std::size_t> index) {
    if (h != -1) record(h).caret = index;
}

// The picture holds just the visible lines, so scrolling means laying out again. Lines are clamped
// to the last layout's starts; with none, the top line is 0.
void Screen::setTopLine(int h, int line) {
    if (h == -1) return;
    const int clamped = clampLine(line, record(h).lineStarts.size());
    if (clamped == record(h).topLine) return;
    record(h).topLine = clamped;
    layoutText(h);
}

int Screen::topLine(int h) const { return h == -1 ? 0 : record(h).topLine; }
// Counts the starts kept for wrapped edits, so other windows give 0 here, whatever their record's
// own lineCount says.
int Screen::lineCount(int h) const { return h == -1 ? 0 : static_cast<int>(record(h).lineStarts.size()); }
int Screen::lineHeight(int h) const { return h == -1 ? 0 : record(h).lineStep; }
std::vector<std::size_t> Screen::lineStarts(int h) const {
    return h == -1 ? std::vector<std::size_t>{} : record(h).lineStarts;
}

// Height 100 with gutters of 4 and step 12 shows 92 / 12 = 7 whole lines. The answer is at least
// 1, even in a window too low for a line.
int Screen::visibleLines(int h) const {
    if (h == -1) return 1;
    const Window& window = record(h);
    return std::max((window.height - window.gutters[1] - window.gutters[3]) / std::max(window.lineStep, 1), 1);
}

// Works the starts out afresh and leaves the record alone; unwrapped text counts as one line from
// 0.
std::vector<std::size_t> Screen::wrappedLineStarts(int h) {
    if (h == -1) return {};
    if (!record(h).wrapped) return {0};
    return wrapStarts(h, fonts.style(record(h).font));
}

Point Screen::origin(int h) const {
    Point at;
    for (int window = h; window != -1; window = record(window).parent) {
        at.x += record(window).x;
        at.y += record(window).y;
    }
    return at;
}

// Measures every prefix that ends on a character boundary and keeps the closest. A tie goes to the
// earlier index: with edges at 0, 6 and 12, a target of 9 picks 6.
std::size_t Screen::nearestIndex(std::string_view text, std::size_t from, std::size_t to, const FontStyle& style,
                                 int target) {
    std::size_t best = from;
    std::int64_t bestDistance = std::abs(std::int64_t{target});
    for (std::size_t k = from + 1; k <= to; ++k) {
        if (k < text.size() && continuationByte(text[k])) continue;
        const std::int64_t distance = std::abs(std::int64_t{fonts.width(style, text.substr(from, k - from))} - target);
        if (distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

// Treats the text as one line that begins at the left gutter.
std::size_t Screen::textIndexAt(int h, int x) {
    if (h == -1) return 0;
    const Window& window = record(h);
    const int target = x - (origin(h).x + window.gutters[0]);
    return nearestIndex(window.text, 0, window.text.size(), fonts.style(window.font), target);
}

std::size_t Screen::textIndexAt(int h, int x, int y) {
    if (h == -1) return 0;
    const Window& window = record(h);
    // Without stored lines there is nothing to choose by height, so the one-line version answers.
    if (window.lineStarts.empty() || window.lineStep <= 0) return textIndexAt(h, x);
    const Point at = origin(h);
    const int top = at.y + window.gutters[1];
    const int line = clampLine(window.topLine + std::max(y - top, 0) / window.lineStep, window.lineStarts.size());
    const std::size_t start = std::min(window.lineStarts[static_cast<std::size_t>(line)], window.text.size());
    // Measured on the trimmed line, so a point far to the right lands before the closing spaces
    // and line feed, not on the next line's start.
    const std::size_t last = start + editLine(window.text, window.lineStarts, static_cast<std::size_t>(line)).size();
    if (last == start) return start;
    const int target = y < top ? 0 : x - (at.x + window.gutters[0]);
    return nearestIndex(window.text, start, last, fonts.style(window.font), target);
}

int Screen::textWidth(int h) {
    if (h == -1) return 0;
    return fonts.width(fonts.style(record(h).font), record(h).text);
}

int Screen::textHeight(int h) {
    // Empty text must be answered here, as layoutText leaves the earlier texture in place for it.
    if (h == -1 || record(h).text.empty()) return 0;
    const Window& window = record(h);
    if (gameLineText(window)) return window.gameLineStep * static_cast<int>(window.lineWidths.size());
    return window.textTexture == -1
               ? 0
               : static_cast<int>(textures.at(static_cast<std::size_t>(window.textTexture)).height);
}

// Without a game line the whole picture counts as one step.
int Screen::textLineStep(int h) {
    if (h == -1) return 0;
    if (gameLineText(record(h))) return record(h).gameLineStep;
    return textHeight(h);
}

// Sets the height directly, while fitToText goes through `resize`.
void Screen::fitHeightToText(int h) {
    if (h != -1) record(h).height = textHeight(h) + 2 * record(h).gutters[1];
}

void Screen::fitToText(int h) {
    if (h == -1) return;
    const int width = textWidth(h) + 2 * record(h).gutters[0];
    const int height = textHeight(h) + 2 * record(h).gutters[1];
    resize(h, width, height);
}

Size Screen::textSize(std::string_view fontName, std::string_view text) {
    const FontStyle& style = fonts.style(fontName);
    return {fonts.width(style, text), fonts.lineHeight(style)};
}

std::vector<std::string> Screen::wrapText(std::string_view fontName, std::string_view text, int width) {
    return wrapAt(text, fonts.style(fontName), width);
}

} // namespace wrn::ui
