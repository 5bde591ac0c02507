/*
 * Turns saved settings into a Display, shows it on the graphics page and turns the picked rows
 * back into a Display. apply() puts a new choice into effect without saving it, opens a box and
 * starts a countdown that tick() runs down. keep() then writes the choice to disk, while
 * putBack(), also reached when the time runs out, restores the state apply() set aside in
 * keptUser, previous and previousSavedSize. The owner learns of changes through flags such as
 * displayChanged. The lists work by row number, so rateValues and screenSizes must stay in step
 * with the rows they show.
 */
#include "app/options/graphics_options_panel.h"

#include "app/options/option_values.h"
#include "diag/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace app {

namespace {

constexpr std::int32_t kSmallestWidth = 800;
constexpr std::int32_t kSmallestHeight = 600;
constexpr std::uint64_t kStepMs = 1000;
constexpr double kNear = 0.02; // a rate this close, relative to the other, counts as the same

const std::string* textOf(const wrn::content::UserProps& props, const char* key) {
    const auto found = props.values.find(key);
    return found == props.values.end() ? nullptr : &found->second;
}

// Gives nothing both for a missing key and for text that is no whole number, so displayFrom()
// keeps its default in either case.
std::optional<std::int32_t> numberOf(const wrn::content::UserProps& props, const char* key) {
    const std::string* text = textOf(props, key);
    return text ? wholeNumber(*text) : std::nullopt;
}

// A missing flag gives no value, which does not equal true, so missing and false read alike here.
bool isTrue(const wrn::content::UserProps& props, const char* key) { return props.flag(key) == true; }

// The leading digits from `at`, moved past them; nothing without a digit or past the largest side.
std::optional<std::int32_t> leadingSide(std::string_view text, std::size_t& at) {
    std::int32_t value = 0;
    const std::size_t start = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Checked after each digit, so the number cannot overflow: at most 16384 goes into the
        // next round, and 16384 * 10 + 9 still fits easily.
        if (value > GraphicsOptionsPanel::kLargestSide) return std::nullopt;
    }
    // Tells "no digit" apart from a written 0, which is returned as a number.
    if (at == start) return std::nullopt;
    return value;
}

// "1024x768x32x0" → 1024 × 768; a width or height past 16384 or too small counts as no size.
std::optional<GraphicsOptionsPanel::Size> displayModeSize(std::string_view text) {
    std::size_t at = 0;
    const std::optional<std::int32_t> width = leadingSide(text, at);
    // For "1024x768x32x0" the first read stops at index 4, the x, and the second starts at 5 and
    // stops at the next x. The rest of the text is not looked at.
    if (!width || at >= text.size() || text[at] != 'x') return std::nullopt;
    ++at;
    const std::optional<std::int32_t> height = leadingSide(text, at);
    if (!height || *width < kSmallestWidth || *height < kSmallestHeight) return std::nullopt;
    return GraphicsOptionsPanel::Size{*width, *height};
}

template <std::size_t N> bool oneOf(const std::array<std::int32_t, N>& values, std::int32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The tolerance is taken from b: near(60, 59.94) compares 0.06 with about 1.2 and holds.
bool near(double a, double b) { return std::abs(a - b) < kNear * b; }

std::string boolText(bool on) { return on ? "true" : "false"; }

// Width and height are left out because keep() saves them separately, under
// activeDeviceDisplayMode. A further choice saved among the display choices has to be compared
// here too, or changing it alone would not be saved.
bool sameDisplayChoices(const GraphicsOptionsPanel::Display& a, const GraphicsOptionsPanel::Display& b) {
    return a.fullscreen == b.fullscreen && a.frameLimit == b.frameLimit && a.smoothEdges == b.smoothEdges &&
           a.ambientOcclusion == b.ambientOcclusion && a.ambientOcclusionHalfSize == b.ambientOcclusionHalfSize &&
           a.uiScale == b.uiScale && a.realisticWater == b.realisticWater && a.realisticSky == b.realisticSky &&
           a.terrainDetail == b.terrainDetail;
}

} // namespace

