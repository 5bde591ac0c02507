// The job page's parts: the school, job, retirement and college sub-pages, icons, meters, bars and days.
#include "app/panels/job_panel.h"

#include "content/ui/ui_meters.h"
#include "content/ui/ui_pictures.h"
#include "content/ui/ui_text.h"

#include <algorithm>

namespace app {

namespace {

constexpr std::uint32_t kDaysRow = 0x47E74B6E;
constexpr std::uint32_t kTodayMark = 0x0C1FC421;
constexpr std::uint32_t kHoursTexts = 0x89;
constexpr std::uint16_t kObjectTexts = 147;

// The day window of a bit of the days mask: bit 6 first in the row's ids, then bits 0 to 5.
std::uint32_t dayWindow(int bit) { return bit == 6 ? 0x0C1FC411 : 0x0C1FC412 + static_cast<std::uint32_t>(bit); }

} // namespace

// Both the text and the tip land on the same child window. showSchool and showJob share this and
// differ only in the hours and the tip's text number, 18 or 14.
void JobPanel::showHours(int window, std::uint32_t id, std::int32_t start, std::int32_t hours,
                         std::uint32_t tipNumber) {
    const std::string from = wrn::content::hourText(start);
    const std::string to = wrn::content::hourText(start + hours);
    const std::string span[] = {from, to};
    setText(window, id, wrn::content::formatted(liveText(kHoursTexts, 12), span));
    // The tip's third part is the hour before the start, wrapped at midnight: a start of 9 gives
    // 8, a start of 0 gives 23.
    const std::string tip[] = {from, to, wrn::content::hourText(start == 0 ? 23 : start - 1)};
    setTip(child(window, id), wrn::content::formatted(liveText(kHoursTexts, tipNumber), tip));
}

void JobPanel::showSchool(int window, Cells data, Cells globals, const ObjectData& school) {
    // Row 0 serves values of cell 58 up to 15 and row 1 those from 16; the hours and the days mask
    // must be read from the same row.
    const int row = cellAt(data, 58) > 15 ? 1 : 0;
    setText(window, 0x0DB4B9D5, school.text(kObjectTexts, 0));
    showIcon(child(window, 0x0DB4B9D6), school, 1, true);
    // The texts run backwards: grade 1 reads number 18 and grade 13 reads number 6. The clamp
    // keeps an unset cell inside that range.
    const int grade = std::clamp<int>(cellAt(data, 56), 1, 13);
    setText(window, 0xEC2D3BBA, liveText(0x8B, static_cast<std::uint32_t>(19 - grade)));
    showHours(window, 0xAC2D3A85, school.value(0x1001, row), school.value(0x1002, row), 18);
    showDays(window, school.value(0x101A, row), globals);
}

void JobPanel::showJob(int window, Cells data, Cells globals, const ObjectData& job) {
    const int level = cellAt(data, 57);
    showIcon(child(window, 0x4C2D86DF), job, 1, true);
    // Moves the text index past one whole set of two texts per level. With 10 levels, level 3
    // reads index 5, or 25 when cell 65 is 1; level 0 without the shift would give -1 and is
    // raised to 0.
    const int extra = data.size() > 65 && cellAt(data, 65) == 1 ? 2 * job.value(0x1019, 0) : 0;
    setText(window, 0x77E74B47, job.text(kObjectTexts, std::max(0, 2 * level - 1 + extra)));
    const std::int32_t start = job.value(0x1001, level);
    const std::int32_t hours = job.value(0x1002, level);
    const bool hourly = data.size() > 195 && cellAt(data, 195) != 0;
    // Widened to 64 bits before multiplying, so hours times the rate cannot overflow a 32-bit
    // product.
    const std::int64_t pay = hourly ? std::int64_t{hours} * cellAt(data, 196) : job.value(0x1000, level);
    const int number = child(window, 0xEC2CFCFD);
    screen->setVisible(number, !hourly);
    setText(window, 0x47E74B6D, wrn::content::moneyText(pay));
    showHours(window, 0x27E74B64, start, hours, 14);
    // Whole hundreds only, never negative: 1250 shows 12, and -300 shows 0.
    const std::string hundredths[] = {std::to_string(std::max(0, cellAt(data, 69) / 100))};
    setText(window, 0xEC2CFCFD, wrn::content::formatted(liveText(0x88, 12), hundredths));
    showDays(window, job.value(0x101A, level), globals);
}

void JobPanel::showRetired(int window, Cells data) {
    setText(window, 0x2D0A50A6, wrn::content::moneyText(cellAt(data, 123)));
}

void JobPanel::showCollege(int window, Cells data) {
    const int semester = std::clamp<int>(cellAt(data, 174), 1, 8);
    // Two semesters share one odd text number: 1 and 2 give 1, 3 and 4 give 3, up to 7 and 8,
    // which give 7.
    const int year = 2 * ((semester + 1) / 2) - 1;
    const int holder = child(window, 0x2EA70169);
    screen->setVisible(child(holder, 0x2EA70172), (cellAt(data, 173) & 0x40) == 0);
    setText(holder, 0x2EA70172, liveText(0xC8, static_cast<std::uint32_t>(year)));
}

// Two caches work here: iconShown skips a window that already has this picture, and pictures keeps
// loaded images by group and instance. With setShown false, visibility is left to the caller.
void JobPanel::showIcon(int window, const ObjectData& object, std::uint32_t instance, bool setShown) {
    if (window < 0) return;
    if (!object.type) {
        // Forgetting the entry makes the next object paint and show its icon again, even if it is
        // the one shown before.
        iconShown.erase(window);
        if (setShown) screen->setVisible(window, false);
        return;
    }
    const std::pair<std::uint32_t, std::uint32_t> key{object.type->group, instance};
    const auto shown = iconShown.find(window);
    if (shown != iconShown.end() && shown->second == key) return;
    iconShown[window] = key;
    auto cached = pictures.find(key);
    // An empty result is stored too, so a picture that was not found is not looked up again at
    // each refresh.
    if (cached == pictures.end()) cached = pictures.emplace(key, object.code.image(key.first, key.second, 256)).first;
    if (setShown) screen->setVisible(window, cached->second.has_value());
    if (cached->second) screen->setImage(window, *cached->second);
}

void JobPanel::showPerformance(int value, int low, int high) {
    if (performancePalette.width == 0) return;
    const int column = wrn::content::meterRow(value, low, high, static_cast<std::int32_t>(performancePalette.width));
    // Values that fall on the same palette column need no new image, so a refresh repaints only
    // when the column moves.
    if (column == paintedColumn) return;
    paintedColumn = column;
    screen->setImage(child(child(page, 167), 3),
                     wrn::content::paintColumns(performanceMask, performancePalette, column));
}

void JobPanel::showSkills(Cells data) {
    // skillBars and markers follow the order of kSkillRows, so an index means the same skill in
    // all three.
    for (std::size_t i = 0; i < kSkillRows.size(); ++i)
        skillBars[i].show(cellAt(data, kSkillRows[i].cell), 10);
}

void JobPanel::showMarkers(Cells data, const ObjectData* job) {
    const int level = cellAt(data, 57);
    // At the top level there is no next level to ask for, so the markers go away, as they do
    // without a job.
    const bool hidden = !job || !job->type || level >= job->value(0x1019, 0);
    const int step = rowWidth / 10;
    for (std::size_t i = 0; i < kSkillRows.size(); ++i) {
        if (hidden) {
            screen->setVisible(markers[i], false);
            continue;
        }
        // Needs are in hundredths of a skill point. With a rowWidth of 100 the step is 10: a need
        // of 300 gives x 20, the third tenth. A need under 100 gives -10 and hides the marker.
        const int x = step * (job->value(kSkillRows[i].need, level + 1) / 100 - 1);
        const bool shows = x >= 0 && x <= rowWidth - step;
        screen->setVisible(markers[i], shows);
        if (shows) screen->move(markers[i], x, screen->y(markers[i]));
    }
}

void JobPanel::showDays(int window, std::int32_t days, Cells globals) {
    const int row = child(window, kDaysRow);
    const int mark = child(row, kTodayMark);
    // Hidden first, so that the early returns below leave no mark on an earlier day.
    screen->setVisible(mark, false);
    for (int bit = 0; bit <= 6; ++bit) {
        const int day = child(row, dayWindow(bit));
        if (day >= 0) screen->setEnabled(day, (days >> bit & 1) != 0);
    }
    if (mark < 0 || globals.size() < 35) return;
    const int today = globals[34];
    if (today < 0 || today > 6) return;
    const int day = child(row, dayWindow(today));
    if (day < 0) return;
    // Centres the mark on the day: a day at x 40 and 20 wide with a mark 10 wide gives 45.
    screen->move(mark, screen->x(day) + (screen->width(day) - screen->width(mark)) / 2, screen->y(mark));
    screen->setVisible(mark, true);
}

} // namespace app
