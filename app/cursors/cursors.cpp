/*
 * Loads the game's cursor shapes once at construction and then decides which one the platform
 * shows. Three requests compete: the cursor the game wants, the busy hourglass and the turned drag
 * arrow. `wanted` remembers the first while another is on screen, and `current` tells what is
 * there now. Every change of picture goes through makeCurrent, so that `shownCursor` matches what
 * the platform was last given; animate relies on this to skip needless changes.
 */
#include "app/cursors/cursors.h"

#include "content/install/installed_packs.h"
#include "content/ui/ui_data.h"
#include "diag/log.h"
#include "paths/whole_file.h"
#include "ui/screen/screen.h"

#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace app {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Products = std::vector<wrn::content::Product>;

// 16, the middle of the picture, so the arrow turns about the pointer's position.
constexpr std::uint32_t kDragHot = Cursors::kDragArrowSide / 2;

// The file from the newest pack that has it; none when no pack does.
std::optional<Bytes> cursorFile(const Products& products, const std::string& name) {
    const std::optional<std::filesystem::path> path =
        wrn::content::newestDataFile(products, std::filesystem::path("Res") / "UI" / "Cursors" / name);
    if (!path) return std::nullopt;
    return wrn::paths::wholeFile(*path);
}

wrn::platform::CursorOwner made(const Cursors::Maker& make, const wrn::cursor::Cursor& cursor) {
    return make(cursor.pixels.rgba, cursor.pixels.width, cursor.pixels.height, cursor.hotX, cursor.hotY);
}

// A frame the platform refuses spoils the whole shape.
std::optional<Cursors::Shape> animatedShape(const Cursors::Maker& make, const Bytes& bytes) {
    std::optional<wrn::cursor::AnimatedCursor> animated = wrn::cursor::decodeAnimated(bytes);
    if (!animated) return std::nullopt;
    Cursors::Shape shape;
    for (const wrn::cursor::Cursor& frame : animated->frames) {
        shape.frames.push_back(made(make, frame));
        if (!shape.frames.back()) return std::nullopt;
    }
    // Steps name frames by index, so the frames above must keep the order they were decoded in.
    shape.steps = std::move(animated->steps);
    return shape;
}

std::optional<Cursors::Shape> stillShape(const Cursors::Maker& make, const Bytes& bytes) {
    const std::optional<wrn::cursor::Cursor> cursor = wrn::cursor::decode(bytes);
    if (!cursor) return std::nullopt;
    Cursors::Shape shape;
    shape.frames.push_back(made(make, *cursor));
    if (!shape.frames.back()) return std::nullopt;
    return shape;
}

// The first of the id's files that exists ends the search, readable or not.
std::optional<Cursors::Shape> loadShape(const Cursors::Maker& make, const Products& products, const char* stem) {
    // For "arrow" the files tried are "arrow_8.ani", "arrow_8.cur" and "arrow.cur", in this order.
    const std::string animatedName = std::string(stem) + "_8.ani";
    if (const std::optional<Bytes> bytes = cursorFile(products, animatedName)) {
        std::optional<Cursors::Shape> shape = animatedShape(make, *bytes);
        if (!shape) WRN_WARN_ONCE_AT(stem, "cursors: " + animatedName + " can't be read");
        return shape;
    }
    for (const std::string& name : {std::string(stem) + "_8.cur", std::string(stem) + ".cur"}) {
        const std::optional<Bytes> bytes = cursorFile(products, name);
        if (!bytes) continue;
        std::optional<Cursors::Shape> shape = stillShape(make, *bytes);
        if (!shape) WRN_WARN_ONCE_AT(stem, "cursors: " + name + " can't be read");
        return shape;
    }
    WRN_WARN_ONCE_AT(stem, "cursors: " + std::string(stem) + " was not found");
    return std::nullopt;
}

} // namespace

// Loading waits for the constructor's body because it fills `shapes` and calls `makeCursor`, which
// have to be constructed by then.
Cursors::Cursors(const std::filesystem::path& installFolder, wrn::content::UiData& ui, Maker make)
    : makeCursor(std::move(make)) {
    load(installFolder);
    loadDragArrow(ui);
}