GraphicsOptionsPanel::Display GraphicsOptionsPanel::savedDisplay(const std::filesystem::path& saveFolder) {
    return displayFrom(wrn::content::readUserProps(saveFolder), wrn::content::readZelProps(saveFolder));
}

GraphicsOptionsPanel::Display GraphicsOptionsPanel::displayFrom(const wrn::content::UserProps& user,
                                                                const wrn::content::UserProps& own) {
    // Starts from Display's defaults. A missing, unreadable or out of range number leaves its
    // default in place, so one bad entry does not spoil the others.
    Display display;
    if (const std::string* mode = textOf(user, "activeDeviceDisplayMode"))
        if (const std::optional<Size> size = displayModeSize(*mode)) std::tie(display.width, display.height) = *size;
    display.fullscreen = isTrue(own, "fullscreen");
    // Negative limits down to -3 and 0 are accepted as special values, with -1 meaning Unlimited
    // as in listFrameRates(). A positive limit must be one of kFixedRates.
    if (const std::optional<std::int32_t> limit = numberOf(own, "frameLimit"))
        if ((*limit >= -3 && *limit <= 0) || oneOf(kFixedRates, *limit)) display.frameLimit = *limit;
    if (const std::optional<std::int32_t> samples = numberOf(own, "smoothEdges"))
        if (oneOf(wrn::content::kSmoothEdgeSamples, *samples)) display.smoothEdges = *samples;
    if (const std::optional<std::int32_t> level = numberOf(own, "ambientOcclusion"))
        if (*level >= 0 && *level <= 3) display.ambientOcclusion = *level;
    display.ambientOcclusionHalfSize = isTrue(own, "ambientOcclusionHalfSize");
    if (const std::optional<std::int32_t> scale = numberOf(own, "uiScale"))
        if (oneOf(wrn::content::kUiScales, *scale)) display.uiScale = *scale;
    // The key realisticWater decides when it is there, even when it says false. Only without it do
    // the two older-style keys count, and either one being true turns the water on.
    display.realisticWater =
        own.flag("realisticWater").value_or(isTrue(own, "realisticPonds") || isTrue(own, "realisticSea"));
    display.realisticSky = isTrue(own, "realisticSky");
    if (const std::optional<std::int32_t> detail = numberOf(own, "terrainDetail"))
        if (*detail >= 0 && *detail <= 2) display.terrainDetail = *detail;
    return display;
}

double GraphicsOptionsPanel::terrainTiles(std::int32_t detail) {
    if (detail < 0 || static_cast<std::size_t>(detail) >= kTerrainTiles.size()) return 0;
    return kTerrainTiles[static_cast<std::size_t>(detail)];
}

// Records the size the window has without setting displayChanged, so it is not reported as a new
// choice. During a countdown it still counts, because keep() compares the current size with the
// previous one.
void GraphicsOptionsPanel::setWindowSize(std::int32_t width, std::int32_t height) {
    current.width = width;
    current.height = height;
    if (page >= 0 && menu.openPage == page) showDisplay();
}

void GraphicsOptionsPanel::setUiScale(std::int32_t scale) {
    current.uiScale = scale;
    if (page >= 0 && menu.openPage == page) showDisplay();
}

void GraphicsOptionsPanel::setMostSmoothEdges(std::int32_t samples) {
    mostSmoothEdges = samples;
    if (page >= 0) showDisplay();
}

void GraphicsOptionsPanel::setScreenRefreshRate(double hertz) {
    if (hertz == refreshRate) return;
    refreshRate = hertz;
    if (page < 0) return;
    // The picked limit is read before listFrameRates() rebuilds the rows, since a row number may
    // stand for another rate afterwards. A pick that is not applied yet thus survives a move to
    // another screen.
    const int picked = rateList.picked;
    const bool valid = picked >= 0 && static_cast<std::size_t>(picked) < rateValues.size();
    const std::int32_t limit = valid ? rateValues[static_cast<std::size_t>(picked)] : current.frameLimit;
    listFrameRates();
    pickFrameRate(limit);
}

