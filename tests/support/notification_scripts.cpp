/*
 * Writes notification layouts as UI script text and pairs them with solid-colour background
 * pictures as package entries. Text is built from the inside out: child windows are formatted
 * first, then handed as a finished string to the window that holds them. One routine lays out
 * every kind, taking sizes and ids from the header's constants, and the public functions join its
 * results, add a separate constants script, or wrap the text into entries.
 */
#include "support/notification_scripts.h"

#include "support/ui_package.h"

#include <cstdio>
#include <string>
#include <utility>

namespace wrn::test::panels {

namespace {

// Only windows of the text class get this font attribute; see `open`.
constexpr const char* kTextFont = "NotificationText";

// A constructor rather than an aggregate: the shapes below leave their trailing fields out.
struct Shape {
    Shape(std::uint32_t windowId, std::array<int, 4> windowArea, const char* kind = "IGZWinGen", bool shown = true,
          std::uint32_t picture = 0, std::string text = {})
        : id(windowId), area(windowArea), iid(kind), visible(shown), image(picture), caption(std::move(text)) {}
    std::uint32_t id = 0;
    std::array<int, 4> area{}; // x, y, width, height
    // Kept as a bare pointer, so the string must outlive the shape; the callers here pass
    // literals.
    const char* iid = "IGZWinGen";
    bool visible = true;
    // Zero means no image attribute is written.
    std::uint32_t image = 0;
    std::string caption;
};

// Gives the window's own tag only; a children block, if there is one, is appended after it by
// `window`.
std::string open(const Shape& shape) {
    char head[240];
    const auto& [x, y, width, height] = shape.area;
    // The script stores corners, not sizes: an area of {80, 8, 170, 32} is written as
    // (80,8,250,40).
    std::snprintf(head, sizeof head, "<LEGACY iid=%s id=0x%08x area=(%d,%d,%d,%d) winflag_visible=%s", shape.iid,
                  static_cast<unsigned>(shape.id), x, y, x + width, y + height, shape.visible ? "yes" : "no");
    std::string text = head;
    if (shape.image != 0) {
        char picture[40];
        std::snprintf(picture, sizeof picture, " image={499db772,%08x}", static_cast<unsigned>(shape.image));
        text += picture;
    }
    // Wrapped in a string_view to compare the characters; == on two char pointers would compare
    // addresses.
    if (std::string_view(shape.iid) == "IGZWinText") text += std::string(" font=") + kTextFont;
    if (!shape.caption.empty()) text += " caption=\"" + shape.caption + "\"";
    return text + ">\n";
}

// Without children the whole CHILDREN block is left out, rather than written empty.
std::string window(const Shape& shape, const std::string& children = "") {
    std::string text = open(shape);
    if (!children.empty()) text += "<CHILDREN>\n" + children + "</CHILDREN>\n";
    return text;
}

// A hidden window whose children's captions are the lines.
std::string constantsWindow(std::uint32_t id, const std::vector<std::string>& lines) {
    std::string children;
    for (const std::string& line : lines)
        children += window({0, {0, 0, 100, 10}, "IGZWinText", true, 0, line});
    // Only the holder is marked invisible; the line windows inside it keep winflag_visible=yes.
    return window({id, {0, 0, 1, 1}, "IGZWinGen", false}, children);
}

// Nests three levels: the group at `area`, a holder filling it from its own origin, then `extra`
// followed by picture window 1. The holder's area and the picture's are relative to their parent,
// so both start at (0, 0).
std::string pictureGroup(std::uint32_t group, std::uint32_t holder, const std::array<int, 4>& area, int pictureSide,
                         const std::string& extra) {
    // The width serves as both sides of the holder, so `area` is expected to be square.
    const int side = area[2];
    return window({group, area},
                  window({holder, {0, 0, side, side}}, extra + window({1, {0, 0, pictureSide, pictureSide}})));
}

// Kinds 1 and 2 share their geometry and differ only in root id and background. `kind` indexes
// three-entry arrays, so it must be 0 to 2. `shadow` has an effect for kind 0 alone.
std::string layout(int kind, bool optional, const std::vector<std::string>& constants,
                   const std::vector<std::string>& shadow) {
    const bool large = kind == 0;
    const int width = large ? kNoteWidth0 : kNoteWidth1;
    const int height = large ? kNoteHeight0 : kNoteHeight1;
    const std::array<int, 4> text = large ? kNoteText0 : kNoteText1;
    std::string children;
    if (optional) children += window({0x4000, {4, 4, width - 8, height - 8}});
    if (large) {
        // Passed as `extra`, so the shadow and its constants window come before the portrait in
        // the holder's children.
        const std::string shadowWindows =
            window({2, {0, 0, kNoteShadowSide, kNoteShadowSide}}) + constantsWindow(4, shadow);
        children +=
            pictureGroup(0x3000, 0x3001, {8, 8, kNoteShadowSide, kNoteShadowSide}, kNotePortraitSide, shadowWindows);
        // Right-aligned with the text: x is 80 + 170 - 40 = 210, and the group ends at 250, where
        // the text ends.
        children +=
            pictureGroup(0x3100, 0x3101, {text[0] + text[2] - kNoteSecondSide, 8, kNoteSecondSide, kNoteSecondSide},
                         kNoteSecondSide, "");
    } else {
        // The same right alignment with the small text: 8 + 224 - 40 = 192, ending at 232.
        children += pictureGroup(0x3000, 0x3001,
                                 {text[0] + text[2] - kNotePictureSide1, 8, kNotePictureSide1, kNotePictureSide1},
                                 kNotePictureSide1, window({2, {0, 0, kNotePictureSide1, kNotePictureSide1}}));
        children += pictureGroup(0x3100, 0x3101, {0, 0, 1, 1}, 1, "");
    }
    children += window({0x6000, text, "IGZWinText"});
    // Starts where the text area stops: y is 8 + 32 = 40 for every kind.
    if (optional) children += window({0x6001, {text[0], text[1] + text[3], text[2], 16}, "IGZWinText"});
    children += constantsWindow(0xA000, constants);
    for (const NotePlace& place : noteRolePlaces(kind))
        if (optional) children += window({place.id, place.area});
    // The root comes last because its children string has to be complete before it is wrapped.
    return window({kNoteLayouts[static_cast<std::size_t>(kind)],
                   {0, 0, width, height},
                   "IGZWinGen",
                   true,
                   kNoteBackgrounds[static_cast<std::size_t>(kind)]},
                  children);
}

} // namespace

// Most places hang from the bottom edge, so they move with the layout's height: 0x1000 lies at y
// 60 in kind 0 (80 - 20) and at y 40 in the others (60 - 20). 0x2000 follows the right edge
// instead, ending 2 short of it. Any kind but 0 gets the small size.
std::vector<NotePlace> noteRolePlaces(int kind) {
    const int width = kind == 0 ? kNoteWidth0 : kNoteWidth1;
    const int bottom = kind == 0 ? kNoteHeight0 : kNoteHeight1;
    return {{0x1000, {4, bottom - 20, width - 8, 4}}, {0x5000, {100, bottom - 34, 30, 8}},
            {0x7000, {140, bottom - 34, 30, 8}},      {0x2000, {width - 14, 2, 12, 12}},
            {0x9000, {10, bottom - 16, 50, 12}},      {0x8000, {100, bottom - 16, 40, 12}}};
}

// The roots follow each other as siblings in kind order, with the same constants and shadow
// captions given to each.
std::string noteLayoutsText(bool optional, const std::vector<std::string>& constants,
                            const std::vector<std::string>& shadow) {
    return layout(0, optional, constants, shadow) + layout(1, optional, constants, shadow) +
           layout(2, optional, constants, shadow);
}

// Unlike the constants window inside a layout, the parent here is visible and has id 1. No
// captions gives a window without a children block.
std::string noteConstantsText(const std::vector<std::string>& captions) {
    std::string children;
    for (const std::string& caption : captions)
        children += window({0, {0, 0, 100, 10}, "IGZWinText", true, 0, caption});
    return window({1, {0, 0, 100, 100}}, children);
}

// Each picture has the size of its layout's root window, so the two must change together.
std::vector<RawEntry> notePictures() {
    std::vector<RawEntry> all;
    for (std::size_t kind = 0; kind < kNoteBackgrounds.size(); ++kind)
        all.push_back(pictureEntry(kPictureGroup, kNoteBackgrounds[kind],
                                   solidPicture(kind == 0 ? kNoteWidth0 : kNoteWidth1,
                                                kind == 0 ? kNoteHeight0 : kNoteHeight1, kNoteColours[kind])));
    return all;
}

std::vector<RawEntry> noteResources(const std::string& layouts, const std::vector<std::string>& constants) {
    std::vector<RawEntry> all = notePictures();
    all.push_back(scriptEntry(kScriptGroup, kNoteLayoutsScript, layouts));
    // An empty list leaves the constants script out of the package altogether, which differs from
    // a script with no lines.
    if (!constants.empty())
        all.push_back(scriptEntry(kScriptGroup, kNoteConstantsScript, noteConstantsText(constants)));
    return all;
}

} // namespace wrn::test::panels
