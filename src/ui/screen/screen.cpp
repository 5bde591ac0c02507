/*
 * Keeps the tree of windows and the table of pictures they draw, both addressed by index. A window
 * is linked twice, by its own parent handle and by its place in the parent's child list or in
 * `topLevel`, and the code that moves or removes one has to change both. Removed windows and
 * released textures leave their index on a free list. Pictures pass through colourClearTexels on
 * their way into a slot, and the slot is noted in `changedTextures` until takeChangedTextures
 * hands the list over.
 */
#include "ui/screen/screen.h"

#include "ui/script/window.h"

#include <algorithm>
#include <limits>

namespace wrn::ui {

namespace {

// children() returns a reference, so its answer for -1 has to outlive the call.
const std::vector<int> kNoChildren;

void eraseHandle(std::vector<int>& handles, int h) {
    if (auto at = std::find(handles.begin(), handles.end(), h); at != handles.end()) handles.erase(at);
}

} // namespace

void colourClearTexels(tga::Pixels& picture) {
    const std::size_t width = picture.width;
    const std::size_t height = picture.height;
    if (width == 0 || height == 0 || picture.rgba.size() != width * height * 4) return;
    // Which pixels are opaque, with a transparent border so that no neighbour needs a bounds check. Sources keep
    // their alpha and filled pixels keep theirs at 0, so a filled pixel never passes its colour on.
    const std::size_t stride = width + 2;
    std::vector<std::uint8_t> solid((height + 2) * stride, 0);
    std::vector<std::uint8_t> rowSolid(height + 2, 0);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // Any alpha above 0 counts as opaque here, so half-transparent edge pixels keep their
            // own colour.
            const std::uint8_t on = picture.rgba[(y * width + x) * 4 + 3] != 0;
            solid[(y + 1) * stride + x + 1] = on;
            rowSolid[y + 1] |= on;
        }
    }
    const auto w = static_cast<std::ptrdiff_t>(width);
    const auto s = static_cast<std::ptrdiff_t>(stride);
    // Left, right, above, below, above-left, above-right, below-left, below-right.
    const std::ptrdiff_t inMask[8] = {-1, 1, -s, s, -s - 1, -s + 1, s - 1, s + 1};
    // Same order as inMask, so one k names the same neighbour in both. Only the row step differs:
    // in a picture 4 wide, the pixel above is 6 back in the mask and 4 back in the picture.
    const std::ptrdiff_t inPicture[8] = {-1, 1, -w, w, -w - 1, -w + 1, w - 1, w + 1};
    std::uint8_t* rgba = picture.rgba.data();
    // Rows at first, then pixels, with no opaque pixel around them are passed over: most of a text picture.
    std::vector<std::uint8_t> near(stride);
    for (std::size_t y = 0; y < height; ++y) {
        // The mask is shifted by its border, so entries y to y + 2 stand for picture rows y - 1 to
        // y + 1.
        if (!rowSolid[y] && !rowSolid[y + 1] && !rowSolid[y + 2]) continue;
        const std::uint8_t* above = solid.data() + y * stride;
        for (std::size_t x = 0; x < stride; ++x)
            near[x] = above[x] | above[x + stride] | above[x + 2 * stride];
        const std::uint8_t* row = above + stride;
        for (std::size_t x = 0; x < width; ++x) {
            // near[x] to near[x + 2] cover the 3 × 3 block around the pixel, and row[x + 1] is the
            // pixel itself, which is left alone when opaque.
            if ((near[x] | near[x + 1] | near[x + 2]) == 0 || row[x + 1]) continue;
            const std::uint8_t* mask = row + x + 1;
            for (int k = 0; k < 8; ++k) {
                if (!mask[inMask[k]]) continue;
                std::uint8_t* to = rgba + (y * width + x) * 4;
                // Three bytes only, so alpha stays 0. The source lies inside the picture because
                // border entries of the mask are never set.
                std::copy_n(to + inPicture[k] * 4, 3, to);
                break;
            }
        }
    }
}

Screen::Screen(content::UiData& ui, Fonts& fonts) : uiData(ui), fonts(fonts) {
    // The table is still empty, so the white pixel gets slot 0; release() refuses to free it.
    whiteTexture = texture(tga::Pixels{1, 1, {255, 255, 255, 255}});
}

int Screen::texture(tga::Pixels picture) {
    colourClearTexels(picture);
    int slot = static_cast<int>(textures.size());
    if (!freeTextures.empty()) {
        slot = freeTextures.back();
        freeTextures.pop_back();
        textures[static_cast<std::size_t>(slot)] = std::move(picture);
    } else {
        textures.push_back(std::move(picture));
    }
    changedTextures.push_back(slot);
    return slot;
}

void Screen::replaceTexture(int slot, tga::Pixels picture) {
    if (slot < 0) return;
    colourClearTexels(picture);
    textures.at(static_cast<std::size_t>(slot)) = std::move(picture);
    changedTextures.push_back(slot);
}

