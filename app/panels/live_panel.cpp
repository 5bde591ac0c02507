/*
 * Loads the pages of the selected Zora's panel and arranges its windows from two values, maximized
 * and tab. attach must come first: it stores the screen and root, loads each page under its
 * holder, hands it to the object that fills it, and ends with layout. A click on a tab or maximise
 * button changes one of the two values and runs layout, which sets visibility, places and checks
 * again from scratch; other clicks go on to the page objects. Code that changes either value
 * directly has to call layout itself.
 */
#include "app/panels/live_panel.h"

#include "app/widgets/window_recipes.h"

#include <algorithm>
#include <utility>

namespace app {

using namespace live_ids;

namespace {

constexpr std::uint32_t kNormalBack = 0xA94E97F7;
constexpr std::uint32_t kMaximizedBack = 0xA94E97F6;
constexpr std::uint32_t kMaximizedStrip = 0xA94E97E5;
constexpr std::uint32_t kNormalEdge = 0xA94E97F3;
constexpr std::uint32_t kMaximizedEdge = 0xA94E97F1;
constexpr std::uint32_t kHiddenGroup = 0x2E9CAC56;
constexpr std::uint32_t kHiddenTab = 0x8B85BADD;
constexpr std::uint32_t kMaximizedOnly = 0xA001; // on the needs page; the Zoraology page shows it the other way
constexpr std::uint32_t kNormalOnly = 0xA002;
// The end caps: no page, then a page open; normal and maximised.
constexpr std::uint32_t kClosedCap = 0xA94E97F2;
constexpr std::uint32_t kClosedMaximizedCap = 0xA94E97E6;
constexpr std::uint32_t kOpenCap = 0xA94E97EB;
constexpr std::uint32_t kOpenMaximizedCap = 0xA94E97EC;

constexpr int kBarTop = 136;
// Pages of different heights share this bottom edge; placeHolderAndCap derives the holder's top
// from it.
constexpr int kPagesBottom = 280;
// With a page open, the cap starts this far left of the page's right end, measured from the
// frame's x.
constexpr int kCapOverlap = 45;

// A page under the holder, or none when the panel has no holder: a page must never become a top window.
int loadPage(wrn::ui::Screen& screen, int holder, std::uint32_t script) {
    return holder < 0 ? -1 : loadScript(screen, kPanelPageGroup, script, 0, 0, holder);
}

} // namespace

int LivePanel::under(std::uint32_t id) const { return screen->find(root, id); }

// Gives -1 for none and for unknown numbers, and also for a page that was not loaded because the
// panel has no holder.
int LivePanel::pageOf(std::int32_t which) const {
    switch (which) {
    case needs:
        return needsPage;
    case relationships:
        return relationshipsPage;
    case job:
        return jobPage;
    case zoraology:
        return zoraologyPage;
    case rewards:
        return rewardsPage;
    default:
        return -1;
    }
}

void LivePanel::attach(wrn::ui::Screen& on, int window) {
    // Both must be set before the first call of under, which searches from root on this screen.
    screen = &on;
    root = window;
    wantsPage = loadPage(on, under(kWantsHolder), kWantsScript);
    wantsPanel.attach(on, wantsPage);
    const int holder = under(kPageHolder);
    needsPage = loadPage(on, holder, kNeedsScript);
    needsPanel.attach(on, needsPage, false);
    moodMeter.attach(on, root);
    // An id of 0 means the bit has no icon. Its slot stays -1 so that the array index still equals
    // the bit number in setAspiration.
    for (std::size_t bit = 0; bit < kAspirationIcons.size(); ++bit)
        aspirationIcons[bit] = kAspirationIcons[bit] == 0 ? -1 : under(kAspirationIcons[bit]);
    aspirationBars.attach(on, root);
    aspirationPopup.attach(on, root);
    ageMeter.attach(on, root);
    relationshipsPage = loadPage(on, holder, kRelationshipsScript);
    jobPage = loadPage(on, holder, kJobScript);
    zoraologyPage = loadPage(on, holder, kZoraologyScript);
    zoraologyPanel.attach(on, zoraologyPage);
    rewardsPage = loadPage(on, holder, kRewardsScript);
    rewardsPanel.attach(on, rewardsPage);
    jobPanel.attach(on, jobPage);
    relationshipsPanel.attach(on, relationshipsPage);
    on.setVisible(under(kMaximizeGroup), true);
    on.setVisible(under(kHiddenGroup), false);
    // Both bars are prepared alike, since layout later shows one or the other by the panel's size.
    for (const std::uint32_t bar : {kTabBar, kMaximizedTabBar}) {
        on.setVisible(on.find(under(bar), kTabButtons[4]), true);
        on.setVisible(on.find(under(bar), kHiddenTab), false);
    }
    // Comes last because layout reads the sizes of the loaded pages and passes the maximised state
    // to the attached page objects.
    layout();
}

// May be called at any time and does nothing before attach. It writes the whole arrangement rather
// than changes, so the earlier state of the windows does not matter.
void LivePanel::layout() {
    if (!screen || root < 0) return;
    const bool m = maximized;
    screen->setVisible(under(kNormalBack), !m);
    screen->setVisible(under(kMaximizedBack), m);
    const int wants = under(kWantsHolder);
    screen->setVisible(wants, m);
    screen->move(wants, 333, 92);
    // The holder takes the size of its page; without a page it keeps its own.
    if (wantsPage >= 0) screen->resize(wants, screen->width(wantsPage), screen->height(wantsPage));
    const int strip = under(kMaximizedStrip);
    screen->setVisible(strip, m);
    screen->move(strip, 316, kBarTop);
    screen->resize(strip, 184, screen->height(strip));
    placeBars(m);
    // Relies on the tab numbers being consecutive from needs to rewards. With tab at none no page
    // matches, so all five are hidden.
    for (std::int32_t which = needs; which <= rewards; ++which)
        screen->setVisible(pageOf(which), which == tab);
    jobPanel.setExpanded(m);
    screen->setVisible(screen->find(needsPage, kMaximizedOnly), m);
    screen->setVisible(screen->find(needsPage, kNormalOnly), !m);
    screen->setVisible(screen->find(zoraologyPage, kNormalOnly), m);
    screen->setVisible(screen->find(zoraologyPage, kMaximizedOnly), !m);
    relationshipsPanel.setMaximized(m);
    zoraologyPanel.interests.setMaximized(m);
    zoraologyPanel.hobbies.setMaximized(m);
    zoraologyPanel.memories.setMaximized(m);
    rewardsPanel.setMaximized(m);
    placeHolderAndCap(m);
    for (const int child : screen->children(under(kMaximizeGroup)))
        screen->setChecked(child, m);
    // Button k stands for tab k + 1. The buttons of the hidden bar are set too, so they are right
    // when the size changes.
    for (const std::uint32_t bar : {kTabBar, kMaximizedTabBar})
        for (std::size_t k = 0; k < kTabButtons.size(); ++k)
            screen->setChecked(screen->find(under(bar), kTabButtons[k]), tab == static_cast<std::int32_t>(k) + 1);
}

// The edge, the tab bar and the needs corner of the panel's size, at the maximised or the normal place.
void LivePanel::placeBars(bool m) {
    const int x = m ? 500 : 316;
    const std::array<std::array<std::uint32_t, 2>, 3> pairs{
        {{kNormalEdge, kMaximizedEdge}, {kTabBar, kMaximizedTabBar}, {kNeedsCorner, kMaximizedNeedsCorner}}};
    for (const auto& [normal, big] : pairs) {
        const int shown = under(m ? big : normal);
        // The other size's window is hidden as its twin is shown, so each pair has one visible
        // member.
        screen->setVisible(under(m ? normal : big), false);
        screen->setVisible(shown, true);
        screen->move(shown, x, kBarTop);
    }
    // Must follow the loop, which has just shown one of the corners. A corner stays visible only
    // with the needs page open or no page at all.
    if (tab > needs) {
        screen->setVisible(under(kNeedsCorner), false);
        screen->setVisible(under(kMaximizedNeedsCorner), false);
    }
}

// Fits the holder, frame, cap and root to the open page's width, so it runs after every change of
// tab or size.
void LivePanel::placeHolderAndCap(bool m) {
    const int page = pageOf(tab);
    const bool open = tab != none;
    const int holder = under(kPageHolder);
    const int frame = under(kFrame);
    screen->setVisible(holder, open);
    screen->setVisible(frame, open);
    const int d = m ? 524 : 343;
    screen->move(frame, d, kBarTop);
    const int pageWidth = screen->width(page);
    if (open) {
        // The top follows from the page's height: a page 200 high is placed at y 80 to end at 280.
        screen->move(holder, m ? 514 : 333, kPagesBottom - screen->height(page));
        screen->resize(holder, pageWidth, screen->height(page));
    }
    // Exactly one of the four caps fits the two states; the loop below hides the other three.
    const std::uint32_t capId = open ? (m ? kOpenMaximizedCap : kOpenCap) : (m ? kClosedMaximizedCap : kClosedCap);
    for (const std::uint32_t id : {kClosedCap, kClosedMaximizedCap, kOpenCap, kOpenMaximizedCap})
        screen->setVisible(under(id), id == capId);
    const int cap = under(capId);
    // Maximised with a page 300 wide, x is 524 + 300 - 45 = 779 and the frame is 255 wide. Closed,
    // the cap sits at d and the frame's width is 0.
    const int x = open ? d + pageWidth - kCapOverlap : d;
    screen->move(cap, x, kBarTop);
    screen->resize(frame, x - d, screen->height(frame));
    // The panel ends at the cap's right edge, so its width follows the open page.
    screen->resize(root, x + screen->width(cap), screen->height(root));
}

// Returns whether the click was used. The panel's own buttons are tested first; after that the
// page objects are asked in turn, and the first one that takes the click ends the search.
bool LivePanel::clicked(int window) {
    if (!screen || window < 0) return false;
    const std::uint32_t id = screen->id(window);
    bool taken = false;
    // A click on any direct child of the maximise group toggles the size, whatever that child's
    // id.
    if (screen->id(screen->parent(window)) == kMaximizeGroup || id == kMaximizeToo) {
        maximized = !maximized;
        taken = true;
    } else if (const auto button = std::find(kTabButtons.begin(), kTabButtons.end(), id);
               button != kTabButtons.end() &&
               (screen->inside(window, under(kTabBar)) || screen->inside(window, under(kMaximizedTabBar)))) {
        const std::int32_t which = static_cast<std::int32_t>(button - kTabButtons.begin()) + 1;
        // Clicking the open tab closes it: with tab at 3, the third button gives none, while the
        // second gives 2.
        tab = tab == which ? none : which;
        taken = true;
    }
    if (taken) {
        layout();
        return true;
    }
    // The wants sit beside the panel only while it is maximised.
    return (maximized && wantsPanel.clicked(window)) || zoraologyPanel.clicked(window) || jobPanel.clicked(window) ||
           relationshipsPanel.clicked(window) || rewardsPanel.clicked(window);
}

void LivePanel::setMemories(std::vector<MemoriesPage::Memory> memories) {
    zoraologyPanel.showMemories(std::move(memories));
}

void LivePanel::setRelationships(std::vector<RelationshipsPanel::Person> people, std::int16_t species) {
    relationshipsPanel.show(std::move(people), species);
}

void LivePanel::setAspiration(std::int16_t bits) {
    if (!screen) return;
    // Each bit shows its own icon, so several can be visible together: bits of 5 show icons 0 and
    // 2, and 0 hides them all.
    for (std::size_t bit = 0; bit < aspirationIcons.size(); ++bit)
        screen->setVisible(aspirationIcons[bit], (bits >> bit & 1) != 0);
}

} // namespace app
