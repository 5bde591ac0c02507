/*
 * Keeps one icon on screen per queued item and slides it to its slot as the queue changes.
 * attach() has to run first: it loads layout numbers, window templates and picture masks, and
 * show() does nothing while a template is absent. show() retires icons whose item has gone, finds
 * or makes an icon for each item, fills it and moves it by the time passed, so a slide advances
 * only while show() keeps being called. An icon has a row window and a column window, at most one
 * of them visible, and retired icons are kept for reuse.
 */
#include "app/panels/queue_panel.h"

#include "app/widgets/window_recipes.h"
#include "content/ui/ui_pictures.h"
#include "content/ui/ui_text.h"

#include <algorithm>

namespace app {

namespace {

std::vector<std::string> childCaptions(const wrn::ui::Window& window) {
    std::vector<std::string> captions;
    for (const wrn::ui::Window& child : window.children)
        captions.push_back(child.text("caption"));
    return captions;
}

// Looks at the given windows only, not at their children. The id is compared as a signed 32-bit
// number, and the pointer returned points into the caller's vector, so it lives no longer than
// that.
const wrn::ui::Window* windowWithId(const std::vector<wrn::ui::Window>& windows, std::uint32_t id) {
    for (const wrn::ui::Window& window : windows) {
        if (window.number("id") == static_cast<std::int32_t>(id)) return &window;
    }
    return nullptr;
}

// A script's numbers may be anything; the difference wraps into 32 bits rather than overflowing.
std::int32_t span32(std::int64_t from, std::int64_t to) {
    // From 10 to 61 gives 51; from -2147483648 to 2147483647 the difference is 0xFFFFFFFF, which
    // comes out as -1.
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from)));
}

// The mask is the picture that the template itself shows in its picture child. Only the last
// number of the "image" list is used, and any missing piece gives empty pixels.
wrn::tga::Pixels maskOf(wrn::content::UiData& data, const wrn::ui::Window& tmpl) {
    const wrn::ui::Window* picture = windowWithId(tmpl.children, kQueuePicture);
    if (!picture) return {};
    const std::vector<std::int64_t> image = picture->list("image");
    if (image.empty()) return {};
    return data.image(kPanelPictures, static_cast<std::uint32_t>(image.back())).value_or(wrn::tga::Pixels{});
}

} // namespace

// The screen is kept by pointer, so it must outlive the panel's use of it.
void QueuePanel::attach(wrn::ui::Screen& given) {
    screen = &given;
    readConstants(given.data());
    readTemplates(given.data());
}

void QueuePanel::readConstants(wrn::content::UiData& data) {
    const std::optional<std::vector<wrn::ui::Window>> windows = readScript(data, kPanelScripts, kQueueConstantsScript);
    if (!windows || windows->empty()) return;
    const std::vector<std::string> lines = childCaptions(windows->front());
    // A constant the script lacks leaves the layout's present value in place.
    layout.x = wrn::content::uiConstant(lines, "kLocationX").value_or(layout.x);
    layout.y = wrn::content::uiConstant(lines, "kLocationY").value_or(layout.y);
    layout.marginX = wrn::content::uiConstant(lines, "kIconMarginX").value_or(layout.marginX);
}

