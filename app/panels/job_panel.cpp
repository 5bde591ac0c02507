/*
 * Fills the job panel from a person's data cells. show derives the age group and job from the
 * cells, picks one sub-page, and fills that page, the performance meter and the skill rows.
 * clicked records which tab is chosen, and the next show reads it. Windows are found through
 * child, which remembers them until the next attach, so attach must run before anything is shown.
 */
#include "app/panels/job_panel.h"

#include <optional>
#include <tuple>

namespace app {

namespace {

constexpr std::uint32_t kTeenPage = 163;
constexpr std::uint32_t kJobPage = 164;
constexpr std::uint32_t kRetiredPage = 169;
constexpr std::uint32_t kSkillsPage = 166;
constexpr std::uint32_t kPerformanceMeter = 167;
constexpr std::uint32_t kBadgesPage = 174;
constexpr std::uint32_t kSkillsButton = 0x506E0940;
constexpr std::uint32_t kBadgesButton = 0x506E0941;
// show sets the visibility of these pages alone, so each page subPageOf can return must be listed
// here.
constexpr std::array<std::uint32_t, 8> kSubPages{161, 162, 163, 164, 165, 169, 170, 171};
constexpr std::array<std::uint32_t, 7> kCollegeHidden{0x2EA70170, 0x2EA70171, 0x2EA70173, 0x2EA70174,
                                                      0x2EA70175, 0x2EA70176, 0x2EA70180};

// Joins two 16-bit cells, the low half first. The casts to unsigned 16 bits stop a negative cell
// from spreading its sign: cells -1 and 1 give 0x0001FFFF.
std::uint32_t guidFrom(Cells data, int low) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(cellAt(data, low + 1))) << 16 |
           static_cast<std::uint16_t>(cellAt(data, low));
}

struct Facts {
    int age = 0;
    bool person = false;
    bool toddler = false;
    bool schoolAge = false;
    bool teen = false;
    bool youngAdult = false;
    bool atCollege = false;
    bool retired = false;
};

Facts factsOf(Cells data) {
    Facts f;
    f.age = cellAt(data, 58);
    // Data too short to hold cell 186 counts as a person.
    f.person = data.size() < 187 || cellAt(data, 186) == 0;
    // Leaves every group false, so subPageOf gives 0 and no sub-page shows.
    if (!f.person) return f;
    f.toddler = f.age == 2;
    f.schoolAge = f.age >= 3 && f.age <= 15;
    f.teen = f.age >= 16 && f.age <= 18;
    f.youngAdult = f.age >= 19 && f.age <= 50;
    f.atCollege = f.youngAdult && cellAt(data, 175) != 0;
    f.retired = f.age > 50 && cellAt(data, 123) > 0;
    return f;
}

// The sub-page that fits, 0 for none.
std::uint32_t subPageOf(const Facts& f, Cells data, bool hasJob) {
    // The order matters where groups overlap: someone at college is also a young adult, and
    // someone retired is also over 50, so both are tested before the job pages. At age 60, with
    // cell 123 at 0 and no job, the result is 165.
    if (f.toddler) return 161;
    if (f.schoolAge) return 162;
    if (f.teen) return kTeenPage;
    if (f.atCollege) return (cellAt(data, 173) & 0x40) != 0 ? 171 : 170;
    if (f.retired) return kRetiredPage;
    if (f.youngAdult || (f.person && f.age > 50)) return hasJob ? kJobPage : 165;
    return 0;
}

} // namespace

std::int32_t JobPanel::ObjectData::value(std::uint16_t id, std::int32_t index) const {
    // An unknown type, a negative index, a missing table and an index past its end all read 0, so
    // callers needn't check first.
    if (!type || index < 0) return 0;
    const std::vector<std::int16_t>* values = code.constants(type->group, id);
    if (!values || index >= std::ssize(*values)) return 0;
    return (*values)[static_cast<std::size_t>(index)];
}

std::string JobPanel::ObjectData::text(std::uint16_t id, std::int32_t index) const {
    if (!type || index < 0) return {};
    return code.string(type->group, id, static_cast<std::size_t>(index)).value_or(std::string{});
}

int JobPanel::child(int window, std::uint32_t id) const {
    if (window < 0) return -1;
    // The window fills the upper 32 bits and the id the lower, so the same id under two windows
    // gets two entries.
    const std::uint64_t key = std::uint64_t{static_cast<std::uint32_t>(window)} << 32 | id;
    if (const auto known = foundChildren.find(key); known != foundChildren.end()) return known->second;
    const int found = screen->find(window, id);
    // Only found ones are kept: a window added later under the page is still found.
    if (found >= 0) foundChildren.emplace(key, found);
    return found;
}

