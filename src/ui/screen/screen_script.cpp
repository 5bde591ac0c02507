/*
 * Turns parsed script windows into the records a screen works with, from the root down. Each
 * script window is read into a fresh record by small helpers, stored under a handle, and then its
 * children follow with that handle as their parent. The order of the reads matters, because later
 * helpers use the kind and the colour-key flag set by earlier ones. Text is laid out last, when
 * the window's children are in place. Pictures go through two caches shared by the whole screen,
 * so windows naming the same picture share one texture slot.
 */
#include "ui/screen/screen.h"

#include "diag/log.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace wrn::ui {

namespace {

// A name's position in the table is its kind, so the table must keep the order of the kind values
// and hold one name for each value below kOther. "IGZWinText" at index 3 gives 3; an unlisted name
// gives kOther.
int kindOf(std::string_view iid) {
    constexpr std::string_view kKinds[] = {"IGZWinGen",  "IGZWinBMP",      "IGZWinBtn",
                                           "IGZWinText", "IGZWinTextEdit", "IGZWinFlatRect"};
    for (int kind = 0; kind < Screen::kOther; ++kind) {
        if (iid == kKinds[kind]) return kind;
    }
    return Screen::kOther;
}

std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A missing key leaves the record's default; a present one reads as the scripts' flag.
void readFlag(const ui::Window& source, std::string_view key, bool& flag) {
    if (source.get(key)) flag = source.flag(key);
}

// On by default: a missing key also differs from "no", so it takes an explicit "no" to switch the
// setting off.
bool notNo(const ui::Window& source, std::string_view key) { return source.get(key) != "no"; }

// (r, g, b) / 255, opaque; white when the list is shorter.
Rgba colourOf(const std::vector<std::int64_t>& list) {
    if (list.size() < 3) return {1, 1, 1, 1};
    return {static_cast<float>(list[0]) / 255, static_cast<float>(list[1]) / 255, static_cast<float>(list[2]) / 255, 1};
}

// A key that is present with fewer than three numbers still overwrites the default, with
// colourOf's white.
void readColour(const ui::Window& source, std::string_view key, Rgba& colour) {
    if (source.get(key)) colour = colourOf(source.list(key));
}

// A short or missing list leaves both outputs alone, so `has` tells a colour the script gave from
// one it didn't.
void readOptionalColour(const ui::Window& source, std::string_view key, Rgba& colour, bool& has) {
    std::vector<std::int64_t> list = source.list(key);
    if (list.size() < 3) return;
    colour = colourOf(list);
    has = true;
}

// Four numbers are taken as they stand; two or three use the first two for both sides, so (4, 2)
// gives {4, 2, 4, 2}. Fewer give no gutters.
Edges guttersOf(const std::vector<std::int64_t>& list) {
    auto at = [&](std::size_t i) { return static_cast<int>(list[i]); };
    if (list.size() >= 4) return {at(0), at(1), at(2), at(3)};
    if (list.size() >= 2) return {at(0), at(1), at(0), at(1)};
    return {};
}

// The script gives two corners, the record a corner and a size: (10, 20, 110, 50) becomes x 10, y
// 20, width 100, height 30. A list of another length leaves the record's place untouched.
void readPlace(const ui::Window& source, Screen::Window& window) {
    std::vector<std::int64_t> area = source.list("area");
    if (area.size() != 4) return;
    window.x = static_cast<int>(area[0]);
    window.y = static_cast<int>(area[1]);
    window.width = static_cast<int>(area[2] - area[0]);
    window.height = static_cast<int>(area[3] - area[1]);
}

// The parent's record must already be filled in, since buffering and colour keying pass down from
// it; a root passes null and inherits nothing.
void readMouseFlags(const ui::Window& source, Screen::Window& window, const Screen::Window* parent) {
    window.visible = source.flag("winflag_visible");
    window.enabled = notNo(source, "winflag_enabled");
    window.ignoreMouse = source.flag("winflag_ignoremouse");
    window.container = source.flag("winflag_container");
    const bool buffered = source.flag("winflag_pbuff");
    const bool keyed = source.flag("winflag_pbufftrans");
    if (source.flag("winflag_mousetrans")) {
        // The ids below are written in lower case, so the script's is lowered to match in either
        // case.
        const std::string clsid = lowered(source.text("clsid"));
        window.childrenHit = clsid == "0x49495e7f" || clsid == "0x0c683787";
        // Testing single pixels takes a buffered window that also has a transparent key colour or
        // premultiplied alpha.
        window.pixelHit = buffered && (keyed || source.flag("winflag_premulalpha"));
    }
    window.clips = buffered;
    window.inBuffer = buffered || (parent && parent->inBuffer);
    window.colourKey = keyed || (parent && parent->colourKey);
}

void readLook(const ui::Window& source, Screen::Window& window) {
    if (std::vector<std::int64_t> rect = source.list("imagerect"); rect.size() == 4) {
        for (std::size_t i = 0; i < 4; ++i)
            window.imageRect[i] = static_cast<int>(rect[i]);
    }
    window.edgeImage = source.flag("edgeimage");
    const std::string style = source.text("style");
    window.toggle = style == "toggle";
    window.checkable = style == "checkbox" || style == "radiobtn" || style == "radiocheck";
    window.radioCheck = style == "radiocheck";
    window.autosize = source.flag("autosize");
    // Relies on `kind` being set already; other kinds keep the record's default whatever the
    // script says.
    if (window.kind == Screen::kGeneric) readFlag(source, "paint", window.paint);
    window.gutters = guttersOf(source.list("gutters"));
    window.wrapped = source.flag("wrapped");
}

void readTextLook(const ui::Window& source, Screen::Window& window) {
    window.font = source.text("font");
    if (std::vector<std::int64_t> sound = source.list("btnclicksnd"); sound.size() >= 2)
        window.clickSound = static_cast<int>(static_cast<std::uint32_t>(sound.back()));
    const std::string align = source.text("align");
    // "rightbottom" gives 2 and 2, "centerbottom" 1 and 2. A bare "center" both starts and ends
    // with the word, so it centres on both axes.
    window.alignX = align.starts_with("center") ? 1 : align.starts_with("right") ? 2 : 0;
    window.alignY = align.ends_with("center") ? 1 : align.find("bottom") != std::string::npos ? 2 : 0;
    readColour(source, window.kind == Screen::kText ? "forecolor" : "colorfontnormal", window.textColor);
    if (window.kind == Screen::kButton) {
        readOptionalColour(source, "colorfontdisabled", window.disabledColor, window.hasDisabledColor);
        readOptionalColour(source, "colorfonthilited", window.hilitedColor, window.hasHilitedColor);
        window.wrapCaption = source.flag("wrapcaption");
        readFlag(source, "showcaption", window.showCaption);
    }
    if (window.kind == Screen::kTextEdit) {
        readColour(source, "colorfonthilited", window.selectedTextColor);
        readColour(source, "highlightcolor", window.highlightColor);
        readColour(source, "caretcolor", window.caretColor);
    }
    window.tipsTimeOut = notNo(source, "tipstimeout");
}

// A string-table reference of exactly two numbers, the first not 0.
std::optional<std::pair<std::uint32_t, std::uint32_t>> textReference(const ui::Window& source, std::string_view key) {
    std::vector<std::int64_t> list = source.list(key);
    if (list.size() != 2 || list[0] == 0) return std::nullopt;
    return std::pair{static_cast<std::uint32_t>(list[0]), static_cast<std::uint32_t>(list[1])};
}

} // namespace

