#pragma once

#include "content/ui/ui_data.h"
#include "formats/picture/pixels.h"
#include "ui/fonts/fonts.h"
#include "ui/screen/quad.h"
#include "ui/script/window.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wrn::ui {

struct Point {
    int x = 0;
    int y = 0;

    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;

    bool operator==(const Size&) const = default;
};

using Rgba = std::array<float, 4>;
using Edges = std::array<int, 4>; // left, top, right, bottom

// The geometry of one world-tip picture in screen pixels.
struct WorldTipLayout {
    int side = 0;    // 0 bubble left of the point, 1 above, 2 right, 3 below
    Edges bounds{};  // the whole picture
    Edges box{};     // the bubble's body
    Edges pointer{}; // the pointer
    int textX = 0;   // the text block's offset from the picture's top-left corner
    int textY = 0;
};

// A tip text cut at its "|" marks: title|body[|extra]|first picture|second picture|kind.
struct TipText {
    std::string title{};
    std::string body{};
    std::string extra{};            // only in a text of six parts
    std::uint32_t firstPicture = 0; // 0 when absent
    std::uint32_t secondPicture = 0;
    int kind = 0;            // 0 plain, 1 marked "L", 2 popup
    std::uint32_t popup = 0; // the popup script's instance (kind 2)

    bool operator==(const TipText&) const = default;
};

TipText splitTip(std::string_view text);
// Hexadecimal digits after leading blanks and an optional "0x", up to the first other character; low 32 bits.
std::optional<std::uint32_t> hexNumber(std::string_view text);

// Where a tip box goes for a point, and its size after the minimums.
struct TipPlace {
    Point position;
    Size size;

    bool operator==(const TipPlace&) const = default;
};

// Inside the screen less 16 pixels, 8 pixels from the point; a screen of no size bounds nothing.
TipPlace placeTip(int x, int y, int width, int height, Size screenSize);
TipPlace placeTip(int x, int y, int width, int height, const Edges& area, int gap);

// The 32 x 32 grey drag-arrow picture (a byte a pixel) turned by an angle in radians, bytes above 32 opaque grey.
tga::Pixels turnDragArrow(std::span<const std::uint8_t> grey, double angle);

// Every pixel without alpha takes the colour of its first opaque neighbour (left, right, above, below, then the
// corners), so filtered sampling at the edge of a transparent area doesn't pull in black. A picture whose byte
// count isn't width × height × 4 is left alone.
void colourClearTexels(tga::Pixels& picture);

// The one screen of windows: every window of every loaded UI script and every window the panels build, in one
// table of int handles (-1 is no window), beside one table of the pictures they draw. Every member accepts -1 and
// answers a neutral value; any other handle must be one this Screen gave out. Main thread only.
//
// The tables are public for the owner, which uploads `textures`, and for the settings the panels make directly
// (`modal`, `screenSize`); write windows through the members, which keep the tree's invariants.
class Screen {
public:
    // Window kinds, from a script's "iid".
    static constexpr int kGeneric = 0;
    static constexpr int kPicture = 1;
    static constexpr int kButton = 2;
    static constexpr int kText = 3;
    static constexpr int kTextEdit = 4;
    static constexpr int kFlatRect = 5;
    static constexpr int kOther = 6;
    static constexpr double kTipDelay = 0.4; // seconds the mouse rests before a tip or tip popup shows

