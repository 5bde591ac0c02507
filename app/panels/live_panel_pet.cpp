/*
 * Runs the smaller panel of a selected pet: it loads four pages, keeps one or none open by the
 * value of tab, and fills the job and petology pages from the pet's person data. attach comes
 * first, since the other methods need the screen and the pages it stores. Clicks on the tab
 * buttons change tab and call layout, which sizes the panel around the open page. The set methods
 * only fill pages and can run whichever page is open.
 */
#include "app/panels/live_panel.h"

#include "app/panels/personality_page.h"
#include "app/widgets/window_recipes.h"
#include "content/ui/ui_text.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace app {

using namespace live_ids;

namespace {

constexpr std::uint32_t kOpenCap = 0xA94E97EB;
constexpr std::uint32_t kClosedCap = 0xD152176B;
constexpr std::uint32_t kClosedEdge = 0x4906480B;
// Paired by position with kPetologyPages: button 178 is second and opens 0x20000000. Keep both in
// the same order.
constexpr std::array<std::uint32_t, 4> kPetologyButtons{177, 178, 179, 180};
constexpr std::array<std::uint32_t, 4> kPetologyPages{0x10000000, 0x20000000, 0x30000000, 0x40000000};

// The job page's rows.
constexpr std::uint32_t kYoungRow = 161;
constexpr std::uint32_t kWorkingRow = 169;
constexpr std::array<std::uint32_t, 2> kJobRows{164, 167};
constexpr std::uint32_t kNoJobRow = 165;
constexpr std::uint32_t kGroup1Mark = 0x71ECC381;
constexpr std::uint32_t kGroup2Mark = 0x71ECC38B;
constexpr std::uint32_t kNeverShown = 0x71ECC38C;
constexpr std::uint32_t kNotYoung = 0xD002;
constexpr int kAgeCell = 58;
constexpr int kSpeciesCell = 186;
constexpr int kWorkCell = 123;

// The petology page's windows.
constexpr std::uint32_t kFirstTrait = 0x1000;
constexpr int kTraitCell = 199;
constexpr int kSignCell = 70;
constexpr std::uint32_t kSignPicture = 0x1006;
constexpr std::uint32_t kSignTip = 0x1007;
constexpr std::uint32_t kPictureGroup = 0x499DB772;
constexpr std::uint32_t kTextGroup = 0x7F96C284;
constexpr std::uint32_t kSignTexts = 0x90;

// Without a holder nothing is loaded and -1 stands for the page.
int loadPage(wrn::ui::Screen& screen, int holder, std::uint32_t script) {
    return holder < 0 ? -1 : loadScript(screen, kPanelPageGroup, script, 0, 0, holder);
}

} // namespace

int PetPanel::under(std::uint32_t id) const { return screen->find(root, id); }

int PetPanel::pageOf(std::int32_t which) const {
    switch (which) {
    case 1:
        return needsPage;
    case 2:
        return relationshipsPage;
    case 3:
        return jobPage;
    case 4:
        return petologyPage;
    default:
        return -1;
    }
}

void PetPanel::attach(wrn::ui::Screen& on, int window) {
    screen = &on;
    root = window;
    const int holder = under(kPageHolder);
    needsPage = loadPage(on, holder, kNeedsScript);
    relationshipsPage = loadPage(on, holder, kRelationshipsScript);
    jobPage = loadPage(on, holder, kPetJobScript);
    petologyPage = loadPage(on, holder, kPetologyScript);
    needsPanel.attach(on, needsPage, true);
    relationshipsPanel.attach(on, relationshipsPage);
    moodMeter.attach(on, root);
    ageMeter.attach(on, root, kPetAgeStages);
    on.setVisible(under(kPetTabBar), true);
    layout();
}

// Shows the page of the open tab, then builds the geometry step by step, each step reading what
// the one before has set: page, holder, cap, frame, root. Changing that order would use old
// positions and sizes.
void PetPanel::layout() {
    if (!screen || root < 0) return;
    for (std::int32_t which = 1; which <= 4; ++which)
        screen->setVisible(pageOf(which), which == tab);
    const int bar = under(kPetTabBar);
    for (std::size_t k = 0; k < 4; ++k)
        screen->setChecked(screen->find(bar, kTabButtons[k]), tab == static_cast<std::int32_t>(k) + 1);
    // The needs corner belongs to the closed panel and to the needs page; the other pages hide it.
    screen->setVisible(under(kNeedsCorner), tab == 0 || tab == 1);

    const bool open = tab != 0;
    const int holder = under(kPageHolder);
    const int page = pageOf(tab);
    screen->setVisible(holder, open);
    const int cap = under(kOpenCap);
    const int frame = under(kFrame);
    const int closedCap = under(kClosedCap);
    screen->setVisible(cap, open);
    screen->setVisible(frame, open);
    screen->setVisible(closedCap, !open);
    screen->setVisible(under(kClosedEdge), !open);
    // With no page there is nothing to fit, so the panel just ends at the closed cap's right edge.
    if (!open) {
        screen->resize(root, screen->x(closedCap) + screen->width(closedCap), screen->height(root));
        return;
    }
    screen->move(page, 0, 0);
    screen->resize(holder, screen->width(page), screen->height(page));
    // Aligns the holder's bottom with the panel's: a root 280 high and a page 200 high give y 80.
    screen->move(holder, screen->x(holder), screen->height(root) - screen->height(holder));
    // The cap's right edge meets the holder's: a holder at 300 and 250 wide with a cap 40 wide
    // puts the cap at 510.
    screen->move(cap, screen->x(holder) + screen->width(holder) - screen->width(cap), screen->y(cap));
    screen->resize(frame, screen->x(cap) - screen->x(frame), screen->height(frame));
    screen->resize(root, screen->x(cap) + screen->width(cap), screen->height(root));
}

