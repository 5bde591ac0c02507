/*
 * Turns a flat list of choices with slash-separated names into a tree and shows it one level at a
 * time around a point, until a click yields a choice or the menu closes. `open` builds the tree
 * and pushes the first level; `show` rebuilds all windows for the level on top of the stack;
 * `mouse` and `tab` move between levels and pages. Levels point into `root`, and leaves hold
 * indexes into `choices`, so neither may change while a level is on the stack. `page`, `layout`
 * and `shownItems` describe the last `show` and share one item numbering.
 */
#include "app/panels/pie_menu.h"

#include "app/panels/panel_style.h"
#include "app/widgets/window_recipes.h"

#include <charconv>
#include <stdexcept>

namespace app {

namespace {

namespace pie = wrn::ui::pie;
using wrn::sim::PieChoice;
using Shape = pie::Shape;

constexpr std::uint32_t kMoreTextGroup = 0x7FA7DC7C;
// The shift binds tighter than the or, so this is 0x00AB0019.
constexpr std::uint32_t kMoreTextId = 0xAB << 16 | 25;
// Seven cuts give at most eight segments; the eighth keeps any slashes left in it.
constexpr std::size_t kMostSplits = 7;
constexpr int kTopCentreWidth = 250;
constexpr int kTopCentreHeight = 370;
constexpr int kCapWidth = 16;
constexpr int kBarHeight = 42;
constexpr int kBottomBarDrop = 26;
constexpr int kStemWidth = 35;
constexpr int kStemHeight = 68;
// `addItem` also uses sums of these widths as plain numbers: 54 is this one plus a cap (38 + 16),
// and 67 is two caps plus the stem (16 + 16 + 35). A changed width has to be carried over there.
constexpr int kSideConnectorWidth = 38;

// The side decides which end of the bar takes the connector: the left end for items on the right,
// the right end for items on the left. Top and bottom belong to neither side and get a stem in the
// middle.
bool rightSide(Shape shape) {
    return shape == Shape::upperRight || shape == Shape::right || shape == Shape::lowerRight;
}
bool leftSide(Shape shape) { return shape == Shape::lowerLeft || shape == Shape::left || shape == Shape::upperLeft; }

// The views point into `name`, so its text has to outlive them. The result has at least one
// segment: an empty name gives one empty segment, and "a//b" gives "a", "" and "b".
std::vector<std::string_view> segmentsOf(std::string_view name) {
    std::vector<std::string_view> segments;
    for (std::size_t split = 0; split < kMostSplits; ++split) {
        const std::size_t at = name.find('/');
        if (at == std::string_view::npos) break;
        segments.push_back(name.substr(0, at));
        name.remove_prefix(at + 1);
    }
    segments.push_back(name);
    return segments;
}

PieMenuUi::Node& subMenu(std::vector<PieMenuUi::Node>& list, std::string_view name, bool marked) {
    for (PieMenuUi::Node& node : list) {
        // Only nodes without a choice match, so a leaf and a submenu of the same name can stand
        // side by side in one list.
        if (!node.choice && node.name == name) return node;
    }
    // The mark comes from the choice that first creates the submenu; later choices in it don't
    // change it. The returned reference holds only until the list grows again.
    list.push_back({std::string(name), std::nullopt, false, {}, marked, 0});
    return list.back();
}

wrn::ui::Window piece(int x, int y, int width, int height, std::uint32_t id, bool visible) {
    return {{{"iid", "IGZWinGen"},
             {"paint", "yes"},
             {"area", areaAt(x, y, width, height)},
             {"image", imageName(kPanelPictures, id)},
             {"winflag_visible", visible ? "yes" : "no"}},
            {}};
}

wrn::ui::Window textWindow(int left, int top, int width, int height, const std::string& text) {
    return {{{"iid", "IGZWinText"},
             {"area", areaAt(left, top, width, height)},
             {"caption", text},
             {"font", kFont},
             {"winflag_visible", "yes"}},
            {}};
}

std::string moreTextOf(wrn::content::UiData& data) {
    try {
        return data.text(kMoreTextGroup, kMoreTextId, 1);
    } catch (const std::runtime_error&) {
        return {}; // a table that doesn't read leaves the paging item without a label
    }
}

} // namespace

// The offset that `addItem` adds to a base id to get the connector's picture. The centre item has
// no connector, so its 0 is not used for one.
std::uint32_t pieConnector(Shape shape) {
    switch (shape) {
    case Shape::centre:
        return 0;
    case Shape::top:
        return 0x1;
    case Shape::bottom:
        return 0x2;
    case Shape::upperRight:
        return 0x10;
    case Shape::right:
        return 0x8;
    case Shape::lowerRight:
        return 0x40;
    case Shape::lowerLeft:
        return 0x80;
    case Shape::left:
        return 0x4;
    case Shape::upperLeft:
        return 0x20;
    }
    return 0;
}

// Reads captions such as "kIcon3=0x1F", which gives entry 3 and id 31. Both numbers must fill
// their whole text, so "kIcon3 =0x1F" is refused for the blank, and so is an id that doesn't fit
// in 32 bits.
std::optional<PieIconConstant> pieIconConstant(std::string_view caption) {
    constexpr std::string_view kName = "kIcon";
    if (!caption.starts_with(kName)) return std::nullopt;
    const std::size_t equals = caption.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view entryText = caption.substr(kName.size(), equals - kName.size());
    std::size_t entry = 0;
    const auto [entryEnd, entryError] = std::from_chars(entryText.data(), entryText.data() + entryText.size(), entry);
    if (entryText.empty() || entryError != std::errc{} || entryEnd != entryText.data() + entryText.size() ||
        entry >= kPieIcons)
        return std::nullopt;
    const std::string_view value = caption.substr(equals + 1);
    if (!value.starts_with("0x") || value.size() == 2) return std::nullopt;
    std::uint32_t id = 0;
    // `from_chars` doesn't accept a "0x" prefix in base 16, so parsing starts after it.
    const auto [idEnd, idError] = std::from_chars(value.data() + 2, value.data() + value.size(), id, 16);
    if (idError != std::errc{} || idEnd != value.data() + value.size()) return std::nullopt;
    return PieIconConstant{entry, id};
}

// "Talk/Joke" and "Talk/Chat" become one "Talk" node with two leaves. A submenu stands where its
// first choice came in the list, and each leaf keeps the index of its choice.
std::vector<PieMenuUi::Node> pieTree(const std::vector<PieChoice>& choices) {
    std::vector<PieMenuUi::Node> root;
    for (std::size_t index = 0; index < choices.size(); ++index) {
        const PieChoice& choice = choices[index];
        const std::vector<std::string_view> segments = segmentsOf(choice.name);
        std::vector<PieMenuUi::Node>* list = &root;
        for (std::size_t k = 0; k + 1 < segments.size(); ++k) {
            PieMenuUi::Node& node = subMenu(*list, segments[k], choice.sub);
            // A submenu gathers the icons of everything below it: choices with bits 1 and 4 give
            // it 5.
            node.iconBits |= choice.iconBits;
            list = &node.children;
        }
        list->push_back({std::string(segments.back()), index, choice.greyed != 0, {}, choice.sub, choice.iconBits});
    }
    return root;
}

PieMenuUi::PieMenuUi(wrn::ui::Screen& screen, wrn::content::UiData& data) : screen(screen), moreText(moreTextOf(data)) {
    // The script is loaded only to read its icon constants. Top-level windows past the old count
    // are taken as the new ones, copied to a list of their own, and removed again at the end. The
    // first of them that has the icon holder supplies the constants.
    const std::size_t before = screen.topLevel.size();
    if (loadScript(screen, kPanelScripts, kPieScript, 0, 0, -1) < 0) return;
    const std::vector<int> loaded(screen.topLevel.begin() + static_cast<std::ptrdiff_t>(before), screen.topLevel.end());
    for (int top : loaded) {
        const int holder = screen.find(top, kPieIconWindow);
        if (holder < 0) continue;
        for (const std::string& caption : screen.childTexts(holder)) {
            if (const std::optional<PieIconConstant> icon = pieIconConstant(caption)) iconIds[icon->entry] = icon->id;
        }
        break;
    }
    for (int top : loaded)
        screen.remove(top);
}

PieMenuUi::~PieMenuUi() { close(); }

void PieMenuUi::open(std::vector<PieChoice> given, int x, int y, int width, int height) {
    // The old levels point into `root`, so they are cleared before the tree is replaced.
    close();
    choices = std::move(given);
    root = pieTree(choices);
    screenWidth = width;
    screenHeight = height;
    // An empty list leaves the menu closed, with no level pushed.
    if (choices.empty()) return;
    levels.push_back({&root, 0, x, y, nullptr});
    show(levels.back());
}

void PieMenuUi::close() {
    screen.remove(window);
    window = -1;
    levels.clear();
    shownItems.clear();
    centre.reset();
    centreShown = {};
    highlighted.reset();
    overCentre = false;
    pressed = false;
}

std::optional<PieChoice> PieMenuUi::mouse(int x, int y, Mouse kind) {
    if (!isOpen()) return std::nullopt;
    // The centre is tested first, so an item beneath it gets neither the highlight nor the click.
    const bool onCentre = overCentreItem(x, y);
    const std::optional<std::size_t> item = onCentre ? std::nullopt : hitItem(x, y);
    highlight(item, onCentre);
    switch (kind) {
    case Mouse::move:
        return std::nullopt;
    case Mouse::cancel:
        close();
        return std::nullopt;
    case Mouse::press:
        // A press only arms the menu, and the item under the later release is the one that counts.
        // A press beside every item closes the menu at once.
        if (onCentre || item)
            pressed = true;
        else
            close();
        return std::nullopt;
    case Mouse::release:
        // A release without a press inside the menu is ignored, such as the end of a click that
        // began before it opened.
        if (!pressed) return std::nullopt;
        pressed = false;
        if (onCentre) {
            // A click on the centre goes back one level. The first level is never popped, so
            // `levels.back()` stays valid, and the parent returns on the page it was left at
            // because its `start` is kept.
            if (levels.size() > 1) levels.pop_back();
            show(levels.back());
            return std::nullopt;
        }
        return release(item);
    }
    return std::nullopt;
}

std::optional<PieChoice> PieMenuUi::release(std::optional<std::size_t> item) {
    // Letting go beside the items after a press inside closes the menu without a choice.
    if (!item) {
        close();
        return std::nullopt;
    }
    // On a paged level item 0 is the paging item and stands for no node, so it must be handled
    // before `choose`. A disabled item, by contrast, leaves the menu open as it is.
    if (page.paged && *item == 0) {
        showAgain(static_cast<std::size_t>(page.next));
        return std::nullopt;
    }
    if (shownItems.at(*item).disabled) return std::nullopt;
    return choose(*item);
}

std::optional<PieChoice> PieMenuUi::choose(std::size_t item) {
    if (!isOpen() || item >= shownItems.size()) return std::nullopt;
    const std::optional<std::size_t> entry = entryOf(item);
    if (!entry) return std::nullopt;
    const Node& node = levels.back().nodes->at(*entry);
    if (node.choice) {
        if (node.disabled) return std::nullopt;
        PieChoice chosen = choices.at(*node.choice);
        close();
        return chosen;
    }
    // The submenu opens around the middle of the clicked label: a box at 100 with its text at 20
    // and 40 wide gives x = 140. The box has to be read before `show` replaces `layout`.
    const pie::Item& box = layout.items.at(item);
    const wrn::ui::Size text = screen.textSize(kFont, node.name);
    // `node` lives in the tree and not in `levels`, so its address stays good when the stack
    // grows.
    levels.push_back(
        {&node.children, 0, box.left + box.textX + text.width / 2, box.top + box.textY + text.height / 2, &node});
    show(levels.back());
    return std::nullopt;
}

void PieMenuUi::tab() {
    if (!isOpen()) return;
    // Steps to the next page, or closes a menu that fits on one page.
    if (page.paged)
        showAgain(static_cast<std::size_t>(page.next));
    else
        close();
}

void PieMenuUi::showAgain(std::size_t start) {
    levels.back().start = start;
    show(levels.back());
}

void PieMenuUi::show(const Level& level) {
    // Removing the old holder comes before the new one is made, and the handles and highlight are
    // reset with it because they belong to the old windows.
    screen.remove(window);
    window = screen.addWindows({holder(screenWidth, screenHeight)}, 0, 0, -1);
    shownItems.clear();
    highlighted.reset();
    overCentre = false;
    pressed = false;

    const int textHeight = screen.textSize(kFont, "Ag").height;
    const std::vector<Node>& nodes = *level.nodes;
    page = pie::page(static_cast<int>(nodes.size()), static_cast<int>(level.start));
    std::vector<const Node*> itemNodes;
    // The null entry stands for the paging item, which shows `moreText` and has no icons. It
    // shifts the page's nodes up by one, which `entryOf` undoes.
    if (page.paged) itemNodes.push_back(nullptr);
    for (int k = 0; k < page.count; ++k)
        itemNodes.push_back(&nodes.at(static_cast<std::size_t>(page.first + k)));

    std::vector<int> textWidths;
    std::vector<std::vector<std::uint32_t>> icons;
    std::vector<int> iconWidths;
    for (const Node* node : itemNodes) {
        textWidths.push_back(screen.textSize(kFont, node ? node->name : moreText).width);
        icons.push_back(iconsOf(node));
        iconWidths.push_back(iconsWidth(icons.back()));
    }
    // Only the first level has no title. It hands the layout a centre of 250 by 370, while a
    // submenu hands zeros and puts its title there afterwards.
    const bool top = level.title == nullptr;
    layout = pie::layout(level.x, level.y, textWidths, textHeight, top ? kTopCentreWidth : 0,
                         top ? kTopCentreHeight : 0, screenWidth, screenHeight, iconWidths);
    for (std::size_t k = 0; k < itemNodes.size(); ++k) {
        const Node* node = itemNodes[k];
        Shown shown;
        addItem(layout.items[k], textWidths[k], top ? kPieTopBase : kPieSubBase, node ? node->name : moreText,
                node && node->disabled, icons[k], shown);
        shownItems.push_back(shown);
    }

    centre.reset();
    centreShown = {};
    if (level.title) showTitle(*level.title);
}

// Needs a finished layout for the head position. The title takes the first level's pictures even
// though the items around it use the submenu's, and it stays out of `shownItems`, so `light` never
// touches it.
void PieMenuUi::showTitle(const Node& title) {
    const std::vector<std::uint32_t> icons = iconsOf(&title);
    const int textWidth = screen.textSize(kFont, title.name).width;
    const int textHeight = screen.textSize(kFont, "Ag").height;
    centre = pie::centreItem(layout.headX, layout.headY, textWidth, textHeight, iconsWidth(icons));
    addItem(*centre, textWidth, kPieTopBase, title.name, false, icons, centreShown);
}

int PieMenuUi::addItem(const pie::Item& item, int textWidth, std::uint32_t base, const std::string& text, bool disabled,
                       const std::vector<std::uint32_t>& icons, Shown& shown) {
    if (disabled) base = kPieDisabledBase;
    const int x = item.left;
    const int w = item.width;
    // A bottom item has its stem above the bar: the bar starts 26 lower and, being 42 high, ends
    // level with the 68-high stem. For a top item both start at the same height.
    const int barTop = item.top + (item.shape == Shape::bottom ? kBottomBarDrop : 0);
    auto add = [&](int left, int top, int width, int height, std::uint32_t id, bool visible) {
        return screen.add(piece(left, top, width, height, id, visible), window);
    };
    auto bar = [&](int left, int width, std::uint32_t bits) {
        add(left, barTop, width, kBarHeight, base + bits, true);
    };
    // Both connector pictures are made at the same place with the lit one hidden, so that `light`
    // only has to swap which one is visible.
    auto connector = [&](int left, int top, int width, int height) {
        const std::uint32_t id = base + pieConnector(item.shape);
        shown.connector = add(left, top, width, height, id, true);
        shown.litConnector = add(left, top, width, height, id + kPieLitTwin, false);
    };

    if (item.shape == Shape::centre) {
        bar(x, kCapWidth, kPieLeftCap);
        if (w > 2 * kCapWidth) bar(x + kCapWidth, w - 2 * kCapWidth, kPieFill);
        bar(x + w - kCapWidth, kCapWidth, kPieRightCap);
    } else if (rightSide(item.shape)) {
        connector(x, barTop, kSideConnectorWidth, kBarHeight);
        // At a width of 120 the connector covers 0 to 38, the fill 38 to 104 and the cap 104 to
        // 120. At 54 or less there is no room for a fill.
        if (w > kSideConnectorWidth + kCapWidth) bar(x + kSideConnectorWidth, w - 54, kPieFill);
        bar(x + w - kCapWidth, kCapWidth, kPieRightCap);
    } else if (leftSide(item.shape)) {
        bar(x, kCapWidth, kPieLeftCap);
        if (w > kSideConnectorWidth + kCapWidth) bar(x + kCapWidth, w - 54, kPieFill);
        connector(x + w - kSideConnectorWidth, barTop, kSideConnectorWidth, kBarHeight);
    } else {
        // `m` is the fill on each side of the stem. A width of 127 gives 30: cap to 16, fill to
        // 46, stem to 81, fill to 111, cap to 127. At 68 or less `m` would be zero or negative,
        // hence the checks.
        const int m = (w - 67) / 2;
        bar(x, kCapWidth, kPieLeftCap);
        if (w > 68) bar(x + kCapWidth, m, kPieFill);
        connector(x + kCapWidth + m, item.top, kStemWidth, kStemHeight);
        if (w > 68) bar(x + kCapWidth + kStemWidth + m, m, kPieFill);
        bar(x + w - kCapWidth, kCapWidth, kPieRightCap);
    }

    int iconLeft = x + item.iconX;
    for (std::uint32_t id : icons) {
        const std::optional<wrn::tga::Pixels> picture = screen.data().image(kPanelPictures, id);
        // A picture that doesn't load takes no room here, and `iconsWidth` skips it too, so the
        // drawn row matches the width given to the layout.
        if (!picture) continue;
        const auto width = static_cast<int>(picture->width);
        add(iconLeft, barTop, width, static_cast<int>(picture->height), id, true);
        iconLeft += width;
    }

    const int left = x + item.textX;
    // The label is placed from the item's top and not from `barTop`, so the drop of a bottom item
    // isn't added to it here.
    const int top = item.top + item.textY;
    const int height = screen.textSize(kFont, text).height;
    shown.text = screen.add(textWindow(left, top, textWidth + 2, height + 2, text), window);
    shown.disabled = disabled;
    screen.setTextColor(shown.text, disabled ? kTextDisabled : kTextNormal);
    return shown.text;
}

std::vector<std::uint32_t> PieMenuUi::iconsOf(const Node* node) const {
    std::vector<std::uint32_t> ids;
    if (!node) return ids;
    for (std::size_t bit = 0; bit < kPieIcons; ++bit) {
        // Bit k selects entry k of `iconIds`, so bits 0b101 pick entries 0 and 2. An entry still 0
        // has no constant and is skipped.
        if ((node->iconBits >> bit & 1) != 0 && iconIds[bit] != 0) ids.push_back(iconIds[bit]);
    }
    if (node->marked) ids.push_back(kPieMarkedIcon);
    return ids;
}

int PieMenuUi::iconsWidth(const std::vector<std::uint32_t>& icons) const {
    int width = 0;
    for (std::uint32_t id : icons) {
        if (const std::optional<wrn::tga::Pixels> picture = screen.data().image(kPanelPictures, id))
            width += static_cast<int>(picture->width);
    }
    return width;
}

// Maps an item on screen to its place in the level's node list. With `first` at 6 on a paged
// level, item 1 is node 6 and item 3 is node 8, while item 0, the paging item, has none.
std::optional<std::size_t> PieMenuUi::entryOf(std::size_t item) const {
    if (item >= static_cast<std::size_t>(page.count) + (page.paged ? 1 : 0)) return std::nullopt;
    if (!page.paged) return static_cast<std::size_t>(page.first) + item;
    if (item == 0) return std::nullopt;
    return static_cast<std::size_t>(page.first) + item - 1;
}

void PieMenuUi::highlight(std::optional<std::size_t> item, bool centreLit) {
    // `mouse` calls this on every event, so an unchanged state returns before any window is
    // touched.
    if (item == highlighted && centreLit == overCentre) return;
    if (highlighted) light(*highlighted, false);
    if (item) light(*item, true);
    highlighted = item;
    overCentre = centreLit;
}

void PieMenuUi::light(std::size_t item, bool lit) {
    // Disabled items keep their grey text and plain connector under the pointer.
    if (item >= shownItems.size() || shownItems[item].disabled) return;
    const Shown& shown = shownItems[item];
    screen.setVisible(shown.connector, !lit);
    screen.setVisible(shown.litConnector, lit);
    screen.setTextColor(shown.text, lit ? kTextHighlighted : kTextNormal);
}

bool PieMenuUi::overCentreItem(int x, int y) const { return centre && pie::over(*centre, x, y); }

// The index comes from `layout`, so it fits `shownItems` and `entryOf` only until the next `show`.
std::optional<std::size_t> PieMenuUi::hitItem(int x, int y) const {
    const std::optional<int> hit = pie::pick(layout, x, y);
    if (!hit) return std::nullopt;
    return static_cast<std::size_t>(*hit);
}

} // namespace app
