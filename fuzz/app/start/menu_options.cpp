/*
 * Parses one command line and checks the result against a set of limits. Both outcomes are tested:
 * a refusal for its closing newline, accepted options for their ranges, finite numbers and fields
 * that must still be unset.
 */
#include "app/start/menu_options.h"
#include "scene/bounce/lit_ground.h"
#include "scene/zora/smoothing.h"

#include "command_line.h"
#include "fuzz_target.h"

#include <cmath>

// The input as a command line after "--menu", one argument per zero-separated piece; what the parse accepts keeps
// to the values its options promise.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const wrn::fuzz::CommandLine line(data, size);
    const app::MenuParse parse = app::parseMenuOptions(line.arguments());
    // These settings live outside the parse result and would carry over into the next input.
    // Resetting them ahead of the refusal test covers both ways out.
    wrn::scene::setSmoothZora(false);
    wrn::scene::litground::setOn(false);
    if (!parse.refusal.empty()) {
        wrn::fuzz::require(parse.refusal.back() == '\n', "a refusal is one whole line");
        return 0;
    }
    const app::MenuOptions& o = parse.options;
    wrn::fuzz::require(o.uiScale == 100 || o.uiScale == 125 || o.uiScale == 150 || o.uiScale == 175 || o.uiScale == 200,
                       "a UI scale out of its five was taken");
    // No speed at all passes; a given one must be 2, 3 or 4.
    wrn::fuzz::require(!o.speed || (*o.speed >= 2 && *o.speed <= 4), "a speed out of range was taken");
    wrn::fuzz::require(std::isfinite(o.runSeconds), "run seconds that aren't finite were taken");
    if (o.view) {
        for (const float value : {o.view->yaw, o.view->pitch, o.view->distance})
            wrn::fuzz::require(std::isfinite(value), "a view that isn't finite was taken");
    }
    for (const app::TimedUiClick& click : o.timedUiClicks)
        for (const double value : {click.seconds, click.x, click.y})
            wrn::fuzz::require(std::isfinite(value), "a timed click that isn't finite was taken");
    // kind has the same type as the time and position, so NaN and infinity are ruled out for it
    // too.
    for (const app::TimedMouseEvent& event : o.timedMouseEvents)
        for (const double value : {event.seconds, event.kind, event.x, event.y})
            wrn::fuzz::require(std::isfinite(value), "a timed mouse event that isn't finite was taken");
    for (const app::UiClick& click : o.uiClicks)
        wrn::fuzz::require(click.kind >= 0 && click.kind <= 2, "a UI click of no kind was taken");
    wrn::fuzz::require(wrn::render::available(o.renderer), "a renderer that isn't built was taken");
    wrn::fuzz::require(o.saveFolderLock == nullptr && !o.damagedFilesMessage, "the parse set what the start-up adds");
    return 0;
}
