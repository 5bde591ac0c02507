/*
 * Undoes and redoes a recorded wall build, and handles the wall tool's size and turn keys.
 * toggleBuiltWalls replays one record onto the lot in either direction, and calls the change
 * handlers after terrain, objects, walls and posts have been dealt with.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"

namespace app {
namespace {

// The smallest size at which octagonRoom has diagonal sides, since a third of it is 1.
constexpr std::int32_t kUndoFewestSides = 3;
constexpr std::int32_t kUndoTurns = 8;
constexpr std::int32_t kUndoTurnLeft = 2;
// Six steps on is two steps back modulo 8, which keeps the turn from going negative.
constexpr std::int32_t kUndoTurnRight = 6;

bool undoHasTerrain(const wrn::content::TerrainChanges& changes) {
    return !changes.heights().empty() || !changes.water().empty();
}

} // namespace

void Game::toggleBuiltWalls(unsigned id, bool redo) {
    if (id >= builtWalls.size() || !wallManager || !lotRecord) return;
    BuiltWalls& r = builtWalls[id];
    r.terrain.toggle(*lotRecord);
    if (lotLife)
        for (const auto& [object, refund] : r.soldObjects)
            redo ? lotLife->handKeep(object, 0) : lotLife->handRestore(object, 0);
    // Equal flags mean the pieces must go: undoing a build or redoing a demolition. Unequal flags
    // put them back.
    for (auto wall = r.walls.rbegin(); wall != r.walls.rend(); ++wall)
        if (redo == r.demolished)
            wallManager->remove(wall->segment);
        else
            wallManager->add(wall->style, wall->pattern1, wall->pattern2, wall->segment);
    const auto setPost = [this](const wrn::fencepostlayer::Post& post) {
        wallManager->removePost(post.x, post.y, post.level);
        wallManager->addPost(post);
    };
    if (!redo) {
        // Walked backwards so that a post changed twice ends on its earliest state: changes from 1
        // to 2 and from 2 to 3 set 2, then 1. Redo walks forwards and ends on 3.
        for (auto change = r.postsChanged.rbegin(); change != r.postsChanged.rend(); ++change)
            setPost(change->first);
        for (const wrn::fencepostlayer::Post& post : r.postsAdded)
            wallManager->removePost(post.x, post.y, post.level);
        for (const wrn::fencepostlayer::Post& post : r.postsRemoved)
            wallManager->addPost(post);
    } else {
        for (const wrn::fencepostlayer::Post& post : r.postsAdded)
            wallManager->addPost(post);
        for (const wrn::fencepostlayer::Post& post : r.postsRemoved)
            wallManager->removePost(post.x, post.y, post.level);
        for (const PostChange& change : r.postsChanged)
            setPost(change.second);
    }
    wallsChanged();
    if (undoHasTerrain(r.terrain)) groundChanged();
    supportChanged();
    lotShapeChanged();
}

bool Game::wallKey(wrn::platform::Key key) {
    using wrn::platform::Key;
    if (!lotUi || lotUi->mode != LotUi::build || lotUi->tool != LotUi::walls) return false;
    WallToolState& t = wallTool;
    const bool octagon = t.mode == WallTool::kOctagonRoom;
    switch (key) {
    case Key::Minus:
        t.octagonSize = std::max(kUndoFewestSides, t.octagonSize - 1);
        break;
    case Key::Equals:
        ++t.octagonSize;
        break;
    case Key::Comma:
    case Key::Period:
        // Outside the octagon mode the turn keys are left unhandled, while the size keys are taken
        // in any mode of the tool.
        if (!octagon) return false;
        t.octagonTurn = (t.octagonTurn + (key == Key::Comma ? kUndoTurnLeft : kUndoTurnRight)) % kUndoTurns;
        break;
    default:
        return false;
    }
    if (octagon) wallButton(true);
    return true;
}

} // namespace app