void GraphicsOptionsPanel::centreBox() {
    if (!box.isOpen()) return;
    // A box 400 wide on a screen 1280 wide goes to x = 440.
    const int window = box.topWindow;
    screen.move(window, (screen.screenSize.width - screen.width(window)) / 2,
                (screen.screenSize.height - screen.height(window)) / 2);
}

void GraphicsOptionsPanel::tick(std::uint64_t nowMs) {
    // Stored before the early return below, because apply() counts its first second from the
    // latest tick.
    lastTickMs = nowMs;
    sizeList.rows.tick(nowMs);
    rateList.rows.tick(nowMs);
    if (!box.isOpen() || nowMs < nextStepMs) return;
    // The next step is counted from now and not from the time it was due, so a long pause takes
    // one number off the countdown and not several.
    nextStepMs = nowMs + kStepMs;
    // `before` is the number on show. At 2 the box goes on to show 1, and a second later `before`
    // is 1 and the old choice returns, so 0 is never shown.
    const std::int32_t before = countdown--;
    if (before <= 1) {
        putBack();
        return;
    }
    screen.setText(box.bodyWindow, fmt::format("{}\n{}", boxMessage, countdown));
}

bool GraphicsOptionsPanel::takeDisplayChanged() { return std::exchange(displayChanged, false); }

void GraphicsOptionsPanel::listFrameRates() {
    std::vector<std::string> texts;
    // rateValues gets one entry for each text added below, so a row number in rateList is also an
    // index here.
    rateValues.clear();
    std::vector<double> screenRates;
    for (const ScreenRate& rate : kScreenRates) {
        std::string text = rate.name;
        // A refresh rate of 0 means it is not known: the screen rates are then listed by name
        // alone, and no fixed rate is left out.
        if (refreshRate > 0) {
            screenRates.push_back(refreshRate / rate.divisor);
            text += fmt::format(" {} fps", std::lround(screenRates.back()));
        }
        texts.push_back(std::move(text));
        rateValues.push_back(rate.frameLimit);
    }
    for (const std::int32_t rate : kFixedRates) {
        // Leaves out fixed rates the screen cannot show, and below those that a screen rate
        // already covers. On a 60 Hz screen a divisor of 2 gives 30, so a fixed 30 differs by 0,
        // less than 0.6, and is skipped.
        if (refreshRate > 0 && rate > refreshRate) continue;
        if (std::any_of(screenRates.begin(), screenRates.end(),
                        [&](double each) { return std::abs(each - rate) < kNear * rate; }))
            continue;
        texts.push_back(fmt::format("{} fps", rate));
        rateValues.push_back(rate);
    }
    texts.emplace_back("Unlimited");
    rateValues.push_back(-1);
    rateList.setRows(std::move(texts));
}

void GraphicsOptionsPanel::listScreenSizes() {
    screenSizes.clear();
    std::vector<std::string> texts;
    for (const wrn::platform::DisplayMode& mode :
         displayModes ? displayModes() : std::vector<wrn::platform::DisplayMode>{}) {
        // Sizes below 800x600 are dropped, and so are square and upright ones: 1280x1024 stays,
        // 1080x1920 does not.
        if (mode.width < kSmallestWidth || mode.height < kSmallestHeight || mode.height >= mode.width) continue;
        screenSizes.emplace_back(mode.width, mode.height);
        texts.push_back(fmt::format("{}x{}", mode.width, mode.height));
    }
    sizeList.setRows(std::move(texts));
}

int GraphicsOptionsPanel::rowOfLimit(std::int32_t limit) const {
    const auto found = std::find(rateValues.begin(), rateValues.end(), limit);
    if (found != rateValues.end()) return static_cast<int>(found - rateValues.begin());
    // Special limits have to match exactly. A positive one may also match a screen rate, as
    // listFrameRates() leaves such fixed rates out: 60 on a 59.94 Hz screen finds the row with
    // divisor 1.
    if (limit <= 0 || refreshRate <= 0) return -1;
    // The index serves as the row number because listFrameRates() puts kScreenRates first in the
    // list.
    for (int row = 0; row < static_cast<int>(kScreenRates.size()); ++row)
        if (near(limit, refreshRate / kScreenRates[static_cast<std::size_t>(row)].divisor)) return row;
    return -1;
}

