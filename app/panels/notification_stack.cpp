/*
 * Keeps one bubble for each listed notification and brings them on screen one at a time. A bubble
 * is made in waiting, becomes incoming when its turn comes and ends in shown; phase is 0 while
 * there is no incoming bubble, 1 while the shown ones make room and 2 while it slides in. update
 * drives this on each call: it indexes the list, refreshes or drops existing bubbles, adds new
 * ones, animates, then advances the phase. It returns the ids whose time is up but removes nothing
 * itself; a bubble goes when its notification leaves the list.
 */
#include "app/panels/notification_stack.h"

#include "app/widgets/window_recipes.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Highest priority first. The sort is stable, so bubbles of equal priority keep their order and
// don't swap places.
void sortByPriority(std::vector<NotificationStack::Bubble>& list) {
    std::stable_sort(
        list.begin(), list.end(),
        [](const NotificationStack::Bubble& a, const NotificationStack::Bubble& b) { return a.priority > b.priority; });
}

// Climbs to the window without a parent; a negative handle comes back unchanged.
int topWindowOf(const wrn::ui::Screen& screen, int handle) {
    int top = handle;
    while (top >= 0 && screen.parent(top) >= 0)
        top = screen.parent(top);
    return top;
}

} // namespace

std::vector<std::uint16_t> NotificationStack::update(wrn::ui::Screen& screen,
                                                     const std::vector<wrn::sim::Notification>& list, double seconds,
                                                     bool paused, const Look& look) {
    if (!constantsRead) readConstants(screen);
    // realClock drives the movements and the wait for pictures, gameClock the timeouts, so a pause
    // stops only the latter.
    realClock += seconds;
    if (!paused) gameClock += seconds;
    const bool widthChanged = screen.screenSize.width != screenWidth;
    screenWidth = screen.screenSize.width;

    // listed searches this index, so it has to be current before refresh and the check of
    // incoming.
    indexList(list);
    // refresh stands before the || so that it runs even when the width has changed.
    const bool changed = refresh(screen, shown, list, look) || widthChanged;
    refresh(screen, waiting, list, look); // the waiting ones are sorted again below in any case
    // The incoming bubble is only checked for removal; a new version of it is picked up by refresh
    // once it is in shown.
    if (incoming && !listed(list, incoming->id)) {
        screen.remove(incoming->window);
        incoming.reset();
        // Phases 1 and 2 read incoming without checking it, so they must not outlive it.
        phase = 0; // nothing is left to bring in
    }
    addNew(screen, list, look);
    // Runs before the phases are checked, so that moves ending in this update already count as
    // finished.
    animate(screen);

    if (phase == 0) {
        if (!takeIncoming(screen)) settle(screen, changed);
    } else if (phase == 1) {
        const bool shownMoving =
            std::any_of(shown.begin(), shown.end(), [](const Bubble& b) { return !b.moves.empty(); });
        // The slide in waits until the shown bubbles have finished moving down.
        if (!shownMoving && incoming->moves.empty()) {
            place(screen, *incoming, screenWidth, topOffset);
            const std::int64_t width = std::int64_t{rightOffset} + screen.width(incoming->window);
            // Starts just past the right edge and ends where layOut wants it. With an offset of 20
            // and a bubble of 200, the moves are -230, 15 and -5, together -220.
            startMoves(*incoming, {{narrowed(-width - 10), 0, 0.3}, {15, 0, 0.1}, {-5, 0, 0.1}});
            phase = 2;
        }
    } else if (incoming->moves.empty()) {
        // The timeout counts from the arrival, not from the time spent waiting.
        incoming->shownAt = gameClock;
        // It slid in at the top, so it joins at the front. settle sorts only if something else
        // changed, so it can stay above bubbles of higher priority until then.
        shown.insert(shown.begin(), std::move(*incoming));
        incoming.reset();
        phase = 0;
        settle(screen, changed);
    }

    std::vector<std::uint16_t> due;
    for (const Bubble& bubble : shown)
        if (bubble.timeout != 0 && std::floor(gameClock - bubble.shownAt) >= bubble.timeout) due.push_back(bubble.id);
    return due;
}

