#pragma once

#include "app/panels/meter_bar.h"
#include "app/panels/person_cells.h"
#include "formats/picture/pixels.h"
#include "sim/core/code_source.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// The job page of the live panel: the one sub-page that fits the Zora's age and situation, the skill bars with the
// needs of the next job level, the performance meter, the working days with today marked, and the badges.
namespace app {

struct SkillRow {
    std::uint32_t row;
    int cell;
    std::uint16_t need; // the job's constants of the skill needed per level
};

inline constexpr std::array<SkillRow, 7> kSkillRows{{
    {0x4BDEFF01, 10, 0x1004},
    {0x4BDEFF02, 12, 0x1005},
    {0x4BDEFF03, 11, 0x1007},
    {0x4BDEFF04, 17, 0x1006},
    {0x4BDEFF05, 18, 0x1009},
    {0x4BDEFF06, 15, 0x1008},
    {0x4BDEFF07, 9, 0x100B},
}};

inline constexpr std::uint32_t kSkillBarPicture = 0xAB201945;
inline constexpr std::uint32_t kPerformanceMask = 0xAB201875;
inline constexpr std::uint32_t kPerformancePalette = 0xAB201876;

class JobPanel {
public:
    // A job or school object's own constants and texts; absent ones read 0 and empty.
    struct ObjectData {
        wrn::sim::CodeSource& code;
        const wrn::sim::ObjectType* type = nullptr;

        std::int32_t value(std::uint16_t id, std::int32_t index) const;
        std::string text(std::uint16_t id, std::int32_t index) const;
    };

    void attach(wrn::ui::Screen& screen, int page);
    void show(Cells personData, Cells globals, wrn::sim::CodeSource& code);
    void showBadges(Cells personData, int badgeCount);
    void setExpanded(bool expanded);
    bool clicked(int window);
    void showSkillsPage(bool skills);
    // Sets the text of the window's child with that id only when it differs.
    void setText(int window, std::uint32_t id, std::string_view text);
    std::string liveText(std::uint32_t instance, std::uint32_t number);

    void showSchool(int window, Cells personData, Cells globals, const ObjectData& school);
    void showJob(int window, Cells personData, Cells globals, const ObjectData& job);
    void showRetired(int window, Cells personData);
    void showCollege(int window, Cells personData);
    void showIcon(int window, const ObjectData& object, std::uint32_t instance, bool setShown);
    void showPerformance(int value, int low, int high);
    void showSkills(Cells personData);
    void showMarkers(Cells personData, const ObjectData* job);
    void showDays(int window, std::int32_t days, Cells globals);

    wrn::ui::Screen* screen = nullptr;
    int page = -1;
    std::array<MeterBar, 7> skillBars; // the rows' child 3, drawn at the first row's bar size
    std::array<int, 7> markers{-1, -1, -1, -1, -1, -1, -1};
    int fullBarWidth = 0;
    int barHeight = 0;
    int rowWidth = 0;
    wrn::tga::Pixels skillBar;
    wrn::tga::Pixels performanceMask;
    wrn::tga::Pixels performancePalette;
    int teenTab = 1;    // 1 school, 2 job
    int retiredTab = 3; // 3 retirement, 4 job
    bool tooYoungShown = false;
    int badgesShown = 0;
    bool anyBadgesShown = false;
    int paintedColumn = -1;
    std::map<int, std::pair<std::uint32_t, std::uint32_t>> iconShown; // window: group, picture instance
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::optional<wrn::tga::Pixels>> pictures;

private:
    // The page's windows never change once attached; a refresh looks up some sixty of them, and searching the
    // page's tree for each was most of its cost.
    mutable std::unordered_map<std::uint64_t, int> foundChildren;

    int child(int window, std::uint32_t id) const;
    void setTip(int window, std::string_view tip);
    // A working-hours text and its tip from the start hour and the hours.
    void showHours(int window, std::uint32_t id, std::int32_t start, std::int32_t hours, std::uint32_t tipNumber);
    // The tab buttons' picture, check and visibility on the teen's and retired Zora's pages.
    void showTabs(int subPage, const ObjectData& job, bool jobTab, std::uint32_t otherButton, std::uint32_t jobButton);
};

} // namespace app