int GraphicsOptionsPanel::shownSizeRow() const {
    const auto sizeRow = [&](auto&& fits) {
        const auto found = std::find_if(screenSizes.begin(), screenSizes.end(), fits);
        return found == screenSizes.end() ? -1 : static_cast<int>(found - screenSizes.begin());
    };
    const Size size{current.width, current.height};
    // Tries the exact window size, then the size last picked or saved, then the first mode at
    // least as large both ways. A window of 1000x700 with no saved match can so show 1024x768. The
    // result is -1 when nothing fits.
    int row = sizeRow([&](const Size& each) { return each == size; });
    if (row < 0) row = sizeRow([&](const Size& each) { return each == savedSize; });
    if (row < 0)
        row = sizeRow([&](const Size& each) { return each.first >= size.first && each.second >= size.second; });
    return row;
}

// Sets the rows from `current`, so picks not yet applied are lost when this runs.
void GraphicsOptionsPanel::showDisplay() {
    if (page < 0) return;
    sizeList.pick(shownSizeRow());
    rateList.pick(rowOfLimit(current.frameLimit));
    checkFullscreen(current.fullscreen);

    const int smoothBox = control(kSmoothBox);
    // The saved choice may exceed what the device can do. With 8 saved and 4 possible, row 4 is
    // checked while `current` keeps the 8.
    const std::int32_t level = std::min(mostSmoothEdges, current.smoothEdges);
    for (std::size_t i = 0; i < kSmoothRows.size(); ++i) {
        const std::int32_t samples = wrn::content::kSmoothEdgeSamples[i];
        const bool last = i + 1 == kSmoothRows.size();
        // A row is checked from its own sample count up to just below the next one, which needs
        // the table in rising order. The first row instead stands for levels 0 and 1.
        const bool shows = level >= samples && (last || level < wrn::content::kSmoothEdgeSamples[i + 1]);
        const int window = screen.find(smoothBox, kSmoothRows[i]);
        screen.setChecked(window, i == 0 ? level < 2 : shows);
        screen.setEnabled(window, mostSmoothEdges >= samples);
    }
    showRows(kOcclusionGroup, kOcclusionRows, current.ambientOcclusion);
    showRows(kHalfSizeGroup, std::array{kFullSizeRow, kHalfSizeRow}, current.ambientOcclusionHalfSize ? 1 : 0);
    showRows(kWaterGroup, std::array{kClassicRow, kRealisticRow}, current.realisticWater ? 1 : 0);
    showRows(kSkyGroup, std::array{kClassicRow, kRealisticRow}, current.realisticSky ? 1 : 0);
    showRows(kTerrainGroup, kTerrainRows, current.terrainDetail);
    // A scale that is not in the table gives the table's length as the index, which is past the
    // last scale's row.
    const auto scale = std::find(wrn::content::kUiScales.begin(), wrn::content::kUiScales.end(), current.uiScale);
    showRows(kUiSizeGroup, kUiSizeRows, static_cast<int>(scale - wrn::content::kUiScales.begin()));
}

// An index that fits no row, such as -1, unchecks the whole group.
void GraphicsOptionsPanel::showRows(std::uint32_t group, std::span<const std::uint32_t> rows, int checkedIndex) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        screen.setChecked(groupRow(group, rows[i]), static_cast<int>(i) == checkedIndex);
}

int GraphicsOptionsPanel::checkedRow(std::uint32_t group, std::span<const std::uint32_t> rows) const {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (screen.checked(groupRow(group, rows[i]))) return static_cast<int>(i);
    return -1;
}