void JobPanel::attach(wrn::ui::Screen& on, int window) {
    screen = &on;
    // Must come before the first child call below, as the remembered numbers belong to the windows
    // of the earlier attach.
    foundChildren.clear();
    page = window;
    for (std::size_t i = 0; i < kSkillRows.size(); ++i) {
        const int row = child(page, kSkillRows[i].row);
        skillBars[i] = MeterBar(on, child(row, 3), kSkillBarPicture, false);
        markers[i] = child(row, 5);
        on.setVisible(markers[i], false);
        if (row >= 0) rowWidth = on.width(row);
    }
    // The first row's bar sets the size for all of them, and the loop below copies it to every
    // bar.
    fullBarWidth = skillBars[0].width;
    barHeight = skillBars[0].height;
    const auto picture = [&](std::uint32_t id) {
        return on.data().image(kMeterPictureGroup, id).value_or(wrn::tga::Pixels{});
    };
    skillBar = skillBars[0].fill;
    performanceMask = picture(kPerformanceMask);
    performancePalette = picture(kPerformancePalette);
    for (MeterBar& bar : skillBars) {
        bar.width = fullBarWidth;
        bar.height = barHeight;
    }
    on.setVisible(child(page, 168), false);
    showSkillsPage(true);
    for (std::uint32_t college : {170u, 171u})
        for (std::uint32_t id : kCollegeHidden)
            on.setVisible(child(child(page, college), id), false);
}

void JobPanel::show(Cells data, Cells globals, wrn::sim::CodeSource& code) {
    if (!screen) return;
    const Facts facts = factsOf(data);
    // A person has a job only if cell 57 is set and the id in cells 89 and 90 names a known type;
    // otherwise the type is null and the panel acts as if there were no job.
    const ObjectData job{code, cellAt(data, 57) != 0 ? code.objectType(guidFrom(data, 89)) : nullptr};
    const ObjectData school{code, code.objectType(guidFrom(data, 107))};
    const bool hasJob = job.type != nullptr;
    const std::uint32_t shown = subPageOf(facts, data, hasJob);
    for (std::uint32_t id : kSubPages)
        screen->setVisible(child(page, id), id == shown);
    const int sub = shown != 0 ? child(page, shown) : -1;
    std::optional<std::tuple<int, int, int>> performance;
    // Each tuple holds the value, the lowest and the highest: grades run from 0 to 13, work
    // performance from -100 to 100.
    const std::tuple<int, int, int> grade{cellAt(data, 56), 0, 13};
    const std::tuple<int, int, int> work{cellAt(data, 63), -100, 100};
    bool jobShown = false;
    if (shown == 162) {
        showSchool(sub, data, globals, school);
        performance = grade;
    } else if (shown == kTeenPage) {
        // The chosen tab counts only while there is a job. Losing the job brings back the school
        // part but leaves teenTab at 2, so a new job opens on its own tab again.
        jobShown = hasJob && teenTab == 2;
        screen->setVisible(child(sub, 177), !hasJob);
        screen->setVisible(child(sub, 178), hasJob && !jobShown);
        screen->setVisible(child(sub, 179), jobShown);
        showTabs(sub, job, jobShown, 180, 181);
        // showTabs draws only the job button's icon, so the school's is added here.
        if (hasJob) showIcon(child(sub, 180), school, 2, false);
        if (jobShown) {
            showJob(child(sub, 179), data, globals, job);
            performance = work;
        } else {
            showSchool(child(sub, hasJob ? 178 : 177), data, globals, school);
            performance = grade;
        }
    } else if (shown == kRetiredPage) {
        jobShown = hasJob && retiredTab == 4;
        screen->setVisible(child(sub, 193), !hasJob);
        screen->setVisible(child(sub, 194), hasJob && !jobShown);
        screen->setVisible(child(sub, 195), jobShown);
        showTabs(sub, job, jobShown, 196, 197);
        if (jobShown) {
            showJob(child(sub, 195), data, globals, job);
            performance = work;
        } else {
            // Leaves performance empty, which hides the meter below.
            showRetired(child(sub, hasJob ? 194 : 193), data);
        }
    } else if (shown == kJobPage) {
        // subPageOf picks this page only with a job, so the type isn't null here.
        showJob(sub, data, globals, job);
        performance = work;
        jobShown = true;
    } else if (shown == 170 || shown == 171) {
        showCollege(sub, data);
    }
    screen->setVisible(child(page, kPerformanceMeter), performance.has_value());
    if (performance) std::apply([this](int v, int low, int high) { showPerformance(v, low, high); }, *performance);
    // For others the skill rows aren't touched and keep what they last showed.
    if (facts.person && facts.age > 1) {
        showSkills(data);
        // The job is passed only while its part is on view; null stands for no job on show.
        showMarkers(data, jobShown ? &job : nullptr);
    }
}