void Screen::release(int slot) {
    if (slot < 0 || slot == whiteTexture) return;
    // A second release of one slot would hand it to two owners.
    if (std::find(freeTextures.begin(), freeTextures.end(), slot) != freeTextures.end()) return;
    // The empty picture has width 0, which is how takeChangedTextures recognises a slot released
    // after it was written.
    textures.at(static_cast<std::size_t>(slot)) = tga::Pixels{};
    freeTextures.push_back(slot);
}

std::vector<int> Screen::takeChangedTextures() {
    std::vector<int> taken = std::move(changedTextures);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    changedTextures.clear();
    std::erase_if(taken, [&](int slot) { return textures[static_cast<std::size_t>(slot)].width == 0; });
    return taken;
}

// Only the first window moves to (x, y); the rest stay where add() put them. An empty list gives
// -1, which move() ignores.
int Screen::addWindows(const std::vector<ui::Window>& scriptWindows, int x, int y, int parent) {
    int first = -1;
    for (const ui::Window& window : scriptWindows) {
        const int h = add(window, parent);
        if (parent == -1) topLevel.push_back(h);
        if (first == -1) first = h;
    }
    move(first, x, y);
    return first;
}

int Screen::load(std::uint32_t group, std::uint32_t instance, int x, int y, int parent) {
    std::optional<std::vector<ui::Window>> script = uiData.script(group, instance);
    if (!script) return -1;
    return addWindows(*script, x, y, parent);
}

void Screen::move(int h, int x, int y) {
    if (h == -1) return;
    record(h).x = x;
    record(h).y = y;
}

void Screen::resize(int h, int width, int height) {
    if (h == -1) return;
    Window& window = record(h);
    // Compared before the new width is stored. A change of height alone never lays the text out
    // again.
    const bool relayout = window.width != width && window.wrapped;
    window.width = width;
    window.height = height;
    if (relayout) layoutText(h);
}

int Screen::find(int h, std::uint32_t id) const {
    if (h == -1) return -1;
    const Window& window = record(h);
    if (window.id == id) return h;
    for (int child : window.children) {
        if (int found = find(child, id); found != -1) return found;
    }
    return -1;
}

int Screen::findShown(int h, std::uint32_t id) const {
    // A hidden window ends the search of its whole subtree, even when a window below it has the
    // id.
    if (h == -1 || !record(h).visible) return -1;
    const Window& window = record(h);
    if (window.id == id) return h;
    for (int child : window.children) {
        if (int found = findShown(child, id); found != -1) return found;
    }
    return -1;
}

// Walks backwards because the last top-level window is drawn in front. Children aren't searched,
// and hidden windows count.
int Screen::findTop(std::uint32_t id) const {
    for (auto at = topLevel.rbegin(); at != topLevel.rend(); ++at) {
        if (record(*at).id == id) return *at;
    }
    return -1;
}

void Screen::setVisible(int h, bool visible) {
    if (h != -1) record(h).visible = visible;
}

bool Screen::visible(int h) const { return h != -1 && record(h).visible; }

bool Screen::shown(int h) const {
    // A visible window inside a hidden one is not shown. For -1 the loop doesn't run and the
    // answer is true.
    for (int at = h; at != -1; at = record(at).parent) {
        if (!record(at).visible) return false;
    }
    return true;
}

void Screen::setEnabled(int h, bool enabled) {
    if (h == -1) return;
    Window& window = record(h);
    // Enabling resets only the disabled state, so calling it on a hovered or held button doesn't
    // disturb the mouse state.
    if (!enabled)
        window.state = 3;
    else if (window.state == 3)
        window.state = 0;
}

void Screen::setPassive(int h) {
    if (h == -1) return;
    record(h).passive = true;
    for (int child : record(h).children)
        setPassive(child);
}

void Screen::setChecked(int h, bool checked) {
    if (h != -1) record(h).checked = checked;
}

bool Screen::checked(int h) const { return h != -1 && record(h).checked; }

void Screen::setButtonGroup(int h, int group) {
    if (isWindow(h)) record(h).buttonGroup = group;
}

bool Screen::sameButton(int a, int b) const {
    if (!isWindow(a) || !isWindow(b)) return false;
    if (a == b) return true;
    const int group = record(a).buttonGroup;
    // Ungrouped buttons all carry -1, so without the check for 0 or more any two of them would act
    // as one.
    return group >= 0 && group == record(b).buttonGroup;
}

int Screen::parent(int h) const { return h == -1 ? -1 : record(h).parent; }
const std::vector<int>& Screen::children(int h) const { return h == -1 ? kNoChildren : record(h).children; }
int Screen::x(int h) const { return h == -1 ? 0 : record(h).x; }
int Screen::y(int h) const { return h == -1 ? 0 : record(h).y; }
int Screen::width(int h) const { return h == -1 ? 0 : record(h).width; }
int Screen::height(int h) const { return h == -1 ? 0 : record(h).height; }
std::uint32_t Screen::id(int h) const { return h == -1 ? 0 : record(h).id; }
std::string Screen::text(int h) const { return h == -1 ? std::string() : record(h).text; }
int Screen::clickSound(int h) const { return h == -1 ? 0 : record(h).clickSound; }