GraphicsOptionsPanel::Display GraphicsOptionsPanel::pickedDisplay() const {
    // Starts from the current state, so whatever the page cannot tell stays unchanged and
    // comparing with `current` in apply() finds only real picks.
    Display picked = current;
    // As with smooth edges, the row that only shows the current choice leaves it as it is: a window size that is no
    // screen mode shows the next larger mode, and a limit of 60 on a 60 Hz screen shows as the screen's rate.
    const int sizeRow = sizeList.picked;
    if (sizeRow >= 0 && static_cast<std::size_t>(sizeRow) < screenSizes.size() && sizeRow != shownSizeRow() &&
        screenSizes[static_cast<std::size_t>(sizeRow)] != savedSize)
        std::tie(picked.width, picked.height) = screenSizes[static_cast<std::size_t>(sizeRow)];
    const int rateRow = rateList.picked;
    if (rateRow >= 0 && static_cast<std::size_t>(rateRow) < rateValues.size() &&
        rateRow != rowOfLimit(current.frameLimit))
        picked.frameLimit = rateValues[static_cast<std::size_t>(rateRow)];
    // A choice whose rows the page lacks stays as it is.
    if (control(kFullscreen) >= 0) picked.fullscreen = screen.checked(control(kFullscreen));
    const int smooth = [&] {
        const int smoothBox = control(kSmoothBox);
        for (std::size_t i = 0; i < kSmoothRows.size(); ++i)
            if (screen.checked(screen.find(smoothBox, kSmoothRows[i]))) return static_cast<int>(i);
        return -1;
    }();
    if (smooth >= 0) {
        const std::int32_t samples = wrn::content::kSmoothEdgeSamples[static_cast<std::size_t>(smooth)];
        // Row 4 may be checked only because the device stops at 4 while 8 is saved. The minimum is
        // then 4 as well, and the 8 is kept. Checking row 2 does change the choice to 2.
        if (std::min(mostSmoothEdges, current.smoothEdges) != samples) picked.smoothEdges = samples;
    }
    if (const int row = checkedRow(kOcclusionGroup, kOcclusionRows); row >= 0) picked.ambientOcclusion = row;
    if (const int row = checkedRow(kTerrainGroup, kTerrainRows); row >= 0) picked.terrainDetail = row;
    // Row 2 gives 100 + 25 * 2 = 150. showDisplay() finds the row by searching kUiScales, so that
    // table has to rise from 100 in steps of 25 for both ways to agree.
    if (const int row = checkedRow(kUiSizeGroup, kUiSizeRows); row >= 0) picked.uiScale = 100 + 25 * row;
    const auto flagOf = [&](std::uint32_t group, std::uint32_t row, bool& flag) {
        if (groupRow(group, row) >= 0) flag = screen.checked(groupRow(group, row));
    };
    flagOf(kHalfSizeGroup, kHalfSizeRow, picked.ambientOcclusionHalfSize);
    flagOf(kWaterGroup, kRealisticRow, picked.realisticWater);
    flagOf(kSkyGroup, kRealisticRow, picked.realisticSky);
    return picked;
}

void GraphicsOptionsPanel::checkFullscreen(bool on) {
    screen.setChecked(control(kWindowed), !on);
    screen.setChecked(control(kFullscreen), on);
    // The size applies to a window, so the list is off in fullscreen; keep() likewise saves no
    // size then.
    sizeList.setEnabled(!on);
}

void GraphicsOptionsPanel::pickFrameRate(std::int32_t limit) { rateList.pick(rowOfLimit(limit)); }

void GraphicsOptionsPanel::pick(int group, int window) {
    // Children with id 0 are left as they are; the others act as radio buttons, with just the
    // clicked one checked.
    for (const int child : screen.children(group))
        if (screen.id(child) != 0) screen.setChecked(child, child == window);
}

