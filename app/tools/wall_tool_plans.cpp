/*
 * Turns a drag from a fixed corner to the cursor into unit wall pieces, and picks the drawing mode
 * from the held keys. The planners work out corners on whole coordinates, and addRun cuts the
 * sides between them into pieces. A room or diagonal-room drag too thin to enclose anything comes
 * back as a line plan, so a plan's kind can differ from the mode asked for. sizeText works from
 * the finished plan. Nothing is kept between calls.
 */
#include "app/tools/wall_tool_plans.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace app {
namespace {

constexpr float kPi = 3.1415927f;

// The nearest whole number, halves to even.
std::int32_t nearest(float value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

std::int32_t sign(std::int32_t value) { return (value > 0) - (value < 0); }

WallTool::Plan straight(const WallTool::Corner& start, const WallTool::Corner& end) {
    WallTool::Plan plan;
    plan.end = end;
    WallTool::addRun(plan.runs, start, end);
    return plan;
}

// Runs joining each corner to the next and the last back to the first.
void addLoop(std::vector<WallTool::Piece>& pieces, const std::vector<WallTool::Corner>& corners) {
    for (std::size_t i = 0; i < corners.size(); ++i)
        WallTool::addRun(pieces, corners[i], corners[(i + 1) % corners.size()]);
}

} // namespace

// Control demolishes, with or without shift; adding alt makes that a diagonal room, or an octagon
// room with shift as well. Without control, alt cancels shift and the base mode stays.
WallTool::Mode WallTool::modeFor(bool control, bool shift, bool alt, Mode base) {
    if (control) return alt ? (shift ? kOctagonRoom : kDiagonalRoom) : kDemolish;
    return shift && !alt ? kRoom : base;
}

// Kinds are numbered like Plan::kind, not like Mode: kind 1 is a room while mode 1 is kDemolish,
// so a kind can't be passed on as a mode.
WallTool::Mode WallTool::baseMode(std::int32_t kind) {
    switch (kind) {
    case 1:
        return kRoom;
    case 2:
        return kDiagonalRoom;
    case 3:
        return kOctagonRoom;
    default:
        return kLine;
    }
}

WallTool::Corner WallTool::snap(float x, float y, std::int32_t level) {
    return {static_cast<std::int32_t>(std::floor(x + 0.5f)), static_cast<std::int32_t>(std::floor(y + 0.5f)), level};
}

// The points must share an axis or an exact diagonal, because both coordinates step for the longer
// distance: (0, 0) to (4, 2) would run on to (4, 4). Equal points add nothing.
void WallTool::addRun(std::vector<Piece>& pieces, const Corner& from, const Corner& to) {
    const std::int32_t count = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    const std::int32_t sx = sign(to.x - from.x);
    const std::int32_t sy = sign(to.y - from.y);
    for (std::int32_t k = 0; k < count; ++k)
        pieces.push_back({{from.x + k * sx, from.y + k * sy, from.level},
                          {from.x + (k + 1) * sx, from.y + (k + 1) * sy, from.level}});
}

WallTool::Plan WallTool::line(const Corner& start, float x, float y) {
    const float dx = x - static_cast<float>(start.x);
    const float dy = y - static_cast<float>(start.y);
    // Gives eighths of a turn from 0 to 8, where 0 and 8 both point towards -x and the modulo
    // folds them together. An offset of (4.2, 2.9) gives about 4.77, which rounds to 5, the step
    // (1, 1); its length is 4.
    const std::int32_t direction = nearest((std::atan2(dy, dx) + kPi) * 4 / kPi);
    const auto& step = kSteps[static_cast<std::size_t>(((direction % 8) + 8) % 8)];
    const std::int32_t length = std::max(std::abs(nearest(dx)), std::abs(nearest(dy)));
    Plan plan = straight(start, {start.x + length * step[0], start.y + length * step[1], start.level});
    // Odd indices of kSteps are the diagonals. A drag of zero length still has a direction, hence
    // the length test.
    plan.diagonal = direction % 2 != 0 && length > 0;
    return plan;
}

WallTool::Plan WallTool::room(const Corner& start, float x, float y) {
    const Corner end{start.x + nearest(x - static_cast<float>(start.x)),
                     start.y + nearest(y - static_cast<float>(start.y)), start.level};
    if (end.x == start.x || end.y == start.y) return straight(start, end);
    Plan plan;
    plan.end = end;
    plan.kind = 1;
    addLoop(plan.runs, {start, {end.x, start.y, start.level}, end, {start.x, end.y, start.level}});
    return plan;
}

WallTool::Corner WallTool::diagonalEnd(const Corner& start, float x, float y) {
    const float cellX = std::floor(x);
    const float cellY = std::floor(y);
    const float fx = x - cellX;
    const float fy = y - cellY;
    const std::int32_t c = static_cast<std::int32_t>(cellX);
    const std::int32_t d = static_cast<std::int32_t>(cellY);
    Corner a{c, d, start.level};
    Corner b{c + 1, d, start.level};
    // The cell's diagonals cut it into four triangles, and the one holding the cursor picks the
    // edge a to b. The initial a and b are the edge at y = d.
    if (fx <= fy && fx + fy < 1) {
        b = {c, d + 1, start.level};
    } else if (fx <= fy) {
        a = {c, d + 1, start.level};
        b = {c + 1, d + 1, start.level};
    } else if (fx + fy >= 1) {
        a = {c + 1, d, start.level};
        b = {c + 1, d + 1, start.level};
    }
    // A diagonal piece keeps the parity of x + y, and the two ends of a unit edge differ in it, so
    // exactly one end qualifies. From (0, 0) with the cursor at (2.8, 1.4), the edge is (3, 1) to
    // (3, 2) and (3, 1) is chosen.
    const bool sameParity = ((a.x + a.y) - (start.x + start.y)) % 2 == 0;
    return sameParity ? a : b;
}

WallTool::Plan WallTool::diagonalRoom(const Corner& start, float x, float y) {
    const Corner m = diagonalEnd(start, x, y);
    const std::int32_t u = m.x - start.x;
    const std::int32_t v = m.y - start.y;
    if (std::abs(u) == std::abs(v)) return line(start, x, y);
    // The parity kept by diagonalEnd makes u + v even, so the halves are exact. With u = 3 and v =
    // 1, p is start + (2, 2) and q is start + (1, -1).
    const Corner p{start.x + (u + v) / 2, start.y + (u + v) / 2, start.level};
    const Corner q{start.x + (u - v) / 2, start.y + (v - u) / 2, start.level};
    Plan plan;
    plan.end = m;
    plan.diagonal = true;
    plan.kind = 2;
    addLoop(plan.runs, {start, p, m, q});
    return plan;
}

// Corners are worked out in doubled coordinates around the centre (X, Y), since an odd size puts
// the centre on a half. Straight sides are m long and cut corners t by t: size 3 gives l = 1, t =
// 1, h = 2 and m = 1.
WallTool::Plan WallTool::octagonRoom(const Corner& start, std::int32_t size, std::int32_t turn) {
    const std::int32_t a = size;
    const std::int32_t l = a / 2;
    const std::int32_t t = a / 3;
    const std::int32_t h = a - l;
    const std::int32_t m = a - 2 * t;
    // The room reaches h from the start towards (A, B) and l the other way, so the turn moves the
    // walls just for odd sizes, where h is l + 1.
    std::array<std::int32_t, 4> signs{-1, 1, 1, -1};
    if (turn == 2) signs = {-1, -1, 1, 1};
    if (turn == 4) signs = {1, -1, -1, 1};
    if (turn == 6) signs = {1, 1, -1, -1};
    const auto [A, B, C, D] = signs;
    const std::int32_t X = C * l + A * h + 2 * start.x;
    const std::int32_t Y = D * l + B * h + 2 * start.y;
    const auto corner = [&](std::int32_t twiceX, std::int32_t twiceY) {
        return Corner{twiceX / 2, twiceY / 2, start.level};
    };
    Plan plan;
    plan.end = {start.x + A * h, start.y + B * h, start.level};
    plan.kind = 3;
    addLoop(plan.runs, {corner(X + m, Y - a), corner(X + a, Y - m), corner(X + a, Y + m), corner(X + m, Y + a),
                        corner(X - m, Y + a), corner(X - a, Y + m), corner(X - a, Y - m), corner(X - m, Y - a)});
    return plan;
}

std::string WallTool::sizeText(const Corner& start, const Plan& plan) {
    const std::int32_t dx = start.x - plan.end.x;
    const std::int32_t dy = start.y - plan.end.y;
    if (plan.diagonal) {
        // p is the extent along (1, 1) and p - dx the one along (1, -1). Start (0, 0) and end (3,
        // 1) give -2 and 1, shown as 2 x 1.
        const std::int32_t p = (dx + dy) / 2;
        return std::to_string(std::abs(p)) + " x " + std::to_string(std::abs(p - dx)) + " (diagonal)";
    }
    return std::to_string(std::abs(dx)) + " x " + std::to_string(std::abs(dy));
}

} // namespace app