// An id whose shape fails to load is left out, and display then falls back to the platform's
// default cursor.
void Cursors::load(const std::filesystem::path& installFolder) {
    const Products products = wrn::content::findProducts(installFolder);
    for (const Name& name : kNames)
        if (std::optional<Shape> shape = loadShape(makeCursor, products, name.stem))
            shapes.emplace(name.id, std::move(*shape));
}

void Cursors::loadDragArrow(wrn::content::UiData& ui) {
    // The size check covers the loop below: 32 × 32 pixels of 4 bytes make 4096, and the last byte
    // read is 1023 × 4 + 1 = 4093. On failure the mask stays empty, which turns showDragArrow off.
    const std::optional<wrn::tga::Pixels> picture = ui.image(kDragArrowGroup, kDragArrowInstance);
    if (!picture || picture->width != kDragArrowSide || picture->height != kDragArrowSide ||
        picture->rgba.size() < std::size_t{kDragArrowSide} * kDragArrowSide * 4) {
        WRN_WARN_ONCE("cursors: the drag arrow's picture was not found");
        return;
    }
    // The arrow is grey: its green byte stands for the pixel.
    dragMask.reserve(std::size_t{kDragArrowSide} * kDragArrowSide);
    for (std::size_t i = 0; i < std::size_t{kDragArrowSide} * kDragArrowSide; ++i)
        dragMask.push_back(picture->rgba[i * 4 + 1]);
}

// `shownCursor` only borrows: the cursor is owned by `shapes` or `dragCursor` and must outlive its
// time on screen.
void Cursors::makeCurrent(const wrn::platform::Cursor* cursor) {
    wrn::platform::setCursor(cursor);
    shownCursor = cursor;
}

void Cursors::show(int id) {
    wanted = id;
    // Without the second test, asking for the same id again and again would restart its animation
    // each time.
    if (busy || id == current) return;
    display(id);
}

void Cursors::display(int id) {
    current = id;
    playback.restart();
    const auto shape = id < 0 ? shapes.end() : shapes.find(static_cast<std::uint32_t>(id));
    const wrn::platform::Cursor* cursor = nullptr;
    if (shape != shapes.end()) {
        const Shape& found = shape->second;
        // An animation may begin with a frame other than 0, so the first step decides; a still
        // shape has no steps and uses its single frame.
        const std::size_t frame = found.steps.empty() ? 0 : found.steps.front().frame;
        if (frame < found.frames.size()) cursor = found.frames[frame].get();
    }
    makeCurrent(cursor);
}

void Cursors::setBusy(bool on) {
    if (on == busy) return;
    busy = on;
    // `wanted` isn't touched by the hourglass, so turning busy off shows the latest id passed to
    // show, even one asked for meanwhile.
    display(on ? kBusy : wanted);
}

// Does nothing for a still cursor or while the drag arrow is up, as -1 has no shape. Consecutive
// steps may share a frame; the platform is called only when the picture differs.
void Cursors::animate(double seconds) {
    const auto shape = current < 0 ? shapes.end() : shapes.find(static_cast<std::uint32_t>(current));
    if (shape == shapes.end() || shape->second.steps.empty()) return;
    const Shape& found = shape->second;
    const std::size_t frame = found.steps[playback.step(found.steps, seconds)].frame;
    if (frame < found.frames.size() && found.frames[frame].get() != shownCursor) makeCurrent(found.frames[frame].get());
}

void Cursors::showDragArrow(float angle) {
    if (dragMask.empty() || busy) return;
    // The hourglass or another shape may have replaced the arrow since the last call; `current` is
    // then no longer -1, and the arrow is made anew even for an unchanged angle.
    if (!dragCursor || angle != dragAngle || current != -1) {
        const wrn::tga::Pixels arrow = wrn::ui::turnDragArrow(dragMask, angle);
        wrn::platform::CursorOwner turned = makeCursor(arrow.rgba, arrow.width, arrow.height, kDragHot, kDragHot);
        // On a refusal the cursor on screen and the remembered angle both stay, so the next call
        // tries again.
        if (!turned) return;
        makeCurrent(turned.get());
        // The old arrow goes only once the new one is on screen.
        dragCursor = std::move(turned);
        dragAngle = angle;
    }
    // With -1 here, the next show of a real id gets past its "already on screen" test and replaces
    // the arrow.
    current = -1;
}

} // namespace app