void QueuePanel::readTemplates(wrn::content::UiData& data) {
    const std::optional<std::vector<wrn::ui::Window>> windows = readScript(data, kPanelScripts, kQueueTemplatesScript);
    if (!windows) return;
    const wrn::ui::Window* row = windowWithId(*windows, kQueueRowTemplate);
    const wrn::ui::Window* column = windowWithId(*windows, kQueueColumnTemplate);
    // The templates are set together or not at all, so show() never has one kind of window without
    // the other.
    if (!row || !column) return;
    rowTemplate = {*row};
    columnTemplate = {*column};
    const std::vector<std::int64_t> rowArea = row->list("area");
    const std::vector<std::int64_t> columnArea = column->list("area");
    // An area is left, top, right, bottom. A row template of 0, 0, 51, 52 and a column template
    // whose top is 57 give an icon of 51 by 52 and a gap of 5.
    if (rowArea.size() == 4 && columnArea.size() == 4) {
        layout.iconWidth = span32(rowArea[0], rowArea[2]);
        layout.iconHeight = span32(rowArea[1], rowArea[3]);
        layout.gapY = span32(rowArea[3], columnArea[1]);
    }
    if (const wrn::ui::Window* animation = windowWithId(*windows, kQueueAnimation)) {
        const std::vector<std::string> lines = childCaptions(*animation);
        animationSteps = wrn::content::uiConstant(lines, "kAnimationSteps").value_or(animationSteps);
        const std::optional<std::int32_t> delta = wrn::content::uiConstant(lines, "kAnimationDelta");
        animationDelta = delta ? static_cast<float>(*delta) : 1.0f;
    }
    rowMask = maskOf(data, *row);
    columnMask = maskOf(data, *column);
}

// Item ids must differ within one list: two items with the same id would share an icon, and the
// later one would overwrite the earlier.
void QueuePanel::show(const std::vector<Item>& items) {
    if (!screen || rowTemplate.empty() || columnTemplate.empty()) return;
    std::vector<bool> columns;
    for (const Item& item : items)
        columns.push_back(item.column);
    const std::vector<wrn::content::QueueSlot> slots = wrn::content::queueSlots(columns, layout);
    // Icons are retired before new ones are sought, so an item that has just arrived can take over
    // the windows of one that has just left.
    for (Icon& icon : icons) {
        const bool listed =
            std::any_of(items.begin(), items.end(), [&](const Item& item) { return item.id == icon.id; });
        if (!icon.inUse || listed) continue;
        icon.inUse = false;
        screen->setVisible(icon.rowWindow, false);
        screen->setVisible(icon.columnWindow, false);
    }
    // One time serves all icons. An icon that fill() has just sent to a new slot carries a later
    // or equal lastStep, so its first move comes with a following show().
    const Clock::time_point now = clock();
    for (std::size_t k = 0; k < items.size(); ++k) {
        Icon& icon = iconFor(items[k].id);
        fill(icon, items[k], slots[k]);
        slide(icon, now);
    }
}

// The reference points into icons and holds only until the next call that adds an icon.
QueuePanel::Icon& QueuePanel::iconFor(int id) {
    for (Icon& icon : icons) {
        if (icon.inUse && icon.id == id) return icon;
    }
    auto free =
        std::find_if(icons.begin(), icons.end(), [](const Icon& icon) { return !icon.inUse && icon.rowWindow >= 0; });
    if (free == icons.end()) {
        Icon made;
        made.rowWindow = screen->addWindows(rowTemplate, 0, 0, -1);
        made.columnWindow = screen->addWindows(columnTemplate, 0, 0, -1);
        icons.push_back(made);
        free = icons.end() - 1;
    }
    free->id = id;
    free->inUse = true;
    // Clearing both flags makes fill() draw the picture anew and put the icon straight into its
    // slot, instead of sliding it from where the former item stood.
    free->pictureSet = false;
    free->placed = false;
    return *free;
}

