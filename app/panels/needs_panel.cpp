/*
 * Fills a window of meter bars and keeps them current. attach resets the remembered state, loads
 * the two pictures and calls build for each layout, which copies the bar script into the slots and
 * records the window handles in a Bar. show then runs repeatedly on those handles: it relabels,
 * picks a layout, repaints the bars whose palette row changed and at intervals feeds the trends
 * behind the arrows. attach has to come first, since show returns at once without a screen. The
 * table functions, layoutFor and the layouts array share one index order.
 */
#include "app/panels/needs_panel.h"

#include "app/panels/meter_bar.h"
#include "app/widgets/window_recipes.h"
#include "content/ui/ui_pictures.h"
#include "content/ui/ui_text.h"

namespace app {

namespace {

// Window ids inside a slot: the label is looked up directly, the fill inside its holder.
constexpr std::uint32_t kLabel = 8;
constexpr std::uint32_t kFillHolder = 7;
constexpr std::uint32_t kFill = 3;
constexpr int kSpeciesMotive = 1; // a pet's motive whose name follows the species

// Arrow windows under a bar's slot and the trend that shows each: three rising, three falling.
constexpr std::array<std::pair<std::uint32_t, int>, 6> kArrows{{{3, 1}, {2, 2}, {1, 3}, {4, -1}, {5, -2}, {6, -3}}};

// attach chooses between this list and the pet's with a conditional expression, so both need the
// same array type and length. That leaves the pet's fourth id to stand alone as kPetHiddenFirst.
constexpr std::array<std::uint32_t, 3> kZoraHidden{0xA006, 0xA007, 0xA008};
constexpr std::array<std::uint32_t, 3> kPetHidden{0xA004, 0xA005, 0xA006};
constexpr std::array<std::uint32_t, 2> kAlwaysHidden{0xA009, 0xA00A};
constexpr std::uint32_t kPetHiddenFirst = 0xA003;

// Text numbers by motive on a Zora's panel; a pet's are 19 further on.
constexpr std::array<std::pair<int, std::uint32_t>, 8> kNameTexts{
    {{5, 4}, {6, 6}, {7, 2}, {8, 10}, {9, 14}, {13, 16}, {14, 12}, {15, 8}}};
constexpr std::uint32_t kPetTextsOffset = 19;

// 0 means no text number, which needName turns into an empty label.
std::uint32_t speciesText(std::int16_t species) {
    if (species == 1 || species == 2) return 37;
    if (species == 3) return 35;
    return 0;
}

// Where the bar script's first window stands in its slot: the first two of exactly four "area" values.
wrn::ui::Point barPosition(const std::vector<wrn::ui::Window>& script) {
    if (script.empty()) return {};
    const std::vector<std::int64_t> area = script.front().list("area");
    // Any other count falls back to the default point instead of reading past the list.
    if (area.size() != 4) return {};
    return {static_cast<int>(area[0]), static_cast<int>(area[1])};
}

} // namespace

const std::array<NeedsLayout, 3>& zoraNeedsLayouts() {
    // The order has to match the index layoutFor returns.
    static const std::array<NeedsLayout, 3> layouts{{
        {0xA003, {{161, 7}, {167, 8}, {163, 9}, {164, 5}, {165, 15}, {166, 14}}},
        {0xA004, {{161, 7}, {162, 6}, {167, 8}, {163, 9}, {164, 5}, {165, 15}, {166, 14}}},
        {0xA005, {{161, 7}, {162, 6}, {167, 8}, {163, 9}, {164, 5}, {165, 15}, {166, 14}, {168, 13}}},
    }};
    return layouts;
}

const std::array<NeedsLayout, 2>& petNeedsLayouts() {
    // Motive 1 stands only in the second entry, and relabelSpecies relies on that by searching
    // layouts[1] alone.
    static const std::array<NeedsLayout, 2> layouts{{
        {0xA008, {{161, 7}, {162, 6}, {163, 9}, {164, 5}, {166, 14}}},
        {0xA007, {{161, 7}, {162, 6}, {163, 9}, {164, 5}, {165, 15}, {166, 14}, {167, 8}, {168, 1}}},
    }};
    return layouts;
}

void NeedsPanel::attach(wrn::ui::Screen& on, int window, bool pet) {
    screen = &on;
    page = window;
    isPet = pet;
    // Drops the handles of an earlier page. For a pet the third layout stays as it is here, with
    // window -1 and no bars.
    layouts = {};
    labelledSpecies = -1;
    shownZora = 0;
    lastSample = {};
    // A picture that can't be loaded becomes an empty one, so attaching goes on without it.
    barPicture = on.data().image(kMeterPictureGroup, kNeedsBarPicture).value_or(wrn::tga::Pixels{});
    palette = on.data().image(kMeterPictureGroup, kNeedsBarPalette).value_or(wrn::tga::Pixels{});
    if (pet) {
        on.setVisible(on.find(window, kPetHiddenFirst), false);
        for (std::size_t k = 0; k < petNeedsLayouts().size(); ++k)
            build(layouts[k], petNeedsLayouts()[k]);
    } else {
        for (std::size_t k = 0; k < zoraNeedsLayouts().size(); ++k)
            build(layouts[k], zoraNeedsLayouts()[k]);
    }
    for (const std::uint32_t id : pet ? kPetHidden : kZoraHidden)
        on.setVisible(on.find(window, id), false);
    for (const std::uint32_t id : kAlwaysHidden)
        on.setVisible(on.find(window, id), false);
}

void NeedsPanel::build(Layout& layout, const NeedsLayout& table) {
    wrn::ui::Screen& s = *screen;
    layout.window = s.find(page, table.window);
    layout.bars.clear();
    const std::optional<std::vector<wrn::ui::Window>> script = readScript(s.data(), kPanelScripts, kNeedsBarScript);
    // The bars are already cleared, so a layout without its window or script ends up empty.
    if (!script || layout.window < 0) return;
    const wrn::ui::Point at = barPosition(*script);
    for (const auto& [slotId, motive] : table.bars) {
        const int slot = s.find(layout.window, slotId);
        // A slot that is missing or refuses the script is skipped, so a layout can hold fewer bars
        // than its table.
        if (slot < 0 || s.addWindows(*script, at.x, at.y, slot) < 0) continue;
        // No species is known yet, so a pet's motive 1 starts with an empty label until show calls
        // relabelSpecies.
        s.setText(s.find(slot, kLabel), needName(motive, std::nullopt));
        Bar bar;
        bar.motive = motive;
        bar.fill = s.find(s.find(slot, kFillHolder), kFill);
        // Must be set before showArrows, which looks for the arrow windows under bar.slot.
        bar.slot = slot;
        showArrows(bar, 0);
        layout.bars.push_back(std::move(bar));
    }
}

// The table number goes in the high 16 bits and the text number in the low ones: motive 7 is text
// 2 for a Zora, giving 0x820002, and text 21 for a pet, giving 0x820015.
std::string NeedsPanel::needName(int motive, std::optional<std::int16_t> species) const {
    if (!screen) return {};
    std::uint32_t number = 0;
    for (const auto& [named, text] : kNameTexts)
        if (named == motive) number = isPet ? text + kPetTextsOffset : text;
    if (isPet && motive == kSpeciesMotive && species) number = speciesText(*species);
    if (number == 0) return {};
    return screen->data().text(kLiveTextGroup, kNeedNames << 16 | number, 1);
}

// Each arrow has its own threshold, so they add up: 2 shows windows 3 and 2, -1 shows window 4
// alone, and 0 hides all six.
void NeedsPanel::showArrows(const Bar& bar, int arrows) {
    if (!screen) return;
    for (const auto& [id, least] : kArrows)
        screen->setVisible(screen->find(bar.slot, id), least > 0 ? arrows >= least : arrows <= least);
}

std::size_t NeedsPanel::layoutFor(std::int16_t lifeStage) const {
    if (isPet) return wrn::content::petAgeGroup(lifeStage) == 0 ? 0 : 1;
    if (lifeStage == 2) return 0;
    return lifeStage == 3 ? 1 : 2;
}

void NeedsPanel::show(std::int16_t zoraId, std::int16_t lifeStage, std::int16_t species, const Needs& needs,
                      bool visible) {
    if (!screen) return;
    if (isPet && species != labelledSpecies) relabelSpecies(species);
    // Samples of the previous subject must not count towards the new one's trend.
    if (zoraId != shownZora) {
        shownZora = zoraId;
        forgetTrends();
    }
    const std::size_t chosen = layoutFor(lifeStage);
    for (std::size_t k = 0; k < layouts.size(); ++k)
        screen->setVisible(layouts[k].window, k == chosen);
    Layout& layout = layouts[chosen];
    // Only the chosen layout is painted. The motive is used unchecked as an index into the 16
    // needs, so table entries have to stay within 0 to 15.
    for (Bar& bar : layout.bars)
        paint(bar, needs[static_cast<std::size_t>(bar.motive)]);
    if (!visible) return;
    const Clock::time_point time = now();
    // One time stamp serves all bars, so they are sampled together. forgetTrends leaves it alone,
    // so a new subject's first sample can come up to 500 ms later.
    if (time - lastSample < kSampleGap) return;
    lastSample = time;
    for (Bar& bar : layout.bars) {
        bar.trend.add(needs[static_cast<std::size_t>(bar.motive)]);
        showArrows(bar, bar.trend.arrows());
    }
}

void NeedsPanel::relabelSpecies(std::int16_t species) {
    labelledSpecies = species;
    for (const Bar& bar : layouts[1].bars)
        if (bar.motive == kSpeciesMotive)
            screen->setText(screen->find(bar.slot, kLabel), needName(bar.motive, species));
}

// Covers the hidden layouts too, so that old arrows don't reappear when the life stage switches
// the layout.
void NeedsPanel::forgetTrends() {
    for (Layout& layout : layouts)
        for (Bar& bar : layout.bars) {
            bar.trend.clear();
            showArrows(bar, 0);
        }
}

void NeedsPanel::paint(Bar& bar, std::int32_t value) {
    if (bar.fill < 0) return;
    const int row = wrn::content::meterRow(value, -100, 100, static_cast<std::int32_t>(palette.height));
    // paintedRow starts at -1, so the first valid row is painted; after that the image is rebuilt
    // only when the value reaches another palette row.
    if (row == bar.paintedRow) return;
    bar.paintedRow = row;
    screen->setImage(bar.fill, wrn::content::paintBar(barPicture, palette, row));
}

} // namespace app
