#pragma once

#include "app/panels/age_meter.h"
#include "app/panels/job_panel.h"
#include "app/panels/mood_meters.h"
#include "app/panels/needs_panel.h"
#include "app/panels/person_cells.h"
#include "app/panels/relationships_panel.h"
#include "app/panels/rewards_panel.h"
#include "app/panels/wants_panel.h"
#include "app/panels/zoraology_panel.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstdint>
#include <vector>

// The live-mode panel of the selected Zora and the smaller one of a selected pet: a row of tab buttons, one page
// open at a time above the panel, and for a Zora the maximise button, the aspiration icon and the wants beside the
// maximised panel. The lot UI owns one of each, hands them the clicks on their windows and fills their pages.
namespace app {

inline constexpr std::uint32_t kPanelPageGroup = 0xA99D8A11;

// Both panels' window ids.
namespace live_ids {
inline constexpr std::uint32_t kPageHolder = 0xA94E97EA;
inline constexpr std::uint32_t kFrame = 0xA94E97F5;
inline constexpr std::uint32_t kWantsHolder = 0xA94E97E7;
inline constexpr std::uint32_t kMaximizeGroup = 0xCD8B8B10;
inline constexpr std::uint32_t kMaximizeToo = 0x00BB0001;
inline constexpr std::uint32_t kTabBar = 0xA94E97E8;
inline constexpr std::uint32_t kMaximizedTabBar = 0xA94E97F4;
inline constexpr std::uint32_t kPetTabBar = 0x31D5BA3A;
inline constexpr std::uint32_t kPetNeedsButton = 0x49064809;
inline constexpr std::uint32_t kNeedsCorner = 0x49064801;
inline constexpr std::uint32_t kMaximizedNeedsCorner = 0x49064802;
// The tab buttons of tabs 1 to 5 (the pet panel has the first four).
inline constexpr std::array<std::uint32_t, 5> kTabButtons{0x0D8AB291, 0x17DEFBF5, 0x57DEFBF4, 0x47DEFBF2, 0x8B85BA4E};
// The aspiration icons of bits 0 to 8; bit 3 has none.
inline constexpr std::array<std::uint32_t, 9> kAspirationIcons{
    0xCD8B8B13, 0xCD8B8B11, 0xCD8B8B14, 0, 0xCD8B8B15, 0xCD8B8B12, 0xCD8B8B16, 0xCD8B8B17, 0xCD8B8B18};
// The page scripts.
inline constexpr std::uint32_t kWantsScript = 0x49064900;
inline constexpr std::uint32_t kNeedsScript = 0x49064905;
inline constexpr std::uint32_t kRelationshipsScript = 0x49065002;
inline constexpr std::uint32_t kJobScript = 0x49065003;
inline constexpr std::uint32_t kZoraologyScript = 0x49064820;
inline constexpr std::uint32_t kRewardsScript = 0x49064800;
inline constexpr std::uint32_t kPetJobScript = 0xFEED2006;
inline constexpr std::uint32_t kPetologyScript = 0xFEED2008;
} // namespace live_ids

class LivePanel {
public:
    // The open tab: 0 none, then the pages in tab order.
    enum Tab : std::int32_t { none = 0, needs = 1, relationships = 2, job = 3, zoraology = 4, rewards = 5 };

    void attach(wrn::ui::Screen& screen, int window);
    void layout();
    bool clicked(int window);
    void setAspiration(std::int16_t bits);
    // The selected Zora's memories, for the Zoraology tab's memories page.
    void setMemories(std::vector<MemoriesPage::Memory> memories);
    // The selected Zora's relationships and species (person-data cell 186).
    void setRelationships(std::vector<RelationshipsPanel::Person> people, std::int16_t species);

    wrn::ui::Screen* screen = nullptr;
    int root = -1;
    std::array<int, 9> aspirationIcons{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int wantsPage = -1;
    int needsPage = -1;
    int relationshipsPage = -1;
    int jobPage = -1;
    int zoraologyPage = -1;
    int rewardsPage = -1;
    bool maximized = true;
    std::int32_t tab = needs;
    WantsPanel wantsPanel;
    ZoraologyPanel zoraologyPanel;
    NeedsPanel needsPanel;
    MoodMeter moodMeter;
    AspirationBars aspirationBars;
    AspirationPopup aspirationPopup;
    AgeMeter ageMeter;
    RewardsPanel rewardsPanel;
    JobPanel jobPanel;
    RelationshipsPanel relationshipsPanel;

private:
    int under(std::uint32_t id) const;
    int pageOf(std::int32_t which) const;
    void placeBars(bool m);
    void placeHolderAndCap(bool m);
};

class PetPanel {
public:
    void attach(wrn::ui::Screen& screen, int window);
    void layout();
    bool clicked(int window);
    // The petology page's sub-page 1 to 4.
    void selectTab(std::int32_t n);
    // The job page for the pet's person data and whether the job object it names exists.
    void setJob(Cells personData, bool hasJobObject);
    void setPetology(Cells personData);
    void setRelationships(std::vector<RelationshipsPanel::Person> people, std::int16_t species);

    wrn::ui::Screen* screen = nullptr;
    int root = -1;
    int needsPage = -1;
    int relationshipsPage = -1;
    int jobPage = -1;
    int petologyPage = -1;
    std::int32_t tab = 0; // 0 none, 1 needs, 2 relationships, 3 job, 4 petology
    std::int32_t shownSign = -1;
    NeedsPanel needsPanel;
    MoodMeter moodMeter;
    AgeMeter ageMeter;
    RelationshipsPanel relationshipsPanel;

private:
    int under(std::uint32_t id) const;
    int pageOf(std::int32_t which) const;
    void showSign(std::int32_t sign);
};

} // namespace app
