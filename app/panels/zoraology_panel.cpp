/*
 * Joins the five pages into one panel and decides which of them is seen. Attaching hands each page
 * its own window and opens the personality page. Person data goes to four pages whether or not
 * they are visible, so changing tabs needs no new data; memories come by a separate call. Clicks
 * are offered to the memories and interests pages first and then matched against the tab buttons.
 */
#include "app/panels/zoraology_panel.h"

#include "app/panels/person_cells.h"

namespace app {

namespace {

constexpr int kChemistryFlagsCell = 84;
constexpr std::int16_t kNoChemistryFlag = 0x200;

// Children and teens have no chemistry, nor does a Zora whose data marks it out.
bool chemistryFor(int lifeStage, std::span<const std::int16_t> data) {
    // The size is checked before cell 84 is read; shorter data counts as unmarked.
    const bool marked =
        std::ssize(data) > kChemistryFlagsCell && (cellAt(data, kChemistryFlagsCell) & kNoChemistryFlag);
    return !marked && lifeStage != 2 && lifeStage != 3;
}

} // namespace

void ZoraologyPanel::attach(wrn::ui::Screen& on, int panel) {
    screen = &on;
    window = panel;
    personality.attach(on, on.find(panel, kPersonalityTab.page));
    interests.attach(on, on.find(panel, kInterestsTab.page));
    hobbies.attach(on, on.find(panel, kHobbiesTab.page));
    chemistry.attach(on, on.find(panel, kChemistryTab.page));
    memories.attach(on, on.find(panel, kMemoriesTab.page));
    showPage(kPersonalityTab.tab);
}

// Checks one tab and shows its page while clearing the others.
void ZoraologyPanel::showPage(std::uint32_t shownTab) {
    tab = shownTab;
    if (!screen) return;
    for (const ZoraologyTab& each : kZoraologyTabs) {
        screen->setChecked(screen->find(window, each.tab), each.tab == shownTab);
        screen->setVisible(screen->find(window, each.page), each.tab == shownTab);
    }
}

void ZoraologyPanel::show(int lifeStage, std::span<const std::int16_t> personData,
                          std::span<const std::int16_t> tokenValues) {
    if (!screen) return;
    const bool allowed = chemistryFor(lifeStage, personData);
    // The button is touched only when the answer changes. Losing chemistry while its page is open
    // moves to personality; regaining it does not move back.
    if (allowed != chemistryAllowed) {
        chemistryAllowed = allowed;
        screen->setEnabled(screen->find(window, kChemistryTab.tab), allowed);
        if (!allowed && tab == kChemistryTab.tab) showPage(kPersonalityTab.tab);
    }
    personality.show(personData);
    interests.show(personData);
    hobbies.show(personData, tokenValues);
    chemistry.show(personData);
}

void ZoraologyPanel::showMemories(std::vector<MemoriesPage::Memory> shown) { memories.show(std::move(shown)); }

bool ZoraologyPanel::clicked(int clickedWindow) {
    if (!screen) return false;
    // The memories and interests pages reuse the same control ids, each inside its own page.
    if (memories.clicked(clickedWindow) || interests.clicked(clickedWindow)) return true;
    // Tab buttons are direct children of the panel, so windows deeper inside a page are ruled out
    // here.
    if (clickedWindow < 0 || screen->parent(clickedWindow) != window) return false;
    const std::uint32_t id = screen->id(clickedWindow);
    for (const ZoraologyTab& each : kZoraologyTabs) {
        if (id != each.tab) continue;
        // The chemistry tab is refused here as well, apart from its button being disabled.
        if (id == kChemistryTab.tab && !chemistryAllowed) return false;
        showPage(id);
        return true;
    }
    return false;
}

} // namespace app