void NotificationStack::readConstants(wrn::ui::Screen& screen) {
    // Set before reading, so a missing script is looked for only once and the members keep their
    // values.
    constantsRead = true;
    const std::optional<std::vector<wrn::ui::Window>> windows =
        readScript(screen.data(), kPanelScripts, kNotificationConstantsScript);
    if (!windows || windows->empty()) return;
    std::vector<std::string> lines;
    for (const wrn::ui::Window& child : windows->front().children)
        lines.push_back(child.text("caption"));
    topOffset = wrn::ui::Screen::constantOf(lines, "kTopOffset", topOffset);
    rightOffset = wrn::ui::Screen::constantOf(lines, "kRightOffset", rightOffset);
    margin = wrn::ui::Screen::constantOf(lines, "kNotificationMargin", margin);
}

bool NotificationStack::refresh(wrn::ui::Screen& screen, std::vector<Bubble>& list,
                                const std::vector<wrn::sim::Notification>& all, const Look& look) {
    bool changed = false;
    std::erase_if(list, [&](Bubble& bubble) {
        const wrn::sim::Notification* notification = listed(all, bubble.id);
        if (!notification) {
            screen.remove(bubble.window);
            changed = true;
            return true;
        }
        const bool newVersion = notification->stamp != bubble.version;
        // Filled again for a new stamp, or when the pictures a pending bubble lacked have arrived.
        if (!newVersion && !(bubble.pending && picturesReady(*notification, look))) return false;
        // fill makes a new window, so the old position is read first and restored after it.
        const int x = screen.x(bubble.window);
        const int y = screen.y(bubble.window);
        fill(screen, bubble, *notification, look);
        screen.move(bubble.window, x, y);
        // A picture arriving late neither restarts the timeout nor causes a new sort.
        if (newVersion) {
            bubble.shownAt = gameClock;
            changed = true;
        }
        return false;
    });
    return changed;
}

// Pairs of id and list position, rebuilt only when an id or the count differs. Comparing the sizes
// first keeps the stored positions within the list.
void NotificationStack::indexList(const std::vector<wrn::sim::Notification>& all) {
    const bool same =
        listIndex.size() == all.size() && std::all_of(listIndex.begin(), listIndex.end(), [&](const auto& entry) {
            return static_cast<std::uint16_t>(all[entry.second].id) == entry.first;
        });
    if (same) return;
    listIndex.clear();
    for (std::size_t k = 0; k < all.size(); ++k)
        listIndex.emplace_back(static_cast<std::uint16_t>(all[k].id), k);
    std::sort(listIndex.begin(), listIndex.end());
}

const wrn::sim::Notification* NotificationStack::listed(const std::vector<wrn::sim::Notification>& all,
                                                        std::uint16_t id) const {
    // Position 0 sorts before any other, so this finds the id's first entry, the earliest one in
    // the list if an id occurs twice.
    const auto found =
        std::lower_bound(listIndex.begin(), listIndex.end(), std::pair<std::uint16_t, std::size_t>{id, 0});
    return found != listIndex.end() && found->first == id ? &all[found->second] : nullptr;
}

void NotificationStack::addMissing(wrn::ui::Screen& screen, const std::vector<wrn::sim::Notification>& all,
                                   const Look& look) {
    bubbleIds.clear();
    for (const std::vector<Bubble>* bubbles : {&shown, &waiting})
        for (const Bubble& bubble : *bubbles)
            bubbleIds.push_back(bubble.id);
    if (incoming) bubbleIds.push_back(incoming->id);
    std::sort(bubbleIds.begin(), bubbleIds.end());
    for (const wrn::sim::Notification& notification : all) {
        const auto id = static_cast<std::uint16_t>(notification.id);
        const auto at = std::lower_bound(bubbleIds.begin(), bubbleIds.end(), id);
        if (at != bubbleIds.end() && *at == id) continue;
        // Inserted in order to keep the list sorted for the next search; a second notification
        // with the same id then gets no bubble of its own.
        bubbleIds.insert(at, id);
        Bubble bubble;
        bubble.id = id;
        fill(screen, bubble, notification, look);
        bubble.madeAt = realClock;
        // At the right edge, so the bubble stays out of sight until it slides in.
        place(screen, bubble, screenWidth, topOffset);
        waiting.push_back(std::move(bubble));
    }
}