    // One window; a reset record is the default below.
    struct Window {
        int kind = kOther;
        std::uint32_t id = 0;
        int parent = -1;
        std::vector<int> children; // first drawn first
        int x = 0;                 // relative to the parent, or to the screen for a top-level window
        int y = 0;
        int width = 0;
        int height = 0;
        bool visible = false; // the window's own flag
        int image = -1;       // texture slot of the picture
        bool ownsImage = false;
        Edges imageRect{}; // picture pixels
        Edges imagePart{}; // part of the picture shown
        Rgba imageColor{1, 1, 1, 1};
        bool edgeImage = false; // a nine-slice
        bool tiled = false;
        int imageMargin = 0; // nine-slice margin; 0 is a third of the picture
        bool passive = false;
        bool enabled = true;
        bool ignoreMouse = false;
        bool container = false;   // hit only where a shown child is
        bool childrenHit = false; // hit only where a child is
        bool pixelHit = false;    // hit only on opaque texels
        bool colourKey = false;   // magenta is transparent in the script picture
        bool clips = false;       // the subtree is clipped to the rectangle
        bool inBuffer = false;
        bool covers = false;
        bool toggle = false;
        bool autosize = false;
        bool checkable = false;
        bool radioCheck = false;
        int buttonGroup = -1; // buttons of one group (0 or more) act as one
        std::string text;     // the caption, UTF-8
        std::string font;     // style name
        int clickSound = 0;
        int alignX = 0; // 0 left, 1 centre, 2 right
        int alignY = 0; // 0 top, 1 centre, 2 bottom
        Rgba textColor{1, 1, 1, 1};
        Rgba disabledColor{};
        bool hasDisabledColor = false;
        Rgba hilitedColor{};
        bool hasHilitedColor = false;
        Edges gutters{}; // text insets
        bool wrapped = false;
        bool showCaption = true;
        bool wrapCaption = false;
        LineMetrics gameLine; // a button's font's game line
        bool hasGameLine = false;
        int lineCount = 1; // lines in the text picture, at least 1
        bool paint = true;
        int textTexture = -1;
        std::string tip;
        int tipTexture = -1;
        int tipBaseline = 0;
        int tipWidth = 0;
        int tipHeight = 0;
        bool tipsTimeOut = true; // the hover tip hides after 3 s
        int firstBaseline = 0;
        std::vector<int> lineWidths; // lines of a game-line text
        int maxLineHeight = 0;
        int gameLineStep = 0;
        int gameLineBaseline = 0;
        int state = 0; // 0 normal, 1 hovered, 2 held, 3 disabled
        bool checked = false;
        std::size_t selectionStart = 0; // bytes, start not after end
        std::size_t selectionEnd = 0;
        std::optional<std::size_t> caret;
        Rgba highlightColor{0, 0, 1, 1};
        Rgba selectedTextColor{1, 1, 1, 1};
        Rgba caretColor{0, 0, 0, 1};
        std::vector<std::size_t> lineStarts; // of a wrapped text edit
        int lineStep = 0;
        int topLine = 0;
    };

    Screen(content::UiData& ui, Fonts& fonts);

    // The UI data the screen reads its scripts, pictures and texts from, for panels that read them too.
    content::UiData& data() { return uiData; }
    // The fonts the screen draws its texts with, for pictures of text made outside a window.
    Fonts& textFonts() { return fonts; }

    // Textures. A slot lives while its picture has a width; released slots are reused last first.
    int texture(tga::Pixels picture);
    void replaceTexture(int slot, tga::Pixels picture);
    void release(int slot);
    // The slots written since the last call, in order with repeats, less those empty now.
    std::vector<int> takeChangedTextures();

    // Windows from scripts. `add` never touches `topLevel`; `addWindows` with parent -1 appends to it and moves
    // its first window to (x, y). `load` gives -1 for a script the UI data lacks and throws the parser's error.
    int add(const ui::Window& window, int parent);
    int addWindows(const std::vector<ui::Window>& windows, int x, int y, int parent);
    int load(std::uint32_t group, std::uint32_t instance, int x, int y, int parent);

    // Tree and state.
    void move(int h, int x, int y);
    void resize(int h, int width, int height);
    int find(int h, std::uint32_t id) const;      // depth first, h first
    int findShown(int h, std::uint32_t id) const; // entering only visible windows
    int findTop(std::uint32_t id) const;          // the front-most top-level window
    void setVisible(int h, bool visible);
    bool visible(int h) const;
    bool shown(int h) const; // h and every ancestor visible
    void setEnabled(int h, bool enabled);
    void setPassive(int h);
    void setChecked(int h, bool checked);
    bool checked(int h) const;
    void setButtonGroup(int h, int group);
    bool sameButton(int a, int b) const;
    int parent(int h) const;
    const std::vector<int>& children(int h) const;
    int x(int h) const;
    int y(int h) const;
    int width(int h) const;
    int height(int h) const;
    std::uint32_t id(int h) const;
    std::string text(int h) const;
    int clickSound(int h) const;
    Size imageSize(int h) const;
    bool inside(int h, int ancestor) const;
    std::vector<std::string> childTexts(int h) const;
    void raise(int h);
    void placeUnder(int h, int sibling);
    void detach(int h, int before);
    void remove(int h);
    // The number after the first "name=" line: white space, a sign, decimal digits; `fallback` without one.
    static int constantOf(std::span<const std::string> lines, std::string_view name, int fallback);