Size Screen::imageSize(int h) const {
    if (h == -1 || record(h).image < 0) return {};
    const tga::Pixels& picture = textures.at(static_cast<std::size_t>(record(h).image));
    return {static_cast<int>(picture.width), static_cast<int>(picture.height)};
}

// A window counts as inside itself.
bool Screen::inside(int h, int ancestor) const {
    if (ancestor == -1) return false;
    for (int at = h; at != -1; at = record(at).parent) {
        if (at == ancestor) return true;
    }
    return false;
}

std::vector<std::string> Screen::childTexts(int h) const {
    std::vector<std::string> texts;
    for (int child : children(h))
        texts.push_back(record(child).text);
    return texts;
}

void Screen::raise(int h) {
    auto at = std::find(topLevel.begin(), topLevel.end(), h);
    // Child windows aren't in `topLevel` and are left as they are.
    if (h == -1 || at == topLevel.end()) return;
    topLevel.erase(at);
    topLevel.push_back(h);
}

void Screen::placeUnder(int h, int sibling) {
    if (h == -1 || h == sibling) return;
    const int parentOf = record(h).parent;
    if (parentOf == -1 || (sibling != -1 && record(sibling).parent != parentOf)) return;
    std::vector<int>& siblings = record(parentOf).children;
    eraseHandle(siblings, h);
    // Searched after the erase, which shifts the positions. With children {4, 5, 6}, placing 6
    // under 4 gives {6, 4, 5}. A sibling of -1 isn't found, so h goes to the end, in front of the
    // others.
    siblings.insert(std::find(siblings.begin(), siblings.end(), sibling), h);
}

void Screen::detach(int h, int before) {
    if (h == -1) return;
    if (record(h).parent == -1) {
        eraseHandle(topLevel, h);
    } else {
        // Taken while h still hangs on its parent. Its position was relative to that parent and
        // becomes relative to the screen, so the window stays in place.
        const Point at = origin(h);
        eraseHandle(record(record(h).parent).children, h);
        Window& window = record(h);
        window.x = at.x;
        window.y = at.y;
        window.parent = -1;
    }
    // An already top-level window was taken out above, so this only restacks it. An unknown
    // `before` puts it in front.
    topLevel.insert(before == -1 ? topLevel.end() : std::find(topLevel.begin(), topLevel.end(), before), h);
}

bool Screen::isFree(int h) const { return std::find(freeWindows.begin(), freeWindows.end(), h) != freeWindows.end(); }

void Screen::unlink(int h) {
    const int parentOf = record(h).parent;
    eraseHandle(parentOf == -1 ? topLevel : record(parentOf).children, h);
}

void Screen::remove(int h) {
    // A second removal would put the handle on the free list twice and give it to two windows.
    if (h == -1 || isFree(h)) return;
    // A copy, because each child's removal erases it from this record's own list. Children go
    // first, while the parent record they unlink from is still intact.
    const std::vector<int> children = record(h).children;
    for (int child : children)
        remove(child);
    release(record(h).textTexture);
    release(record(h).tipTexture);
    // A picture the window doesn't own keeps its slot, since the image caches can hold the same
    // one.
    if (record(h).ownsImage) release(record(h).image);
    unlink(h);
    // The handle may be reused, so none of these may go on naming it.
    for (int* named : {&pressedWindow, &modal, &tipWindow, &tipPopup}) {
        if (*named == h) *named = -1;
    }
    // Reset after unlink(), which still needs the parent handle.
    record(h) = Window{};
    freeWindows.push_back(h);
}

int Screen::constantOf(std::span<const std::string> lines, std::string_view name, int fallback) {
    for (std::string_view line : lines) {
        // The size test comes first and keeps line[name.size()] in range. The "=" must follow
        // directly, so the name "Width" doesn't match a line "WidthMax=5".
        if (line.size() <= name.size() || !line.starts_with(name) || line[name.size()] != '=') continue;
        std::size_t at = name.size() + 1;
        while (at < line.size() && isScriptSpace(line[at]))
            ++at;
        const bool negative = at < line.size() && line[at] == '-';
        if (at < line.size() && (line[at] == '-' || line[at] == '+')) ++at;
        // Digits past the int range hold at its bound.
        std::int64_t value = 0;
        // Capping at 2^31 on each digit keeps the 64-bit value from overflowing, however many
        // digits follow. The cap is one above the largest int so that "-2147483648" comes out
        // exactly, while "2147483648" is clamped to 2147483647.
        for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
            value = std::min<std::int64_t>(value * 10 + (line[at] - '0'), std::int64_t{1} << 31);
        if (negative) value = -value;
        return static_cast<int>(
            std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    return fallback;
}

} // namespace wrn::ui
