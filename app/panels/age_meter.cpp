/*
 * Draws the age meter from windows looked up once in attach. show turns an age into a stage id and
 * showStage does the drawing, redrawing only when the stage or the fill width changes. The tip is
 * compared and updated separately.
 */
#include "app/panels/age_meter.h"

#include "app/panels/meter_bar.h"
#include "content/ui/ui_meters.h"

#include <string>

namespace app {

namespace {

constexpr std::uint32_t kStageHolder = 1;
constexpr std::uint32_t kStageFill = 3;

} // namespace

void AgeMeter::attach(wrn::ui::Screen& screen, int window) { attach(screen, window, kZoraAgeStages); }

void AgeMeter::attach(wrn::ui::Screen& on, int window, std::span<const std::uint32_t> stageIds) {
    screen = &on;
    stages.clear();
    shownTip.reset();
    // Forces the next showStage to draw, since the remembered stage and fill belong to the earlier
    // windows.
    drawn = false;
    const int meter = on.find(window, kAgeMeterWindow);
    tipWindow = on.find(meter, kAgeTipWindow);
    for (std::uint32_t id : stageIds) {
        Stage stage{id, on.find(meter, id), -1};
        stage.fill = on.find(on.find(stage.window, kStageHolder), kStageFill);
        if (stage.window >= 0)
            for (int child : on.children(stage.window))
                if (on.id(child) == 2 || on.id(child) == 3) on.setVisible(child, false);
        // Added even when its window is missing, so that a stage's index still matches the number
        // show looks up.
        stages.push_back(stage);
    }
    fillPicture = on.data().image(kMeterPictureGroup, kAgeFillPicture).value_or(wrn::tga::Pixels{});
}

void AgeMeter::show(std::int16_t age, std::int32_t progress, std::int32_t length, const wrn::content::AgeTip& tip) {
    const int stage = wrn::content::ageStage(age);
    // An id no stage window has hides them all.
    const std::uint32_t id = stage < 0 || stage >= std::ssize(stages) ? 0 : stages[static_cast<std::size_t>(stage)].id;
    showStage(id, progress, length, tip);
}

void AgeMeter::showStage(std::uint32_t stageId, std::int32_t progress, std::int32_t length,
                         const wrn::content::AgeTip& tip) {
    if (!screen) return;
    // Comes before the early return because the days left can change while the bar keeps its
    // width.
    showTip(tip);
    const std::uint32_t fill = wrn::content::barFill(progress, length, fillPicture.width);
    // Without drawn, a first call with id 0 and fill 0 would match the initial values and leave
    // the stage windows as they were.
    if (drawn && stageId == shownStage && fill == shownFill) return;
    const int fillHeight = static_cast<int>(fillPicture.height);
    for (const Stage& stage : stages) {
        screen->setVisible(stage.window, stage.id == stageId);
        if (stage.id != stageId || stage.fill < 0) continue;
        screen->setVisible(stage.fill, fill > 0);
        // An empty bar is only hidden; no picture of width 0 is made.
        if (fill == 0) continue;
        screen->setImage(stage.fill, barPicture(fillPicture, static_cast<int>(fill), fillHeight, 0, 0));
        screen->resize(stage.fill, static_cast<int>(fill), fillHeight);
    }
    shownStage = stageId;
    shownFill = fill;
    drawn = true;
}

void AgeMeter::showTip(const wrn::content::AgeTip& tip) {
    // After attach shownTip is empty and equals no tip, so the first one is always set.
    if (shownTip == tip) return;
    shownTip = tip;
    std::string text;
    if (tip.textNumber != 0) {
        // The group of texts goes in the upper 16 bits and the number in the lower: number 5 asks
        // for 0x00830005.
        const std::string format =
            screen->data().text(kLiveTextGroup, kAgeTipTexts << 16 | (tip.textNumber & 0xFFFFu), 1);
        const std::string days[] = {std::to_string(tip.days)};
        text = wrn::content::formatted(format, days);
    }
    screen->setTip(tipWindow, text);
}

} // namespace app