    // Tips (screen_tips.cpp). `showTip` closes an open tip popup and prepares the tip of h (-1: none).
    struct PlacedLine {
        TextImage image;
        int y = 0; // the layout row the line's baseline stands on
    };
    std::string tip(int h) const;
    void setTip(int h, std::string_view text);
    void showTip(int h);
    void setSpotTip(std::string_view text);
    // The text broken into at most about 500 pixels of lines; `width` the widest kept line's width less 2.
    std::vector<std::string> tipLines(std::string_view text, const FontStyle& style, int& width);
    // One picture of the lines; `top` is its row of layout row 0.
    static tga::Pixels stackLines(const std::vector<PlacedLine>& lines, int& top);
    void drawTip(int h);
    int loadTipPopup(const TipText& parts);
    void emitTip(int x, int y, int width, int height, int texture, int top, int y0, std::vector<Quad>& list) const;

    // The world tip (world_tip.cpp): a speech bubble at `worldTipAt`, hidden with an empty text.
    void setWorldTip(std::string_view text);
    void moveWorldTip(int x, int y);
    void layWorldTip();

    // Text layout and editing (screen_text.cpp). Indices are bytes of the UTF-8 caption.
    void layoutText(int h);
    void setText(int h, std::string_view text);
    void setTextColor(int h, const Rgba& rgba);
    void setWrapped(int h, bool wrapped);
    void setSelection(int h, std::size_t a, std::size_t b);
    void setCaret(int h, std::optional<std::size_t> index);
    void setTopLine(int h, int line);
    int topLine(int h) const;
    int lineCount(int h) const;
    int lineHeight(int h) const;
    std::vector<std::size_t> lineStarts(int h) const;
    int visibleLines(int h) const;
    std::vector<std::size_t> wrappedLineStarts(int h);
    Point origin(int h) const;
    std::size_t textIndexAt(int h, int x);
    std::size_t textIndexAt(int h, int x, int y);
    int textWidth(int h);
    int textHeight(int h);
    int textLineStep(int h);
    void fitHeightToText(int h);
    void fitToText(int h);
    Size textSize(std::string_view fontName, std::string_view text);
    // Drawing (screen_quads.cpp). `quads` clears the list, then emits the top-level windows in order.
    std::vector<Quad> quads(double time);
    void quads(double time, std::vector<Quad>& list);
    // The quads of h and its subtree; a covering window cuts the quads from `cutStart` on (-1: none).
    void emit(int h, std::vector<Quad>& list, int cutStart);
    std::vector<int> drawOrder() const; // every window, hidden ones too
    void emitLines(const Window& window, int left, int top, std::vector<Quad>& list) const;
    static void pushThirds(std::vector<Quad>& list, int texture, float left, float top, float right, float bottom,
                           float uStart, float uEnd, int pictureWidth, int pictureHeight, int margin, bool inBuffer);
    static void clip(std::vector<Quad>& list, std::size_t from, float left, float top, float right, float bottom);
    static void cutOut(std::vector<Quad>& list, std::size_t from, float left, float top, float right, float bottom);
    void setImage(int h, tga::Pixels picture);
    void setImageMargin(int h, int margin);
    void setCovers(int h, bool covers);
    void setTiled(int h, bool tiled);
    void setImagePart(int h, const Edges& part);
    void setImageColor(int h, const Rgba& rgba);

    // The mouse (screen_mouse.cpp). Points are screen UI pixels.
    bool takesMouse(int h) const;
    bool holds(int h, int x, int y);
    bool shownHolds(int h, int x, int y, bool acceptIgnoring);
    bool drawnAt(int h, int x, int y);
    int mouseWindowIn(const std::vector<int>& list, int x, int y);
    int mouseWindow(int x, int y);
    std::optional<int> buttonAt(int x, int y);
    int tipWindowAt(int x, int y, int within) const;
    bool held(int h) const;
    bool over(int x, int y) const; // on a shown button or picture, whatever the hit rules
    // One mouse step, `down` the button now, `time` in seconds; answers the clicked button.
    std::optional<int> mouse(int x, int y, bool down, double time);