void JobPanel::showTabs(int subPage, const ObjectData& job, bool jobTab, std::uint32_t otherButton,
                        std::uint32_t jobButton) {
    const bool hasJob = job.type != nullptr;
    const int other = child(subPage, otherButton);
    const int working = child(subPage, jobButton);
    screen->setVisible(other, hasJob);
    screen->setVisible(working, hasJob);
    // Without a job there is nothing to switch between, so both buttons stay hidden and no icon is
    // drawn.
    if (!hasJob) return;
    screen->setChecked(other, !jobTab);
    screen->setChecked(working, jobTab);
    showIcon(working, job, 2, false);
}

void JobPanel::showBadges(Cells data, int badgeCount) {
    if (!screen) return;
    // The size test comes first because the age is in cell 58, which needs at least 59 cells;
    // shorter data counts as too young.
    const bool tooYoung = data.size() < 59 || cellAt(data, 58) < 3;
    const int count = tooYoung ? 0 : badgeCount;
    if (anyBadgesShown && tooYoung == tooYoungShown && count == badgesShown) return;
    anyBadgesShown = true;
    tooYoungShown = tooYoung;
    badgesShown = count;
    const int badges = child(page, kBadgesPage);
    screen->setVisible(child(badges, 0xF0AEAB42), tooYoung);
    screen->setVisible(child(badges, 0xF0AEAB43), !tooYoung && count == 0);
    screen->setVisible(child(badges, 0x1004), false);
    // Shown from the fourth badge on: a count of 3 leaves it hidden, 4 shows it.
    screen->setVisible(child(badges, 0x1005), count > 3);
}

void JobPanel::setExpanded(bool expanded) {
    if (!screen) return;
    for (std::uint32_t id : {0x8CB609ABu, 0xD06E0E91u, 0x306E0EF1u})
        screen->setVisible(child(page, id), expanded);
    // The counterparts of the three windows above, so one set shows while the other is hidden.
    for (std::uint32_t id : {0x8CB609ACu, 0xD06E0E90u, 0x306E0EF0u})
        screen->setVisible(child(page, id), !expanded);
}

void JobPanel::showSkillsPage(bool skills) {
    if (!screen) return;
    screen->setVisible(child(page, kSkillsPage), skills);
    screen->setVisible(child(page, kBadgesPage), !skills);
    // Page and button change together, so the checked button matches the page on view.
    screen->setChecked(child(page, kSkillsButton), skills);
    screen->setChecked(child(page, kBadgesButton), !skills);
}

// True means the click was one of this panel's. A tab click only records the choice; show has to
// run again before the parts change.
bool JobPanel::clicked(int window) {
    if (!screen || window < 0 || static_cast<std::size_t>(window) >= screen->windows.size()) return false;
    const std::uint32_t id = screen->id(window);
    const int parent = screen->parent(window);
    if (parent == page && (id == kSkillsButton || id == kBadgesButton)) {
        showSkillsPage(id == kSkillsButton);
        return true;
    }
    // A missing page makes child return -1, which would equal the parent of a window that has
    // none, hence the test for 0 or more.
    if (parent >= 0 && parent == child(page, kTeenPage) && (id == 180 || id == 181)) {
        teenTab = id == 180 ? 1 : 2;
        return true;
    }
    if (parent >= 0 && parent == child(page, kRetiredPage) && (id == 196 || id == 197)) {
        // Retired tabs are 3 and 4 and teen tabs 1 and 2; show compares with 4 and 2 for the job
        // part.
        retiredTab = id == 196 ? 3 : 4;
        return true;
    }
    return false;
}

void JobPanel::setText(int window, std::uint32_t id, std::string_view text) {
    const int h = child(window, id);
    // Writes only a changed text, so repeated calls with the same data leave the window alone.
    if (h >= 0 && screen->text(h) != text) screen->setText(h, text);
}

void JobPanel::setTip(int window, std::string_view tip) {
    if (window >= 0 && screen->tip(window) != tip) screen->setTip(window, tip);
}

std::string JobPanel::liveText(std::uint32_t instance, std::uint32_t number) {
    // Both numbers are cut to 16 bits so that neither can spill into the other's half: instance
    // 0x12 and number 3 give 0x00120003.
    return screen->data().text(kLiveTextGroup, (instance & 0xFFFFu) << 16 | (number & 0xFFFFu), 1);
}

} // namespace app