std::string Screen::tableText(std::uint32_t group, std::uint32_t textId) {
    // A damaged table costs the window its text, not the whole screen.
    try {
        return uiData.text(group, textId, 1);
    } catch (const std::runtime_error& error) {
        WRN_WARN_ONCE(std::string("ui: a window's text can't be read: ") + error.what());
        return {};
    }
}

// A table reference wins over inline text, even when the table yields nothing. Buttons have no
// inline caption here, so without a reference their text stays as it was.
void Screen::readCaption(const ui::Window& source, Window& window) {
    if (auto reference = textReference(source, "captionres"))
        window.text = tableText(reference->first, reference->second);
    else if (window.kind == Screen::kGeneric || window.kind == Screen::kText || window.kind == Screen::kFlatRect)
        window.text = source.text("caption");
    else if (window.kind == Screen::kTextEdit)
        window.text = source.text("initvalue");

    if (window.kind != Screen::kButton || !source.flag("tips")) return;
    if (auto reference = textReference(source, "tipres")) window.tip = tableText(reference->first, reference->second);
    // Unlike the caption, a tip whose table text comes back empty falls back to the inline one.
    if (window.tip.empty()) window.tip = source.text("tiptext");
}

// Gives a texture slot, or -1 when the list is too short or the picture isn't found. Failures
// aren't cached, so the next window naming that picture looks it up again.
int Screen::scriptPicture(const ui::Window& source, bool colourKey) {
    std::vector<std::int64_t> image = source.list("image");
    if (image.size() < 2) return -1;
    // Counted from the end, so any numbers before the last two are ignored.
    const auto group = static_cast<std::uint32_t>(image[image.size() - 2]);
    const auto instance = static_cast<std::uint32_t>(image.back());
    const std::uint64_t key = std::uint64_t{group} << 32 | instance;
    // Keying changes the pixels, so the same picture needs a separate slot for each of the two
    // forms.
    auto& cache = colourKey ? keyedImageCache : imageCache;
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    std::optional<tga::Pixels> picture = uiData.image(group, instance);
    if (!picture) return -1;
    if (colourKey) {
        for (std::size_t at = 0; at + 3 < picture->rgba.size(); at += 4) {
            std::uint8_t* pixel = picture->rgba.data() + at;
            // Pure magenta is the key colour; it is cleared to transparent black, alpha included.
            if (pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 255) std::fill_n(pixel, 4, 0);
        }
    }
    const int slot = texture(std::move(*picture));
    cache.emplace(key, slot);
    return slot;
}

// Reuses the handle freed last before growing the list, so a handle kept after its window is
// removed may later name another window.
int Screen::insert(Window window) {
    const int parentOf = window.parent;
    int h = static_cast<int>(windows.size());
    if (!freeWindows.empty()) {
        h = freeWindows.back();
        freeWindows.pop_back();
        record(h) = std::move(window);
    } else {
        windows.push_back(std::move(window));
    }
    if (parentOf != -1) record(parentOf).children.push_back(h);
    return h;
}

int Screen::add(const ui::Window& source, int parent) {
    Window window;
    window.parent = parent;
    window.kind = kindOf(source.text("iid"));
    window.id = static_cast<std::uint32_t>(source.number("id").value_or(0));
    readPlace(source, window);
    // The pointer into the records is needed just for this call, before `insert` can grow the
    // list.
    readMouseFlags(source, window, parent == -1 ? nullptr : &record(parent));
    // Comes after the mouse flags because an inherited colour key decides which form of the
    // picture is loaded.
    window.image = scriptPicture(source, window.colourKey);
    readLook(source, window);
    readCaption(source, window);
    readTextLook(source, window);

    // The handle must exist before the children are read, since they look up their parent's record
    // and join its child list.
    const int h = insert(std::move(window));
    for (const ui::Window& child : source.children)
        add(child, h);
    // Waits for the children because wrapWidth narrows the text to leave room for some of them.
    layoutText(h);
    return h;
}

} // namespace wrn::ui