bool PetPanel::clicked(int window) {
    if (!screen || window < 0) return false;
    const std::uint32_t id = screen->id(window);
    const int parent = screen->parent(window);
    std::int32_t which = 0;
    // This button opens the needs page as the first tab button does, and it counts wherever it
    // sits.
    if (id == kPetNeedsButton) {
        which = 1;
    } else if (screen->id(parent) == kPetTabBar) {
        // Only the first four ids are searched; the fifth belongs to the other panel's rewards
        // tab.
        const auto button = std::find(kTabButtons.begin(), kTabButtons.begin() + 4, id);
        if (button != kTabButtons.begin() + 4) which = static_cast<std::int32_t>(button - kTabButtons.begin()) + 1;
    }
    if (which != 0) {
        tab = tab == which ? 0 : which;
        layout();
        return true;
    }
    // The check for a parent matters because petologyPage is -1 when it was not loaded, and a
    // parent of -1 would then match it.
    if (parent >= 0 && parent == petologyPage) {
        const auto button = std::find(kPetologyButtons.begin(), kPetologyButtons.end(), id);
        if (button != kPetologyButtons.end()) {
            selectTab(static_cast<std::int32_t>(button - kPetologyButtons.begin()) + 1);
            return true;
        }
    }
    return relationshipsPanel.clicked(window);
}

void PetPanel::setRelationships(std::vector<RelationshipsPanel::Person> people, std::int16_t species) {
    relationshipsPanel.show(std::move(people), species);
}

// Checks one button and shows its sub-page while clearing the other three. The choice is kept only
// in the windows, and a number outside 1 to 4 clears all four.
void PetPanel::selectTab(std::int32_t n) {
    if (!screen) return;
    for (std::size_t k = 0; k < 4; ++k) {
        const bool chosen = n == static_cast<std::int32_t>(k) + 1;
        screen->setChecked(screen->find(petologyPage, kPetologyButtons[k]), chosen);
        screen->setVisible(screen->find(petologyPage, kPetologyPages[k]), chosen);
    }
}

void PetPanel::setJob(Cells personData, bool hasJobObject) {
    if (!screen) return;
    const std::int16_t species = cellAt(personData, kSpeciesCell);
    // 187 cells are needed for cell 186 to exist. Too little data or a species outside 1 to 3
    // makes the group -1, which hides every row here except kNotYoung.
    const bool known = std::ssize(personData) >= 187 && species >= 1 && species <= 3;
    const int group = known ? wrn::content::petAgeGroup(cellAt(personData, kAgeCell)) : -1;
    const bool working = cellAt(personData, kWorkCell) > 0;
    // Group 1 may work whatever cell 123 holds. Group 2 may only while that cell is not above 0;
    // otherwise it gets the working row instead, so the two never show together.
    const bool mayWork = group == 1 || (group == 2 && !working);
    auto show = [&](std::uint32_t id, bool shown) { screen->setVisible(screen->find(jobPage, id), shown); };
    show(kYoungRow, group == 0);
    show(kWorkingRow, group == 2 && working);
    for (const std::uint32_t row : kJobRows)
        show(row, mayWork && hasJobObject);
    show(kNoJobRow, mayWork && !hasJobObject);
    show(kGroup1Mark, group == 1);
    show(kGroup2Mark, group == 2);
    show(kNeverShown, false);
    show(kNotYoung, group != 0);
}

void PetPanel::setPetology(Cells personData) {
    if (!screen) return;
    // Data too short for cell 199 counts as 0, which shows the middle window of each trait.
    const std::int32_t traits = std::ssize(personData) >= 200 ? static_cast<std::uint16_t>(personData[kTraitCell]) : 0;
    for (std::uint32_t k = 0; k < 5; ++k) {
        // Five traits sit in two bits each, lowest first. A value of 9 gives field 1 for the first
        // trait, showing child 1, field 2 for the second, showing child 3, and 0 for the rest,
        // showing child 2.
        const int field = traits >> (2 * k) & 3;
        const int window = screen->find(petologyPage, kFirstTrait + k);
        screen->setVisible(screen->find(window, 1), (field & 1) != 0);
        screen->setVisible(screen->find(window, 3), (field & 2) != 0);
        screen->setVisible(screen->find(window, 2), field == 0);
    }
    showSign(std::ssize(personData) > kSignCell ? personData[kSignCell] : 0);
}

void PetPanel::showSign(std::int32_t sign) {
    // The picture and text are fetched only when the sign changes. shownSign starts at -1, so a
    // first sign of 0 still clears the windows.
    if (sign == shownSign) return;
    shownSign = sign;
    const int picture = screen->find(petologyPage, kSignPicture);
    const int tip = screen->find(petologyPage, kSignTip);
    if (sign < 1 || sign > 12) {
        screen->setVisible(picture, false);
        screen->setTip(tip, "");
        return;
    }
    // Signs count from 1 and the pictures from 0, so sign 12 reads entry 11; the range check above
    // has to come first.
    std::optional<wrn::tga::Pixels> image =
        screen->data().image(kPictureGroup, kSignPictures[static_cast<std::size_t>(sign - 1)]);
    screen->setVisible(picture, image.has_value());
    if (image) screen->setImage(picture, std::move(*image));
    // The text set goes in the upper 16 bits and the sign in the lower: sign 5 asks for 0x900005.
    screen->setTip(tip, screen->data().text(kTextGroup, kSignTexts * 65536 + static_cast<std::uint32_t>(sign), 1));
}

} // namespace app