void NotificationStack::addNew(wrn::ui::Screen& screen, const std::vector<wrn::sim::Notification>& all,
                               const Look& look) {
    // Every bubble's notification is still listed, so as many bubbles as notifications means each has one.
    if (shown.size() + waiting.size() + (incoming ? 1 : 0) != all.size()) addMissing(screen, all, look);
    sortByPriority(waiting);
}

// Takes the waiting bubble of highest priority once nothing moves, and returns whether it did.
bool NotificationStack::takeIncoming(wrn::ui::Screen& screen) {
    if (waiting.empty() || moving()) return false;
    const Bubble& first = waiting.front();
    // A bubble lacking a picture is held back for up to 2 seconds of real time, and those behind
    // it wait too.
    if (first.pending && realClock - first.madeAt < 2) return false;
    incoming = std::move(waiting.front());
    waiting.erase(waiting.begin());
    const std::int64_t room = std::int64_t{screen.height(incoming->window)} + margin;
    // Moves of room + 10, -15 and 5 add up to exactly the new bubble's height and margin.
    for (Bubble& bubble : shown)
        startMoves(bubble, {{0, narrowed(room + 10), 0.3}, {0, -15, 0.1}, {0, 5, 0.1}});
    phase = 1;
    return true;
}

void NotificationStack::settle(wrn::ui::Screen& screen, bool changed) {
    if (changed) sortByPriority(shown);
    if (!moving()) layOut(screen);
}

// The start point has to match the window's position, as animate computes from it.
void NotificationStack::place(wrn::ui::Screen& screen, Bubble& bubble, int x, int y) const {
    screen.move(bubble.window, x, y);
    bubble.startX = x;
    bubble.startY = y;
}

NotificationStack::Click NotificationStack::clicked(const wrn::ui::Screen& screen, int handle) const {
    const int top = topWindowOf(screen, handle);
    if (top < 0) return {};
    const Bubble* bubble = nullptr;
    // Waiting bubbles are not searched, since they can't be clicked.
    for (const Bubble& each : shown)
        if (each.window == top) bubble = &each;
    if (incoming && incoming->window == top) bubble = &*incoming;
    if (!bubble) return {};
    // A click elsewhere on a bubble still counts as a hit, with nothing to close and no neighbor.
    Click click{true, 0, 0};
    const std::uint32_t id = screen.id(handle);
    if (id == kNoteCloseCorner || id == kNoteCloseButton) click.close = bubble->id;
    if (id == kNotePicture) click.neighbor = bubble->neighbor;
    return click;
}

// The clocks, constants and layouts are kept. Notifications still listed at the next update get
// new bubbles.
void NotificationStack::clear(wrn::ui::Screen& screen) {
    for (const Bubble& bubble : shown)
        screen.remove(bubble.window);
    for (const Bubble& bubble : waiting)
        screen.remove(bubble.window);
    if (incoming) screen.remove(incoming->window);
    shown.clear();
    waiting.clear();
    incoming.reset();
    phase = 0;
}

// The script is read once, even if that fails. Kinds other than 0 and 1 use the third layout; -1
// tells fill that there is no window.
int NotificationStack::load(wrn::ui::Screen& screen, int kind) {
    if (!layoutsRead) {
        layoutsRead = true;
        layouts = readScript(screen.data(), kPanelScripts, kNotificationLayoutsScript);
    }
    if (!layouts) return -1;
    const std::uint32_t wanted = kind == 0   ? kNotificationLayout0
                                 : kind == 1 ? kNotificationLayout1
                                             : kNotificationLayout2;
    for (const wrn::ui::Window& window : *layouts)
        if (window.number("id") == static_cast<std::int32_t>(wanted)) return screen.addWindows({window}, 0, 0, -1);
    return -1;
}

} // namespace app