void QueuePanel::fill(Icon& icon, const Item& item, const wrn::content::QueueSlot& slot) {
    const bool columnSlot = slot.stacked;
    const int shown = columnSlot ? icon.columnWindow : icon.rowWindow;
    screen->setVisible(columnSlot ? icon.rowWindow : icon.columnWindow, false);
    screen->setVisible(shown, visible);

    // Compared before icon.column is updated further down; the early return there is taken only
    // when the two already agree.
    const bool columnChanged = icon.column != columnSlot;
    // A fresh icon, or one changing between row and column, jumps to its slot, since the window
    // now shown has not been following the other one.
    if (!icon.placed || columnChanged) {
        icon.placed = true;
        icon.x = static_cast<float>(slot.x);
        icon.y = static_cast<float>(slot.y);
        screen->move(shown, slot.x, slot.y);
    } else if (slot.x != icon.target[0] || slot.y != icon.target[1]) {
        // Slide from where the icon stands now, which may be halfway to its old slot.
        const wrn::ui::Point at = screen->origin(shown);
        icon.x = static_cast<float>(at.x);
        icon.y = static_cast<float>(at.y);
        // lastStep stands still while an icon rests. Without this restart, ten idle seconds would
        // count as ten seconds of sliding.
        icon.lastStep = clock();
    }
    icon.target = {slot.x, slot.y};

    setChild(shown, kQueueNothingBelow, !slot.hasBelow);
    setChild(shown, kQueueMoreBelow, slot.hasBelow);
    setChild(shown, kQueueCancelMark, item.cancelled);
    setChild(shown, kQueueRunningMark, item.running);
    screen->setTip(shown, item.tip);

    // Pictures are compared by address, so new pixels at the same address are not drawn. A change
    // of row or column always redraws, as the other window has its own picture child and mask.
    if (icon.pictureSet && item.picture == icon.picture && !columnChanged) return;
    icon.pictureSet = true;
    icon.picture = item.picture;
    icon.column = columnSlot;
    setChild(shown, kQueuePicture, item.picture != nullptr);
    setChild(shown, kQueuePictureFrame, item.picture != nullptr);
    if (item.picture)
        screen->setImage(screen->find(shown, kQueuePicture),
                         wrn::content::masked(*item.picture, columnSlot ? columnMask : rowMask));
}

void QueuePanel::slide(Icon& icon, Clock::time_point now) {
    const auto targetX = static_cast<float>(icon.target[0]);
    const auto targetY = static_cast<float>(icon.target[1]);
    if (icon.x == targetX && icon.y == targetY) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - icon.lastStep).count();
    // Under a millisecond lastStep is left alone, so that very frequent calls add up to a step
    // instead of each being rounded to nothing.
    if (elapsed < 1) return;
    icon.lastStep = now;
    const auto ms = static_cast<double>(elapsed);
    icon.x = wrn::content::slideStep(icon.x, targetX, ms, animationSteps, animationDelta);
    icon.y = wrn::content::slideStep(icon.y, targetY, ms, animationSteps, animationDelta);
    // The window gets whole pixels while x and y keep the fraction: at 61.7 it stands at 61, and
    // the next step starts from 61.7.
    screen->move(shownWindow(icon), static_cast<int>(icon.x), static_cast<int>(icon.y));
}

// The wish is remembered even without a screen, and fill() applies it to the icons it shows later.
void QueuePanel::setVisible(bool shown) {
    visible = shown;
    if (!screen) return;
    for (const Icon& icon : icons) {
        screen->setVisible(icon.rowWindow, false);
        screen->setVisible(icon.columnWindow, false);
        if (icon.inUse && visible) screen->setVisible(shownWindow(icon), true);
    }
}

void QueuePanel::mouseAt(int x, int y) {
    if (!screen) return;
    const std::optional<int> under = itemAt(x, y);
    for (const Icon& icon : icons) {
        // A retired icon still holds its old id, hence the inUse test. Both windows get the mark,
        // so it is right whichever of them is shown.
        const bool lit = icon.inUse && under == icon.id;
        setChild(icon.rowWindow, kQueueHoverMark, lit);
        setChild(icon.columnWindow, kQueueHoverMark, lit);
    }
}

// Gives the item's id, not its place in the queue; nothing is hit while the panel is hidden.
std::optional<int> QueuePanel::itemAt(int x, int y) const {
    if (!screen || !visible) return std::nullopt;
    for (const Icon& icon : icons) {
        if (!icon.inUse) continue;
        const int h = shownWindow(icon);
        if (pointIn(screen->origin(h), {screen->width(h), screen->height(h)}, x, y)) return icon.id;
    }
    return std::nullopt;
}

void QueuePanel::setChild(int window, std::uint32_t id, bool shown) {
    if (window < 0) return;
    screen->setVisible(screen->find(window, id), shown);
}

} // namespace app