void GraphicsOptionsPanel::apply() {
    // Changes go into a copy, so `user` stays untouched when it turns out below that nothing was
    // picked.
    wrn::content::UserProps working = user;
    bool groupChanged = false;
    for (std::size_t group = 0; group < wrn::content::kGraphicsGroups.size(); ++group) {
        const std::int32_t level = checkedSetting(group);
        // A negative level means the group has no choice to offer, and an equal one is no change.
        if (level < 0 || level == setting(group)) continue;
        working.values[std::string("option") + wrn::content::kGraphicsGroups[group].option] = std::to_string(level);
        groupChanged = true;
    }
    const Display picked = pickedDisplay();
    if (!groupChanged && picked == current) return;
    // Puts the new levels into effect and sets the old ones aside in one step. Nothing is written
    // to disk until keep().
    keptUser = std::exchange(user, std::move(working));
    changed = true;
    // The old state must be stored before savedSize and current are overwritten below, or
    // putBack() would restore the new choice.
    previous = current;
    previousSavedSize = savedSize;
    if (sizeList.picked >= 0 && static_cast<std::size_t>(sizeList.picked) < screenSizes.size())
        savedSize = screenSizes[static_cast<std::size_t>(sizeList.picked)];
    if (picked != current) {
        current = picked;
        displayChanged = true;
    }
    countdown = kCountdownSeconds;
    // The first step comes one second after the latest tick, so the full count stays on show for
    // about a second.
    nextStepMs = lastTickMs + kStepMs;
    box.open(screen, screen.screenSize.width, screen.screenSize.height, boxTitle,
             fmt::format("{}\n{}", boxMessage, countdown), {{kKeep, keepText}, {kPutBack, putBackText}}, std::nullopt);
}

void GraphicsOptionsPanel::keep() {
    closeBox();
    wrn::content::PropsToSave levels;
    for (const auto& [key, value] : user.values) {
        const auto kept = keptUser.values.find(key);
        // Saves only the levels that are new or differ from those before apply(), and leaves the
        // other entries in the file alone.
        if (kept == keptUser.values.end() || kept->second != value) levels[key] = {value, false};
    }
    if (!levels.empty() && !wrn::content::saveUserProps(saveFolder, levels))
        WRN_WARN_ONCE("graphics options: the choices could not be saved to userProps.xml");
    const bool resized = current.width != previous.width || current.height != previous.height;
    // Written in the form displayModeSize() reads back, such as "1280x720x32x0". A fullscreen size
    // is not saved, so the window size stored earlier remains.
    if (resized && !current.fullscreen &&
        !wrn::content::saveUserProps(saveFolder, {{"activeDeviceDisplayMode",
                                                   {fmt::format("{}x{}x32x0", current.width, current.height), false}}}))
        WRN_WARN_ONCE("graphics options: the screen size could not be saved to userProps.xml");
    if (sameDisplayChoices(current, previous)) return;
    // Once one of these choices differs, the whole set is written. The keys must match those
    // displayFrom() reads.
    const wrn::content::PropsToSave choices{
        {"fullscreen", {boolText(current.fullscreen), true}},
        {"frameLimit", {std::to_string(current.frameLimit), false}},
        {"smoothEdges", {std::to_string(current.smoothEdges), false}},
        {"ambientOcclusion", {std::to_string(current.ambientOcclusion), false}},
        {"ambientOcclusionHalfSize", {boolText(current.ambientOcclusionHalfSize), true}},
        {"uiScale", {std::to_string(current.uiScale), false}},
        {"realisticWater", {boolText(current.realisticWater), true}},
        {"realisticSky", {boolText(current.realisticSky), true}},
        {"terrainDetail", {std::to_string(current.terrainDetail), false}}};
    if (!wrn::content::saveZelProps(saveFolder, choices))
        WRN_WARN_ONCE("graphics options: the display choices could not be saved");
}

void GraphicsOptionsPanel::putBack() {
    closeBox();
    user = keptUser;
    // The new levels are already in effect, so the owner has to be told to go back to the old
    // ones. The files need no change, since apply() did not write to them.
    changed = true;
    savedSize = previousSavedSize;
    if (current != previous) {
        current = previous;
        displayChanged = true;
    }
    // Comes last, so the page is drawn from the restored values and drops the picks that were
    // undone.
    showChoices();
}

} // namespace app