    std::vector<std::string> wrapText(std::string_view fontName, std::string_view text, int width);
    std::vector<std::string> wrapAt(std::string_view text, const FontStyle& style, int width);
    std::vector<std::string> wrapLines(int h, const FontStyle& style);
    std::vector<std::size_t> wrapStarts(int h, const FontStyle& style);

private:
    content::UiData& uiData;
    Fonts& fonts;

public:
    std::vector<Window> windows;
    std::vector<int> topLevel; // first drawn first
    std::vector<tga::Pixels> textures;
    std::unordered_map<std::uint64_t, int> imageCache;      // group << 32 | instance
    std::unordered_map<std::uint64_t, int> keyedImageCache; // the same, magenta made transparent
    int pressedWindow = -1;
    std::function<void(int)> onPress; // a press starts on a button
    int modal = -1;                   // only its subtree takes the mouse
    Size screenSize;                  // tips stay inside it
    int tipWindow = -1;
    std::string spotTip;
    int spotTipTexture = -1;
    int spotTipWidth = 0;
    int spotTipBaseline = 0;
    Point spotTipAt;
    std::string worldTip;
    int worldTipTexture = -1;
    int worldTipWidth = 0;
    int worldTipHeight = 0;
    int worldTipTop = 0;
    int worldTipFrame = -1;
    Point worldTipAt;
    WorldTipLayout worldTipLayout;
    std::optional<tga::Pixels> worldTipPicture; // asked for once; an empty picture when the data lacks it
    double tipShownAt = 0;                      // seconds
    int tipPopup = -1;
    int whiteTexture = -1;
    std::vector<int> changedTextures;
    std::vector<int> freeWindows;
    std::vector<int> freeTextures;

private:
    Window& record(int h) { return windows.at(static_cast<std::size_t>(h)); }
    const Window& record(int h) const { return windows.at(static_cast<std::size_t>(h)); }
    bool isWindow(int h) const { return h >= 0 && static_cast<std::size_t>(h) < windows.size(); }
    bool isFree(int h) const;
    int scriptPicture(const ui::Window& window, bool colourKey);
    std::string tableText(std::uint32_t group, std::uint32_t textId);
    void readCaption(const ui::Window& source, Window& window);
    int insert(Window window);
    void unlink(int h);

    bool laidOut(const Window& window) const;
    bool gameLineText(const Window& window);
    int wrapWidth(const Window& window) const;
    std::vector<std::string> shownEditLines(int h, const FontStyle& style);
    bool contains(int h, int x, int y) const;
    void emitPicture(const Window& window, const Edges& box, std::vector<Quad>& list) const;
    void emitButtonPicture(const Window& window, const Edges& box, std::vector<Quad>& list) const;
    void emitTiles(const Window& window, const Edges& box, std::vector<Quad>& list) const;
    // Where a one-line text picture lands in its window and the part of it shown.
    struct PlacedText {
        Quad whole{};
        float shownLeft = 0;
        float shownTop = 0;
        float shownRight = 0;
        float shownBottom = 0;
        int textX = 0;
        int textY = 0;
        int innerRight = 0;
        int lower = 0; // the lowest row a selection reaches
        bool visible = false;
    };
    void emitText(int h, const Edges& box, std::vector<Quad>& list);
    void emitEmptyCaret(const Window& window, const Edges& box, std::vector<Quad>& list) const;
    PlacedText placeText(const Window& window, const Edges& box, int pw, int ph) const;
    void emitSelection(int h, const Window& window, const PlacedText& placed, std::vector<Quad>& list);
    void emitCaret(int h, const Window& window, const PlacedText& placed, const Edges& box, std::vector<Quad>& list);
    void emitTips(double time, std::vector<Quad>& list);
    int firstTipBaseline(const FontStyle& style);
    void fitPopupBody(int popup, int body);
    void anchorPopup(int popup);
    // Copies the line's pixels where they are more opaque than the picture's, rows past its bottom cut off.
    static void putLine(tga::Pixels& picture, const tga::Pixels& line, std::int64_t left, std::int64_t top);
    void updateButtons(int button);
    void resetButtons();
    std::size_t nearestIndex(std::string_view text, std::size_t from, std::size_t to, const FontStyle& style,
                             int target);
};

} // namespace wrn::ui
